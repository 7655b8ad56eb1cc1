// Failure boxes explain their number: the meaning table agrees with the user
// documentation, covers every documented code, and reaches the dialog seam
// as the detail of a library failure.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <map>
#include <memory>

#include "commissioning/commissioning.h"
#include "commissioning/node_operations.h"
#include "dialogs/error_meanings.h"
#include "fake_halvex.h"
#include "model/network_table.h"
#include "model/selection.h"
#include "support/recording_dialogs.h"

namespace hvx {
namespace {

// Reads a documentation file from HVX_DOCS_DIR; a failed open is recorded as a test failure but
// the empty text is still returned, so the caller goes on.
QString docText(const char *name) {
  QFile file(QStringLiteral(HVX_DOCS_DIR "/") + QLatin1String(name));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
  return QString::fromUtf8(file.readAll());
}

// Code to text from errorMeanings(); a repeated code keeps only its last text.
std::map<int, QString> codeTable() {
  std::map<int, QString> table;
  for (const ErrorMeaning &m : errorMeanings())
    table[m.code] = QString::fromUtf8(m.text);
  return table;
}

TEST(ErrorMeanings, UserDocumentationListsExactlyTheCodeTable) {
  const QString doc = docText("utility.md");
  const qsizetype start = doc.indexOf(QStringLiteral("### What a failure number means"));
  ASSERT_GE(start, 0);
  // The section runs from its heading up to the next line that starts with a heading sign.
  const QString section = doc.mid(start, doc.indexOf(QStringLiteral("\n#"), start + 1) - start);
  std::map<int, QString> documented;
  // Only table rows whose first cell is all digits match, so the header row and its rule line are
  // left out.
  static const QRegularExpression row(QStringLiteral("^\\| (\\d+) \\| (.+) \\|$"),
                                      QRegularExpression::MultilineOption);
  for (auto it = row.globalMatch(section); it.hasNext();) {
    const auto m = it.next();
    documented[m.captured(1).toInt()] = m.captured(2);
  }
  // Comparing whole maps fails on a code missing on either side or on any text that differs.
  EXPECT_EQ(documented, codeTable());
}

TEST(ErrorMeanings, EveryDocumentedResultAndStatusCodeHasAMeaning) {
  QSet<int> documented;
  static const QRegularExpression heading(QStringLiteral("^## (\\d+) `"),
                                          QRegularExpression::MultilineOption);
  for (auto it = heading.globalMatch(docText("result-codes.md")); it.hasNext();)
    documented << it.next().captured(1).toInt();
  // Rows of the status and driver tables: "| 37 | ..." and "| 23 / 27 | ...".
  static const QRegularExpression row(QStringLiteral("^\\| (\\d+)(?: / (\\d+))? \\|"),
                                      QRegularExpression::MultilineOption);
  for (auto it = row.globalMatch(docText("firmware-status-codes.md")); it.hasNext();) {
    const auto m = it.next();
    documented << m.captured(1).toInt();
    // A row naming two numbers, as "23 / 27", adds both.
    if (m.hasCaptured(2)) documented << m.captured(2).toInt();
  }
  // Code 0 is left out of the check.
  documented.remove(0);
  ASSERT_GT(documented.size(), 40);  // the parse found the tables
  const auto table = codeTable();
  // Only this direction is checked: the table may hold codes these files do not list.
  for (int code : documented)
    EXPECT_TRUE(table.count(code)) << code;
}

TEST(ErrorMeanings, NodeAddFailureKeepsItsTextAndExplainsTheCode) {
  struct Case {
    int code;
    const char *detail;
  };
  // 999 is no known code and gets the fallback detail.
  const Case cases[] = {
      {37, "37: the node did not answer; check the node id and the bit rate"},
      {2, "2: the board is not on line; bring it on line in the board window"},
      {121, "121: no reply in time; check that the board runs and the node answers"},
      {999,
       "999: not a number the library, the board's firmware or its driver is known to "
       "give"},
  };
  // Commissioning is built by hand on one detected board 0; each case pushes a one-shot failure
  // code for the next node add.
  fake_halvex::reset();
  fake_halvex::setBoards({0});
  auto table = std::make_unique<NetworkTable>();
  Selection selection;
  Commissioning c(*table, selection);
  c.start();
  for (const Case &k : cases) {
    // A fresh recorder per case, so messages holds only that case's box.
    RecordingDialogs dialogs;
    fake_halvex::pushResult("HALVEX_AddNode", k.code);
    EXPECT_FALSE(NodeOperations(c).add(0, 3));
    ASSERT_EQ(dialogs.messages.size(), 1u) << k.code;
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Node add failure, error = %1").arg(k.code));
    EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Error"));
    EXPECT_EQ(dialogs.messages[0].detail, QString::fromUtf8(k.detail));
  }
}

}  // namespace
}  // namespace hvx
