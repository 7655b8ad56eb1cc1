// Counts the bytes the program holds from operator new, in every library of
// the process (the replacement is global). The allocator's own figures also
// count blocks it keeps cached per thread, which fill up slowly over a long
// run; this count moves only with what the program itself holds.
#include "live_bytes.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::int64_t> liveBytes{0};

void *allocate(std::size_t size) {
  void *p = std::malloc(size == 0 ? 1 : size);
  if (p != nullptr)
    liveBytes.fetch_add(static_cast<std::int64_t>(::malloc_usable_size(p)),
                        std::memory_order_relaxed);
  return p;
}

void release(void *p) noexcept {
  if (p == nullptr) return;
  liveBytes.fetch_sub(static_cast<std::int64_t>(::malloc_usable_size(p)),
                      std::memory_order_relaxed);
  std::free(p);
}

}  // namespace

namespace hvx::soak {

std::int64_t liveHeapBytes() {
  return liveBytes.load(std::memory_order_relaxed);
}

}  // namespace hvx::soak

void *operator new(std::size_t size) {
  if (void *p = allocate(size)) return p;
  throw std::bad_alloc();
}
void *operator new[](std::size_t size) {
  if (void *p = allocate(size)) return p;
  throw std::bad_alloc();
}
void *operator new(std::size_t size, const std::nothrow_t &) noexcept {
  return allocate(size);
}
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept {
  return allocate(size);
}
void operator delete(void *p) noexcept {
  release(p);
}
void operator delete[](void *p) noexcept {
  release(p);
}
void operator delete(void *p, std::size_t) noexcept {
  release(p);
}
void operator delete[](void *p, std::size_t) noexcept {
  release(p);
}
void operator delete(void *p, const std::nothrow_t &) noexcept {
  release(p);
}
void operator delete[](void *p, const std::nothrow_t &) noexcept {
  release(p);
}
