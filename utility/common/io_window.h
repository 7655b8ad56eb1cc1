// What the two I/O windows ("DI / DO", "AI / AO") share: the board and node
// choice, the Show button, the input refresh period with its Set button and
// timers, an output group box above an input group box, and the node the
// last Show showed. A window adds what its groups hold and how it reads and
// writes them.
#ifndef HVX_UTILITY_COMMON_IO_WINDOW_H
#define HVX_UTILITY_COMMON_IO_WINDOW_H

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include "common/context.h"
#include "common/node_chooser.h"

class QGroupBox;
class QLineEdit;
class QPushButton;
class QTimer;

namespace hvx {

struct FieldRange;
struct NodeRecord;

// The names and places that tell the two windows apart.
struct IoWindowDesign {
  QString objectName;  // "Sub_DIDO"
  QString title;       // "DI / DO"
  QString inputs;      // "DI": the refresh controls' names and captions
  QString outputs;     // "DO"
  QString showButton;  // "BBtn_ShowDIDO"
  const FieldRange &refreshRange;
  int groupHeight;  // both group boxes before the first Show
  int groupWidth;
  int timerCount;  // each refreshes two inputs
  QSize size;      // the window before the first Show
};

class IoWindow : public QWidget {
  Q_OBJECT
 public:
  IoWindow(const Context &context, const IoWindowDesign &design);

 public slots:
  // Board choice: the chosen board's present nodes in Combo_Node.
  void OnComBoBoardClick();

 protected:
  // Show: the chosen node becomes the shown one and showNode() reads it.
  void showChosenNode();
  // Set: starts one input timer per two shown inputs at the typed period.
  void setRefreshTime();
  // The group boxes' heights and the input box's top; the window's height.
  void applyLayout(int outputHeight, int inputTop, int inputHeight, int windowHeight);

  // Reads the shown node's outputs and inputs and shows them.
  virtual void showNode(const NodeRecord &node) = 0;
  // Inputs shown now (groups or channels).
  virtual int shownInputs() const = 0;
  // Tick of input timer t.
  virtual void refreshInputs(int t) = 0;

  Context ctx_;
  NodeChooser Chooser;  // Combo_Board, Combo_Node
  QPushButton *ShowButton;
  QLineEdit *RefreshEdit;
  QPushButton *SetButton;
  QGroupBox *OutputGroup;
  QGroupBox *InputGroup;
  QList<QTimer *> RefreshTimers;

  // What the last Show showed.
  int shownBoard_ = 0;
  int shownNode_ = 0;

 private:
  const FieldRange &refreshRange_;
};

}  // namespace hvx

#endif
