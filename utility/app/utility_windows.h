// The utility's parts, created in their order and wired: the current
// selection, the commissioning layer (started: table reset, boards
// detected), then the six windows, main window first. Destroyed in the
// reverse order.
#ifndef HVX_UTILITY_APP_UTILITY_WINDOWS_H
#define HVX_UTILITY_APP_UTILITY_WINDOWS_H

#include <memory>

#include "about/sub_about.h"
#include "aiao/sub_aiao.h"
#include "boardconfig/sub_boardconfig.h"
#include "commissioning/commissioning.h"
#include "dido/sub_dido.h"
#include "mainwindow/hvx_utility.h"
#include "model/selection.h"
#include "nodeconfig/sub_nodeconfig.h"

namespace hvx {

struct UtilityWindows {
  explicit UtilityWindows(NetworkTable &table);

  Selection selection;
  std::unique_ptr<Commissioning> commissioning;
  std::unique_ptr<THVX_Utility> main;
  std::unique_ptr<TSub_BoardConfig> board;
  std::unique_ptr<TSub_NodeConfig> node;
  std::unique_ptr<TSub_DIDO> dido;
  std::unique_ptr<TSub_AIAO> aiao;
  std::unique_ptr<TSub_About> about;
};

}  // namespace hvx

#endif
