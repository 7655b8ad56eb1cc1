// A round lamp: lime when its bit is set, silver otherwise.
#ifndef HVX_UTILITY_DIDO_LAMP_H
#define HVX_UTILITY_DIDO_LAMP_H

#include <QColor>
#include <QWidget>

namespace hvx {

class Lamp : public QWidget {
  Q_OBJECT
 public:
  explicit Lamp(QWidget *parent);
  void setColor(const QColor &color);
  QColor color() const { return color_; }

 signals:
  void pressed();

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;

 private:
  QColor color_;
};

}  // namespace hvx

#endif
