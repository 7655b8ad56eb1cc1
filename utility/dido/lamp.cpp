#include "dido/lamp.h"

#include <QMouseEvent>
#include <QPainter>

namespace hvx {

Lamp::Lamp(QWidget *parent) : QWidget(parent), color_(0xC0, 0xC0, 0xC0) {
  resize(25, 25);
}

void Lamp::setColor(const QColor &color) {
  color_ = color;
  update();
}

void Lamp::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(color_);
  p.drawEllipse(QRectF(0.5, 0.5, width() - 1, height() - 1));
}

void Lamp::mousePressEvent(QMouseEvent *event) {
  emit pressed();
  event->accept();
}

}  // namespace hvx
