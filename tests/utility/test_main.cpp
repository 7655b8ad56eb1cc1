// GUI tests run on the offscreen platform with the utility's application object.
#include <gtest/gtest.h>

#include "app/hvx_application.h"

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  hvx::HvxApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
