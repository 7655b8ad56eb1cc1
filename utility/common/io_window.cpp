/*
 * Builds the controls both I/O windows share at the fixed positions in IoWindowDesign, plus
 * timerCount stopped timers that each call refreshInputs with their index. showChosenNode records
 * the chosen node before calling showNode. setRefreshTime starts as many timers as the shown
 * inputs need, and applyLayout resizes the groups and the window.
 */
#include "common/io_window.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "art/art.h"
#include "common/refresh_timers.h"
#include "common/widgets.h"
#include "dialogs/range_edit.h"
#include "model/network_table.h"

namespace hvx {

IoWindow::IoWindow(const Context &context, const IoWindowDesign &design)
    : QWidget(nullptr, Qt::Window),
      ctx_(context),
      Chooser(this, context.table),
      refreshRange_(design.refreshRange) {
  setObjectName(design.objectName);
  setWindowTitle(design.title);
  setWindowIcon(windowIcon());

  const QString &in = design.inputs;
  ShowButton = makeButton(this, design.showButton, QStringLiteral("Show"),
                          QStringLiteral("Show I/O status"), QRect(192, 12, 57, 53));
  makeLabel(this, in + QStringLiteral(" Refresh"), 296, 12);
  RefreshEdit = makeEdit(this, QStringLiteral("Edit_%1RefreshTime").arg(in), QRect(296, 28, 65, 21),
                         0, QStringLiteral("0"));
  showRange(RefreshEdit, refreshRange_);
  makeLabel(this, QStringLiteral("ms"), 366, 32);
  SetButton = makeButton(this, QStringLiteral("BBtn_Set%1Time").arg(in), QStringLiteral("Set"),
                         QStringLiteral("Set %1 refresh timer").arg(in), QRect(392, 12, 57, 53));
  OutputGroup = makeGroup(this, QStringLiteral("Grp_") + design.outputs, design.outputs,
                          QRect(8, 80, design.groupWidth, design.groupHeight));
  InputGroup = makeGroup(this, QStringLiteral("Grp_") + in, in,
                         QRect(8, 128, design.groupWidth, design.groupHeight));

  for (int t = 0; t < design.timerCount; ++t) {
    auto *timer = new QTimer(this);
    // Named like Timer_DITimer01 for inputs DI; the timers are not started here.
    timer->setObjectName(QString::asprintf("Timer_%sTimer%02d", qPrintable(in), t + 1));
    // t is captured by value, so each timer keeps its own index.
    connect(timer, &QTimer::timeout, this, [this, t] { refreshInputs(t); });
    RefreshTimers.append(timer);
  }
  setFixedSize(design.size);

  connect(Chooser.Combo_Board, &QComboBox::activated, this, &IoWindow::OnComBoBoardClick);
}

void IoWindow::OnComBoBoardClick() {
  Chooser.chooseBoard();
}

void IoWindow::showChosenNode() {
  const std::optional<ChosenNode> chosen = Chooser.chosen();
  // Without a choice the chooser has already warned, and the shown node stays as it was.
  if (!chosen) return;
  shownBoard_ = chosen->board;
  shownNode_ = chosen->node;
  showNode(ctx_.table.node(shownBoard_, shownNode_));
}

void IoWindow::setRefreshTime() {
  if (shownInputs() == 0) return;
  const std::optional<std::int64_t> period = typedInRange(RefreshEdit->text(), refreshRange_);
  if (!period) return;
  // Five shown inputs run three timers while the others stop; a period of 0 stops them all.
  setRefreshTimers(RefreshTimers, refreshTimersFor(shownInputs()), static_cast<int>(*period));
}

void IoWindow::applyLayout(int outputHeight, int inputTop, int inputHeight, int windowHeight) {
  OutputGroup->resize(OutputGroup->width(), outputHeight);
  // The input box keeps its left edge and width; only its top and height change.
  InputGroup->setGeometry(InputGroup->x(), inputTop, InputGroup->width(), inputHeight);
  setFixedSize(width(), windowHeight);
}

}  // namespace hvx
