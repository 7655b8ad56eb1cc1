/*
 * Checks the PDO rule helpers against hand-built PdoSlot and BoardRecord values. It covers how a
 * direction and attempt number give an object index, and how setting the transmission type or
 * event timer of a transmit PDO resets the other field. It also covers how releasing a slot clears
 * only its used mapping entries and its lists, and how cobIdHolder finds the slot that already
 * uses a COB-ID.
 */
#include "model/pdo_rules.h"

#include <gtest/gtest.h>

#include <memory>

namespace hvx {
namespace {

TEST(PdoRules, InstallOrder) {
  // The index is a direction base plus the attempt: Rx starts at 0x1400 and Tx at 0x1800, so Tx
  // attempt 2 gives 0x1802.
  EXPECT_EQ(installIndex(PdoDirection::Rx, 0), 0x1400);
  EXPECT_EQ(installIndex(PdoDirection::Tx, 2), 0x1802);
  EXPECT_EQ(installIndex(PdoDirection::Tx, kInstallAttempts - 1), 0x180F);
}

TEST(PdoRules, TypeAndTimerOfATransmitPdo) {
  PdoSlot pdo;
  pdo.TxType = 0xFF;
  pdo.EventTimer = 100;
  // A non-zero type on a transmit PDO returns true and zeroes the timer, here 100 to 0.
  EXPECT_TRUE(applyTxType(pdo, PdoDirection::Tx, 1));
  EXPECT_EQ(pdo.TxType, 1);
  EXPECT_EQ(pdo.EventTimer, 0);
  // A non-zero timer returns true and puts the type back to 0xFF.
  EXPECT_TRUE(applyEventTimer(pdo, PdoDirection::Tx, 250));
  EXPECT_EQ(pdo.EventTimer, 250);
  EXPECT_EQ(pdo.TxType, 0xFF);
  // Type 0 keeps the timer, timer 0 keeps the type.
  EXPECT_FALSE(applyTxType(pdo, PdoDirection::Tx, 0));
  EXPECT_EQ(pdo.EventTimer, 250);
  // A type other than 0xFF shows that timer 0 left it alone rather than rewriting it.
  pdo.TxType = 5;
  EXPECT_FALSE(applyEventTimer(pdo, PdoDirection::Tx, 0));
  EXPECT_EQ(pdo.TxType, 5);
}

TEST(PdoRules, ReceivePdoHasNoCrossUpdate) {
  PdoSlot pdo;
  pdo.TxType = 0xFF;
  pdo.EventTimer = 100;
  // On a receive PDO both calls return false and write only their own field, so the timer stays
  // 100 and the type stays 1.
  EXPECT_FALSE(applyTxType(pdo, PdoDirection::Rx, 1));
  EXPECT_EQ(pdo.EventTimer, 100);
  EXPECT_FALSE(applyEventTimer(pdo, PdoDirection::Rx, 300));
  EXPECT_EQ(pdo.TxType, 1);
  EXPECT_EQ(pdo.EventTimer, 300);
}

TEST(PdoRules, ReleaseZeroesOnlyTheUsedEntries) {
  PdoSlot pdo;
  pdo.CobId = 0x181;
  const std::uint32_t mapping[3] = {0x60000108, 0x64010210, 0x60000208};
  // Each mapping word packs index, sub-index and bit length: 0x60000108 is index 0x6000, sub-index
  // 0x01, 8 bits.
  NetworkTable::storeMapping(pdo, 3, 4, mapping);
  pdo.EntryBits[3] = 0x20;  // left over from an earlier, longer mapping
  pdo.EntrySubIndex[3] = 0x07;
  NetworkTable::createPdoLists(pdo, PdoDirection::Tx);
  // Only the first EntryCount entries are zeroed, which is why slot 3 keeps its leftover values.
  releasePdoSlot(pdo);
  EXPECT_FALSE(pdo.used());
  EXPECT_EQ(pdo.EntryCount, 0);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(pdo.EntryBits[k] | pdo.EntrySubIndex[k] | pdo.EntryIndexLo[k] | pdo.EntryIndexHi[k],
              0)
        << k;
  }
  EXPECT_EQ(pdo.EntryBits[3], 0x20);
  EXPECT_EQ(pdo.EntrySubIndex[3], 0x07);
  EXPECT_EQ(pdo.MsgList, nullptr);
}

TEST(PdoRules, CobIdHolders) {
  auto board = std::make_unique<BoardRecord>();
  board->Nodes[3].Present = 1;
  board->Nodes[3].RxPdo[0].CobId = 0x203;
  board->Nodes[3].TxPdo[1].CobId = 0x183;
  board->Nodes[4].Present = 1;
  board->Nodes[4].RxPdo[0].CobId = 0x183;  // node 4 listens to node 3
  board->Nodes[4].TxPdo[0].CobId = 0x184;
  board->Nodes[5].TxPdo[0].CobId = 0x185;  // not present: does not count
  const std::optional<PdoPlace> none;
  // A transmit COB-ID is held by any present node's transmit slot or by the same node's receive
  // slots. A receive COB-ID is held only by the same node's slots. own excludes one slot on the
  // queried side, and COB-ID 0 matches nothing.
  struct Case {
    int node;
    PdoDirection side;
    std::uint16_t cobId;
    int own;
    std::optional<PdoPlace> holder;
  } cases[] = {
      {3, PdoDirection::Tx, 0x183, kNoPdoSlot, PdoPlace{3, PdoDirection::Tx, 1}},
      {3, PdoDirection::Rx, 0x183, kNoPdoSlot, PdoPlace{3, PdoDirection::Tx, 1}},
      {3, PdoDirection::Tx, 0x203, kNoPdoSlot, PdoPlace{3, PdoDirection::Rx, 0}},
      {3, PdoDirection::Tx, 0x183, 1, none},  // the PDO itself
      {3, PdoDirection::Rx, 0x203, 1, PdoPlace{3, PdoDirection::Rx, 0}},
      {3, PdoDirection::Tx, 0x184, kNoPdoSlot, PdoPlace{4, PdoDirection::Tx, 0}},
      {3, PdoDirection::Rx, 0x184, kNoPdoSlot, none},  // receiving another node's PDO
      {6, PdoDirection::Rx, 0x183, kNoPdoSlot, none},  // a second listener
      {6, PdoDirection::Tx, 0x183, kNoPdoSlot, PdoPlace{3, PdoDirection::Tx, 1}},
      {6, PdoDirection::Tx, 0x203, kNoPdoSlot, none},  // node 3 receives 0x203
      {3, PdoDirection::Tx, 0x185, kNoPdoSlot, none},
      {3, PdoDirection::Tx, 0, kNoPdoSlot, none},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(cobIdHolder(*board, c.node, c.side, c.cobId, c.own), c.holder)
        << "node " << c.node << " cob-id " << c.cobId;
  }
}

}  // namespace
}  // namespace hvx
