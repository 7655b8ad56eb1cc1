// A round lamp: lime when its bit is set, silver otherwise.
#ifndef HVX_UTILITY_DIDO_LAMP_H
#define HVX_UTILITY_DIDO_LAMP_H

#include <QColor>
#include <QPoint>
#include <QWidget>

namespace hvx {

inline const QColor kLampLime{0x00, 0xFF, 0x00};
inline const QColor kLampSilver{0xC0, 0xC0, 0xC0};

class Lamp : public QWidget {
  Q_OBJECT
 public:
  explicit Lamp(QWidget *parent);
  void setLit(bool lit);
  bool lit() const { return lit_; }
  QColor color() const { return lit_ ? kLampLime : kLampSilver; }

 signals:
  // A mouse button went down on the lamp, at this screen position.
  void pressed(QPoint globalPos);

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;

 private:
  bool lit_ = false;
};

}  // namespace hvx

#endif
