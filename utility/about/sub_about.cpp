/*
 * Builds the About window by hand. It places a drawn 72-pixel logo at the top left, with a bold
 * 20-pixel title and a version line beside it, in a window of fixed size.
 */
#include "about/sub_about.h"

#include <QFont>
#include <QLabel>

#include "art/art.h"
#include "common/widgets.h"

using namespace hvx;

TSub_About::TSub_About(QWidget *parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("Sub_About"));
  setWindowTitle(QStringLiteral("About"));
  setWindowIcon(windowIcon());

  auto *logo = new QLabel(this);
  logo->setObjectName(QStringLiteral("Img_Logo"));
  logo->setPixmap(logoPicture(QSize(72, 72)));
  logo->setGeometry(16, 16, 72, 72);

  QLabel *title =
      makeLabel(this, QStringLiteral("HVX-Utility"), 108, 26, QStringLiteral("Lab_Title"));
  QFont big = title->font();
  big.setPixelSize(20);
  big.setBold(true);
  title->setFont(big);
  // The label is resized to the bigger font so the title is not cut off.
  title->adjustSize();
  makeLabel(this, QStringLiteral("Version 1.00"), 110, 60, QStringLiteral("Lab_Version"));
  setFixedSize(280, 110);
}
