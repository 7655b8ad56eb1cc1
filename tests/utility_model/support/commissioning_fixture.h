// The commissioning layer on the fake master library, without windows: the
// boards the fake reports, a network table, a selection, the dialogs recorded.
#ifndef HVX_TESTS_UTILITY_SUPPORT_COMMISSIONING_FIXTURE_H
#define HVX_TESTS_UTILITY_SUPPORT_COMMISSIONING_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "commissioning/commissioning.h"
#include "fake_halvex.h"
#include "model/network_table.h"
#include "model/selection.h"
#include "support/recording_dialogs.h"

class CommissioningFixture : public ::testing::Test {
 protected:
  // Boards with these switch numbers, in enumeration order; then the start.
  void startWith(const std::vector<std::uint8_t> &switchNumbers) {
    fake_halvex::reset();
    fake_halvex::setBoards(switchNumbers);
    c = std::make_unique<hvx::Commissioning>(*table, selection);
    c->start();
  }

  RecordingDialogs dialogs;
  std::unique_ptr<hvx::NetworkTable> table = std::make_unique<hvx::NetworkTable>();
  hvx::Selection selection;
  std::unique_ptr<hvx::Commissioning> c;
};

#endif
