/*
 * Draws every picture of the utility with QPainter instead of loading files. glyphIcon prepares a
 * 32 by 32 transparent, antialiased pixmap and hands it to one drawing function chosen by the
 * Glyph value; the shared colours kInk, kAccent and kGreen keep the glyphs alike.
 * backgroundPicture and logoPicture scale their drawings to the size asked for, and windowIcon
 * gathers logo pixmaps of several sizes into one icon.
 */
#include "art/art.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

namespace hvx {
namespace {

// All glyph coordinates below assume this size; with another size the drawings would not scale,
// and would sit in a corner or be cut off.
constexpr int kGlyphSize = 32;
const QColor kInk(40, 60, 90);
const QColor kAccent(30, 120, 200);
const QColor kGreen(40, 150, 70);

void drawBoard(QPainter &p) {
  p.setPen(QPen(kInk, 1.5));
  p.setBrush(kGreen);
  p.drawRoundedRect(QRectF(3, 7, 26, 18), 2, 2);
  p.setBrush(QColor(30, 30, 30));
  p.drawRect(QRectF(8, 11, 7, 7));
  p.drawRect(QRectF(18, 11, 7, 5));
  p.setPen(QPen(QColor(220, 190, 60), 2));
  // Six pins, at x = 6, 10, ... 26, hang below the board's bottom edge from y = 25.
  for (int x = 6; x <= 26; x += 4)
    p.drawLine(QPointF(x, 25), QPointF(x, 29));
}

void drawNode(QPainter &p) {
  p.setPen(QPen(kInk, 2));
  p.drawLine(QPointF(4, 24), QPointF(28, 24));
  p.setBrush(kAccent);
  // Three stations on one bus line, each a stalk from y = 24 up to a dot centred at y = 11.
  for (int x : {8, 16, 24}) {
    p.drawLine(QPointF(x, 24), QPointF(x, 15));
    p.drawEllipse(QPointF(x, 11), 4, 4);
  }
}

void drawRefresh(QPainter &p) {
  p.setPen(QPen(kGreen, 3, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  // Qt arc angles are in sixteenths of a degree: the arc starts at 60 degrees and sweeps 270,
  // leaving a 90-degree gap at the upper right where the head is drawn.
  p.drawArc(QRectF(6, 6, 20, 20), 60 * 16, 270 * 16);
  QPainterPath head;
  head.moveTo(24, 2);
  head.lineTo(26, 12);
  head.lineTo(16, 10);
  head.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(kGreen);
  p.drawPath(head);
}

void drawDido(QPainter &p) {
  p.setPen(QPen(kInk, 1.2));
  for (int i = 0; i < 4; ++i) {
    // The rows differ: the top row alternates green and grey, green for even i, while the bottom
    // row is grey only for i = 0 and i = 3, where i % 3 is 0.
    p.setBrush(i % 2 ? QColor(192, 192, 192) : QColor(0, 230, 0));
    p.drawEllipse(QRectF(3 + 7 * i, 6, 6, 6));
    p.setBrush(i % 3 ? QColor(0, 230, 0) : QColor(192, 192, 192));
    p.drawEllipse(QRectF(3 + 7 * i, 20, 6, 6));
  }
}

void drawAiao(QPainter &p) {
  p.setPen(QPen(kInk, 1.5));
  p.drawLine(QPointF(4, 10), QPointF(28, 10));
  p.drawLine(QPointF(4, 22), QPointF(28, 22));
  p.setBrush(kAccent);
  p.drawRect(QRectF(17, 6, 4, 8));
  p.drawRect(QRectF(8, 18, 4, 8));
}

void drawDocument(QPainter &p) {
  p.setPen(QPen(kInk, 1.5));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(7, 3, 18, 26));
  p.setPen(QPen(kAccent, 1.5));
  // Four text lines at y = 9, 13, 17 and 21; the next step, 25, is past the limit of 23.
  for (int y = 9; y <= 23; y += 4)
    p.drawLine(QPointF(10, y), QPointF(22, y));
}

void drawSave(QPainter &p) {
  p.setPen(QPen(kInk, 1.5));
  p.setBrush(kAccent);
  p.drawRoundedRect(QRectF(5, 5, 22, 22), 2, 2);
  p.setBrush(Qt::white);
  p.drawRect(QRectF(9, 5, 14, 8));
  p.setBrush(QColor(220, 220, 220));
  p.drawRect(QRectF(9, 17, 14, 10));
}

void drawLoad(QPainter &p) {
  p.setPen(QPen(kInk, 1.5));
  p.setBrush(QColor(235, 190, 70));
  QPainterPath folder;
  folder.moveTo(4, 9);
  folder.lineTo(12, 9);
  folder.lineTo(14, 12);
  folder.lineTo(28, 12);
  folder.lineTo(28, 26);
  folder.lineTo(4, 26);
  folder.closeSubpath();
  p.drawPath(folder);
}

void drawAbout(QPainter &p) {
  p.setPen(QPen(kInk, 1.5));
  p.setBrush(kAccent);
  p.drawEllipse(QRectF(4, 4, 24, 24));
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawEllipse(QRectF(14.5, 8, 3, 3));
  p.drawRect(QRectF(14.5, 13, 3, 11));
}

// The left arrow mirrors the right one about x = 16, so each x becomes 32 - x; for example, the
// tip at 28 becomes 4.
void drawArrow(QPainter &p, bool right) {
  QPainterPath arrow;
  if (right) {
    arrow.moveTo(4, 12);
    arrow.lineTo(18, 12);
    arrow.lineTo(18, 6);
    arrow.lineTo(28, 16);
    arrow.lineTo(18, 26);
    arrow.lineTo(18, 20);
    arrow.lineTo(4, 20);
  } else {
    arrow.moveTo(28, 12);
    arrow.lineTo(14, 12);
    arrow.lineTo(14, 6);
    arrow.lineTo(4, 16);
    arrow.lineTo(14, 26);
    arrow.lineTo(14, 20);
    arrow.lineTo(28, 20);
  }
  arrow.closeSubpath();
  p.setPen(QPen(kInk, 1.2));
  p.setBrush(right ? kGreen : QColor(200, 70, 50));
  p.drawPath(arrow);
}

}  // namespace

QIcon glyphIcon(Glyph glyph) {
  QPixmap pixmap(kGlyphSize, kGlyphSize);
  // The pixmap is filled with transparency first, because the contents of a new QPixmap are
  // undefined.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  switch (glyph) {
    case Glyph::Board:
      drawBoard(p);
      break;
    case Glyph::Node:
      drawNode(p);
      break;
    case Glyph::Refresh:
      drawRefresh(p);
      break;
    case Glyph::Dido:
      drawDido(p);
      break;
    case Glyph::Aiao:
      drawAiao(p);
      break;
    case Glyph::SaveMessages:
      drawDocument(p);
      break;
    case Glyph::Save:
      drawSave(p);
      break;
    case Glyph::Load:
      drawLoad(p);
      break;
    case Glyph::About:
      drawAbout(p);
      break;
    case Glyph::ArrowRight:
      drawArrow(p, true);
      break;
    case Glyph::ArrowLeft:
      drawArrow(p, false);
      break;
  }
  // Without this the painter would stay active on the pixmap until the function returns, after
  // QIcon has taken it.
  p.end();
  return QIcon(pixmap);
}

QPixmap backgroundPicture(QSize size) {
  // No fill is needed here, because the gradient covers the whole pixmap.
  QPixmap pixmap(size);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, size.height());
  sky.setColorAt(0, QColor(225, 236, 248));
  sky.setColorAt(1, QColor(170, 196, 226));
  p.fillRect(pixmap.rect(), sky);
  // A bus line with a few stations, the picture of a CAN network.
  const double busY = size.height() * 0.78;
  p.setPen(QPen(QColor(90, 120, 160), 3));
  p.drawLine(QPointF(20, busY), QPointF(size.width() - 20, busY));
  const int stations = 5;
  for (int i = 0; i < stations; ++i) {
    // Stations are spread evenly from 40 pixels in on each side; for example, a 480-wide picture
    // puts them at x = 40, 140, 240, 340 and 440.
    const double x = 40 + i * (size.width() - 80) / double(stations - 1);
    p.setPen(QPen(QColor(90, 120, 160), 2));
    p.drawLine(QPointF(x, busY), QPointF(x, busY - 30));
    p.setBrush(i == 0 ? QColor(60, 140, 80) : QColor(70, 130, 200));
    p.drawRoundedRect(QRectF(x - 16, busY - 52, 32, 22), 3, 3);
  }
  return pixmap;
}

