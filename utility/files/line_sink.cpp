/*
 * format fills a stack buffer and allocates only when the text does not fit. flush drops the
 * buffer whether or not it was written, and after a failure it writes nothing more.
 */
#include "files/line_sink.h"

#include <cstdarg>
#include <cstdio>

namespace hvx {

void LineSink::format(const char *fmt, ...) {
  char small[256];
  va_list args;
  va_start(args, fmt);
  const int n = std::vsnprintf(small, sizeof small, fmt, args);
  va_end(args);
  if (n < 0) return;
  if (static_cast<std::size_t>(n) < sizeof small) {
    text(std::string_view(small, static_cast<std::size_t>(n)));
    return;
  }
  // vsnprintf returned the full length, so a second pass with a restarted va_list fills a string
  // that has room for the terminating NUL.
  std::string big(static_cast<std::size_t>(n) + 1, '\0');
  va_start(args, fmt);
  std::vsnprintf(big.data(), big.size(), fmt, args);
  va_end(args);
  big.resize(static_cast<std::size_t>(n));
  text(big);
}

bool LineSink::flush() {
  if (!buffer_.empty() && ok_) {
    const qint64 written = device_.write(buffer_.data(), static_cast<qint64>(buffer_.size()));
    if (written != static_cast<qint64>(buffer_.size())) ok_ = false;
  }
  buffer_.clear();
  return ok_;
}

}  // namespace hvx
