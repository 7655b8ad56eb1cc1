/*
 * Replays a settings file onto the network. LineSource yields lines, and Reader's main loop
 * recognises board, node and PDO section headers by the column of their '['; each section then
 * reads the counted lines that follow it. The last board and node lines select where later lines
 * apply, and when that selection is invalid, inactive or absent the lines are still read but
 * nothing is applied. A parse failure, a cancellation or an end of file inside a section throws
 * LoadStop, which run() turns into the result along with the line number reached. Node changes go
 * through SettingsTarget, while record-only fields are written to the table directly.
 */
#include "files/settings_reader.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "canopen/objects.h"
#include "canopen/pdo.h"
#include "model/line_format.h"

namespace hvx {
namespace {

using Outcome = SettingsLoadResult::Outcome;

// Ends the load from anywhere inside a section.
struct LoadStop {
  Outcome outcome;
  // Holds the field text for NotANumber and BadCount, and is empty for every other outcome.
  QString text;
};

// Integer conversion as the application does it everywhere: leading blanks,
// an optional sign, decimal digits or "0x"/"$" and hexadecimal digits,
// nothing after them.
std::optional<long long> toInteger(const QString &text) {
  // For example, "  -$1F" gives -31 and "0x10" gives 16. An empty field, a lone prefix, trailing
  // blanks or a non-ASCII digit give nullopt.
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i < n && text[i] == QLatin1Char(' '))
    ++i;
  bool negative = false;
  if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
    negative = text[i] == QLatin1Char('-');
    ++i;
  }
  int base = 10;
  if (i < n && text[i] == QLatin1Char('$')) {
    base = 16;
    ++i;
  } else if (i + 1 < n && text[i] == QLatin1Char('0') &&
             (text[i + 1] == QLatin1Char('x') || text[i + 1] == QLatin1Char('X'))) {
    base = 16;
    i += 2;
  }
  if (i >= n) return std::nullopt;
  long long value = 0;
  for (; i < n; ++i) {
    // A digit is an ASCII 0-9, or a-f in either case when the base is 16. Anything else, or a
    // digit too large for the base, rejects the whole text.
    const int digit = QChar(text[i]).isDigit() && text[i].unicode() < 128 ? text[i].unicode() - '0'
                      : (base == 16 && text[i].toLower() >= QLatin1Char('a') &&
                         text[i].toLower() <= QLatin1Char('f'))
                          ? text[i].toLower().unicode() - 'a' + 10
                          : -1;
    if (digit < 0 || digit >= base) return std::nullopt;
    value = value * base + digit;
    if (value > 0xFFFFFFFFLL) return std::nullopt;  // beyond any field of the file
  }
  return negative ? -value : value;
}

// Characters `from`..`to` of a line, counted from 1.
QString columns(const QString &line, int from, int to) {
  // mid clips at the end of the line, so a field past the end of a short line comes out short or
  // empty, and an empty field then fails to convert.
  return line.mid(from - 1, to - from + 1);
}

long long number(const QString &text) {
  const std::optional<long long> value = toInteger(text);
  if (!value) throw LoadStop{Outcome::NotANumber, text};
  return *value;
}
long long decimalAt(const QString &line, int from, int to) {
  return number(columns(line, from, to));
}
// A count of the lines that follow: a negative one would select nothing to
// read and, for a PDO section, every PDO of the node to remove.
long long countAt(const QString &line, int from, int to) {
  const QString text = columns(line, from, to);
  const long long value = number(text);
  if (value < 0) throw LoadStop{Outcome::BadCount, text};
  return value;
}
// Hexadecimal fields are written without a prefix and read with one.
long long hexAt(const QString &line, int from, int to) {
  // The prefix becomes part of the reported text, so an empty field is shown as '0x'.
  return number(QStringLiteral("0x") + columns(line, from, to));
}

bool startsAt(const QString &line, int from, QLatin1StringView text) {
  return columns(line, from, from + static_cast<int>(text.size()) - 1) == text;
}

// Lines of the file, without their line end (LF or CR LF).
class LineSource {
 public:
  // readLine reads at most one byte less than the buffer, so a line of kMaxSettingsLine characters
  // plus its line feed fits.
  explicit LineSource(QIODevice &file) : file_(file), buffer_(kMaxSettingsLine + 2) {}

