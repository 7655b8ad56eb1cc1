/*
 * Implements the socketcand text protocol's pure side: the splitter cuts a client's byte stream
 * into pieces at each '>', parseCommand splits an element's text into blank-separated tokens and
 * dispatches on the first word, and the format functions build the elements sent back. The
 * splitter's pending_ text and skipping_ flag carry over between feed() calls, so an element split
 * across reads is finished by a later call. Clients drive the order: feed bytes, then parse each
 * kElement piece's text.
 */
#include "can/socketcand/socketcand_protocol.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cinttypes>
#include <cstdio>

namespace hvx::can::socketcand {

namespace {

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && isSpace(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back()))
    s.remove_suffix(1);
  return s;
}

// Runs of blanks yield no empty tokens, so "send  123 0" gives three tokens.
std::vector<std::string_view> tokens(std::string_view s) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && isSpace(s[i]))
      ++i;
    std::size_t j = i;
    while (j < s.size() && !isSpace(s[j]))
      ++j;
    if (j > i) out.push_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

// Parses 1..maxDigits hex digits, nothing else.
bool parseHex(std::string_view s, std::size_t maxDigits, std::uint32_t &value) {
  if (s.empty() || s.size() > maxDigits) return false;
  // For an unsigned target from_chars takes no sign and no "0x" prefix, and the end check rejects
  // trailing characters such as "1g"; eight digits always fit in 32 bits.
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, 16);
  return ec == std::errc() && end == s.data() + s.size();
}

Command malformed(std::string why) {
  Command c;
  c.kind = Command::Kind::kMalformed;
  c.error = std::move(why);
  return c;
}

Command parseSend(const std::vector<std::string_view> &t) {
  if (t.size() < 3) return malformed("send needs an identifier and a length");
  std::uint32_t id = 0;
  if (!parseHex(t[1], 8, id)) return malformed("bad identifier");
  std::uint32_t dlc = 0;
  if (!parseHex(t[2], 1, dlc) || dlc > 8) return malformed("bad length");
  const std::size_t count = t.size() - 3;
  if (count > 8) return malformed("more than 8 data bytes");

  Command c;
  c.kind = Command::Kind::kSend;
  CanFrame &f = c.frame;
  // Width decides as well as value: "000000AB" is extended although 0xAB fits in 11 bits, and
  // "800" is extended because 0x800 exceeds 0x7FF.
  f.extended = t[1].size() == 8 || id > 0x7FF;
  if (f.extended && id > 0x1FFFFFFF) return malformed("identifier wider than 29 bits");
  f.id = id;
  f.dlc = static_cast<std::uint8_t>(dlc);
  // "send 123 2" becomes a remote frame of length 2, while "send 123 0" falls through to an empty
  // data frame.
  if (count == 0 && dlc > 0) {
    f.rtr = true;
    return c;
  }
  // "send 123 2 11" has one byte for a length of 2 and is refused.
  if (count != dlc) return malformed("length does not match the data bytes");
  for (std::size_t i = 0; i < count; ++i) {
    std::uint32_t byte = 0;
    if (!parseHex(t[3 + i], 2, byte)) return malformed("bad data byte");
    f.data[i] = static_cast<std::uint8_t>(byte);
  }
  return c;
}

}  // namespace

void ElementSplitter::feed(std::string_view bytes, std::vector<Piece> &out) {
  for (char c : bytes) {
    // A '>' always clears pending_; it ends an overlong skip without emitting anything, otherwise
    // it completes a piece.
    if (c == '>') {
      if (skipping_) {
        skipping_ = false;
      } else {
        finish(out);
      }
      pending_.clear();
      continue;
    }
    if (skipping_) continue;
    // Blanks between elements are not kept: they would count against the
    // limit while meaning nothing.
    if (pending_.empty() && isSpace(c)) continue;
    // With a limit of 4, "<abcd" fills pending_ and the next byte reports kOverlong once and is
    // itself dropped, so pending_ never exceeds the limit.
    if (pending_.size() >= maxLength_) {
      out.push_back({Piece::Kind::kOverlong, {}});
      pending_.clear();
      skipping_ = true;
      continue;
    }
    pending_.push_back(c);
  }
}

