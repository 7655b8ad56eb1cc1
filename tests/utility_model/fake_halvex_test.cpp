/*
 * Checks the fake master library the tests run against: that exactly one library named
 * libHALVEX.so is loaded, that it lies in the test executable's directory, and that every name in
 * the HALVEX_EXPORTS list resolves into it. The last test drives the fake through the real
 * function names, checking scripted answers, one-shot failures, the PDO queue and the record of
 * calls.
 */
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HALVEX.h"
#include "fake_halvex.h"

namespace {

// Without a '/' rfind gives npos and the whole path is returned.
std::string directoryOf(const std::string &path) {
  return path.substr(0, path.rfind('/'));
}

// realpath resolves links so that loaded names can be compared; on failure the path is kept as
// given.
std::string realPath(const std::string &path) {
  char *resolved = realpath(path.c_str(), nullptr);
  if (!resolved) return path;
  std::string result(resolved);
  free(resolved);
  return result;
}

// Called by dl_iterate_phdr for each loaded object; returning 0 lets the walk go on to the next.
int collectHalvex(dl_phdr_info *info, size_t, void *data) {
  const std::string name = info->dlpi_name ? info->dlpi_name : "";
  if (name.find("libHALVEX.so") != std::string::npos) {
    static_cast<std::vector<std::string> *>(data)->push_back(realPath(name));
  }
  return 0;
}

TEST(FakeHalvex, IsTheOnlyMasterLibraryLoadedAndSitsBesideTheTests) {
  std::vector<std::string> loaded;
  dl_iterate_phdr(collectHalvex, &loaded);
  ASSERT_EQ(loaded.size(), 1u);
  // The exported function the program calls resolves into the fake.
  Dl_info info{};
  // Looking the symbol up in the global scope finds the definition the program binds to.
  ASSERT_NE(dladdr(dlsym(RTLD_DEFAULT, "HALVEX_ReadPDOCount"), &info), 0);
  EXPECT_EQ(realPath(info.dli_fname), loaded[0]);
  EXPECT_EQ(realPath(fake_halvex::loadedFrom()), loaded[0]);
  EXPECT_EQ(directoryOf(loaded[0]), directoryOf(realPath("/proc/self/exe")));
}

TEST(FakeHalvex, ImplementsEveryExportOfTheLibrary) {
  const std::string fake = realPath(fake_halvex::loadedFrom());
  std::vector<const char *> names;
// HALVEX_EXPORTS expands the given macro once per export, collecting each name as a string.
#define HVX_COLLECT_EXPORT(ordinal, name) names.push_back(#name);
  HALVEX_EXPORTS(HVX_COLLECT_EXPORT)
#undef HVX_COLLECT_EXPORT
  ASSERT_EQ(names.size(), 42u);
  for (const char *name : names) {
    void *address = dlsym(RTLD_DEFAULT, name);
    ASSERT_NE(address, nullptr) << name;
    Dl_info info{};
    ASSERT_NE(dladdr(address, &info), 0) << name;
    EXPECT_EQ(realPath(info.dli_fname), fake) << name;
  }
}

TEST(FakeHalvex, AnswersFromScriptsAndRecordsCalls) {
  fake_halvex::reset();
  fake_halvex::setBoards({5, 2});
  // The read of 0x1008 sub 0 is scripted as an abort reply, whose first byte 0x80 is the CANopen
  // SDO abort command; an unscripted read times out.
  fake_halvex::setSdoRead(2, 7, 0x1008, 0, fake_halvex::sdoAbort(0x1008, 0, 0x06020000));
  fake_halvex::pushResult("HALVEX_AddNode", 121);
  fake_halvex::queuePdo(2, {0, 0x181, 2, {1, 2}, 0, 5});

  EXPECT_EQ(HALVEX_TotalBoard(), 2);
  uint8_t sw = 0xFF;
  EXPECT_EQ(HALVEX_GetBoardSwitchNo(1, &sw), 0);
  EXPECT_EQ(sw, 2);
  EXPECT_EQ(HALVEX_AddNode(2, 7), 121);  // one-shot failure
  EXPECT_EQ(HALVEX_AddNode(2, 7), 0);
  uint8_t reply[HALVEX_MAX_REPLY] = {};
  uint16_t length = 0;
  EXPECT_EQ(HALVEX_SDOReadData(2, 7, 0x1008, 0, &length, reply), 0);
  EXPECT_EQ(reply[0], 0x80);
  EXPECT_EQ(HALVEX_SDOReadData(2, 7, 0x6000, 0, &length, reply), HALVEX_ERR_TIMEOUT);
  EXPECT_EQ(HALVEX_ReadPDOCount(2), 1);
  uint16_t cob = 0;
  uint8_t len = 0, data[8] = {};
  // hi and lo start nonzero so that their being written shows.
  uint32_t hi = 9, lo = 9;
  EXPECT_EQ(HALVEX_ReadPDOMessage(2, &cob, &len, data, &hi, &lo), 0);
  EXPECT_EQ(cob, 0x181);
  EXPECT_EQ(lo, 5u);
  EXPECT_EQ(HALVEX_ReadPDOMessage(2, &cob, &len, data, &hi, &lo), HALVEX_ERR_NO_PDO_MESSAGE);
  const uint8_t out[3] = {0xAB, 0xCD, 0xEF};
  EXPECT_EQ(HALVEX_PDOWrite(2, 0x201, 0, 3, out), 0);

  // The record keeps the failed add too, and both the successful and the empty-queue PDO read are
  // counted.
  const auto adds = fake_halvex::callsTo("HALVEX_AddNode");
  ASSERT_EQ(adds.size(), 2u);
  EXPECT_EQ(adds[0].args, (std::vector<std::int64_t>{2, 7}));
  const auto writes = fake_halvex::callsTo("HALVEX_PDOWrite");
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].data, (std::vector<std::uint8_t>{0xAB, 0xCD, 0xEF}));
  EXPECT_EQ(fake_halvex::callCount("HALVEX_ReadPDOMessage"), 2u);
}

}  // namespace