  // The next line; nullopt at the end of the file. An overlong line ends the
  // load as a format error.
  std::optional<QString> next() {
    const qint64 got = file_.readLine(buffer_.data(), static_cast<qint64>(buffer_.size()));
    if (got <= 0) return std::nullopt;
    ++number_;
    qint64 length = got;
    if (buffer_[static_cast<std::size_t>(length - 1)] == '\n') {
      --length;
    } else if (got >= kMaxSettingsLine + 1 && !file_.atEnd()) {
      throw LoadStop{Outcome::FormatError, QString()};
    }
    if (length > 0 && buffer_[static_cast<std::size_t>(length - 1)] == '\r') --length;
    if (length > kMaxSettingsLine) throw LoadStop{Outcome::FormatError, QString()};
    return QString::fromUtf8(buffer_.data(), length);
  }
  int number() const { return number_; }

 private:
  QIODevice &file_;
  std::vector<char> buffer_;
  int number_ = 0;
};

// Rebuilds the index from its two bytes. A receive PDO takes only output objects and a transmit
// PDO only input objects; any other index gives nullopt, and that entry is not applied.
std::optional<IoObject> ioObject(std::uint8_t indexHi, std::uint8_t indexLo, PdoDirection side) {
  const auto index = static_cast<std::uint16_t>(indexHi << 8 | indexLo);
  if (side == PdoDirection::Rx) {
    if (index == canopen::kDigitalOutputs8) return IoObject::DigitalOutput;
    if (index == canopen::kAnalogueOutputs16) return IoObject::AnalogOutput;
  } else {
    if (index == canopen::kDigitalInputs8) return IoObject::DigitalInput;
    if (index == canopen::kAnalogueInputs16) return IoObject::AnalogInput;
  }
  return std::nullopt;
}

struct MappingLine {
  std::array<std::uint8_t, 4> bytes;  // bit length, sub-index, index low, index high
};

// The fields of a receive or transmit PDO line.
struct PdoLine {
  std::uint16_t cobId = 0;
  std::uint8_t txType = 0;
  std::uint16_t eventTimer = 0;
  int entries = 0;
  std::uint8_t dataLength = 0;
  int messages = 0;
};

class Reader {
 public:
  Reader(QIODevice &file, NetworkTable &table, SettingsTarget &target)
      : lines_(file), table_(table), target_(target) {}

  SettingsLoadResult run() {
    SettingsLoadResult result;
    try {
      result.outcome = mainLoop();
    } catch (const LoadStop &stop) {
      result.outcome = stop.outcome;
      result.badText = stop.text;
    }
    // The line number is read after either path, so a stop reports the line it happened on,
    // counted even when that line was refused.
    result.line = lines_.number();
    return result;
  }

 private:
  Outcome mainLoop() {
    // The budget counts only the lines taken here; lines that a section reads through takeCounted
    // do not use it up.
    for (int taken = 0; taken < kMainLoopLines; ++taken) {
      const std::optional<QString> line = take();
      if (!line) return Outcome::Complete;
      if (line->isEmpty()) continue;
      // The column of '[' identifies the record: a board at column 1, a node at column 2, and a
      // receive or transmit PDO at column 3. An unknown name at any of these columns is a format
      // error.
      if (line->at(0) == QLatin1Char('[')) {
        if (startsAt(*line, 2, QLatin1StringView("END"))) return Outcome::Complete;
        if (!startsAt(*line, 2, QLatin1StringView("Board:"))) return Outcome::FormatError;
        boardLine(*line);
      } else if (line->size() > 1 && line->at(1) == QLatin1Char('[')) {
        if (!startsAt(*line, 3, QLatin1StringView("Node:"))) return Outcome::FormatError;
        nodeLine(*line);
      } else if (line->size() > 2 && line->at(2) == QLatin1Char('[')) {
        if (startsAt(*line, 4, QLatin1StringView("RxPDO:"))) {
          pdoSection(*line, PdoDirection::Rx);
        } else if (startsAt(*line, 4, QLatin1StringView("TxPDO:"))) {
          pdoSection(*line, PdoDirection::Tx);
        } else {
          return Outcome::FormatError;
        }
      }
      // Anything else (the title, stray lines) is skipped.
    }
    return Outcome::BudgetUsed;
  }

