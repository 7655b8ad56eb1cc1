// "AI / AO": a node's analogue outputs and inputs as sliders with values.
#ifndef HVX_UTILITY_AIAO_SUB_AIAO_H
#define HVX_UTILITY_AIAO_SUB_AIAO_H

#include <QList>
#include <QString>

#include <cstdint>

#include "common/io_window.h"

namespace hvx {
class ChannelGroup;
}  // namespace hvx

class TSub_AIAO : public hvx::IoWindow {
  Q_OBJECT
 public:
  explicit TSub_AIAO(const hvx::Context &context);

 public slots:
  // Reads the chosen node's output and input channels and shows them.
  void BBtn_ShowAIAOClick();
  // Output slider k moved: written when the user moved it (it has the focus;
  // the wheel over a slider without the focus is ignored).
  void OnAOBarChange(int k);
  // The focused output field is put back to the restore text when a
  // character other than a hex digit was typed.
  void OnCheckEditBox();
  // Output field k clicked: its text becomes the restore text.
  void OnEditClick(int k);
  // Enter in the focused output field: its value is written, the slider follows.
  void OnAOKeyDown();
  // Starts one input timer per two shown input channels at the typed period.
  void BBtn_SetAITimeClick();
  // Tick of Timer_AITimer01 + t: refreshes input channels 2t and 2t + 1.
  void Timer_AITimer(int t);

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void showNode(const hvx::NodeRecord &node) override;
  int shownInputs() const override;
  void refreshInputs(int t) override { Timer_AITimer(t); }
  // Channels read at a Show (a failed read is 0), the others hidden, the
  // window sized to them.
  void showChannels(const QList<std::uint16_t> &outputs, const QList<std::uint16_t> &inputs);
  int focusedOutputField() const;

  hvx::ChannelGroup *ao_;
  hvx::ChannelGroup *ai_;

  // The text an output field returns to when a wrong character is typed:
  // the text of the field last clicked, or last sent.
  QString restoreText_;
};

#endif
