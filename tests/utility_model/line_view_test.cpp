#include "model/line_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

#include <memory>

#include "model/text_list_model.h"

namespace hvx {
namespace {

struct LineViewFixture : ::testing::Test {
  std::unique_ptr<TextList> list = std::make_unique<TextList>(TextList::Order::Sorted);
  TextListModel model;
  QTableView view;
  void SetUp() override {
    configureLineView(&view, &model);
    view.resize(377, 145);
    view.show();
    model.setList(list.get());
  }
};

TEST_F(LineViewFixture, FollowsTheLastLineOfTheShownList) {
  for (int i = 0; i < 500; ++i)
    list->add(QString::asprintf("%010d.0000  --  XX", i));
  model.flush();
  QApplication::processEvents();
  EXPECT_EQ(selectedLine(&view), 499);
  EXPECT_EQ(view.verticalScrollBar()->value(), view.verticalScrollBar()->maximum());
  EXPECT_GT(view.verticalScrollBar()->maximum(), 0);
  // Rows have one fixed height: the view never measures them.
  EXPECT_EQ(view.verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
  EXPECT_FALSE(view.verticalHeader()->isVisible());
  EXPECT_FALSE(view.horizontalHeader()->isVisible());
}

TEST_F(LineViewFixture, StopsFollowingWhileScrolledUpAndResumesAtTheBottom) {
  QScrollBar *bar = view.verticalScrollBar();
  auto append = [this](int i) {
    list->add(QString::asprintf("%010d.0000  --  XX", i));
    model.flush();
    QApplication::processEvents();
  };
  for (int i = 0; i < 100; ++i)
    append(i);
  ASSERT_EQ(bar->value(), bar->maximum());

  // The user scrolls up to read: new lines are still selected, the view stays.
  bar->setValue(10);
  append(100);
  append(101);
  EXPECT_EQ(selectedLine(&view), 101);
  EXPECT_EQ(bar->value(), 10);

  // Back at the bottom, the view follows again.
  bar->setValue(bar->maximum());
  append(102);
  append(103);
  EXPECT_EQ(selectedLine(&view), 103);
  EXPECT_EQ(bar->value(), bar->maximum());
  EXPECT_TRUE(view.viewport()->rect().contains(view.visualRect(model.index(103, 0)).center()));
}

TEST_F(LineViewFixture, ColumnIsAsWideAsTheWidestLine) {
  list->add(QString(200, QLatin1Char('0')));
  model.flush();
  QApplication::processEvents();
  EXPECT_GE(view.columnWidth(0), 200 * 6);
  EXPECT_GT(view.horizontalScrollBar()->maximum(), 0);  // the long line can be scrolled to
}

TEST_F(LineViewFixture, SelectionHelpersAndADestroyedList) {
  for (const char *line : {"a", "b", "c"})
    list->add(QString::fromLatin1(line));
  model.flush();
  selectLine(&view, 1);
  EXPECT_EQ(selectedLine(&view), 1);
  selectLine(&view, 99);
  EXPECT_EQ(selectedLine(&view), 2);
  selectLine(&view, -1);
  EXPECT_EQ(selectedLine(&view), -1);
  selectLine(&view, 0);
  list.reset();  // the node went away while its list was shown
  QApplication::processEvents();
  EXPECT_EQ(view.model()->rowCount(), 0);
  EXPECT_EQ(selectedLine(&view), -1);
  selectLastLine(&view);  // nothing to select, nothing read
  view.repaint();
}

}  // namespace
}  // namespace hvx

int main(int argc, char **argv) {
  // Also when the build lists the tests, which runs this program without
  // the test environment.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
