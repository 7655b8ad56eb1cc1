// "AI / AO": a node's analogue outputs and inputs as sliders with values.
#ifndef HVX_UTILITY_AIAO_SUB_AIAO_H
#define HVX_UTILITY_AIAO_SUB_AIAO_H

#include <QList>
#include <QString>
#include <QWidget>

#include <cstdint>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTimer;

namespace hvx {
class ChannelGroup;
}  // namespace hvx

class TSub_AIAO : public QWidget {
  Q_OBJECT
 public:
  explicit TSub_AIAO(QWidget *parent = nullptr);

  // Fills Combo_Board with the detected boards; called once at creation.
  void fillBoards(const QList<int> &detectedBoards);

  QComboBox *Combo_Board;
  QComboBox *Combo_Node;
  QPushButton *BBtn_ShowAIAO;

  // Shows the output and input values read at a Show (at most 32 each; a
  // failed read is 0): sliders and fields at their values, the channels
  // beyond the counts hidden, the groups and the window sized to them.
  void showChannels(const QList<std::uint16_t> &outputs, const QList<std::uint16_t> &inputs);
  int outputCount() const;
  int inputCount() const;

 public slots:
  // Reading and writing the channels is not wired to the library yet; these
  // do nothing.
  void OnComBoBoardClick();
  void BBtn_ShowAIAOClick();
  void OnAOBarChange(int k);
  void OnCheckEditBox();
  void OnEditClick(int k);
  void OnAOKeyDown();
  void BBtn_SetAITimeClick();
  // Tick of Timer_AITimer01 + t: refreshes input channels 2t and 2t + 1.
  void Timer_AITimer(int t);

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  int focusedOutputField() const;
  void applyLayout();

  QLineEdit *Edit_AIRefreshTime;
  QPushButton *BBtn_SetAITime;
  QGroupBox *Grp_AO;
  QGroupBox *Grp_AI;
  hvx::ChannelGroup *ao_;
  hvx::ChannelGroup *ai_;
  QList<QTimer *> AiTimers;  // Timer_AITimer01 .. Timer_AITimer16

  // The text an output field returns to when a wrong character is typed:
  // the focused field's text when it was last clicked or last sent.
  QString restoreText_;
};

#endif
