// The socketcand text protocol as a client speaks it to this server: elements
// of the form "< word args... >" in both directions. Pure functions and a
// bounded splitter, no I/O.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "can/can_frame.h"

namespace hvx::can::socketcand {

// One piece cut from a client's byte stream at a '>'.
struct Piece {
  enum class Kind : std::uint8_t {
    kElement,   // "< ... >": text holds what is between the brackets, trimmed
    kGarbage,   // text before '>' that is not an element
    kOverlong,  // more than the length limit without a '>'; skipped up to the next '>'
  };
  Kind kind = Kind::kElement;
  std::string text;
};

// Cuts a client's byte stream into elements. Reads may split an element or
// carry several. The bytes kept between reads never exceed the limit, so a
// client that sends no '>' cannot grow the buffer.
class ElementSplitter {
 public:
  explicit ElementSplitter(std::size_t maxLength) : maxLength_(maxLength) {}
  // Appends the pieces completed by `bytes` to `out`. One thread at a time.
  void feed(std::string_view bytes, std::vector<Piece> &out);

 private:
  void finish(std::vector<Piece> &out);

  std::size_t maxLength_;
  std::string pending_;
  bool skipping_ = false;  // inside an overlong element, dropping up to '>'
};

// A command a client sent, read from an element's text.
struct Command {
  enum class Kind : std::uint8_t {
    kOpen,         // open CHANNEL
    kRawMode,      // rawmode
    kBcmMode,      // bcmmode
    kEcho,         // echo
    kSend,         // send ID DLC [bytes]: frame holds it
    kUnsupported,  // a known socketcand command this server does not serve
    kUnknown,      // not a socketcand command
    kMalformed,    // a known command with wrong arguments; error says why
  };
  Kind kind = Kind::kUnknown;
  std::string channel;  // kOpen
  CanFrame frame;       // kSend
  std::string error;    // kMalformed, kUnsupported, kUnknown: text for "< error ... >"
};

// Reads the text of one element (without the brackets). A "send" identifier
// of 8 hex digits or above 0x7FF is extended (29 bits). A send with a length
// code above zero and no data bytes is a remote frame of that length, the
// protocol having no form of its own for remote frames.
Command parseCommand(std::string_view text);

// "< frame ID SEC.USEC DATA >": ID as %03X (standard) or %08X (extended), the
// data as contiguous upper-case hex, two spaces before '>' when there is no
// data. A remote frame goes out with no data (the protocol cannot mark it).
// `time` is in microseconds; negative times read as 0.
std::string formatFrame(const CanFrame &frame, Micros time);

std::string formatOk();                          // "< ok >"
std::string formatHi();                          // "< hi >"
std::string formatEcho();                        // "< echo >"
std::string formatError(std::string_view text);  // "< error TEXT >", brackets removed from TEXT

}  // namespace hvx::can::socketcand
