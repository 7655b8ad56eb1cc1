// Typed numbers outside their field's range, entered by keyboard and sent by
// the button, in every panel and window: one box naming the field, the value
// and the range, no library call, nothing changed. Also the fields' range
// hints and the wheel over an output slider that has no focus.
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest/QTest>
#include <functional>

#include "common/list_selection.h"
#include "io_window_steps.h"
#include "utility_fixture.h"

using namespace hvx;

namespace {

// Every test starts with board 5 on line and node 3 added to it. Board 2 is enumerated but never
// activated.
class TypedRangesTest : public UtilityTest {
 protected:
  void SetUp() override {
    UtilityTest::SetUp();
    start({5, 2});
    main->show();
    activate(5);
    // kept() reads RxPdo[0] and TxPdo[0], so the script gives the node one receive and one
    // transmit PDO.
    scriptNode(
        5, 3,
        {.name = "io", .rx = {0x203}, .tx = {0x183}, .diCount = 2, .aoCount = 1, .aiCount = 2});
    addNode(3);
  }

  // What a refused entry must leave as it was.
  struct Kept {
    std::uint16_t guardTime, syncCobId, emcyCobId, rxCobId, txCobId, eventTimer;
    std::uint8_t txType, rxCount, txCount;
    // Compares member by member, so a change to any one of the nine values fails the comparison.
    bool operator==(const Kept &) const = default;
  };
  // A snapshot of node 5/3 from the table; it covers only the first PDO slot on each side.
  Kept kept() {
    const NodeRecord &n = node(5, 3);
    return {n.GuardTime,       n.SyncCobId,      n.EmcyCobId,
            n.RxPdo[0].CobId,  n.TxPdo[0].CobId, n.TxPdo[0].EventTimer,
            n.TxPdo[0].TxType, n.RxPdoCount,     n.TxPdoCount};
  }

  // Types over the field's text as a user does.
  static void typeInto(QLineEdit *field, const QString &text) {
    // The click gives the field focus so the keys reach it. selectAll plus Backspace empties any
    // earlier text, and keyClicks then types one character at a time.
    QTest::mouseClick(field, Qt::LeftButton);
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
    // Fails if the field rejects or alters a character, so a refused entry is caught here rather
    // than at the box. The ASSERT returns only from this helper; the test goes on.
    ASSERT_EQ(field->text(), text) << "the field did not take the text as typed";
  }

  // True when any child QTimer whose object name starts with prefix is active. A window with no
  // such timers gives false.
  bool anyTimerRunning(QWidget *window, const char *prefix) {
    for (const QTimer *t : window->findChildren<QTimer *>()) {
      if (t->objectName().startsWith(QLatin1String(prefix)) && t->isActive()) return true;
    }
    return false;
  }
};

}  // namespace

