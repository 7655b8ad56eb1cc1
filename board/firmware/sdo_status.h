// The firmware status a failed SDO step of a firmware procedure answers with.
#pragma once

#include <cstdint>

#include "firmware/sdo_client.h"
#include "firmware/status_codes.h"

namespace hvx::firmware {

constexpr std::uint8_t statusOfSdo(const SdoResult &r) {
  switch (r.outcome) {
    case SdoResult::Outcome::kDone:
      return kOk;
    case SdoResult::Outcome::kAborted:
      return kSlaveAborted;
    case SdoResult::Outcome::kTimedOut:
      return kSdoTimeout;
    case SdoResult::Outcome::kTooLong:
      return kUploadTooLong;
    case SdoResult::Outcome::kSendFailed:
      return kTransmitFailed;
  }
  return kSlaveAborted;
}

}  // namespace hvx::firmware
