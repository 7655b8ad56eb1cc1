// Commands 6 and 7: SDO upload and download for the host, and the SDO steps
// that the firmware's own procedures are built from.
#include "canopen/cob_ids.h"
#include "canopen/objects.h"
#include "canopen/sdo.h"
#include "commands/requests.h"
#include "core/byte_order.h"
#include "firmware/master_firmware.h"
#include "firmware/sdo_status.h"

namespace hvx::firmware {

namespace sdo = canopen::sdo;

std::uint8_t MasterFirmware::statusOf(const SdoResult &r) {
  return statusOfSdo(r);
}

void MasterFirmware::sdoUpload(std::uint8_t node, std::uint16_t index, std::uint8_t sub,
                               SdoDone done) {
  sdo_.upload(node, index, sub, now_, std::move(done));
}

void MasterFirmware::sdoDownload(std::uint8_t node, std::uint16_t index, std::uint8_t sub,
                                 std::vector<std::uint8_t> data, SdoDone done) {
  sdo_.download(node, index, sub, std::move(data), now_, std::move(done));
}

void MasterFirmware::cmdSdoUpload(const std::vector<std::uint8_t> &f) {
  const auto request = commands::decode<commands::SdoUploadRequest>(f);
  if (!request) return finishStatus(kBadLength);
  const std::uint8_t node = request->node;
  if (!canopen::validNodeId(node)) return finishStatus(kBadNode);
  if (request->command != sdo::kCcsInitiateUpload) return finishStatus(kBadParameter);
  const std::uint16_t index = request->index;
  const std::uint8_t sub = request->subIndex;
  sdoUpload(node, index, sub, [this, index, sub](const SdoResult &r) {
    switch (r.outcome) {
      case SdoResult::Outcome::kDone:
        break;
      case SdoResult::Outcome::kAborted:
        // The abort as the server (or, for a protocol error, the client) sent it.
        return finish(Reply(r.response.begin(), r.response.end()));
      default:
        return finishStatus(statusOf(r));
    }
    if (r.expedited) return finish(Reply(r.response.begin(), r.response.end()));
    if (r.data.size() <= sdo::kExpeditedMax) {
      // A short value that came segmented is answered like an expedited one,
      // so the reply repeats the index and cannot be taken for other data.
      Reply e(sdo::kFrameSize, 0);
      e[0] = sdo::expeditedCommand(sdo::kScsInitiateUpload, r.data.size());
      e[sdo::kIndexOffset] = canopen::indexLow(index);
      e[sdo::kIndexOffset + 1] = canopen::indexHigh(index);
      e[sdo::kSubIndexOffset] = sub;
      for (std::size_t i = 0; i < r.data.size(); ++i)
        e[sdo::kDataOffset + i] = r.data[i];
      return finish(e);
    }
    finish(r.data);
  });
}

void MasterFirmware::cmdSdoDownload(const std::vector<std::uint8_t> &f) {
  const auto request = commands::decode<commands::SdoDownloadRequest>(f);
  // At least one data byte.
  if (!request || request->data.size == 0) return finishStatus(kBadLength);
  const std::uint8_t node = request->node;
  const std::uint8_t cs = request->command;
  const std::uint16_t index = request->index;
  const std::uint8_t sub = request->subIndex;
  if (!canopen::validNodeId(node)) return finishStatus(kBadNode);
  if (cs == sdo::kAbort) {
    // The data is the abort code.
    if (request->data.size != sizeof(std::uint32_t)) return finishStatus(kBadLength);
    const std::uint32_t code = bytes::le32(request->data.data);
    sdo_.sendAbort(node, index, sub, code);
    return finishStatus(kOk);
  }
  if (sdo::specifier(cs) != sdo::kCcsInitiateDownload) return finishStatus(kBadParameter);
  std::vector<std::uint8_t> data(request->data.data, request->data.data + request->data.size);
  sdoDownload(node, index, sub, data, [this, node, index, sub, data](const SdoResult &r) {
    if (r.outcome == SdoResult::Outcome::kDone) noteCobIdWritten(node, index, sub, data);
    if (r.outcome == SdoResult::Outcome::kDone || r.outcome == SdoResult::Outcome::kAborted) {
      return finish(Reply(r.response.begin(), r.response.end()));
    }
    finishStatus(statusOf(r));
  });
}

// A host that gives a node a new SYNC or EMCY COB-ID by SDO changes what the
// master must listen to: its EMCY messages arrive under the new COB-ID.
void MasterFirmware::noteCobIdWritten(std::uint8_t node, std::uint16_t index, std::uint8_t sub,
                                      const std::vector<std::uint8_t> &data) {
  auto it = nodes_.find(node);
  if (it == nodes_.end() || sub != 0 || data.size() < 2) return;
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < data.size() && i < 4; ++i)
    value |= std::uint32_t{data[i]} << (8 * i);
  const auto cobId = static_cast<std::uint16_t>(value & canopen::kCobIdMask);
  if (index == canopen::kSyncCobId) {
    it->second.syncCobId = cobId;
  } else if (index == canopen::kEmcyCobId) {
    it->second.emcyCobId = cobId;
    reindex();
  }
}

}  // namespace hvx::firmware
