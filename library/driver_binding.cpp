/*
 * Binds the board driver lazily. ensureBound loads the module and resolves every name of the
 * driver's function list into a table of atomic entries, in list order, and only then sets the
 * bound flag. Each typed wrapper fetches its entry by enum index and calls it, adding the single
 * command port where the driver takes one. The flag is stored last with release order, so a thread
 * that sees it set also sees every entry. After a failed bind the flag stays clear, and the next
 * call loads and resolves from the start.
 */
#include "driver_binding.h"

#include <dlfcn.h>

#include <atomic>
#include <string>

#include "HALVEX.h"

namespace hvx::driver {
namespace {

// The driver's port argument; the boards have one command port.
constexpr uint32_t kPort = 1;

// Makes one enumerator per driver function in list order, so k_<name> indexes both kNames and
// g_entries.
#define HVX_DRIVER_INDEX(name) k_##name,
enum Entry : int { TERNOX_DRIVER_FUNCTIONS(HVX_DRIVER_INDEX) kEntryCount };
#undef HVX_DRIVER_INDEX
// Ties the enum to the driver header's own count of functions.
static_assert(kEntryCount == TERNOX_DRIVER_FUNCTION_COUNT);

#define HVX_DRIVER_NAME(name) #name,
constexpr const char *kNames[kEntryCount] = {TERNOX_DRIVER_FUNCTIONS(HVX_DRIVER_NAME)};
#undef HVX_DRIVER_NAME

// Atomics only so that the interrupt thread reading an entry is visibly
// ordered after the bind; entries never change once bound.
std::atomic<void *> g_module{nullptr};
std::atomic<void *> g_entries[kEntryCount];
std::atomic<bool> g_bound{false};
// Counts every dlsym call, including calls made by bind attempts that failed partway.
std::atomic<uint64_t> g_lookups{0};

// Casts the stored address back to the driver function's own type, which callers take with
// decltype from its declaration.
template <typename Fn>
Fn entry(Entry e) {
  return reinterpret_cast<Fn>(g_entries[e].load(std::memory_order_acquire));
}

constexpr char kDriverName[] = "libTERNOX.so";

// Loads the driver by name (already loaded, RUNPATH $ORIGIN, library path).
// When dlopen is intercepted (sanitizer runtimes), the RUNPATH searched is
// the interceptor's rather than ours, so the directory of this library is
// also tried explicitly.
void *loadDriver() {
  if (void *module = dlopen(kDriverName, RTLD_NOW)) return module;
  Dl_info self{};
  // Finds the file this library was loaded from by asking which object contains loadDriver itself.
  if (dladdr(reinterpret_cast<void *>(&loadDriver), &self) == 0 || self.dli_fname == nullptr) {
    return nullptr;
  }
  std::string path = self.dli_fname;
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return nullptr;
  // Keeps the directory and its trailing slash and replaces only the file name; for example,
  // a/b/libHALVEX.so becomes a/b/libTERNOX.so.
  path.replace(slash + 1, std::string::npos, kDriverName);
  return dlopen(path.c_str(), RTLD_NOW);
}

}  // namespace

int32_t ensureBound() {
  if (g_bound.load(std::memory_order_acquire)) return HALVEX_OK;
  void *module = loadDriver();
  if (module == nullptr) return HALVEX_ERR_NO_DRIVER;
  g_module.store(module, std::memory_order_release);
  for (int i = 0; i < kEntryCount; ++i) {
    g_lookups.fetch_add(1, std::memory_order_relaxed);
    void *address = dlsym(module, kNames[i]);
    // Entries stored before the missing name stay in the table; g_bound stays false, so callers
    // still see the driver as unbound.
    if (address == nullptr) return HALVEX_ERR_NO_DRIVER;
    g_entries[i].store(address, std::memory_order_release);
  }
  g_bound.store(true, std::memory_order_release);
  return HALVEX_OK;
}

bool isBound() {
  return g_bound.load(std::memory_order_acquire);
}

int32_t totalBoards() {
  return entry<decltype(&TERNOX_TotalHALVEXBoard)>(k_TERNOX_TotalHALVEXBoard)();
}

int32_t boardSwitchNo(uint32_t index, uint8_t *switchNo) {
  return entry<decltype(&TERNOX_GetHALVEXBoardSwitchNo)>(k_TERNOX_GetHALVEXBoardSwitchNo)(index,
                                                                                          switchNo);
}

int32_t boardInf(uint32_t board, uint32_t *v1, uint32_t *v2, uint32_t *v3, uint32_t *v4,
                 uint32_t *v5, uint32_t *v6) {
  return entry<decltype(&TERNOX_GetBoardInf)>(k_TERNOX_GetBoardInf)(board, v1, v2, v3, v4, v5, v6);
}

int32_t activeBoard(uint32_t board) {
  return entry<decltype(&TERNOX_ActiveBoard)>(k_TERNOX_ActiveBoard)(board);
}

int32_t init(uint32_t board) {
  return entry<decltype(&TERNOX_Init)>(k_TERNOX_Init)(board, kPort);
}

int32_t closeBoard(uint32_t board) {
  return entry<decltype(&TERNOX_CloseBoard)>(k_TERNOX_CloseBoard)(board);
}

int32_t status(uint32_t board, uint8_t *status) {
  return entry<decltype(&TERNOX_Status)>(k_TERNOX_Status)(board, kPort, status);
}

int32_t installUserIsr(uint32_t board, TERNOX_ISR handler) {
  return entry<decltype(&TERNOX_InstallUserISR)>(k_TERNOX_InstallUserISR)(board, handler);
}

int32_t sendCmd(uint32_t board, const uint8_t *frame, uint32_t length) {
  return entry<decltype(&TERNOX_SendCmd)>(k_TERNOX_SendCmd)(board, kPort, frame, length);
}

int32_t receiveCmd(uint32_t board, uint8_t *buffer, uint16_t *length) {
  return entry<decltype(&TERNOX_ReceiveCmd)>(k_TERNOX_ReceiveCmd)(board, kPort, buffer, length);
}

int32_t dpramReadByte(uint32_t board, uint32_t offset, uint8_t *value) {
  return entry<decltype(&TERNOX_DPRAMReadByte)>(k_TERNOX_DPRAMReadByte)(board, kPort, offset,
                                                                        value);
}

int32_t dpramReadMultiByte(uint32_t board, uint32_t offset, uint8_t *dest, uint32_t count) {
  return entry<decltype(&TERNOX_DPRAMReadMultiByte)>(k_TERNOX_DPRAMReadMultiByte)(
      board, kPort, offset, dest, count);
}

uint64_t lookupCount() {
  return g_lookups.load(std::memory_order_relaxed);
}

// Leaves g_module and g_lookups unchanged, so lookupCount keeps counting across resets.
void resetBinding() {
  g_bound.store(false);
  for (auto &e : g_entries)
    e.store(nullptr);
}

}  // namespace hvx::driver
