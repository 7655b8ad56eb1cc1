#include "model/pdo_rules.h"

#include <gtest/gtest.h>

namespace hvx {
namespace {

TEST(PdoRules, InstallOrder) {
  EXPECT_EQ(installIndex(PdoDirection::Rx, 0), 0x1400);
  EXPECT_EQ(installIndex(PdoDirection::Tx, 2), 0x1802);
  EXPECT_EQ(installIndex(PdoDirection::Tx, kInstallAttempts - 1), 0x180F);
}

TEST(PdoRules, TypeAndTimerOfATransmitPdo) {
  PdoRecord pdo;
  pdo.TxType = 0xFF;
  pdo.EventTimer = 100;
  EXPECT_TRUE(applyTxType(pdo, PdoDirection::Tx, 1));
  EXPECT_EQ(pdo.TxType, 1);
  EXPECT_EQ(pdo.EventTimer, 0);
  EXPECT_TRUE(applyEventTimer(pdo, PdoDirection::Tx, 250));
  EXPECT_EQ(pdo.EventTimer, 250);
  EXPECT_EQ(pdo.TxType, 0xFF);
  // Type 0 keeps the timer, timer 0 keeps the type.
  EXPECT_FALSE(applyTxType(pdo, PdoDirection::Tx, 0));
  EXPECT_EQ(pdo.EventTimer, 250);
  pdo.TxType = 5;
  EXPECT_FALSE(applyEventTimer(pdo, PdoDirection::Tx, 0));
  EXPECT_EQ(pdo.TxType, 5);
}

TEST(PdoRules, ReceivePdoHasNoCrossUpdate) {
  PdoRecord pdo;
  pdo.TxType = 0xFF;
  pdo.EventTimer = 100;
  EXPECT_FALSE(applyTxType(pdo, PdoDirection::Rx, 1));
  EXPECT_EQ(pdo.EventTimer, 100);
  EXPECT_FALSE(applyEventTimer(pdo, PdoDirection::Rx, 300));
  EXPECT_EQ(pdo.TxType, 1);
  EXPECT_EQ(pdo.EventTimer, 300);
}

TEST(PdoRules, ReleaseZeroesOnlyTheUsedEntries) {
  PdoRecord pdo;
  pdo.CobId = 0x181;
  const std::uint32_t mapping[3] = {0x60000108, 0x64010210, 0x60000208};
  NetworkTable::storeMapping(pdo, 3, 4, mapping);
  pdo.EntryBits[3] = 0x20;  // left over from an earlier, longer mapping
  pdo.EntrySubIndex[3] = 0x07;
  NetworkTable::createPdoLists(pdo, PdoDirection::Tx);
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

}  // namespace
}  // namespace hvx