void ElementSplitter::finish(std::vector<Piece> &out) {
  const std::string_view text = trim(pending_);
  // A lone '>' gives empty garbage, and "< a < b" is garbage too, as a second '<' means an element
  // was left unclosed.
  if (text.empty() || text.front() != '<' || text.find('<', 1) != std::string_view::npos) {
    out.push_back({Piece::Kind::kGarbage, std::string(text)});
    return;
  }
  out.push_back({Piece::Kind::kElement, std::string(trim(text.substr(1)))});
}

Command parseCommand(std::string_view text) {
  const std::vector<std::string_view> t = tokens(text);
  Command c;
  if (t.empty()) {
    c.kind = Command::Kind::kUnknown;
    c.error = "empty command";
    return c;
  }
  const std::string_view word = t[0];
  if (word == "send") return parseSend(t);
  if (word == "open") {
    if (t.size() != 2) return malformed("open needs one channel name");
    c.kind = Command::Kind::kOpen;
    c.channel = std::string(t[1]);
    return c;
  }
  if (word == "rawmode" || word == "bcmmode" || word == "echo") {
    if (t.size() != 1) return malformed(std::string(word) + " takes no arguments");
    c.kind = word == "rawmode"   ? Command::Kind::kRawMode
             : word == "bcmmode" ? Command::Kind::kBcmMode
                                 : Command::Kind::kEcho;
    return c;
  }
  // Known socketcand words are answered as unsupported rather than unknown.
  static constexpr std::array<std::string_view, 11> kUnsupported = {
      "add",         "update",    "delete",     "filter",  "subscribe", "unsubscribe",
      "controlmode", "isotpmode", "statistics", "sendpdu", "muxfilter"};
  for (std::string_view known : kUnsupported) {
    if (word == known) {
      c.kind = Command::Kind::kUnsupported;
      c.error = "command not supported";
      return c;
    }
  }
  c.kind = Command::Kind::kUnknown;
  c.error = "unknown command";
  return c;
}

std::string formatFrame(const CanFrame &frame, Micros time) {
  // Clamping keeps the seconds and microseconds parts from printing as negative numbers.
  if (time < 0) time = 0;
  char head[64];
  // Masking keeps the identifier within the width that the %03 or %08 format allows.
  const std::uint32_t id = frame.id & (frame.extended ? 0x1FFFFFFFu : 0x7FFu);
  const int n = std::snprintf(head, sizeof head,
                              frame.extended ? "< frame %08" PRIX32 : "< frame %03" PRIX32, id);
  std::string out(head, static_cast<std::size_t>(n));
  // A time of 1500000 microseconds prints as " 1.500000 ".
  const int m = std::snprintf(head, sizeof head, " %" PRId64 ".%06" PRId64 " ",
                              static_cast<std::int64_t>(time / 1000000),
                              static_cast<std::int64_t>(time % 1000000));
  out.append(head, static_cast<std::size_t>(m));
  static constexpr char kHex[] = "0123456789ABCDEF";
  // A remote frame prints no data, and a length code above 8 prints only the 8 stored bytes.
  const std::uint8_t count = frame.rtr ? 0 : (frame.dlc > 8 ? 8 : frame.dlc);
  for (std::uint8_t i = 0; i < count; ++i) {
    out.push_back(kHex[frame.data[i] >> 4]);
    out.push_back(kHex[frame.data[i] & 0x0F]);
  }
  // With no data this leaves two spaces before '>', which clients expect.
  out.append(" >");
  return out;
}

std::string formatOk() {
  return "< ok >";
}
std::string formatHi() {
  return "< hi >";
}
std::string formatEcho() {
  return "< echo >";
}

std::string formatError(std::string_view text) {
  std::string out = "< error ";
  for (char c : text) {
    // Dropping brackets and unprintable bytes keeps the error text from closing the element early
    // or breaking the line.
    if (c == '<' || c == '>' || !std::isprint(static_cast<unsigned char>(c))) continue;
    out.push_back(c);
  }
  out.append(" >");
  return out;
}

}  // namespace hvx::can::socketcand
