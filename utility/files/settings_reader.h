// The settings file reader: replays a settings file onto the boards and
// nodes through a SettingsTarget and reconciles what each node has with what
// the file says (mapping entries changed, appended or removed; PDOs the node
// lacks installed; PDOs the file does not list removed).
//
// Any input is safe: lines longer than kMaxSettingsLine end the load as a
// format error, counts are only followed as far as the file goes and a
// negative count ends the load, the main loop takes at most kMainLoopLines
// lines, and numbers out of range select nothing (a board number outside
// 0..15 is reported to the target).
//
// Thread contract: user-interface thread (table and target live there).
#ifndef HVX_UTILITY_FILES_SETTINGS_READER_H
#define HVX_UTILITY_FILES_SETTINGS_READER_H

#include <QIODevice>
#include <QString>

#include "files/settings_target.h"
#include "model/network_table.h"

namespace hvx {

constexpr qint64 kMaxSettingsLine = qint64{1} << 20;
constexpr int kMainLoopLines = 100000;

struct SettingsLoadResult {
  enum class Outcome {
    Complete,     // "[END]" or the end of the file
    BudgetUsed,   // the main loop's line budget ran out (ends silently)
    FormatError,  // an unknown record or an overlong line: "File load error!"
    NotANumber,   // a field did not convert: badText is the text
    BadCount,     // a count below 0: badText is the text
    Cancelled,    // the target asked to stop (between two lines)
    CannotOpen,   // the file could not be opened (never from readSettings)
  };
  Outcome outcome = Outcome::Complete;
  QString badText;
  int line = 0;  // number of the line the load ended on (from 1)
};

SettingsLoadResult readSettings(QIODevice &file, NetworkTable &table, SettingsTarget &target);

// The application's text for a field that does not convert.
QString notANumberText(const QString &text);
// The text for a count below 0 (a number, but not one a count can be).
QString badCountText(const QString &text);

}  // namespace hvx

#endif
