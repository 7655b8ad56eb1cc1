// HVX_Utility: the CANopen master commissioning tool.
#include <QByteArray>
#include <QSettings>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <memory>

#include "app/hvx_application.h"
#include "app/utility_windows.h"

namespace {

// The table lives as long as the process.
hvx::NetworkTable &networkTable() {
  static auto *table = new hvx::NetworkTable;
  return *table;
}

// "--load FILE": a settings file replayed once the window is up. The name
// stays in the file system's own bytes: it need not be valid text.
QByteArray settingsFileToLoad(int argc, char **argv) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--load") == 0) return QByteArray(argv[i + 1]);
  }
  return {};
}

}  // namespace

int main(int argc, char **argv) {
  // Before the application: help needs no display.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::printf(
          "usage: HVX_Utility [--load FILE]\n"
          "  --load FILE  replay the settings file FILE once the window is up\n");
      return 0;
    }
  }
  hvx::HvxApplication app(argc, argv);
  const QByteArray toLoad = settingsFileToLoad(argc, argv);
  std::unique_ptr<hvx::UtilityWindows> windows;
  try {
    windows = std::make_unique<hvx::UtilityWindows>(networkTable());
    // Window size and splitter position as the user left them last time.
    windows->main->restoreLayout(QSettings());
    QObject::connect(&app, &QCoreApplication::aboutToQuit, windows->main.get(), [&windows] {
      QSettings settings;
      windows->main->saveLayout(settings);
    });
    windows->main->show();
    if (!toLoad.isEmpty()) {
      QTimer::singleShot(0, windows->main.get(),
                         [&windows, toLoad] { windows->main->loadSettingsFile(toLoad); });
    }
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
