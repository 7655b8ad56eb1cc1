/*
 * Turns configuration text into a NetworkConfig, one line at a time. A Parser splits each line
 * into words and dispatches on the first word: board keys edit the last board, node keys edit the
 * last node of that board, and any other key is an error. The first failure stops the walk and is
 * returned with its line number, and success needs at least one board. loadConfig takes the text
 * from the file named by TERNOX_CONFIG or from the built-in default.
 */
#include "config/config_parser.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>
#include <vector>

#include "config/default_network.h"
#include "config/printable.h"

namespace hvx::config {

namespace {

// A longer line is refused whole before any of its words is looked at.
constexpr std::size_t kMaxLineLength = 1024;
constexpr std::size_t kMaxNameLength = 64;
constexpr std::size_t kMaxBoards = 16;
constexpr unsigned kMaxChannels = 64;
constexpr std::size_t kMaxSdoAborts = 64;
constexpr std::size_t kMaxPathLength = 1000;
// Words of the file quoted in an error line are cut to this many bytes.
constexpr std::size_t kMaxQuotedWord = 40;

// A word of the file as an error line shows it: in quotes, escaped, bounded.
std::string quoted(std::string_view word) {
  return "'" + printable(word, kMaxQuotedWord) + "'";
}

// Splits on spaces and tabs only, and runs of them give no empty words, so 'di  4' gives two
// words.
std::vector<std::string_view> splitWords(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
      ++i;
    std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t')
      ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// Decimal, or hexadecimal with 0x.
bool parseNumber(std::string_view word, std::uint64_t max, std::uint64_t &out) {
  // A bare '0x' is not taken as hex: it is parsed in base 10, stops at the 'x' and is refused
  // because the whole word was not used.
  int base = 10;
  if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
    base = 16;
    word.remove_prefix(2);
  }
  if (word.empty()) return false;
  std::uint64_t v = 0;
  // from_chars takes no sign or spaces, and the whole word must be consumed, so '12ab' fails; a
  // value above max fails too, e.g. 16 with max 15.
  auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), v, base);
  if (ec != std::errc() || ptr != word.data() + word.size() || v > max) return false;
  out = v;
  return true;
}

// Holds the network being built, the current line number, whether a node section is open, and the
// first error.
class Parser {
 public:
  ParseResult run(std::string_view text) {
    ParseResult result;
    std::size_t pos = 0;
    // Stops at the first error. pos may equal text.size(), so a last line without a newline, or an
    // empty text, is still seen.
    while (pos <= text.size() && error_.empty()) {
      std::size_t end = text.find('\n', pos);
      if (end == std::string_view::npos) end = text.size();
      ++lineNo_;
      std::string_view line = text.substr(pos, end - pos);
      // Strips one carriage return, so files with CRLF endings parse the same as others.
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (line.size() > kMaxLineLength) {
        fail("line longer than 1024 characters");
      } else {
        parseLine(line);
      }
      // Text that ends in a newline gets one more, empty, line before this break; it parses to
      // nothing.
      if (end == text.size()) break;
      pos = end + 1;
    }
    if (error_.empty() && network_.boards.empty()) {
      // Line number 0 drops the 'line N:' prefix, because this error belongs to the whole text.
      lineNo_ = 0;
      error_ = "no board defined";
    }
    if (!error_.empty()) {
      result.error = lineNo_ > 0 ? "line " + std::to_string(lineNo_) + ": " + error_ : error_;
      return result;
    }
    result.ok = true;
    result.network = std::move(network_);
    return result;
  }

 private:
  // Keeps only the first message; run() checks error_ after each line and stops.
  void fail(const std::string &message) {
    if (error_.empty()) error_ = message;
  }

  bool number(std::string_view word, std::uint64_t max, std::uint64_t &out, const char *what) {
    if (parseNumber(word, max, out)) return true;
    fail(std::string("bad ") + what + " " + quoted(word) + " (0.." + std::to_string(max) + ")");
    return false;
  }

  // Board keys apply to the last 'board' line seen; a board key before any 'board' line is an
  // error.
  BoardConfig *board(std::string_view key) {
    if (network_.boards.empty()) {
      fail(quoted(key) + " before the first 'board' line");
      return nullptr;
    }
    return &network_.boards.back();
  }

  devices::SlaveConfig *node(std::string_view key) {
    BoardConfig *b = board(key);
    if (b == nullptr) return nullptr;
    // A node key needs an open 'node' section on the current board, and each 'board' line closes
    // that section.
    if (b->nodes.empty() || !inNode_) {
      fail(quoted(key) + " outside a 'node' section");
      return nullptr;
    }
    return &b->nodes.back();
  }

