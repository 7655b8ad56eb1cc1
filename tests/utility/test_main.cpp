// GUI tests run on the offscreen platform with the utility's application object.
#include <gtest/gtest.h>

#include <QStandardPaths>

#include "app/hvx_application.h"

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Settings and data folders of their own: the developer's device
  // descriptions or saved settings must not change what the tests see.
  QStandardPaths::setTestModeEnabled(true);
  qunsetenv("HVX_EDS_PATH");
  ::testing::InitGoogleTest(&argc, argv);
  hvx::HvxApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