// For each case the test brings up the panel, types the text and snapshots the node. It clears the
// fake library's calls and the recorder, then clicks. Exactly one application error with the
// case's text may follow, with no message, no library call, no changed value and no refresh timer
// started.
TEST_F(TypedRangesTest, OutOfRangeNumbersAreRefusedWithOneBoxAndNothingSent) {
  // Each case brings its panel or window up (selecting what the button needs)
  // and gives the field and the button.
  struct Place {
    QWidget *root;
    const char *field;
    const char *button;
  };
  // Named locals, because each Case holds only a reference to one of these functions; they must
  // outlive the cases array.
  const std::function<Place()> guard = [&] {
    click(boardItem(5));
    selectRow(child<QListWidget>(main, "List_GuardNode"), 0);
    return Place{main, "Edit_GuardTime", "BBtn_SetGuard"};
  };
  const std::function<Place()> txType = [&] {
    click(folderItem(5, 3, PdoDirection::Tx));
    selectRow(child<QListWidget>(main, "List_TxType"), 0);
    return Place{main, "Edit_Type", "BBtn_SetType"};
  };
  const std::function<Place()> timer = [&] {
    click(folderItem(5, 3, PdoDirection::Tx));
    selectRow(child<QListWidget>(main, "List_EventTimer"), 0);
    return Place{main, "Edit_Timer", "BBtn_SetEventTimer"};
  };
  const std::function<Place()> newPdo = [&] {
    click(folderItem(5, 3, PdoDirection::Rx));
    return Place{main, "Edit_NewPDO", "BBtn_NewPDO"};
  };
  const std::function<Place()> changePdo = [&] {
    click(pdoItem(5, 3, PdoDirection::Tx, 0));
    return Place{main, "Edit_NewPDO", "BBtn_ChangePDO"};
  };
  const std::function<Place()> syncCobId = [&] {
    click(syncItem(5, 3));
    return Place{main, "Edit_NewSYNC", "BBtn_ChangeSYNC"};
  };
  const std::function<Place()> syncPeriod = [&] {
    click(syncItem(5, 3));
    selectRow(child<QListWidget>(main, "List_SYNCList"), 0);
    return Place{main, "Edit_SYNC", "BBtn_SYNC"};
  };
  const std::function<Place()> emcyCobId = [&] {
    click(emcyItem(5, 3));
    return Place{main, "Edit_NewEMCY", "BBtn_ChangeEMCY"};
  };
  const std::function<Place()> diRefresh = [&] {
    w->dido->show();
    choose(w->dido.get(), 5, 3);
    press(w->dido.get(), "BBtn_ShowDIDO");
    return Place{w->dido.get(), "Edit_DIRefreshTime", "BBtn_SetDITime"};
  };
  const std::function<Place()> aiRefresh = [&] {
    w->aiao->show();
    choose(w->aiao.get(), 5, 3);
    press(w->aiao.get(), "BBtn_ShowAIAO");
    return Place{w->aiao.get(), "Edit_AIRefreshTime", "BBtn_SetAITime"};
  };

  struct Case {
    // A reference, so several cases share one place function; calling it repeats the panel's
    // clicks each time.
    const std::function<Place()> &place;
    const char *typed;
    const char *box;
  };
  // The cases cover both ends of each range, text that is no integer ("1s"), and a number too
  // large for 32 bits. That number is still reported as out of range. For the hex type field the
  // box quotes "-1" as '0x-1'.
  const Case cases[] = {
      {guard, "70000", "Guard time must be 0 to 65535 ms; 70000 is out of range"},
      {guard, "-1", "Guard time must be 0 to 65535 ms; -1 is out of range"},
      {guard, "99999999999", "Guard time must be 0 to 65535 ms; 99999999999 is out of range"},
      {guard, "1s", "'1s' is not a valid integer value"},
      {txType, "1FE", "Transmission type must be 00 to FF (hex); 1FE is out of range"},
      {txType, "-1", "'0x-1' is not a valid integer value"},
      {timer, "-100", "Event timer must be 0 to 65535 ms; -100 is out of range"},
      {timer, "65536", "Event timer must be 0 to 65535 ms; 65536 is out of range"},
      {newPdo, "800", "PDO COB-ID must be 001 to 7FF (hex); 800 is out of range"},
      {newPdo, "0", "PDO COB-ID must be 001 to 7FF (hex); 0 is out of range"},
      {changePdo, "10183", "PDO COB-ID must be 001 to 7FF (hex); 10183 is out of range"},
      {syncCobId, "FFF", "SYNC COB-ID must be 001 to 7FF (hex); FFF is out of range"},
      {syncCobId, "000", "SYNC COB-ID must be 001 to 7FF (hex); 000 is out of range"},
      {syncPeriod, "-5", "SYNC period must be 0 to 429496729 ms; -5 is out of range"},
      {emcyCobId, "1081", "EMCY COB-ID must be 001 to 7FF (hex); 1081 is out of range"},
      {diRefresh, "-50", "DI refresh time must be 0 to 65535 ms; -50 is out of range"},
      {aiRefresh, "70000", "AI refresh time must be 0 to 65535 ms; 70000 is out of range"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.box);
    // Runs the clicks first so the field is on screen before typing.
    const Place place = c.place();
    QLineEdit *field = child<QLineEdit>(place.root, place.field);
    typeInto(field, QString::fromLatin1(c.typed));
    // Taken after typing and before the click, so only the click's effects are judged.
    const Kept before = kept();
    // Cleared after the panel setup, so calls made while bringing it up (for example pressing
    // BBtn_ShowDIDO) do not count.
    fake_halvex::clearCalls();
    recorder.applicationErrors.clear();
    recorder.messages.clear();

    QTest::mouseClick(child<QPushButton>(place.root, place.button), Qt::LeftButton);

    EXPECT_EQ(recorder.applicationErrors, QStringList{QString::fromLatin1(c.box)});
    EXPECT_TRUE(recorder.messages.empty());
    // gtest streams the message only when the expectation fails, so front() is reached only when
    // calls is non-empty.
    EXPECT_TRUE(fake_halvex::calls().empty()) << fake_halvex::calls().front().function;
    EXPECT_TRUE(kept() == before);
    // Both refresh timers are checked in every case, including the cases in the main window.
    EXPECT_FALSE(anyTimerRunning(w->dido.get(), "Timer_DITimer"));
    EXPECT_FALSE(anyTimerRunning(w->aiao.get(), "Timer_AITimer"));
  }
}