  std::optional<QString> take() {
    // Cancellation is checked before each read, so whatever was already applied stays applied.
    // Progress is reported on every 256th line.
    if (target_.cancelRequested()) throw LoadStop{Outcome::Cancelled, QString()};
    std::optional<QString> line = lines_.next();
    if (!line) return line;
    target_.lineTaken(lines_.number());
    if (lines_.number() % 256 == 0) target_.progress(lines_.number());
    return line;
  }
  // A line a section counts on; the end of the file ends the load normally.
  QString takeCounted() {
    std::optional<QString> line = take();
    // A file cut short inside a section is not an error; the load simply ends as complete.
    if (!line) throw LoadStop{Outcome::Complete, QString()};
    return *line;
  }

  void boardLine(const QString &line) {
    // Both fields are converted before the board number is checked, so a malformed rate ends the
    // load even for a board that is then passed over.
    const long long b = decimalAt(line, 9, 10);
    const long long rate = decimalAt(line, 22, 22);
    board_ = NetworkTable::validBoard(static_cast<int>(b)) ? std::optional<int>(static_cast<int>(b))
                                                           : std::nullopt;
    // Reset so that node and PDO lines after this board line never apply to a node of the previous
    // board.
    node_.reset();
    if (!board_) {
      target_.boardOutOfRange(static_cast<int>(b));
      return;
    }
    const BoardRecord &record = table_.board(*board_);
    if (!record.Detected) target_.boardAbsent(*board_);
    // An undetected board keeps board_ set but is never activated, so its node lines fail the
    // Active check in nodeLine.
    if (record.Detected && !record.Active) target_.activateBoard(*board_, static_cast<int>(rate));
  }

  void nodeLine(const QString &line) {
    const long long n = decimalAt(line, 9, 11);
    const long long sdoLines = countAt(line, 22, 25);
    node_.reset();
    if (board_ && table_.board(*board_).Active && NetworkTable::validNodeId(static_cast<int>(n))) {
      node_ = static_cast<int>(n);
      if (!table_.node(*board_, *node_).Present) target_.addNode(*board_, *node_);
    }
    // SDO lines are always consumed so the reader stays in step with the file. Each one is
    // applied, minus its first three characters, only while the node is still usable.
    for (long long i = 0; i < sdoLines; ++i) {
      const QString sdo = takeCounted();
      if (nodeUsable()) target_.addSdoLine(*board_, *node_, sdo.mid(3));
    }
  }

  bool nodeUsable() const {
    return board_ && node_ && table_.board(*board_).Active && table_.node(*board_, *node_).Present;
  }

  PdoLine pdoLine(const QString &line, PdoDirection side) {
    PdoLine pdo;
    // The COB-ID is converted as a plain number, decimal unless prefixed. Columns differ between
    // receive and transmit lines, and the casts keep only the low bits of each converted value.
    pdo.cobId = static_cast<std::uint16_t>(number(columns(line, 5, 9)));
    if (side == PdoDirection::Rx) {
      pdo.messages = static_cast<int>(countAt(line, 46, 49));
      pdo.txType = static_cast<std::uint8_t>(hexAt(line, 19, 20));
      pdo.entries = static_cast<int>(countAt(line, 29, 29));
      pdo.dataLength = static_cast<std::uint8_t>(decimalAt(line, 36, 36));
    } else {
      pdo.txType = static_cast<std::uint8_t>(hexAt(line, 19, 20));
      pdo.eventTimer = static_cast<std::uint16_t>(hexAt(line, 34, 37));
      pdo.entries = static_cast<int>(countAt(line, 46, 46));
      pdo.dataLength = static_cast<std::uint8_t>(decimalAt(line, 53, 53));
    }
    // A single digit; the record holds at most 8 data bytes.
    pdo.dataLength = std::min<std::uint8_t>(pdo.dataLength, kPdoDataBytes);
    return pdo;
  }

  MappingLine mappingLine() {
    const QString line = takeCounted();
    MappingLine m{};
    // Reads four two-digit hexadecimal fields at columns 6, 9, 12 and 15, stored in the order of
    // MappingLine::bytes.
    const int at[4] = {6, 9, 12, 15};
    for (int i = 0; i < 4; ++i)
      m.bytes[i] = static_cast<std::uint8_t>(hexAt(line, at[i], at[i] + 1));
    return m;
  }

