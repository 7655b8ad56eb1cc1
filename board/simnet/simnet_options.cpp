/*
 * Reads hvx_simnet's argument list into SimnetOptions in one pass; the first bad argument ends it
 * with ok still false and the reason in error, and ok becomes true only when every argument has
 * been taken.
 */
#include "simnet/simnet_options.h"

#include <charconv>

namespace hvx::simnet {

namespace {

// Accepts only unsigned decimal digits that fill the whole text, up to max: with max 15, "12"
// passes, while "16", "12x", "-1" and "" fail; an overflow fails through the error code.
bool number(const std::string &text, unsigned max, unsigned &value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() && value <= max;
}

}  // namespace

ParsedOptions parseOptions(const std::vector<std::string> &args) {
  ParsedOptions r;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string &a = args[i];
    if (a == "-h" || a == "--help") {
      r.options.help = true;
    } else if (a == "--base-port") {
      if (i + 1 == args.size()) {
        r.error = "--base-port needs a port number";
        return r;
      }
      const std::string &v = args[++i];
      unsigned port = 0;
      const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), port);
      if (ec != std::errc() || end != v.data() + v.size() || port > 65535) {
        r.error = "--base-port: '" + v + "' is not a port number (0-65535)";
        return r;
      }
      r.options.basePort = static_cast<std::uint16_t>(port);
    } else if (a == "--eds") {
      // Both values must follow the option: i + 2 is the position of the node id.
      if (i + 2 >= args.size()) {
        r.error = "--eds needs a board switch number and a node id";
        return r;
      }
      unsigned board = 0, node = 0;
      if (!number(args[i + 1], 15, board)) {
        r.error = "--eds: '" + args[i + 1] + "' is not a board switch number (0-15)";
        return r;
      }
      // Node 0 is refused along with anything above 127, so the accepted range is 1 to 127.
      if (!number(args[i + 2], 127, node) || node == 0) {
        r.error = "--eds: '" + args[i + 2] + "' is not a node id (1-127)";
        return r;
      }
      r.options.eds = SimnetOptions::EdsRequest{static_cast<std::uint8_t>(board),
                                                static_cast<std::uint8_t>(node)};
      i += 2;
    } else if (a == "--trace") {
      if (i + 1 == args.size() || args[i + 1].empty()) {
        r.error = "--trace needs a directory";
        return r;
      }
      r.options.traceDir = args[++i];
    } else if (!a.empty() && a[0] == '-') {
      r.error = "unknown option '" + a + "'";
      return r;
    } else if (r.options.configPath) {
      r.error = "only one configuration file may be given";
      return r;
    } else {
      r.options.configPath = a;
    }
  }
  r.ok = true;
  return r;
}

}  // namespace hvx::simnet
