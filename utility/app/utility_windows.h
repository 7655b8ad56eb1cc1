// The utility's six windows, created in their order (main window first) and
// wired to each other; destroyed in the reverse order.
#ifndef HVX_UTILITY_APP_UTILITY_WINDOWS_H
#define HVX_UTILITY_APP_UTILITY_WINDOWS_H

#include <memory>

#include "about/sub_about.h"
#include "aiao/sub_aiao.h"
#include "boardconfig/sub_boardconfig.h"
#include "dido/sub_dido.h"
#include "mainwindow/hvx_utility.h"
#include "nodeconfig/sub_nodeconfig.h"

namespace hvx {

struct UtilityWindows {
  UtilityWindows(NetworkTable &table, UtilityGlobals &globals);

  std::unique_ptr<THVX_Utility> main;
  std::unique_ptr<TSub_BoardConfig> board;
  std::unique_ptr<TSub_NodeConfig> node;
  std::unique_ptr<TSub_DIDO> dido;
  std::unique_ptr<TSub_AIAO> aiao;
  std::unique_ptr<TSub_About> about;
};

}  // namespace hvx

#endif
