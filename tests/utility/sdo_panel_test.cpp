// The SDO page: composing, listing, copying back and sending SDO requests of
// the selected node, on the fake master library, driven through the page's
// controls.
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest/QTest>

#include "common/text_view.h"
#include "model/line_view.h"
#include "model/text_list.h"
#include "model/text_list_model.h"
#include "panels/pag_pdosdo.h"
#include "utility_fixture.h"

using namespace hvx;

namespace {

// Lines joined for readable failure output.
std::string joined(const QStringList &lines) {
  // Joining into one string lets a failed EXPECT_EQ print both whole lists.
  return lines.join(QLatin1Char('\n')).toStdString();
}

}  // namespace

// Fixture: board 5 with nodes 3 and 4, node 3 selected so the SDO page acts on it; the page's five
// fields and two line views are looked up once and the call log cleared.
class SdoPanelTest : public UtilityTest {
 protected:
  void SetUp() override {
    UtilityTest::SetUp();
    start({5});
    main->show();
    activate(5);
    scriptNode(5, 3, {.name = "a"});
    scriptNode(5, 4, {.name = "b"});
    addNode(3);
    addNode(4);
    click(nodeItem(5, 3));
    index = child<QLineEdit>(main, "Edit_Index");
    subIndex = child<QLineEdit>(main, "Edit_SubIndex");
    len = child<QLineEdit>(main, "Edit_SDOLen");
    data = child<QLineEdit>(main, "Edit_SDOData");
    describe = child<QLineEdit>(main, "Edit_SDODescribe");
    requests = child<QTableView>(main, "List_SdoList");
    responses = child<QTableView>(main, "List_SdoResponse");
    fake_halvex::clearCalls();
  }

  // Types into the fields as a user does: a click, then the keys.
  void type(QLineEdit *edit, const QString &text) {
    QTest::mouseClick(edit, Qt::LeftButton);
    // Selecting all first makes the keys replace the old text, as a user retyping would; an empty
    // text deletes the selection instead of typing nothing.
    edit->selectAll();
    if (text.isEmpty()) {
      QTest::keyClick(edit, Qt::Key_Delete);
    } else {
      QTest::keyClicks(edit, text);
    }
  }
  void fill(const QString &i, const QString &s, const QString &l, const QString &d,
            const QString &desc = {}) {
    type(index, i);
    type(subIndex, s);
    type(len, l);
    type(data, d);
    // Only the four numeric fields are typed; the description is set directly.
    describe->setText(desc);
  }
  void press(const char *button) {
    QTest::mouseClick(child<QPushButton>(main, button), Qt::LeftButton);
  }
  // Viewport coordinates of a row's first cell, where mouse clicks must land.
  QPoint rowCentre(QTableView *view, int row) {
    return view->visualRect(view->model()->index(row, 0)).center();
  }
  QStringList requestLines() { return node(5, 3).SdoList->lines(); }
  QStringList responseLines(int nodeId = 3) { return node(5, nodeId).SdoResponseList->lines(); }
  QStringList fields() {
    return {index->text(), subIndex->text(), len->text(), data->text(), describe->text()};
  }

  QLineEdit *index = nullptr, *subIndex = nullptr, *len = nullptr, *data = nullptr,
            *describe = nullptr;
  QTableView *requests = nullptr, *responses = nullptr;
};

TEST_F(SdoPanelTest, FilterRefusesWrongCharactersAndAcceptsSpaceInDataOnly) {
  fill("1a", "F", "2", "E8 03");  // room for one more character in every field
  for (QLineEdit *edit : {index, subIndex, len, data}) {
    const QString before = edit->text();
    QTest::mouseClick(edit, Qt::LeftButton);
    // Inserting a non-hex key mid-text is refused: the text is unchanged and the caret jumps to
    // the end.
    edit->setCursorPosition(1);
    QTest::keyClicks(edit, "G");
    EXPECT_EQ(edit->text(), before) << edit->objectName().toStdString();
    EXPECT_EQ(edit->cursorPosition(), before.size());  // the caret goes to the end
  }
  // Space is refused in the index, so '1 ' keeps only '1', but the data field takes it as a byte
  // separator.
  type(index, "1 ");
  EXPECT_EQ(index->text(), "1");
  type(data, "01 02");
  EXPECT_EQ(data->text(), "01 02");
  // A paste with one wrong character restores the last accepted text whole.
  data->insert(" 03 zz");
  EXPECT_EQ(data->text(), "01 02");
}