// The top values 65535 and FF are accepted: each makes one library call carrying the value, and
// the guard time reaches the table.
TEST_F(TypedRangesTest, InRangeBoundsStillGoOut) {
  click(boardItem(5));
  selectRow(child<QListWidget>(main, "List_GuardNode"), 0);
  typeInto(child<QLineEdit>(main, "Edit_GuardTime"), QStringLiteral("65535"));
  fake_halvex::clearCalls();
  QTest::mouseClick(child<QPushButton>(main, "BBtn_SetGuard"), Qt::LeftButton);
  ASSERT_EQ(fake_halvex::callCount("HALVEX_NMTGuarding"), 1u);
  EXPECT_EQ(fake_halvex::callsTo("HALVEX_NMTGuarding")[0].args[2], 65535);
  EXPECT_EQ(node(5, 3).GuardTime, 65535);

  click(folderItem(5, 3, PdoDirection::Tx));
  selectRow(child<QListWidget>(main, "List_TxType"), 0);
  typeInto(child<QLineEdit>(main, "Edit_Type"), QStringLiteral("FF"));
  // Calls are not cleared between the two clicks; each count names a different function, so they
  // do not mix.
  QTest::mouseClick(child<QPushButton>(main, "BBtn_SetType"), Qt::LeftButton);
  ASSERT_EQ(fake_halvex::callCount("HALVEX_PDOTxType"), 1u);
  EXPECT_EQ(fake_halvex::callsTo("HALVEX_PDOTxType")[0].args[3], 0xFF);
  // The recorder is not cleared in this test, so this covers the setup and both clicks.
  EXPECT_TRUE(recorder.applicationErrors.isEmpty());
}

