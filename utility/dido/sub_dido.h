// "DI / DO": a node's digital inputs and outputs as rows of lamps.
#ifndef HVX_UTILITY_DIDO_SUB_DIDO_H
#define HVX_UTILITY_DIDO_SUB_DIDO_H

#include <QList>
#include <QPoint>

#include <array>
#include <cstdint>
#include <optional>

#include "common/io_window.h"

namespace hvx {
class LampGroup;
}  // namespace hvx

class TSub_DIDO : public hvx::IoWindow {
  Q_OBJECT
 public:
  explicit TSub_DIDO(const hvx::Context &context);

 public slots:
  // Reads the chosen node's output and input groups and shows them.
  void BBtn_ShowDIDOClick();
  // Switches the bit of the output lamp under the pointer and writes its group.
  void OnDoShapeMouseDown(QPoint globalPos);
  // Starts one input timer per two shown input groups at the typed period.
  void BBtn_SetDITimeClick();
  // Tick of Timer_DITimer01 + t: refreshes input groups 2t + 1 and 2t + 2.
  void Timer_DITimer(int t);

 private:
  // One 8-bit group as read from the node; empty when the read failed.
  using GroupValue = std::optional<std::uint8_t>;

  void showNode(const hvx::NodeRecord &node) override;
  int shownInputs() const override { return diGroups_; }
  void refreshInputs(int t) override { Timer_DITimer(t); }
  // Lamps of the groups read at a Show, the other lamps hidden, the window
  // sized to them; stores the output values.
  void showGroups(const QList<GroupValue> &outputs, const QList<GroupValue> &inputs);

  hvx::LampGroup *doLamps_;
  hvx::LampGroup *diLamps_;

  // What the last Show showed.
  int doGroups_ = 0;
  int diGroups_ = 0;
  // Last value written or read per output group: a click switches one bit.
  std::array<std::uint8_t, 16> doValues_{};
};

#endif