TEST_F(SdoPanelTest, AddNormalisesTheFieldsAndFitsTheDataToLen) {
  // Add pads index to four hex digits, subindex and len to two, and fits data to len bytes: '1'
  // with len 03 becomes '01 00 00', two bytes with len 01 keep '11', len 00 makes a read line with
  // 'XX'.
  fill("1", "", "03", "1");
  press("BBtn_SDOAdd");
  EXPECT_EQ(joined(fields()), joined({"0001", "00", "03", "01 00 00", ""}));
  fill("1", "", "01", "11 22", "two");
  press("BBtn_SDOAdd");
  fill("fff", "a", "", "99", "read");
  press("BBtn_SDOAdd");
  // After Add the fields show the normalised texts, and the data field is empty for len 00.
  EXPECT_EQ(joined(fields()), joined({"0FFF", "0A", "00", "", "read"}));
  EXPECT_EQ(joined(requestLines()),
            joined({"R  0FFF  0A  00 - XX :read", "W 0001  00  01 - 11 :two",
                    "W 0001  00  03 - 01 00 00 :"}));
  EXPECT_EQ(selectedLine(requests), 0);        // the line just added
  // Add only lists the request; no library call is made.
  EXPECT_EQ(fake_halvex::calls().size(), 0u);  // nothing sent
}

TEST_F(SdoPanelTest, ClickingALineCopiesItBackChangeAndDeleteWorkOnTheSelection) {
  // 'E8 3' comes back as 'E8 03', and the description keeps its colons and dash.
  fill("1017", "0", "2", "E8 3", "a-b:c");
  press("BBtn_SDOAdd");
  fill("1008", "", "", "", "name");
  press("BBtn_SDOAdd");
  fill("", "", "", "");
  // Clicking a line copies its fields back into the inputs.
  QTest::mouseClick(requests->viewport(), Qt::LeftButton, {}, rowCentre(requests, 1));
  EXPECT_EQ(joined(fields()), joined({"1017", "00", "02", "E8 03", "a-b:c"}));
  QTest::mouseClick(requests->viewport(), Qt::LeftButton, {}, rowCentre(requests, 0));
  EXPECT_EQ(joined(fields()), joined({"1008", "00", "00", "", "name"}));
  // The copied texts are the last accepted ones: a wrong key restores them.
  QTest::keyClicks(data, "q");
  EXPECT_EQ(data->text(), "");

  // Change replaces the selected line (row 0 since the last click) with the fields; Del then
  // removes it.
  fill("1008", "", "", "", "device name");
  press("BBtn_SDOChange");
  EXPECT_EQ(joined(requestLines()),
            joined({"R  1008  00  00 - XX :device name", "W 1017  00  02 - E8 03 :a-b:c"}));
  press("BBtn_SDODel");
  EXPECT_EQ(joined(requestLines()), joined({"W 1017  00  02 - E8 03 :a-b:c"}));

  // With no line selected both buttons show a Warning and change nothing.
  selectLine(requests, -1);
  for (const char *button : {"BBtn_SDOChange", "BBtn_SDODel"})
    press(button);
  ASSERT_EQ(recorder.messages.size(), 2u);
  for (const auto &shown : recorder.messages) {
    EXPECT_EQ(shown.text, "No item is selected");
    EXPECT_EQ(shown.caption, "Warning");
    EXPECT_EQ(shown.icon, MessageIcon::Warning);
  }
  EXPECT_EQ(requestLines().size(), 1);
  press("BBtn_ClearRxSDO");
  EXPECT_TRUE(requestLines().isEmpty());
}

