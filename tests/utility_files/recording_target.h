// A SettingsTarget that records every operation and carries it out on the
// table the way the utility's operations do when the node agrees, so a
// replayed file can be compared with what was written.
#ifndef HVX_TESTS_UTILITY_FILES_RECORDING_TARGET_H
#define HVX_TESTS_UTILITY_FILES_RECORDING_TARGET_H

#include <set>
#include <string>
#include <vector>

#include "files/settings_target.h"

namespace hvx::test {

class RecordingTarget : public SettingsTarget {
 public:
  explicit RecordingTarget(NetworkTable &table) : table_(table) {}

  std::vector<std::string> calls;   // one line per operation
  std::vector<std::string> errors;  // "<phrase>, error = <code>"
  std::set<int> silentNodes;        // addNode fails for these
  std::set<int> refusedCobIds;      // installPdo fails for these
  int txTypeResult = 0;
  int eventTimerResult = 0;
  int cancelAfter = 0;  // cancelRequested() once this many lines were taken (0: never)

  void activateBoard(int board, int baudIndex) override;
  void addNode(int board, int node) override;
  void addSdoLine(int board, int node, const QString &line) override;
  std::optional<int> installPdo(int board, int node, PdoDirection side,
                                std::uint16_t cobId) override;
  void removePdo(int board, int node, PdoDirection side, int slot) override;
  void changeMapping(int board, int node, PdoDirection side, int slot, int entry, IoObject object,
                     int channel) override;
  void appendMapping(int board, int node, PdoDirection side, int slot, IoObject object,
                     int channel) override;
  void removeMapping(int board, int node, PdoDirection side, int slot, int entry) override;
  void addPdoMessage(int board, int node, int slot, const QString &line) override;
  int callPdoTxType(int board, int node, std::uint16_t cobId, std::uint8_t type) override;
  int callSetEventTimer(int board, int node, std::uint16_t cobId,
                        std::uint16_t milliseconds) override;
  void showError(const QString &phrase, int code) override;
  void boardAbsent(int board) override;
  void boardOutOfRange(int number) override;
  void lineTaken(int line) override { linesTaken_ = line; }
  bool cancelRequested() override { return cancelAfter > 0 && linesTaken_ >= cancelAfter; }

 private:
  void record(const char *fmt, ...) __attribute__((format(printf, 2, 3)));
  NetworkTable &table_;
  int linesTaken_ = 0;
};

}  // namespace hvx::test

#endif
