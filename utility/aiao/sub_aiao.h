// "AI / AO": a node's analogue outputs and inputs as sliders with values.
#ifndef HVX_UTILITY_AIAO_SUB_AIAO_H
#define HVX_UTILITY_AIAO_SUB_AIAO_H

#include <QList>
#include <QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QTimer;

class TSub_AIAO : public QWidget {
  Q_OBJECT
 public:
  explicit TSub_AIAO(QWidget *parent = nullptr);

  // Fills Combo_Board with the detected boards; called once at creation.
  void fillBoards(const QList<int> &detectedBoards);

  struct Channel {
    QSlider *slider;
    QLineEdit *value;
    QLabel *caption;
    QList<QLabel *> scale;
  };

  QComboBox *Combo_Board;
  QComboBox *Combo_Node;
  QPushButton *BBtn_ShowAIAO;
  QLineEdit *Edit_AIRefreshTime;
  QPushButton *BBtn_SetAITime;
  QGroupBox *Grp_AO;
  QGroupBox *Grp_AI;
  QList<Channel> AoChannels, AiChannels;
  QList<QTimer *> AiTimers;  // Timer_AITimer01 .. Timer_AITimer16

 public slots:
  // Reading and writing the channels is not wired to the library yet; these
  // do nothing.
  void OnComBoBoardClick();
  void BBtn_ShowAIAOClick();
  void OnAOBarChange();
  void OnCheckEditBox();
  void OnEditClick();
  void OnAOKeyDown();
  void BBtn_SetAITimeClick();
  void Timer_AITimer();
};

#endif
