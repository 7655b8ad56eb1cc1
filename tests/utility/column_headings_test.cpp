// Column headings stand over the characters of their column, also when the
// list scrolls sideways or grows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QTableView>
#include <QWidget>
#include <memory>

#include "common/column_headings.h"
#include "common/text_view.h"
#include "common/widgets.h"
#include "model/text_list.h"
#include "model/text_list_model.h"

using namespace hvx;

namespace {

// First column of the image (from the left) holding a dark pixel, or -1.
int firstInkColumn(const QImage &image) {
  for (int x = 0; x < image.width(); ++x) {
    for (int y = 0; y < image.height(); ++y) {
      if (qGray(image.pixel(x, y)) < 128) return x;
    }
  }
  return -1;
}

}  // namespace

TEST(ColumnHeadingsTest, HeadingsStandOverTheirCharacters) {
  QWidget panel;
  panel.resize(400, 200);
  TextListModel *model = nullptr;
  QTableView *view = makeLineView(&panel, QStringLiteral("List"), QRect(8, 40, 300, 120), &model,
                                  true, wideListFont());
  auto *headings = new ColumnHeadings(view, {{QStringLiteral("A"), 0}, {QStringLiteral("D0"), 26}});
  TextList list(TextList::Order::Unsorted);
  // One mark at column 26, in a line long enough to scroll sideways.
  list.add(QString(26, QLatin1Char(' ')) + QStringLiteral("W") + QString(100, QLatin1Char(' ')));
  model->setList(&list);
  model->flush();
  panel.show();
  QApplication::processEvents();

  const struct {
    int scroll;
    int width;
  } cases[] = {{0, 300}, {40, 300}, {0, 360}};
  for (const auto &c : cases) {
    view->resize(c.width, 120);
    view->horizontalScrollBar()->setValue(c.scroll);
    view->selectionModel()->clear();  // no highlight around the mark
    QApplication::processEvents();
    // The mark's ink in the list's cell, against the heading's start, both in
    // the panel's coordinates (the glyph's side bearing allows a pixel or two).
    const QRect cell = view->visualRect(model->index(0, 0));
    const QImage image =
        view->viewport()->grab(cell.intersected(view->viewport()->rect())).toImage();
    const int ink = firstInkColumn(image);
    ASSERT_GE(ink, 0);
    const int markX =
        view->viewport()
            ->mapTo(&panel, QPoint(cell.intersected(view->viewport()->rect()).left() + ink, 0))
            .x();
    const int headingX = headings->x() + headings->headingX(1);
    EXPECT_NEAR(headingX, markX, 2) << "scroll " << c.scroll << " width " << c.width;
    EXPECT_EQ(headings->geometry().bottom() + 1, view->y());
  }
}
