// The 128 lamps and their captions in one of the DI / DO window's group
// boxes, eight per 8-bit group.
#ifndef HVX_UTILITY_DIDO_LAMP_GROUP_H
#define HVX_UTILITY_DIDO_LAMP_GROUP_H

#include <QList>
#include <QObject>
#include <QPoint>

#include <cstdint>

class QGroupBox;
class QLabel;

namespace hvx {

class Lamp;

class LampGroup : public QObject {
  Q_OBJECT
 public:
  // Makes the lamps (named lampPrefix + index) and captions in box, hidden.
  LampGroup(QGroupBox *box, const char *lampPrefix);

  // Shows the lamps and captions of groups 1 .. groups, hides the others.
  void showGroups(int groups);
  int shownGroups() const { return shownGroups_; }

  // Lamps of group g (1-based) by the bits of value: lime where set.
  void setGroupValue(int g, std::uint8_t value);

  Lamp *lamp(int i) const { return lamps_[i]; }

  // The shown lamp under a screen position, -1 when none.
  int lampAtScreen(QPoint globalPos) const;

 signals:
  // A mouse button went down on one of the lamps, at this screen position.
  void pressed(QPoint globalPos);

 private:
  QGroupBox *box_;
  QList<Lamp *> lamps_;
  QList<QLabel *> captions_;
  int shownGroups_ = 0;
};

}  // namespace hvx

#endif
