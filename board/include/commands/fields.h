// How a command frame's fields are laid out: the code byte, then the fields
// of its request in order, little-endian, and for two commands a tail of
// bytes (the data) after them.
//
// A request names its fields once, in a static fields(self, visit) template;
// encoding, decoding and the frame length all walk that one list, so the
// library that builds a frame and the firmware that reads it cannot disagree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace hvx::commands {

// The bytes after the fixed fields: the data of an SDO download or a PDO
// write. When decoding, it points into the decoded frame.
struct Tail {
  const std::uint8_t *data = nullptr;
  std::size_t size = 0;
};

// Writes the fields into a buffer the caller has sized (frameLength()).
class FieldWriter {
 public:
  explicit FieldWriter(std::uint8_t *out) : out_(out) {}
  void operator()(std::uint8_t v) { out_[size_++] = v; }
  void operator()(std::uint16_t v) {
    (*this)(static_cast<std::uint8_t>(v));
    (*this)(static_cast<std::uint8_t>(v >> 8));
  }
  void operator()(std::uint32_t v) {
    (*this)(static_cast<std::uint16_t>(v));
    (*this)(static_cast<std::uint16_t>(v >> 16));
  }
  void operator()(const Tail &t) {
    for (std::size_t i = 0; i < t.size; ++i)
      out_[size_++] = t.data[i];
  }
  std::size_t size() const { return size_; }

 private:
  std::uint8_t *out_;
  std::size_t size_ = 0;
};

// Reads the fields; never past `size`, and fails on a short frame.
class FieldReader {
 public:
  FieldReader(const std::uint8_t *in, std::size_t size) : in_(in), size_(size) {}
  void operator()(std::uint8_t &v) {
    if (at_ + 1 > size_) {
      ok_ = false;
      return;
    }
    v = in_[at_++];
  }
  void operator()(std::uint16_t &v) {
    std::uint8_t lo = 0, hi = 0;
    (*this)(lo);
    (*this)(hi);
    v = static_cast<std::uint16_t>(lo | hi << 8);
  }
  void operator()(std::uint32_t &v) {
    std::uint16_t lo = 0, hi = 0;
    (*this)(lo);
    (*this)(hi);
    v = static_cast<std::uint32_t>(lo) | static_cast<std::uint32_t>(hi) << 16;
  }
  void operator()(Tail &t) {
    t.data = in_ + (at_ < size_ ? at_ : size_);
    t.size = at_ < size_ ? size_ - at_ : 0;
    at_ = size_;
  }
  // All fields were there and nothing is left over.
  bool complete() const { return ok_ && at_ == size_; }

 private:
  const std::uint8_t *in_;
  std::size_t size_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

// Counts the bytes of the fixed fields and notes a tail.
struct FieldSizer {
  std::size_t size = 0;
  bool tail = false;
  constexpr void operator()(std::uint8_t) { size += 1; }
  constexpr void operator()(std::uint16_t) { size += 2; }
  constexpr void operator()(std::uint32_t) { size += 4; }
  constexpr void operator()(const Tail &) { tail = true; }
};

template <class Request>
constexpr FieldSizer sizeOf() {
  FieldSizer s;
  const Request r{};
  Request::fields(r, s);
  return s;
}

// The length of a request's frame, code byte included; for a request with a
// tail, the length without it (the least a frame can have).
template <class Request>
constexpr std::size_t frameLength() {
  return 1 + sizeOf<Request>().size;
}
template <class Request>
constexpr bool hasTail() {
  return sizeOf<Request>().tail;
}

// Writes the frame of `request` into `out` (frameLength() plus the tail's
// size bytes) and returns its length.
template <class Request>
std::size_t encode(const Request &request, std::uint8_t *out) {
  out[0] = Request::kCode;
  FieldWriter w(out + 1);
  Request::fields(request, w);
  return 1 + w.size();
}

// The request in a frame of `size` bytes, or nothing when the frame is not
// this command's or its length does not fit the fields.
template <class Request>
std::optional<Request> decode(const std::uint8_t *frame, std::size_t size) {
  if (size == 0 || frame[0] != Request::kCode) return std::nullopt;
  Request request{};
  FieldReader r(frame + 1, size - 1);
  Request::fields(request, r);
  if (!r.complete()) return std::nullopt;
  return request;
}
// The same for a frame held in a container of bytes (a vector, an array).
template <class Request, class Bytes>
std::optional<Request> decode(const Bytes &frame) {
  return decode<Request>(frame.data(), frame.size());
}

}  // namespace hvx::commands