// Read straight from the widgets by object name, without bringing their panels or windows up.
TEST_F(TypedRangesTest, FieldsShowTheirRangeAsTooltipAndPlaceholder) {
  struct Case {
    QWidget *root;
    const char *field;
    const char *tooltip;
    const char *placeholder;
  };
  const Case cases[] = {
      {main, "Edit_GuardTime", "Guard time: 0 to 65535 ms", "0-65535"},
      {main, "Edit_Type", "Transmission type: 00 to FF (hex)", "00-FF"},
      {main, "Edit_Timer", "Event timer: 0 to 65535 ms", "0-65535"},
      {main, "Edit_NewPDO", "PDO COB-ID: 001 to 7FF (hex)", "001-7FF"},
      {main, "Edit_NewSYNC", "SYNC COB-ID: 001 to 7FF (hex)", "001-7FF"},
      {main, "Edit_NewEMCY", "EMCY COB-ID: 001 to 7FF (hex)", "001-7FF"},
      {main, "Edit_SYNC", "SYNC period: 0 to 429496729 ms", "0-429496729"},
      {main, "Edit_Index", "Index: 0000 to FFFF (hex)", "0000-FFFF"},
      {main, "Edit_SubIndex", "SubIndex: 00 to FF (hex)", "00-FF"},
      {main, "Edit_SDOLen", "Len: 00 to FF (hex)", "00-FF"},
      {w->dido.get(), "Edit_DIRefreshTime", "DI refresh time: 0 to 65535 ms", "0-65535"},
      {w->aiao.get(), "Edit_AIRefreshTime", "AI refresh time: 0 to 65535 ms", "0-65535"},
      {w->aiao.get(), "Edit_AO00", "AO value: 0000 to FFFF (hex)", "0000-FFFF"},
      {main, "Edit_RxD7", "Data byte: 00 to FF (hex)", "00-FF"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.field);
    const QLineEdit *field = child<QLineEdit>(c.root, c.field);
    EXPECT_EQ(field->toolTip(), QString::fromLatin1(c.tooltip));
    EXPECT_EQ(field->placeholderText(), QString::fromLatin1(c.placeholder));
  }
}

TEST_F(TypedRangesTest, WheelOverAnOutputSliderWithoutFocusDoesNothing) {
  TSub_AIAO *aiao = w->aiao.get();
  // Scripted before BBtn_ShowAIAO, so showing the window reads 0x4000 into the slider and its
  // field.
  fake_halvex::setSdoRead(5, 3, 0x6411, 1, fake_halvex::sdoValue(0x6411, 1, 0x4000));
  // Activated so that setFocus below gives real focus, which hasFocus reports.
  activateWindow(aiao);
  choose(aiao, 5, 3);
  press(aiao, "BBtn_ShowAIAO");
  QSlider *slider = child<QSlider>(aiao, "Bar_AO00");
  QLineEdit *value = child<QLineEdit>(aiao, "Edit_AO00");
  ASSERT_EQ(slider->value(), 0x4000);
  auto wheel = [&] {
    // The slider's centre, with one wheel notch (angle delta 120) upward and no pixel delta.
    const QPointF at(slider->width() / 2.0, slider->height() / 2.0);
    QWheelEvent event(at, slider->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // Sent straight to the slider, so its own handling decides, whatever widget has the focus.
    QApplication::sendEvent(slider, &event);
  };

  // Another control has the focus: slider, field and output stay together.
  child<QPushButton>(aiao, "BBtn_ShowAIAO")->setFocus();
  ASSERT_FALSE(slider->hasFocus());
  fake_halvex::clearCalls();
  wheel();
  EXPECT_EQ(slider->value(), 0x4000);
  EXPECT_EQ(value->text(), QStringLiteral("4000"));
  // Calls were cleared just before, so any AO write here would come from the wheel.
  EXPECT_EQ(fake_halvex::callCount("HALVEX_WriteAO"), 0u);

  // With the focus the wheel is a move by the user: written like a drag.
  slider->setFocus();
  ASSERT_TRUE(slider->hasFocus());
  wheel();
  // No clear since the first wheel, which was checked to write nothing, so every write counted
  // here comes from this wheel.
  ASSERT_NE(slider->value(), 0x4000);
  const auto writes = fake_halvex::callsTo("HALVEX_WriteAO");
  ASSERT_FALSE(writes.empty());
  EXPECT_EQ(writes.back().args[3], slider->value());
  // The field shows the value as four uppercase hex digits; 0x4000 would read "4000".
  EXPECT_EQ(value->text(), QString::asprintf("%04X", slider->value()));
}
