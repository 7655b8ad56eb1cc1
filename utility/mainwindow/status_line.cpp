#include "mainwindow/status_line.h"

#include "commissioning/commissioning.h"

StatusLine::StatusLine(QWidget *parent, hvx::Commissioning &c) : QStatusBar(parent) {
  setObjectName(QStringLiteral("StatusLine"));
  setSizeGripEnabled(false);
  connect(&c, &hvx::Commissioning::progress, this, &StatusLine::showProgress);
}

void StatusLine::showProgress(const QString &text) {
  if (text.isEmpty()) {
    clearMessage();
  } else {
    showMessage(text);
  }
  // The operation keeps the event loop busy until it ends: draw now.
  repaint();
}
