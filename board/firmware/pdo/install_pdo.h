// Installs a PDO under a COB-ID in a communication parameter object the
// slave holds invalid: at a given index (install command), or in the first
// free one from the lowest number on (dynamic PDO command, entry 0).
//
//   read sub 1 -> free?  no: next slot (search) or "slot in use"
//   write sub 1 = COB-ID, invalid (bits 29-30 as read)
//   read transmission type, mapping count, mapping entries
//   write sub 1 = COB-ID, valid   -- only when something is mapped
//
// A PDO with nothing mapped stays invalid on the slave; the node table holds
// it under its COB-ID and the first mapping entry makes it valid.
#pragma once

#include <memory>
#include <vector>

#include "firmware/pdo/pdo_procedure.h"

namespace hvx::firmware::procedures {

class InstallPdo : public PdoProcedure {
 public:
  // At `commIndex` exactly.
  static std::unique_ptr<InstallPdo> at(std::uint8_t node, PdoDirection direction,
                                        std::uint16_t cobId, std::uint16_t commIndex);
  // In the first free slot of `direction`, skipping those the table holds.
  static std::unique_ptr<InstallPdo> anywhere(std::uint8_t node, PdoDirection direction,
                                              std::uint16_t cobId, const NodeInfo &known);

  void start() override;
  void onResult(const SdoResult &result, std::uint8_t status) override;
  std::uint8_t commit(NodeTable &nodes) override;

 private:
  enum class State : std::uint8_t {
    kReadCobId,
    kInvalidate,
    kReadTxType,
    kReadMappingCount,
    kReadMappingEntry,
    kValidate,
  };

  InstallPdo(std::uint8_t node, PdoDirection direction, std::uint16_t cobId, bool search);

  bool inTable(std::uint16_t number) const;
  void readSlot();
  void nextSlot();
  void onCobIdRead(const SdoResult &result, std::uint8_t status);
  void readNextEntryOrValidate();

  State state_ = State::kReadCobId;
  bool search_;
  std::vector<std::uint16_t> taken_;  // communication indices the table holds
  std::uint16_t number_ = 0;          // slot being looked at
  std::uint8_t mappingCount_ = 0;
  PdoInfo pdo_;
};

}  // namespace hvx::firmware::procedures
