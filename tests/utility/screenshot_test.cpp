// Screenshots of the main windows, saved into the build tree, and a check of
// what they show: no two visible neighbouring controls overlap and every
// caption's text fits its control, at the opening size and when grown.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSplitter>
#include <QSplitterHandle>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidgetItem>
#include <QtTest/QTest>

#include "mainwindow/network_tree.h"
#include "model/text_list.h"
#include "panels/grp_rxdata.h"
#include "panels/pag_pdosdo.h"
#include "utility_fixture.h"

using namespace hvx;

namespace {

QString nameOf(const QWidget *w) {
  const QString text = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                 : w->objectName();
  if (const auto *label = qobject_cast<const QLabel *>(w))
    return text + " \"" + label->text() + "\"";
  return text;
}

// Controls whose insides are laid out by Qt itself (lists, inputs, buttons,
// page controls' bars): their children are not checked.
bool isLaidOutByUs(const QWidget *w) {
  if (qobject_cast<const QAbstractScrollArea *>(w) || qobject_cast<const QTabWidget *>(w))
    return false;
  if (qobject_cast<const QGroupBox *>(w) || qobject_cast<const QSplitter *>(w)) return true;
  return QByteArray(w->metaObject()->className()) == "QWidget" || w->isWindow() ||
         w->inherits("THVX_Utility") || w->inherits("QGroupBox");
}

// The children to check: visible widgets, in their parent's coordinates.
QList<QWidget *> visibleChildren(const QWidget *parent) {
  QList<QWidget *> result;
  for (QObject *o : parent->children()) {
    auto *w = qobject_cast<QWidget *>(o);
    if (!w || w->isWindow() || !w->isVisible()) continue;
    // The splitter's handle lies between its two sides by construction.
    if (qobject_cast<QSplitterHandle *>(w)) continue;
    result << w;
  }
  return result;
}

// Deliberate overlaps, each with its reason.
bool overlapIntended(const QWidget *a, const QWidget *b) {
  for (const QWidget *w : {a, b}) {
    // The start look's text stands on the background picture.
    if (w->objectName() == QStringLiteral("Img_BackGround")) return true;
  }
  // Panels drawn one above the other share their one-pixel frame line
  // (Grp_PDOCobId ends at 280, Grp_RxData starts there); grown, that line
  // scales with the area.
  if (qobject_cast<const QGroupBox *>(a) && qobject_cast<const QGroupBox *>(b)) {
    const QRect both = a->geometry().intersected(b->geometry());
    const double scale = std::max(1.0, a->parentWidget()->height() / 402.0);
    return both.height() <= int(std::ceil(scale)) + 1;
  }
  return false;
}

// A caption that does not fit: its text is wider than the room inside.
QString textFault(const QWidget *w) {
  QString text;
  int room = 0;
  if (const auto *label = qobject_cast<const QLabel *>(w)) {
    if (label->wordWrap() || label->text().isEmpty()) return {};
    text = label->text();
    room = label->contentsRect().width();
  } else if (const auto *button = qobject_cast<const QPushButton *>(w)) {
    text = button->text();
    room = button->width() -
           2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
  } else if (const auto *group = qobject_cast<const QGroupBox *>(w)) {
    text = group->title();
    room = group->width() - 16;  // the frame's corners left and right of the title
  } else {
    return {};
  }
  const int advance = w->fontMetrics().horizontalAdvance(text);
  if (advance <= room) return {};
  return QStringLiteral("%1: text %2 px in %3 px").arg(nameOf(w)).arg(advance).arg(room);
}

void collectFaults(const QWidget *parent, QStringList &faults) {
  const QList<QWidget *> children = visibleChildren(parent);
  for (int i = 0; i < children.size(); ++i) {
    const QWidget *a = children[i];
    if (const QString fault = textFault(a); !fault.isEmpty()) faults << fault;
    for (int j = i + 1; j < children.size(); ++j) {
      const QWidget *b = children[j];
      if (a->geometry().intersects(b->geometry()) && !overlapIntended(a, b)) {
        faults << QStringLiteral("%1 overlaps %2 in %3").arg(nameOf(a), nameOf(b), nameOf(parent));
      }
    }
    if (const auto *tabs = qobject_cast<const QTabWidget *>(a)) {
      if (QWidget *page = tabs->currentWidget()) collectFaults(page, faults);
    } else if (isLaidOutByUs(a)) {
      collectFaults(a, faults);
    }
  }
}

// Saves the window's picture and checks what it shows.
void check(QWidget *window, const QString &name) {
  QTest::qWait(5);
  QDir().mkpath(QStringLiteral(HVX_SCREENSHOT_DIR));
  const QString path = QStringLiteral(HVX_SCREENSHOT_DIR "/") + name + QStringLiteral(".png");
  const QPixmap shot = window->grab();
  ASSERT_FALSE(shot.isNull());
  ASSERT_TRUE(shot.save(path)) << path.toStdString();
  QStringList faults;
  collectFaults(window, faults);
  EXPECT_TRUE(faults.isEmpty()) << name.toStdString() << ":\n  "
                                << faults.join(QStringLiteral("\n  ")).toStdString();
}

}  // namespace

