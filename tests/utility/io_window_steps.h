// Steps the I/O window tests share: choosing a board and node as a user
// does and pressing a button, the controls found by name.
#ifndef HVX_TESTS_UTILITY_IO_WINDOW_STEPS_H
#define HVX_TESTS_UTILITY_IO_WINDOW_STEPS_H

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <QtTest/QTest>

#include "find_widget.h"

// Picks the board line by keyboard, so the board choice handler runs as for
// a user (the window needs at least two boards).
inline void chooseBoard(QWidget *window, int board) {
  QComboBox *boards = child<QComboBox>(window, "Combo_Board");
  const int row = boards->findText(QString::asprintf("Board %02d", board));
  ASSERT_GE(row, 0);
  ASSERT_GE(boards->count(), 2);
  boards->setCurrentIndex(row > 0 ? row - 1 : row + 1);
  QTest::keyClick(boards, row > 0 ? Qt::Key_Down : Qt::Key_Up);
  ASSERT_EQ(boards->currentIndex(), row);
}

// The board line as above, then the node line.
inline void choose(QWidget *window, int board, int node) {
  chooseBoard(window, board);
  QComboBox *nodes = child<QComboBox>(window, "Combo_Node");
  const int nodeRow = nodes->findText(QString::asprintf("Node %03d", node));
  ASSERT_GE(nodeRow, 0) << "node " << node << " not offered";
  nodes->setCurrentIndex(nodeRow);
}

inline void press(QWidget *window, const char *button) {
  QTest::mouseClick(child<QPushButton>(window, button), Qt::LeftButton);
}

// Shows the window and makes it active, so its controls can take the focus.
inline void activateWindow(QWidget *window) {
  window->show();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

#endif