QPixmap logoPicture(QSize size) {
  QPixmap pixmap(size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // The radius is half the width, so on a non-square size the glow is fitted to the width only.
  QRadialGradient glow(size.width() / 2.0, size.height() / 2.0, size.width() / 2.0);
  glow.setColorAt(0, QColor(90, 160, 230));
  glow.setColorAt(1, QColor(30, 70, 130));
  p.setBrush(glow);
  p.setPen(Qt::NoPen);
  p.drawEllipse(QRectF(2, 2, size.width() - 4, size.height() - 4));
  // The pen width grows with the picture, 4.5 pixels at 72. Five strokes at fractions of the size
  // draw an H and an X, so the logo keeps its shape at every size.
  p.setPen(QPen(Qt::white, size.width() / 16.0, Qt::SolidLine, Qt::RoundCap));
  const double w = size.width(), h = size.height();
  p.drawLine(QPointF(w * 0.25, h * 0.3), QPointF(w * 0.25, h * 0.7));
  p.drawLine(QPointF(w * 0.25, h * 0.5), QPointF(w * 0.45, h * 0.5));
  p.drawLine(QPointF(w * 0.45, h * 0.3), QPointF(w * 0.45, h * 0.7));
  p.drawLine(QPointF(w * 0.55, h * 0.3), QPointF(w * 0.75, h * 0.7));
  p.drawLine(QPointF(w * 0.75, h * 0.3), QPointF(w * 0.55, h * 0.7));
  return pixmap;
}

// The application's icon, the same drawing as the installed hicolor icons,
// at the sizes window managers and task bars ask for. Up to 128 pixels: the
// X11 window property with all sizes then fits one request even on servers
// without big requests, beyond which Qt sets no icon at all.
QIcon windowIcon() {
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64, 128})
    icon.addPixmap(logoPicture(QSize(size, size)));
  return icon;
}

}  // namespace hvx