class ScreenshotTest : public UtilityTest {};

TEST_F(ScreenshotTest, NoClippedOrOverlappingTextInAnyView) {
  start({5, 2});
  main->show();
  check(main, QStringLiteral("01_start_look"));

  scriptNode(5, 3,
             {.name = "DIO 16/16",
              .rx = {0x203, 0x303},
              .tx = {0x183, 0x283},
              .doCount = 2,
              .diCount = 2,
              .aoCount = 2,
              .aiCount = 2});
  fake_halvex::Mapping in;
  in.entryCount = 2;
  in.dataLength = 3;
  in.mapping = {0x60000108, 0x64010210};
  fake_halvex::setMapping(5, 0x183, in);
  fake_halvex::Mapping out;
  out.entryCount = 3;
  out.dataLength = 4;
  out.mapping = {0x62000108, 0x62000208, 0x64110110};
  fake_halvex::setMapping(5, 0x203, out);
  scriptNode(5, 12, {.name = "AIO 4", .rx = {0x20C}, .tx = {0x18C}});
  activate(5);
  activate(2);
  click(boardItem(5));
  addNode(3);
  addNode(12);
  NodeRecord &n = node(5, 3);
  for (int i = 0; i < 6; ++i) {
    const QString stamp = QString::asprintf("00000000%02d.%04d", 10 + i, 1234 + i);
    n.TxPdo[0].MsgList->add(stamp + QStringLiteral("  --  01   2F   A0   "));
    n.TxMsgList->add(stamp + QStringLiteral(" -- 183 -- 01   2F   A0   "));
  }
  n.SdoList->add(QStringLiteral("R  1008  00  00 - XX :name"));
  n.SdoResponseList->add(QStringLiteral("R  1008  00  00 - XX :name"));
  n.SdoResponseList->add(QStringLiteral("0000001  1008  00  09 - 44 49 4F 20 31 36 2F 31 36"));

  // Every kind of tree item, at the opening size and grown.
  const struct {
    const char *name;
    QSize size;
  } sizes[] = {{"", QSize(609, 495)}, {"grown_", QSize(1280, 900)}};
  for (const auto &size : sizes) {
    main->resize(size.size);
    const QString p = QString::fromLatin1(size.name);
    click(nodeItem(5, 3));
    NetworkTree::expandAll(nodeItem(5, 3));
    child<Pag_PDOSDO>(main, "Pag_PDOSDO")->setCurrentIndex(0);
    check(main, p + QStringLiteral("02_node_selected"));
    child<Pag_PDOSDO>(main, "Pag_PDOSDO")->setCurrentIndex(1);
    check(main, p + QStringLiteral("03_node_pdo_page"));
    child<Pag_PDOSDO>(main, "Pag_PDOSDO")->setCurrentIndex(0);
    click(pdoItem(5, 3, PdoDirection::Tx, 0));
    check(main, p + QStringLiteral("04_transmit_pdo_selected"));
    click(pdoItem(5, 3, PdoDirection::Rx, 0));
    check(main, p + QStringLiteral("05_receive_pdo_selected"));
    click(folderItem(5, 3, PdoDirection::Rx));
    check(main, p + QStringLiteral("06_receive_folder"));
    click(folderItem(5, 3, PdoDirection::Tx));
    check(main, p + QStringLiteral("07_transmit_folder"));
    click(syncItem(5, 3));
    check(main, p + QStringLiteral("08_sync"));
    click(emcyItem(5, 3));
    check(main, p + QStringLiteral("09_emcy"));
    click(boardItem(5));
    check(main, p + QStringLiteral("10_board"));
  }

  for (QWidget *window : std::initializer_list<QWidget *>{
           w->board.get(), w->node.get(), w->dido.get(), w->aiao.get(), w->about.get()}) {
    window->show();
    check(window, QStringLiteral("11_") + window->objectName());
  }
}
