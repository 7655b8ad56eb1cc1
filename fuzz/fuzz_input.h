// The fuzzer's bytes read front to back as the fields a target needs. Unlike
// libFuzzer's own provider, every field comes in input order, so seed files
// can be written by hand (see make_seeds.py). Past the end every
// field reads as zero.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace hvx::fuzz {

class Input {
 public:
  Input(const uint8_t *data, size_t size) : data_(data), size_(size) {}

  size_t remaining_bytes() const { return size_ - pos_; }

  // Little-endian, sizeof(T) bytes.
  template <class T>
  T ConsumeIntegral() {
    static_assert(std::is_integral_v<T>);
    using U = std::make_unsigned_t<T>;
    U v = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
      v |= static_cast<U>(static_cast<U>(byte()) << (8 * i));
    return static_cast<T>(v);
  }

  // min..max; reads as few bytes as the range needs.
  template <class T>
  T ConsumeIntegralInRange(T min, T max) {
    const uint64_t range = static_cast<uint64_t>(max) - static_cast<uint64_t>(min);
    uint64_t raw = 0;
    for (size_t i = 0; i < 8 && (range >> (8 * i)) != 0; ++i)
      raw |= static_cast<uint64_t>(byte()) << (8 * i);
    const uint64_t offset = range == UINT64_MAX ? raw : raw % (range + 1);
    return static_cast<T>(static_cast<uint64_t>(min) + offset);
  }

  bool ConsumeBool() { return (byte() & 1) != 0; }

  // Up to n bytes (fewer at the end of the input).
  template <class T>
  std::vector<T> ConsumeBytes(size_t n) {
    static_assert(sizeof(T) == 1);
    const size_t take = n < remaining_bytes() ? n : remaining_bytes();
    std::vector<T> out(data_ + pos_, data_ + pos_ + take);
    pos_ += take;
    return out;
  }

 private:
  uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }

  const uint8_t *data_;
  size_t size_;
  size_t pos_ = 0;
};

}  // namespace hvx::fuzz
