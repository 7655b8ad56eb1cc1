// "DI / DO": a node's digital inputs and outputs as rows of lamps.
#ifndef HVX_UTILITY_DIDO_SUB_DIDO_H
#define HVX_UTILITY_DIDO_SUB_DIDO_H

#include <QList>
#include <QWidget>

#include <array>
#include <cstdint>
#include <optional>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTimer;

namespace hvx {
class LampGroup;
}  // namespace hvx

class TSub_DIDO : public QWidget {
  Q_OBJECT
 public:
  explicit TSub_DIDO(QWidget *parent = nullptr);

  // Fills Combo_Board with the detected boards; called once at creation.
  void fillBoards(const QList<int> &detectedBoards);

  QComboBox *Combo_Board;
  QComboBox *Combo_Node;
  QPushButton *BBtn_ShowDIDO;

  // One 8-bit group as read from the node; empty when the read failed.
  using GroupValue = std::optional<std::uint8_t>;

  // Shows the output and input groups read at a Show (at most 16 each): the
  // lamps by their bits (silver where a read failed), the other lamps hidden,
  // the groups and the window sized to them. Stores the output values.
  void showGroups(const QList<GroupValue> &outputs, const QList<GroupValue> &inputs);
  int outputGroupCount() const { return doGroups_; }
  int inputGroupCount() const { return diGroups_; }

 public slots:
  // Reading and switching the I/O is not wired to the library yet; these do
  // nothing.
  void OnComBoBoardClick();
  void BBtn_ShowDIDOClick();
  void OnDoShapeMouseDown(QPoint globalPos);
  void BBtn_SetDITimeClick();
  // Tick of Timer_DITimer01 + t: refreshes input groups 2t + 1 and 2t + 2.
  void Timer_DITimer(int t);

 private:
  void applyLayout();

  QGroupBox *Grp_DO;
  QGroupBox *Grp_DI;
  QLineEdit *Edit_DIRefreshTime;
  QPushButton *BBtn_SetDITime;
  hvx::LampGroup *doLamps_;
  hvx::LampGroup *diLamps_;
  QList<QTimer *> DiTimers;  // Timer_DITimer01 .. Timer_DITimer08

  int doGroups_ = 0;
  int diGroups_ = 0;
  std::array<std::uint8_t, 16> doValues_{};
};

#endif
