/*
 * Checks how settingsFileName and exportFileName derive names from a chosen path. Each row shows
 * an extension matched exactly and case-sensitively, cut at its first occurrence, and then the
 * target extension appended.
 */
#include "files/file_names.h"

#include <gtest/gtest.h>

namespace hvx {
namespace {

TEST(FileNames, ExtensionIsCutAtItsFirstExactOccurrenceThenAppended) {
  struct Case {
    const char *chosen, *settings, *exported;
  };
  // The /tmp/a.hvx/b row shows that the cut also applies inside a directory name. Everything from
  // the first .hvx onward is dropped, so the settings name loses b, while the export name keeps
  // the whole path.
  const Case cases[] = {
      {"net", "net.hvx", "net.txt"},
      {"net.hvx", "net.hvx", "net.hvx.txt"},
      {"net.hvx.old", "net.hvx", "net.hvx.old.txt"},
      {"net.HVX", "net.HVX.hvx", "net.HVX.txt"},
      {"net.", "net..hvx", "net..txt"},
      {"log.txt", "log.txt.hvx", "log.txt"},
      {"log.TXT", "log.TXT.hvx", "log.TXT.txt"},
      {"/tmp/a.hvx/b", "/tmp/a.hvx", "/tmp/a.hvx/b.txt"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(settingsFileName(QString::fromUtf8(c.chosen)), QString::fromUtf8(c.settings))
        << c.chosen;
    EXPECT_EQ(exportFileName(QString::fromUtf8(c.chosen)), QString::fromUtf8(c.exported))
        << c.chosen;
  }
}

}  // namespace
}  // namespace hvx
