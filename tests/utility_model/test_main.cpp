// The tests run inside a QCoreApplication: list models use timers and the
// receive worker hands its poll to this (the main) thread's event loop.
#include <gtest/gtest.h>

#include <QCoreApplication>

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
