// "AI / AO": a node's analogue outputs and inputs as sliders with values.
#ifndef HVX_UTILITY_AIAO_SUB_AIAO_H
#define HVX_UTILITY_AIAO_SUB_AIAO_H

#include <QList>
#include <QWidget>

#include "common/context.h"
#include "common/node_chooser.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QTimer;

class TSub_AIAO : public QWidget {
  Q_OBJECT
 public:
  explicit TSub_AIAO(const hvx::Context &context);

  hvx::NodeChooser Chooser;  // Combo_Board, Combo_Node

  struct Channel {
    QSlider *slider;
    QLineEdit *value;
    QLabel *caption;
    QList<QLabel *> scale;
  };

  QPushButton *BBtn_ShowAIAO;
  QLineEdit *Edit_AIRefreshTime;
  QPushButton *BBtn_SetAITime;
  QGroupBox *Grp_AO;
  QGroupBox *Grp_AI;
  QList<Channel> AoChannels, AiChannels;
  QList<QTimer *> AiTimers;  // Timer_AITimer01 .. Timer_AITimer16

 public slots:
  // Board choice: the chosen board's present nodes in Combo_Node.
  void OnComBoBoardClick();
  // Reading and writing the channels is not wired to the library yet; these
  // do nothing.
  void BBtn_ShowAIAOClick();
  void OnAOBarChange();
  void OnCheckEditBox();
  void OnEditClick();
  void OnAOKeyDown();
  void BBtn_SetAITimeClick();
  void Timer_AITimer();

 private:
  hvx::Context ctx_;
};

#endif
