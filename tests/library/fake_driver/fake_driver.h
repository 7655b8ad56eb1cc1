// Control interface of the scriptable fake board driver (a libTERNOX.so for
// the library's tests). The test program links it, so the library's
// dlopen("libTERNOX.so") finds it already loaded.
//
// Every function here may be called from any thread; the state is guarded by
// one mutex, which is never held while the installed handler runs.
#ifndef HVX_TESTS_FAKE_DRIVER_H
#define HVX_TESTS_FAKE_DRIVER_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "TERNOX.h"

namespace fake {

// Result of the fake when nothing is pending, and of the 51 functions the
// library never calls.
constexpr int32_t kNothingPending = 1;
constexpr int32_t kNotSupported = TERNOX_ERR_NOT_SUPPORTED;

// One reply the firmware gives: its bytes, delivered after `afterPolls`
// unsuccessful receive calls. `claimedLength`, when set, is the length the
// driver reports instead of the number of bytes it writes.
struct Reply {
  std::vector<uint8_t> bytes;
  uint64_t afterPolls = 0;
  int32_t claimedLength = -1;
};

struct SentFrame {
  uint32_t board;
  uint32_t port;
  std::vector<uint8_t> bytes;
  uint32_t length;  // as handed to TERNOX_SendCmd
  bool accepted;
};

// One entry of the call log; consecutive identical calls are folded into one
// entry with a repeat count, so millions of polls stay small.
struct Call {
  std::string name;
  uint32_t board;
  uint64_t repeat;
};

using Responder = std::function<std::vector<Reply>(uint32_t board, const std::vector<uint8_t> &)>;

// Back to the defaults: boards with switch numbers {3, 1}, every call
// succeeding, no script, no responder, empty logs and memory.
void reset();

void setBoards(const std::vector<uint8_t> &switchNumbers);
// Makes the named driver function (e.g. "TERNOX_SendCmd") return `code`.
void setResult(const std::string &function, int32_t code);
void setCanStatus(uint8_t status);
void setBoardInf(const std::vector<uint32_t> &sixValues);

// Replies to the next accepted send (one call per send, in order). A send
// with no script entry left asks the responder, if any; otherwise it gets no
// reply at all.
void scriptReplies(const std::vector<Reply> &replies);
void scriptNoReply();
void setResponder(Responder responder);
// A reply already waiting in the driver (a late reply to an earlier command).
void queuePending(uint32_t board, const std::vector<uint8_t> &bytes);
size_t pendingCount(uint32_t board);

std::vector<SentFrame> frames();
std::vector<Call> calls();
// Number of calls of one function (folded repeats included).
uint64_t callCount(const std::string &name);
uint64_t receiveCalls();
// Calls of `name` after the last call of `after` in the log.
uint64_t callsAfterLast(const std::string &name, const std::string &after);
void clearLog();
// Call and frame recording, on by default; the benchmark turns it off so that
// it measures the library rather than the log.
void setRecording(bool on);

// Dual-port memory, 8 KiB per board.
void writeDpram(uint32_t board, uint32_t offset, const std::vector<uint8_t> &bytes);
TERNOX_ISR installedHandler(uint32_t board);
// Calls the installed handler on the calling thread; false when none is
// installed.
bool raise(uint32_t board, uint32_t messageType);

}  // namespace fake

extern "C" const char *fake_driver_identity(void);

#endif
