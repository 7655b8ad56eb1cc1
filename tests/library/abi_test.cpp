// The shipped libHALVEX.so: exactly the 42 exports, their ordinal table, its
// soname and RUNPATH, and that the driver it binds is the one already loaded.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

#include "HALVEX.h"
#include "TERNOX.h"
#include "fake_driver.h"

namespace {

// Returns everything the shell command writes to standard output, read in chunks of up to 511
// characters and concatenated so long lines come back whole; it returns an empty string if the
// pipe cannot be opened, which the export test catches as an empty listing.
std::string run(const std::string &command) {
  std::string output;
  FILE *pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr)
    output += buffer;
  pclose(pipe);
  return output;
}

TEST(ExportTable, SharedLibraryExportsExactlyTheHeaderTable) {
  const std::string listing = run(std::string("nm -D --defined-only ") + HALVEX_SO_PATH);
  ASSERT_FALSE(listing.empty());
  std::set<std::string> exported;
  std::istringstream lines(listing);
  std::string address, type, name;
  // nm prints address, type letter and name per symbol; every defined dynamic symbol must be of
  // type T, a function in the text section.
  while (lines >> address >> type >> name) {
    EXPECT_EQ(type, "T") << name;
    exported.insert(name);
  }
  std::set<std::string> declared;
// HALVEX_EXPORTS expands the macro once per declared export, so the set holds every name the
// header lists.
#define HVX_NAME(ordinal, name) declared.insert(#name);
  HALVEX_EXPORTS(HVX_NAME)
#undef HVX_NAME
  EXPECT_EQ(declared.size(), 42u);
  // Set equality fails on any extra export as well as on any declared name the library lacks.
  EXPECT_EQ(exported, declared);
}

TEST(ExportTable, OrdinalsMatchThePublishedTable) {
  const char *published[] = {"HALVEX_GetVersion",       "HALVEX_TotalBoard",
                             "HALVEX_GetBoardSwitchNo", "HALVEX_GetBoardInf",
                             "HALVEX_ActiveBoard",      "HALVEX_CloseBoard",
                             "HALVEX_BoardIsActive",    "HALVEX_GetCANStatus",
                             "HALVEX_InitMaster",       "HALVEX_ShutdownMaster",
                             "HALVEX_AddNode",          "HALVEX_RemoveNode",
                             "HALVEX_NMTChangeState",   "HALVEX_NMTGetState",
                             "HALVEX_NMTGuarding",      "HALVEX_SendSYNC",
                             "HALVEX_ChangeSYNCID",     "HALVEX_ChangeEMCYID",
                             "HALVEX_ReadEMCYCount",    "HALVEX_ReadEMCY",
                             "HALVEX_SDOAbortTransmit", "HALVEX_SDOReadData",
                             "HALVEX_SDOWriteData",     "HALVEX_DynamicPDO",
                             "HALVEX_InstallPDO",       "HALVEX_RemovePDO",
                             "HALVEX_PDOTxType",        "HALVEX_SetEventTimer",
                             "HALVEX_ChangePDOCobID",   "HALVEX_PDORemote",
                             "HALVEX_PDOWrite",         "HALVEX_ReadPDOCount",
                             "HALVEX_ReadPDOMessage",   "HALVEX_WriteDO",
                             "HALVEX_WriteAO",          "HALVEX_ReadDI",
                             "HALVEX_ReadAI",           "HALVEX_COBIDInfo",
                             "HALVEX_PDOMappingInfo",   "HALVEX_GetFirmwareVersion",
                             "HALVEX_GetNodeList",      "HALVEX_GetSYNCingID"};
  int expectedOrdinal = 1;
// Per entry: ordinals run from 1 without gaps in table order, the published name sits at ordinal
// minus one, and the generated name_Ordinal constant agrees.
#define HVX_CHECK(ordinal, name)                \
  EXPECT_EQ(ordinal, expectedOrdinal) << #name; \
  EXPECT_STREQ(published[ordinal - 1], #name);  \
  EXPECT_EQ(int(name##_Ordinal), ordinal);      \
  ++expectedOrdinal;
  HALVEX_EXPORTS(HVX_CHECK)
#undef HVX_CHECK
  EXPECT_EQ(expectedOrdinal, 43);
  EXPECT_EQ(HALVEX_EXPORT_COUNT, 42);
}

TEST(ExportTable, SonameAndRunpath) {
  const std::string dynamic = run(std::string("readelf -d ") + HALVEX_SO_PATH);
  EXPECT_NE(dynamic.find("Library soname: [libHALVEX.so.1]"), std::string::npos) << dynamic;
  // $ORIGIN makes the loader search the library's own directory for its dependencies.
  EXPECT_NE(dynamic.find("Library runpath: [$ORIGIN]"), std::string::npos) << dynamic;
}

TEST(DriverLoading, LibraryBindsTheFakeDriverAlreadyLoaded) {
  fake::reset();
  ASSERT_EQ(HALVEX_TotalBoard(), 2);
  // RTLD_NOLOAD returns a handle only if the library is already loaded, so a non-null handle shows
  // it was already in the process and nothing new is loaded here.
  void *driver = dlopen("libTERNOX.so", RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(driver, nullptr);
  EXPECT_NE(dlsym(driver, "fake_driver_identity"), nullptr);
  Dl_info info{};
  ASSERT_NE(dladdr(dlsym(driver, "TERNOX_SendCmd"), &info), 0);
  // The file holding TERNOX_SendCmd must lie under the fake driver's directory.
  EXPECT_EQ(std::string(info.dli_fname).rfind(FAKE_DRIVER_DIR, 0), 0u) << info.dli_fname;
  // Every name of the binding order is there.
#define HVX_LOOKUP(name) EXPECT_NE(dlsym(driver, #name), nullptr) << #name;
  TERNOX_DRIVER_FUNCTIONS(HVX_LOOKUP)
#undef HVX_LOOKUP

  // An exchange through the shared library reaches the fake.
  ASSERT_EQ(HALVEX_ActiveBoard(1), 0);
  // One scripted reply per exchange; the second, 02 01, decodes little-endian to version 0x0102.
  fake::scriptReplies({{{0x00}}});
  ASSERT_EQ(HALVEX_InitMaster(1, 3), 0);
  fake::scriptReplies({{{0x02, 0x01}}});
  uint16_t version = 0;
  EXPECT_EQ(HALVEX_GetFirmwareVersion(1, &version), 0);
  EXPECT_EQ(version, 0x0102);
  ASSERT_EQ(fake::frames().size(), 2u);
  // InitMaster's frame carries the bit-rate code 3 as its second byte.
  EXPECT_EQ(fake::frames()[0].bytes, (std::vector<uint8_t>{1, 3}));
}

}  // namespace

namespace {

TEST(ResultText, EveryLibraryCodeHasTextAndPassedThroughCodesHaveNone) {
  // Codes the library itself returns must have non-empty text, while codes it passes through
  // unchanged and out-of-range values get a null pointer.
  for (int32_t code : {0,   1,   2,   102, 103, 109, 121, 127, 147, 148,
                       150, 160, 162, 163, 165, 167, 170, 171, 172, 173}) {
    ASSERT_NE(HALVEX_ResultText(code), nullptr) << code;
    EXPECT_NE(std::string(HALVEX_ResultText(code)), "") << code;
  }
  for (int32_t code : {3, 27, 101, 255, -1})
    EXPECT_EQ(HALVEX_ResultText(code), nullptr) << code;
}

}  // namespace
