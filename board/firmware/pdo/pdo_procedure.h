// A PDO procedure of the master firmware: the SDO steps that set a PDO up or
// change it on a slave, as a state machine. The procedure only says which
// SDO transfer comes next and takes its outcome; the firmware carries the
// transfers out, and when the procedure has finished lets it update the node
// table and writes the command's reply (MasterFirmware::pdoStep).
//
// Every procedure follows CiA 301's order: the PDO is made invalid (bit 31 of
// sub-index 1) before anything of it changes and valid again last, and only
// when something is mapped. Every write of sub-index 1 keeps the slave's own
// bits 29-30 as read from it.
//
// Thread contract: the firmware's loop thread, like the firmware.
#pragma once

#include <cstdint>
#include <vector>

#include "firmware/node_table.h"
#include "firmware/sdo_client.h"
#include "firmware/status_codes.h"

namespace hvx::firmware::procedures {

// One SDO transfer with the procedure's node.
struct SdoRequest {
  bool upload = true;
  std::uint8_t node = 0;
  std::uint16_t index = 0;
  std::uint8_t subIndex = 0;
  std::vector<std::uint8_t> data;  // download only
};

// The value of a PDO's sub-index 1: its identifier, the slave's bits 29-30
// and bit 31 unless valid.
std::uint32_t cobIdValue(std::uint16_t cobId, std::uint32_t deviceBits, bool valid);

class PdoProcedure {
 public:
  virtual ~PdoProcedure() = default;
  PdoProcedure(const PdoProcedure &) = delete;
  PdoProcedure &operator=(const PdoProcedure &) = delete;

  // Sets the first request (or finishes at once).
  virtual void start() = 0;
  // The outcome of the current request; `status` is what the firmware makes
  // of it (kOk, kSlaveAborted, kSdoTimeout, ...).
  virtual void onResult(const SdoResult &result, std::uint8_t status) = 0;
  // Called once after the procedure finished with kOk: what the node table
  // learns. Returns the status of the command's reply.
  virtual std::uint8_t commit(NodeTable &nodes) = 0;

  bool finished() const { return finished_; }
  std::uint8_t status() const { return status_; }
  const SdoRequest &request() const { return request_; }

 protected:
  explicit PdoProcedure(std::uint8_t node) : node_(node) {}

  std::uint8_t node() const { return node_; }
  void read(std::uint16_t index, std::uint8_t subIndex);
  void write8(std::uint16_t index, std::uint8_t subIndex, std::uint8_t value);
  void write32(std::uint16_t index, std::uint8_t subIndex, std::uint32_t value);
  // The one way a procedure ends.
  void finish(std::uint8_t status);

 private:
  std::uint8_t node_;
  SdoRequest request_;
  bool finished_ = false;
  std::uint8_t status_ = kOk;
};

// A procedure on a PDO the node table holds. It starts by reading the
// slave's bits 29-30 of sub-index 1 when the table does not know them yet,
// then runs the steps of the derived procedure.
class KnownPdoProcedure : public PdoProcedure {
 public:
  void start() final;
  void onResult(const SdoResult &result, std::uint8_t status) final;

 protected:
  KnownPdoProcedure(std::uint8_t node, const PdoInfo &pdo) : PdoProcedure(node), pdo_(pdo) {}

  virtual void begin() = 0;
  virtual void step(const SdoResult &result, std::uint8_t status) = 0;

  std::uint32_t deviceBits() const { return pdo_.deviceBits.value_or(0); }
  void writeCobId(std::uint16_t cobId, bool valid);
  // The PDO as the table holds it, or nullptr when the node or PDO is gone;
  // it also takes the device bits read.
  PdoInfo *tableEntry(NodeTable &nodes) const;

  PdoInfo pdo_;  // as it was when the command came

 private:
  bool readingBits_ = false;
};

}  // namespace hvx::firmware::procedures
