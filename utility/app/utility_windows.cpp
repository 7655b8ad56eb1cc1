/*
 * Builds the program's parts in dependency order: the commissioning layer is created and started
 * before any window, and every window except About gets the same Context of table, selection and
 * commissioning.
 */
#include "app/utility_windows.h"

namespace hvx {

UtilityWindows::UtilityWindows(NetworkTable &table) {
  commissioning = std::make_unique<Commissioning>(table, selection);
  commissioning->start();
  const Context context{table, selection, *commissioning};
  main = std::make_unique<THVX_Utility>(context);
  board = std::make_unique<TSub_BoardConfig>(context);
  node = std::make_unique<TSub_NodeConfig>(context);
  dido = std::make_unique<TSub_DIDO>(context);
  aiao = std::make_unique<TSub_AIAO>(context);
  // About is the only window built without the context.
  about = std::make_unique<TSub_About>();
  main->setWindows(board.get(), node.get(), dido.get(), aiao.get(), about.get());
  // Closing the main window ends the program; the others only hide.
  for (QWidget *w : std::initializer_list<QWidget *>{board.get(), node.get(), dido.get(),
                                                     aiao.get(), about.get()}) {
    w->setAttribute(Qt::WA_QuitOnClose, false);
  }
}

}  // namespace hvx