  void skipLines(long long count) {
    for (long long i = 0; i < count; ++i)
      takeCounted();
  }

  void pdoSection(const QString &header, PdoDirection side) {
    const long long count = countAt(header, 11, 12);
    const bool usable = nodeUsable();
    std::vector<std::uint16_t> named;
    // A counted line without '[' at column 4 still uses up one of the count but brings no further
    // lines with it.
    for (long long i = 0; i < count; ++i) {
      const QString line = takeCounted();
      if (line.size() < 4 || line[3] != QLatin1Char('[')) continue;
      const PdoLine pdo = pdoLine(line, side);
      named.push_back(pdo.cobId);
      if (usable) {
        applyPdo(pdo, side);
      } else {
        // The PDO's mapping and message lines are read past so that the next PDO line is found.
        skipLines(pdo.entries);
        if (side == PdoDirection::Rx) skipLines(pdo.messages);
      }
    }
    // Removal requires the node to be usable both when the section began and at its end.
    if (usable && nodeUsable()) removeUnnamed(side, count, named);
  }

  static bool sameEntry(const PdoSlot &pdo, int k, const MappingLine &m) {
    return pdo.EntryBits[k] == m.bytes[0] && pdo.EntrySubIndex[k] == m.bytes[1] &&
           pdo.EntryIndexLo[k] == m.bytes[2] && pdo.EntryIndexHi[k] == m.bytes[3];
  }

  PdoSlot &record(PdoDirection side, int slot) {
    return table_.node(*board_, *node_).pdos(side)[slot];
  }

  void applyPdo(const PdoLine &pdo, PdoDirection side) {
    const int b = *board_, n = *node_;
    NodeRecord &node = table_.node(b, n);
    // Every used slot is searched: after removals the used slots need not be
    // the first ones.
    int slot = pdo.cobId == 0 ? kNoPdoSlot : NetworkTable::pdoSlotByCobId(node, side, pdo.cobId);
    // A COB-ID of 0 never matches a slot, so such a PDO always goes to installPdo. The reported
    // slot is used only if it is in range, the node is still usable and the slot is in use;
    // otherwise the PDO's lines are read past.
    if (slot == kNoPdoSlot) {
      const std::optional<int> placed = target_.installPdo(b, n, side, pdo.cobId);
      if (!placed || *placed < 0 || *placed >= kPdoSlotCount || !nodeUsable() ||
          !record(side, *placed).used()) {
        skipLines(pdo.entries);
        if (side == PdoDirection::Rx) skipLines(pdo.messages);
        return;
      }
      slot = *placed;
      // For a new PDO, the parameters are applied only when the file lists mapping entries.
      if (pdo.entries != 0) {
        for (int k = 0; k < pdo.entries; ++k) {
          const MappingLine m = mappingLine();
          appendIfIo(side, slot, m);
        }
        applyParameters(pdo, side, slot);
      }
    } else {
      const int held = record(side, slot).EntryCount;
      if (pdo.entries != 0) {
        for (int k = 0; k < pdo.entries; ++k) {
          const MappingLine m = mappingLine();
          if (k < held) {
            changeIfDifferent(side, slot, k, m);
          } else {
            appendIfIo(side, slot, m);
          }
        }
        // Surplus entries are removed from the last one down, so each removal is at the end and
        // leaves the indices below it unchanged. For example, with 3 entries held and 1 in the
        // file, entry 0 is compared and then entries 2 and 1 are removed.
        for (int k = held - 1; k >= pdo.entries; --k)
          target_.removeMapping(b, n, side, slot, k);
        applyParameters(pdo, side, slot);
      } else {
        // A PDO line with no entries clears the mapping and leaves the parameters as they were.
        for (int k = held - 1; k >= 0; --k)
          target_.removeMapping(b, n, side, slot, k);
      }
    }
    if (side == PdoDirection::Rx) {
      // Message lines are always consumed. Each one is added, minus its first six characters, only
      // while the node is usable and the slot is still in use.
      for (int i = 0; i < pdo.messages; ++i) {
        const QString message = takeCounted();
        if (nodeUsable() && record(side, slot).used())
          target_.addPdoMessage(b, n, slot, message.mid(6));
      }
    }
  }

