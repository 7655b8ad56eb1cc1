/*
 * Paints the lamp as a black-outlined circle in its colour, and turns a mouse press into the
 * pressed signal with the screen position.
 */
#include "dido/lamp.h"

#include <QMouseEvent>
#include <QPainter>

namespace hvx {

Lamp::Lamp(QWidget *parent) : QWidget(parent) {
  resize(25, 25);
}

void Lamp::setLit(bool lit) {
  if (lit == lit_) return;
  lit_ = lit;
  update();
}

void Lamp::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(color());
  // The half-pixel inset keeps the one-pixel outline inside the widget.
  p.drawEllipse(QRectF(0.5, 0.5, width() - 1, height() - 1));
}

void Lamp::mousePressEvent(QMouseEvent *event) {
  emit pressed(event->globalPosition().toPoint());
  event->accept();
}

}  // namespace hvx
