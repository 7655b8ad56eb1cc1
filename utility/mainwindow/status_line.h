// The main window's status line: what a long operation (a node refresh, a
// settings load) is doing while it blocks the window.
#ifndef HVX_UTILITY_MAINWINDOW_STATUS_LINE_H
#define HVX_UTILITY_MAINWINDOW_STATUS_LINE_H

#include <QStatusBar>

namespace hvx {
class Commissioning;
}

class StatusLine : public QStatusBar {
  Q_OBJECT
 public:
  StatusLine(QWidget *parent, hvx::Commissioning &c);

 private:
  void showProgress(const QString &text);
};

#endif
