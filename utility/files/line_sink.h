// Buffered line output for the settings writer and the message export: lines
// are collected in memory and handed to the device in large blocks, and the
// first write error is remembered.
//
// Thread contract: one thread at a time.
#ifndef HVX_UTILITY_FILES_LINE_SINK_H
#define HVX_UTILITY_FILES_LINE_SINK_H

#include <QIODevice>

#include <string>
#include <string_view>

namespace hvx {

class LineSink {
 public:
  explicit LineSink(QIODevice &device) : device_(device) {}
  ~LineSink() { flush(); }
  LineSink(const LineSink &) = delete;
  LineSink &operator=(const LineSink &) = delete;

  void text(std::string_view s) {
    buffer_.append(s);
    if (buffer_.size() >= kBlock) flush();
  }
  // printf-style text (the formats of the file layouts).
  void format(const char *fmt, ...) __attribute__((format(printf, 2, 3)));

  // Writes what is buffered; false once any write has failed.
  bool flush();
  bool ok() const { return ok_; }

 private:
  static constexpr std::size_t kBlock = 1 << 16;
  QIODevice &device_;
  std::string buffer_;
  bool ok_ = true;
};

}  // namespace hvx

#endif