  void parseLine(std::string_view line) {
    // '#' starts a comment, except in a name, which runs to the end of the line.
    auto first = splitWords(line);
    // A line whose first word starts with '#' is a comment, so '#board 1' is skipped.
    if (first.empty() || first[0].front() == '#') return;
    if (first[0] != "name") {
      // In any other line, everything from the first '#' is cut, even inside a word: 'trace a#b'
      // sets the trace file to 'a'.
      if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    }
    auto words = splitWords(line);
    if (words.empty()) return;
    std::string_view key = words[0];
    std::size_t args = words.size() - 1;
    auto needArgs = [&](std::size_t n) {
      if (args == n) return true;
      fail(quoted(key) + " takes " + std::to_string(n) + " value(s)");
      return false;
    };
    std::uint64_t v = 0;

    if (key == "board") {
      if (!needArgs(1)) return;
      // The limit comes first: the switch number of a 17th board is out of range anyway.
      if (network_.boards.size() >= kMaxBoards) return fail("more than 16 boards");
      if (!number(words[1], 15, v, "switch number")) return;
      for (const auto &b : network_.boards) {
        if (b.switchNo == v) return fail("switch number " + std::to_string(v) + " used twice");
      }
      network_.boards.emplace_back();
      network_.boards.back().switchNo = static_cast<std::uint8_t>(v);
      inNode_ = false;
      return;
    }
    if (key == "port") {
      BoardConfig *b = board(key);
      if (b == nullptr) return;
      if (args == 1 && words[1] == "virtual") {
        b->port = PortKind::kVirtual;
      } else if (args == 2 && words[1] == "socketcan") {
        // Linux interface names hold at most 15 characters (IFNAMSIZ is 16, terminator included).
        if (words[2].size() > 15) return fail("interface name longer than 15 characters");
        b->port = PortKind::kSocketCan;
        b->interfaceName = std::string(words[2]);
      } else {
        fail("'port' takes 'virtual' or 'socketcan IFNAME'");
      }
      return;
    }
    if (key == "simulate") {
      BoardConfig *b = board(key);
      if (b == nullptr || !needArgs(1)) return;
      if (words[1] == "yes") {
        b->simulateOnInterface = true;
      } else if (words[1] == "no") {
        b->simulateOnInterface = false;
      } else {
        fail("'simulate' takes yes or no");
      }
      return;
    }
    if (key == "timing") {
      BoardConfig *b = board(key);
      if (b == nullptr || !needArgs(1)) return;
      if (words[1] == "real") {
        b->timing = BitTiming::kReal;
      } else if (words[1] == "instant") {
        b->timing = BitTiming::kInstant;
      } else {
        fail("'timing' takes 'real' or 'instant'");
      }
      return;
    }
    if (key == "socketcand") {
      BoardConfig *b = board(key);
      if (b == nullptr) return;
      SocketcandEndpoint endpoint;
      if (args == 1) {
        std::string_view where = words[1];
        // The port is taken after the last colon: 'host:80' gives address 'host' and port 80,
        // while ':80' or 'host' alone is refused.
        auto colon = where.rfind(':');
        if (colon == std::string_view::npos || colon == 0) {
          return fail("'socketcand' takes ADDRESS:PORT");
        }
        if (!number(where.substr(colon + 1), 65535, v, "port")) return;
        endpoint.address = std::string(where.substr(0, colon));
        endpoint.port = static_cast<std::uint16_t>(v);
      } else if (args != 0) {
        return fail("'socketcand' takes ADDRESS:PORT");
      }
      b->socketcand = endpoint;
      return;
    }
    if (key == "trace") {
      BoardConfig *b = board(key);
      if (b == nullptr || !needArgs(1)) return;
      const std::string_view path = words[1];
      if (path.size() > kMaxPathLength) return fail("trace file name longer than 1000 characters");
      for (char c : path) {
        // Bytes below 0x20 and the byte 0x7F are refused; bytes from 0x80 up are allowed.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
          return fail("control character in the trace file name");
        }
      }
      // Two boards writing one file would mix their lines.
      for (const auto &other : network_.boards) {
        // The path is compared only with boards already read; a later board that uses the same
        // path is caught when its own 'trace' line is parsed.
        if (&other != b && other.traceFile == path) {
          return fail("trace file " + quoted(path) + " used by board " +
                      std::to_string(other.switchNo) + " too");
        }
      }
      b->traceFile = std::string(path);
      return;
    }
    if (key == "reply-delay-ms") {
      BoardConfig *b = board(key);
      if (b == nullptr || !needArgs(1) || !number(words[1], 60'000, v, "delay")) return;
      b->replyDelayMs = static_cast<std::uint32_t>(v);
      return;
    }
    if (key == "init-result") {
      BoardConfig *b = board(key);
      if (b == nullptr || !needArgs(1) || !number(words[1], 255, v, "result")) return;
      b->initResult = static_cast<std::int32_t>(v);
      return;
    }
    if (key == "node") {
      BoardConfig *b = board(key);
      // The range check lets 0 through, so the next line refuses it with a message of its own;
      // node ids run from 1 to 127.
      if (b == nullptr || !needArgs(1) || !number(words[1], 127, v, "node id")) return;
      if (v == 0) return fail("node id 0 is not allowed");
      for (const auto &n : b->nodes) {
        if (n.nodeId == v) return fail("node " + std::to_string(v) + " used twice on a board");
      }
      b->nodes.emplace_back();
      b->nodes.back().nodeId = static_cast<std::uint8_t>(v);
      // Opens a node section: the node keys that follow edit this node until the next 'node' or
      // 'board' line.
      inNode_ = true;
      return;
    }
    parseNodeKey(key, words, line);
  }

  void parseNodeKey(std::string_view key, const std::vector<std::string_view> &words,
                    std::string_view line) {
    static const std::set<std::string_view> kNodeKeys = {"kind",
                                                         "name",
                                                         "di",
                                                         "do",
                                                         "ai",
                                                         "ao",
                                                         "input-change-ms",
                                                         "event-timer-ms",
                                                         "tx-type",
                                                         "emcy-every-ms",
                                                         "silent-after-ms",
                                                         "pdo-burst",
                                                         "sdo-abort",
                                                         "heartbeat-ms",
                                                         "strict"};
    // Known node keys are checked before node(), so an unknown word is reported as unknown even
    // outside a node section.
    if (kNodeKeys.count(key) == 0) return fail("unknown key " + quoted(key));
    devices::SlaveConfig *n = node(key);
    if (n == nullptr) return;
    std::size_t args = words.size() - 1;
    std::uint64_t v = 0;
    // Shared check for keys that take one number: exactly one value, within max, left in v.
    auto one = [&](std::uint64_t max, const char *what) {
      if (args != 1) {
        fail(quoted(key) + " takes 1 value");
        return false;
      }
      return number(words[1], max, v, what);
    };

    if (key == "kind") {
      if (args != 1) return fail("'kind' takes digital, analog or mixed");
      if (words[1] == "digital") {
        n->kind = devices::DeviceKind::kDigital;
      } else if (words[1] == "analog" || words[1] == "analogue") {
        n->kind = devices::DeviceKind::kAnalog;
      } else if (words[1] == "mixed") {
        n->kind = devices::DeviceKind::kMixed;
      } else {
        fail("'kind' takes digital, analog or mixed");
      }
    } else if (key == "name") {
      // The name is the raw rest of the line after the first 'name', so it keeps inner spaces and
      // '#'. Blanks around it and one pair of enclosing double quotes are removed: '  name "Pump
      // #2"' gives 'Pump #2'.
      std::string_view rest = line.substr(line.find("name") + 4);
      while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
        rest.remove_prefix(1);
      while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t'))
        rest.remove_suffix(1);
      if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') {
        rest = rest.substr(1, rest.size() - 2);
      }
      if (rest.empty()) return fail("'name' needs a text");
      if (rest.size() > kMaxNameLength) return fail("name longer than 64 characters");
      for (char c : rest) {
        if (static_cast<unsigned char>(c) < 0x20) return fail("control character in name");
      }
      n->name = std::string(rest);
    } else if (key == "di") {
      // Counts are limited to 64, so the casts to the uint8_t fields never truncate.
      if (one(kMaxChannels, "count")) n->diGroups = static_cast<std::uint8_t>(v);
    } else if (key == "do") {
      if (one(kMaxChannels, "count")) n->doGroups = static_cast<std::uint8_t>(v);
    } else if (key == "ai") {
      if (one(kMaxChannels, "count")) n->aiChannels = static_cast<std::uint8_t>(v);
    } else if (key == "ao") {
      if (one(kMaxChannels, "count")) n->aoChannels = static_cast<std::uint8_t>(v);
    } else if (key == "input-change-ms") {
      // 3'600'000 ms is one hour; the limits of 65535 match the uint16_t fields they are stored
      // in.
      if (one(3'600'000, "period")) n->inputChangeMs = static_cast<std::uint32_t>(v);
    } else if (key == "event-timer-ms") {
      if (one(65535, "time")) n->eventTimerMs = static_cast<std::uint16_t>(v);
    } else if (key == "tx-type") {
      if (one(255, "transmission type")) n->tpdoTxType = static_cast<std::uint8_t>(v);
    } else if (key == "emcy-every-ms") {
      if (one(3'600'000, "period")) n->emcyEveryMs = static_cast<std::uint32_t>(v);
    } else if (key == "silent-after-ms") {
      if (one(3'600'000, "time")) n->silentAfterMs = static_cast<std::uint32_t>(v);
    } else if (key == "pdo-burst") {
      if (one(10'000, "count")) n->pdoBurst = static_cast<std::uint16_t>(v);
    } else if (key == "heartbeat-ms") {
      if (one(65535, "time")) n->heartbeatMs = static_cast<std::uint16_t>(v);
    } else if (key == "strict") {
      if (args != 1 || (words[1] != "yes" && words[1] != "no"))
        return fail("'strict' takes yes or no");
      n->strict = words[1] == "yes";
    } else if (key == "sdo-abort") {
      // INDEX and SUBINDEX are required; without CODE the fault keeps the abort code that
      // SdoAbortFault starts with.
      if (args != 2 && args != 3) return fail("'sdo-abort' takes INDEX SUBINDEX [CODE]");
      devices::SdoAbortFault fault;
      if (!number(words[1], 0xFFFF, v, "index")) return;
      fault.index = static_cast<std::uint16_t>(v);
      if (!number(words[2], 0xFF, v, "subindex")) return;
      fault.subIndex = static_cast<std::uint8_t>(v);
      if (args == 3) {
        if (!number(words[3], 0xFFFFFFFF, v, "abort code")) return;
        fault.abortCode = static_cast<std::uint32_t>(v);
      }
      // The count limit is checked after the numbers, so a line with a bad number reports that
      // error first.
      if (n->sdoAborts.size() >= kMaxSdoAborts) return fail("more than 64 SDO aborts on a node");
      n->sdoAborts.push_back(fault);
    } else {
      // Reached only if kNodeKeys lists a key that has no branch above.
      fail("unknown key " + quoted(key));
    }
  }

  NetworkConfig network_;
  std::size_t lineNo_ = 0;
  bool inNode_ = false;
  std::string error_;
};

}  // namespace

ParseResult parseConfig(std::string_view text) {
  // Each call uses a fresh Parser, so line numbers and errors never carry over from an earlier
  // call.
  return Parser().run(text);
}

std::string_view defaultConfigText() {
  return kDefaultNetworkText;
}

ParseResult loadConfigFile(const std::string &path) {
  ParseResult r;
  // O_NONBLOCK: opening a FIFO must not wait for a writer; only regular files are read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    r.error = "cannot read the file: " + std::string(std::strerror(errno));
    return r;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    r.error = "cannot read the file: " + std::string(std::strerror(errno));
  } else if (S_ISDIR(st.st_mode)) {
    r.error = "cannot read the file: it is a directory";
  } else if (!S_ISREG(st.st_mode)) {
    r.error = "cannot read the file: it is not a regular file";
  }
  if (!r.error.empty()) {
    ::close(fd);
    return r;
  }
  // A configuration is small; refuse anything that is plainly not one.
  constexpr std::size_t kMaxFileSize = 1 << 20;
  // The buffer is one byte larger than the limit, so an oversized file is caught without reading
  // all of it: got reaches 1 MiB + 1, and the check below fails.
  std::string text(kMaxFileSize + 1, '\0');
  std::size_t got = 0;
  while (got < text.size()) {
    const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      r.error = "cannot read the file: " + std::string(std::strerror(errno));
      ::close(fd);
      return r;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  text.resize(got);
  if (text.size() > kMaxFileSize) {
    r.error = "file larger than 1 MiB";
    return r;
  }
  return parseConfig(text);
}

ParseResult loadConfig(std::string *source) {
  // An unset or empty TERNOX_CONFIG selects the built-in network. When source is given, it tells
  // the caller where the text came from.
  const char *path = std::getenv("TERNOX_CONFIG");
  if (path == nullptr || *path == '\0') {
    if (source) *source = "built-in default network";
    return parseConfig(defaultConfigText());
  }
  if (source) *source = path;
  // A file that cannot be read or parsed gives an error; the default network is not used instead.
  return loadConfigFile(path);
}

}  // namespace hvx::config
