// libHALVEX.so without a usable driver. Each case runs in a child process,
// because a driver once loaded stays loaded: the library is copied into an
// empty directory and opened with dlopen, so its RUNPATH $ORIGIN finds only
// what the case puts beside it.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

using TotalBoardFn = int32_t (*)(void);
using SwitchNoFn = int32_t (*)(uint32_t, uint8_t *);
using BoardFn = int32_t (*)(uint32_t);
using StatusFn = int32_t (*)(uint32_t, uint8_t *);

// Holds the temporary directory with the copied library and the dlopen handle. get looks up an
// export by name and casts it to the given function-pointer type; dlsym returns null when the name
// is absent.
struct Library {
  fs::path dir;
  void *handle = nullptr;
  template <typename Fn>
  Fn get(const char *name) {
    return reinterpret_cast<Fn>(dlsym(handle, name));
  }
};

Library openCopy(const char *driverToPlace) {
  // mkdtemp replaces the six X's in place and creates the directory, which is why the pattern is a
  // writable array.
  char pattern[] = "/tmp/halvex-nodriver-XXXXXX";
  Library lib;
  lib.dir = mkdtemp(pattern);
  fs::copy_file(HALVEX_SO_PATH, lib.dir / "libHALVEX.so");
  // A libTERNOX.so copied beside the library is the only driver that RUNPATH $ORIGIN can find.
  if (driverToPlace != nullptr) fs::copy_file(driverToPlace, lib.dir / "libTERNOX.so");
  // RTLD_NOW resolves every symbol during the load. A failed load leaves the handle null, which
  // the callers check first.
  lib.handle = dlopen((lib.dir / "libHALVEX.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  return lib;
}

// Reports a failed check from the child and exits with 1.
#define CHILD_CHECK(condition)                                \
  do {                                                        \
    if (!(condition)) {                                       \
      std::fprintf(stderr, "check failed: %s\n", #condition); \
      std::exit(1);                                           \
    }                                                         \
  } while (0)

// With no driver, or a driver missing a name, every binding export returns 1. isActive returns 0
// both before and after the failed activation, and TotalBoard still returns 1 at the end.
void bindingFailsEverywhere(const char *driver) {
  Library lib = openCopy(driver);
  CHILD_CHECK(lib.handle != nullptr);
  auto total = lib.get<TotalBoardFn>("HALVEX_TotalBoard");
  auto switchNo = lib.get<SwitchNoFn>("HALVEX_GetBoardSwitchNo");
  auto isActive = lib.get<BoardFn>("HALVEX_BoardIsActive");
  auto activate = lib.get<BoardFn>("HALVEX_ActiveBoard");
  auto close = lib.get<BoardFn>("HALVEX_CloseBoard");
  auto shutdown = lib.get<BoardFn>("HALVEX_ShutdownMaster");
  auto canStatus = lib.get<StatusFn>("HALVEX_GetCANStatus");
  CHILD_CHECK(isActive(0) == 0);
  CHILD_CHECK(total() == 1);
  uint8_t value = 0xAA;
  CHILD_CHECK(switchNo(0, &value) == 1);
  // The value is still 0xAA, so a failed binding writes no output.
  CHILD_CHECK(value == 0xAA);
  CHILD_CHECK(activate(0) == 1);
  CHILD_CHECK(isActive(0) == 0);
  CHILD_CHECK(close(0) == 1);
  CHILD_CHECK(shutdown(0) == 1);
  CHILD_CHECK(canStatus(0, &value) == 1);
  CHILD_CHECK(value == 0xAA);
  CHILD_CHECK(total() == 1);
  fs::remove_all(lib.dir);
  // Exit code 0 tells EXPECT_EXIT that every check passed; any failed check has already exited
  // with 1.
  std::exit(0);
}

void driverAppearingLaterIsBound() {
  Library lib = openCopy(nullptr);
  CHILD_CHECK(lib.handle != nullptr);
  auto total = lib.get<TotalBoardFn>("HALVEX_TotalBoard");
  auto switchNo = lib.get<SwitchNoFn>("HALVEX_GetBoardSwitchNo");
  // This first call fails because no driver sits beside the copy.
  CHILD_CHECK(total() == 1);
  // The next binding export starts again at the load.
  fs::copy_file(FAKE_DRIVER_PATH, lib.dir / "libTERNOX.so");
  uint8_t value = 0xAA;
  CHILD_CHECK(switchNo(0, &value) == 0);
  CHILD_CHECK(value == 3);  // the fake's first board
  CHILD_CHECK(total() == 2);
  // RTLD_NOLOAD returns a handle only for a library that is already loaded. Finding
  // fake_driver_identity proves the bound driver is the fake.
  void *driver = dlopen("libTERNOX.so", RTLD_NOW | RTLD_NOLOAD);
  CHILD_CHECK(driver != nullptr);
  CHILD_CHECK(dlsym(driver, "fake_driver_identity") != nullptr);
  fs::remove_all(lib.dir);
  std::exit(0);
}

TEST(NoDriver, MissingLibraryFailsEveryBindingExportWithOne) {
  // EXPECT_EXIT runs the function in a child process, so a driver loaded there does not reach
  // other cases.
  EXPECT_EXIT(bindingFailsEverywhere(nullptr), ::testing::ExitedWithCode(0), "");
}

TEST(NoDriver, DriverLackingOneNameFailsEveryBindingExportWithOne) {
  EXPECT_EXIT(bindingFailsEverywhere(BROKEN_DRIVER_PATH), ::testing::ExitedWithCode(0), "");
}

TEST(NoDriver, DriverThatAppearsLaterIsBoundByTheNextBindingExport) {
  EXPECT_EXIT(driverAppearingLaterIsBound(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