TEST_F(SdoPanelTest, SendWritesTheBytesEnteredAndNumbersTheResponses) {
  // Send trims the data and writes the two bytes entered, ignoring len 04: the last argument is
  // the byte count after board, node, index and subindex.
  fill("1", "", "04", " 11 22 ", "x");
  press("BBtn_SDOSend");
  const auto writes = fake_halvex::callsTo("HALVEX_SDOWriteData");
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].args, (std::vector<std::int64_t>{5, 3, 0x0001, 0, 2}));
  EXPECT_EQ(writes[0].data, (std::vector<std::uint8_t>{0x11, 0x22}));
  EXPECT_EQ(data->text(), "11 22");

  fake_halvex::setSdoRead(5, 3, 0x1000, 0, fake_halvex::sdoValue(0x1000, 0, 0x000F0191));
  fill("1000", "", "", "");
  press("BBtn_SDOSend");
  // Each Send adds the request line and a response line numbered per node from 0000001; the read
  // response carries the scripted value low byte first (91 01 0F 00).
  EXPECT_EQ(joined(responseLines()),
            joined({"W 0001  00  04 - 11 22 :x", "0000001  0001  00  08 - 60 01 00 00 00 00 00 00",
                    "R  1000  00  00 - XX :", "0000002  1000  00  08 - 43 00 10 00 91 01 0F 00"}));
  // The model is flushed before the selection is read; the last response line is then selected.
  lineModel(responses)->flush();
  EXPECT_EQ(selectedLine(responses), 3);
  EXPECT_TRUE(requestLines().isEmpty());  // Send leaves the request list alone
}

TEST_F(SdoPanelTest, ShortEmptyAbortedAndOverlongResponses) {
  // A write answered with no bytes shows length 00 and a single 00.
  fake_halvex::setSdoWrite(5, 3, 0x2001, 0, {0, {}});
  fill("2001", "", "1", "7");
  press("BBtn_SDOSend");
  // An abort answer is shown as its 8 bytes, the abort code 0x06020000 in the last four, low byte
  // first.
  fake_halvex::setSdoRead(5, 3, 0x2FFF, 0, fake_halvex::sdoAbort(0x2FFF, 0, 0x06020000));
  fill("2FFF", "", "", "");
  press("BBtn_SDOSend");
  // 600 bytes: more than the 256 a request may carry, all of it shown.
  std::vector<std::uint8_t> domain(600);
  for (std::size_t i = 0; i < domain.size(); ++i)
    domain[i] = static_cast<std::uint8_t>(i);
  fake_halvex::setSdoRead(5, 3, 0x2002, 0, {0, domain});
  fill("2002", "", "", "");
  press("BBtn_SDOSend");

  const QStringList lines = responseLines();
  ASSERT_EQ(lines.size(), 6);
  EXPECT_EQ(lines[1], "0000001  2001  00  00 - 00");
  EXPECT_EQ(lines[3], "0000002  2FFF  00  08 - 80 FF 2F 00 00 00 02 06");
  const QString head = QStringLiteral("0000003  2002  00  258 - ");
  ASSERT_TRUE(lines[5].startsWith(head));
  // All 600 bytes follow the head, each a hex pair equal to its position modulo 256.
  const QStringList bytes = lines[5].mid(head.size()).split(' ');
  ASSERT_EQ(bytes.size(), 600);
  for (int i = 0; i < 600; ++i)
    ASSERT_EQ(bytes[i].toInt(nullptr, 16), i % 256) << i;
}

