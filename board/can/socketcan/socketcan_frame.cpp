/*
 * Translates frames between the board's CanFrame and the kernel's struct can_frame, and turns
 * kernel error frames into bus states; the three functions keep no state and share only the masks
 * and length limit below.
 */
#include "can/socketcan/socketcan_frame.h"

#include <linux/can/error.h>

#include <algorithm>
#include <cstring>

namespace hvx::can {

namespace {
constexpr std::uint32_t kStandardIdMask = CAN_SFF_MASK;  // 11 bits
constexpr std::uint32_t kExtendedIdMask = CAN_EFF_MASK;  // 29 bits
constexpr std::uint8_t kMaxDlc = 8;
}  // namespace

std::optional<struct can_frame> toSocketCan(const CanFrame &frame) {
  const std::uint32_t mask = frame.extended ? kExtendedIdMask : kStandardIdMask;
  // An identifier with bits beyond its format is refused, not truncated: 0x800 on a standard frame
  // gives nothing.
  if ((frame.id & ~mask) != 0 || frame.dlc > kMaxDlc) return std::nullopt;

  struct can_frame out;
  // Zeroing first leaves padding and bytes beyond dlc at zero.
  std::memset(&out, 0, sizeof out);
  out.can_id = frame.id;
  if (frame.extended) out.can_id |= CAN_EFF_FLAG;
  if (frame.rtr) out.can_id |= CAN_RTR_FLAG;
  out.can_dlc = frame.dlc;
  if (!frame.rtr) std::copy_n(frame.data.begin(), frame.dlc, out.data);
  return out;
}

std::optional<CanFrame> fromSocketCan(const struct can_frame &frame) {
  if ((frame.can_id & CAN_ERR_FLAG) != 0) return std::nullopt;

  CanFrame out;
  out.extended = (frame.can_id & CAN_EFF_FLAG) != 0;
  // Flag bits are masked off: can_id 0x80000123 gives id 0x123, extended.
  out.id = frame.can_id & (out.extended ? kExtendedIdMask : kStandardIdMask);
  out.rtr = (frame.can_id & CAN_RTR_FLAG) != 0;
  out.dlc = std::min<std::uint8_t>(frame.can_dlc, kMaxDlc);
  if (!out.rtr) std::copy_n(frame.data, out.dlc, out.data.begin());
  return out;
}

std::optional<BusState> busStateFromErrorFrame(const struct can_frame &frame) {
  if ((frame.can_id & CAN_ERR_FLAG) == 0) return std::nullopt;
  const std::uint32_t cls = frame.can_id & CAN_ERR_MASK;
  // Checked before the controller detail, so bus off wins when both bits are set.
  if ((cls & CAN_ERR_BUSOFF) != 0) return BusState::kBusOff;
  if ((cls & CAN_ERR_CRTL) != 0) {
    // The controller detail is in data[1] of an error frame, which always
    // carries CAN_ERR_DLC bytes.
    const std::uint8_t detail = frame.data[1];
    if ((detail & (CAN_ERR_CRTL_RX_PASSIVE | CAN_ERR_CRTL_TX_PASSIVE)) != 0) {
      return BusState::kErrorPassive;
    }
    if ((detail & CAN_ERR_CRTL_ACTIVE) != 0) return BusState::kErrorActive;
  }
  // Also reached when the controller detail held only warning bits.
  if ((cls & CAN_ERR_RESTARTED) != 0) return BusState::kErrorActive;
  return std::nullopt;
}

}  // namespace hvx::can