  void changeIfDifferent(PdoDirection side, int slot, int k, const MappingLine &m) {
    // Entries beyond kMappingEntryCount, identical entries and non-I/O objects leave the slot
    // unchanged.
    if (k >= kMappingEntryCount || !nodeUsable()) return;
    if (sameEntry(record(side, slot), k, m)) return;
    if (const auto object = ioObject(m.bytes[3], m.bytes[2], side))
      target_.changeMapping(*board_, *node_, side, slot, k, *object, m.bytes[1]);
  }

  void appendIfIo(PdoDirection side, int slot, const MappingLine &m) {
    if (!nodeUsable()) return;
    if (const auto object = ioObject(m.bytes[3], m.bytes[2], side))
      target_.appendMapping(*board_, *node_, side, slot, *object, m.bytes[1]);
  }

  void applyParameters(const PdoLine &pdo, PdoDirection side, int slot) {
    if (!nodeUsable()) return;
    PdoSlot &rec = record(side, slot);
    if (!rec.used()) return;
    // Data length and a receive PDO's transmission type are only stored in the table. Transmit
    // parameters go to the node and are stored according to how the library call turned out.
    rec.DataLength = pdo.dataLength;
    if (side == PdoDirection::Rx) {
      rec.TxType = pdo.txType;
    } else {
      const int b = *board_, n = *node_;
      const std::uint16_t cobId = rec.CobId;
      // A value is sent only when it differs. After each target call the record is fetched afresh
      // through record() rather than used through rec.
      if (rec.TxType != pdo.txType) {
        const int r = target_.callPdoTxType(b, n, cobId, pdo.txType);
        if (r != 0) target_.showError(QStringLiteral("Set transmission type failure"), r);
        record(side, slot).TxType = r != 0 ? canopen::pdo::kEventProfile : pdo.txType;
      }
      if (record(side, slot).EventTimer != pdo.eventTimer) {
        const int r = target_.callSetEventTimer(b, n, cobId, pdo.eventTimer);
        if (r != 0) target_.showError(QStringLiteral("Set Event Timer failure"), r);
        PdoSlot &after = record(side, slot);
        if (r != 0) {
          after.EventTimer = 0;
        } else {
          after.EventTimer = pdo.eventTimer;
          // When a nonzero event timer is set successfully, the record's transmission type also
          // becomes kEventProfile. A failed call leaves the timer at 0.
          if (pdo.eventTimer != 0) after.TxType = canopen::pdo::kEventProfile;
        }
      }
    }
    // Reported whenever the record was reached, whether or not any value differed.
    target_.recordChanged(*board_, *node_);
  }

  // When the node holds another number of PDOs than the section named,
  // those the section did not name go.
  void removeUnnamed(PdoDirection side, long long sectionCount,
                     const std::vector<std::uint16_t> &named) {
    NodeRecord &node = table_.node(*board_, *node_);
    // PDOs are removed only when the counts differ; with equal counts nothing is removed, even if
    // the COB-IDs differ. Otherwise every used slot whose COB-ID the section did not name is
    // removed, so with three PDOs on the node and two named, only the two named remain.
    if (node.pdoCount(side) == sectionCount) return;
    for (int slot = 0; slot < kPdoSlotCount; ++slot) {
      // Checked before each slot while the removals go through the target.
      if (!nodeUsable()) return;
      const PdoSlot &pdo = table_.node(*board_, *node_).pdos(side)[slot];
      if (!pdo.used()) continue;
      if (std::find(named.begin(), named.end(), pdo.CobId) == named.end())
        target_.removePdo(*board_, *node_, side, slot);
    }
  }

  LineSource lines_;
  NetworkTable &table_;
  SettingsTarget &target_;
  std::optional<int> board_;  // switch number of the last board line
  std::optional<int> node_;   // node id of the last node line
};

}  // namespace

SettingsLoadResult readSettings(QIODevice &file, NetworkTable &table, SettingsTarget &target) {
  // A fresh Reader is made for each call, so the board and node selection never carries over
  // between loads.
  return Reader(file, table, target).run();
}

QString notANumberText(const QString &text) {
  return QStringLiteral("'%1' is not a valid integer value").arg(text);
}

QString badCountText(const QString &text) {
  // Only the count text is trimmed, because its field may carry leading blanks that toInteger
  // accepts.
  return QStringLiteral("'%1' is not a valid count: a count is 0 or more").arg(text.trimmed());
}

}  // namespace hvx