TEST_F(SdoPanelTest, LibraryFailuresAndTooManyBytesAddNothing) {
  // The write goes out with 0 bytes and the refusal code 103 is shown as an Error message.
  fake_halvex::pushResult("HALVEX_SDOWriteData", 103);  // the library refuses 0 bytes
  fill("1017", "", "01", "");
  press("BBtn_SDOSend");
  ASSERT_EQ(fake_halvex::callsTo("HALVEX_SDOWriteData").size(), 1u);
  EXPECT_EQ(fake_halvex::callsTo("HALVEX_SDOWriteData")[0].args.back(), 0);
  fill("1009", "", "", "");  // an unscripted read times out
  press("BBtn_SDOSend");
  ASSERT_EQ(recorder.messages.size(), 2u);
  EXPECT_EQ(recorder.messages[0].text, "Write SDO failure, error = 103");
  EXPECT_EQ(recorder.messages[0].caption, "Error");
  EXPECT_EQ(recorder.messages[1].text, "Read SDO failure, error = 121");
  // Failed requests add no lines and do not advance the node's response counter.
  EXPECT_TRUE(responseLines().isEmpty());
  EXPECT_EQ(node(5, 3).SdoResponseCount, 0u);

  QString many;
  // 257 bytes, one more than a request may carry.
  for (int i = 0; i < 257; ++i)
    many += QStringLiteral("AB ");
  fill("2001", "", "1", many);
  fake_halvex::clearCalls();
  for (const char *button : {"BBtn_SDOAdd", "BBtn_SDOSend"})
    press(button);
  // Neither Add nor Send reaches the library or the list; the last message is a Warning naming the
  // 256 limit.
  EXPECT_EQ(fake_halvex::calls().size(), 0u);
  EXPECT_TRUE(requestLines().isEmpty());
  ASSERT_EQ(recorder.messages.size(), 4u);
  EXPECT_EQ(recorder.messages[3].caption, "Warning");
  EXPECT_TRUE(recorder.messages[3].text.contains("256"));
}

// Node 3 numbers its first response 1 and node 4 reaches 2; clearing node 3's responses resets
// only node 3, so its next is 0000001 again while node 4 keeps counting.
TEST_F(SdoPanelTest, ClearingResponsesRestartsTheNumberingOfThatNodeOnly) {
  fill("1017", "", "2", "E8 03");
  press("BBtn_SDOSend");
  click(nodeItem(5, 4));
  press("BBtn_SDOSend");
  press("BBtn_SDOSend");
  click(nodeItem(5, 3));
  press("BBtn_ClearTxSDO");
  EXPECT_TRUE(responseLines().isEmpty());
  press("BBtn_SDOSend");
  EXPECT_TRUE(responseLines().last().startsWith("0000001  1017"));
  EXPECT_EQ(node(5, 4).SdoResponseCount, 2u);
  EXPECT_TRUE(responseLines(4).last().startsWith("0000002  1017"));
}

TEST_F(SdoPanelTest, DoubleClickSendsTheClickedLine) {
  fake_halvex::setSdoRead(5, 3, 0x1008, 0, fake_halvex::sdoText("dev"));
  fill("1008", "", "", "", "name");
  press("BBtn_SDOAdd");
  fill("1017", "", "2", "E8 03", "hb");
  press("BBtn_SDOAdd");
  fill("", "", "", "");
  // A double-click arrives as a click followed by the double-click event.
  QTest::mouseClick(requests->viewport(), Qt::LeftButton, {}, rowCentre(requests, 0));
  // The double-click sends only the clicked 1008 read: one read and no write of the other line.
  QTest::mouseDClick(requests->viewport(), Qt::LeftButton, {}, rowCentre(requests, 0));
  EXPECT_EQ(fake_halvex::callsTo("HALVEX_SDOReadData").size(), 1u);
  EXPECT_EQ(fake_halvex::callsTo("HALVEX_SDOWriteData").size(), 0u);
  EXPECT_EQ(joined(responseLines()),
            joined({"R  1008  00  00 - XX :name", "0000001  1008  00  03 - 64 65 76"}));
}
