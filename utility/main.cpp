// HVX_Utility: the CANopen master commissioning tool.
#include <memory>

#include "app/hvx_application.h"
#include "app/utility_windows.h"

namespace {

// The table lives as long as the process.
hvx::NetworkTable &networkTable() {
  static auto *table = new hvx::NetworkTable;
  return *table;
}

}  // namespace

int main(int argc, char **argv) {
  hvx::HvxApplication app(argc, argv);
  std::unique_ptr<hvx::UtilityWindows> windows;
  try {
    windows = std::make_unique<hvx::UtilityWindows>(networkTable());
    windows->main->show();
  } catch (...) {
    hvx::showCurrentException();
    return 1;
  }
  try {
    return app.exec();
  } catch (...) {
    hvx::showCurrentException();
    return 1;
  }
}
