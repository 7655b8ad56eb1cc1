// The board and node choice shared by the DI/DO and AI/AO windows.
#include <QComboBox>
#include <utility>

#include "common/node_chooser.h"
#include "utility_fixture.h"

using namespace hvx;

TEST_F(UtilityTest, IoWindowsChooseAmongDetectedBoardsAndTheirPresentNodes) {
  start({5, 2});
  activate(5);
  scriptNode(5, 12, {.name = "a"});
  scriptNode(5, 3, {.name = "b"});
  addNode(12);
  addNode(3);
  // A chooser on a window of its own, as the DI/DO and the AI/AO window hold one each.
  QWidget dido;
  QWidget aiao;
  NodeChooser forDido(&dido, *table);
  NodeChooser forAiao(&aiao, *table);
  for (auto [host, chooser] : {std::pair{&dido, &forDido}, std::pair{&aiao, &forAiao}}) {
    QComboBox *boards = child<QComboBox>(host, "Combo_Board");
    ASSERT_EQ(boards->count(), 2);
    EXPECT_EQ(boards->itemText(0), QStringLiteral("Board 02"));
    EXPECT_EQ(boards->itemText(1), QStringLiteral("Board 05"));

    boards->setCurrentIndex(0);  // board 2: nothing present
    chooser->chooseBoard();
    EXPECT_EQ(child<QComboBox>(host, "Combo_Node")->count(), 0);
    EXPECT_FALSE(chooser->chosen().has_value());

    boards->setCurrentIndex(1);
    chooser->chooseBoard();
    ASSERT_EQ(child<QComboBox>(host, "Combo_Node")->count(), 2);
    EXPECT_EQ(child<QComboBox>(host, "Combo_Node")->itemText(0), QStringLiteral("Node 003"));
    const std::optional<ChosenNode> chosen = chooser->chosen();
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->board, 5);
    EXPECT_EQ(chosen->node, 3);
  }
  EXPECT_EQ(messageTexts(), (QStringList{"No Node is selected", "No Node is selected"}));
  EXPECT_EQ(recorder.messages[0].caption, QStringLiteral("Warning"));
}
