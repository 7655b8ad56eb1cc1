/*
 * Converts between a prepared receive-PDO line and the panel's inputs. Building pads and
 * upper-cases the first length inputs into four-character cells. Decoding finds the two " - "
 * separators and reads the cells after the second one.
 */
#include "model/rx_message.h"

namespace hvx {

namespace {

const QString kSeparator = QStringLiteral(" - ");

}  // namespace

QString paddedByteText(const QString &input) {
  if (input.isEmpty()) return QStringLiteral("00");
  if (input.size() == 1) return QLatin1Char('0') + input;
  return input;
}

std::optional<QString> buildRxMessageLine(std::uint16_t cobId, int length, QStringList &inputs,
                                          const QString &description) {
  // Lengths above 8 are refused as well. The check comes before the loop, so a refused call pads
  // no input.
  if (length <= 0 || length > 8 || inputs.size() < length) return std::nullopt;
  // The COB-ID is printed as at least three upper-case hex digits. Example: 0x201 with length 3
  // gives "201 - 3 - ".
  QString line = QString::asprintf("%03X - %d - ", static_cast<unsigned>(cobId), length);
  for (int i = 0; i < length; ++i) {
    inputs[i] = paddedByteText(inputs[i]);
    // Two characters plus two spaces make the four-character step that decoding uses.
    line += inputs[i].toUpper() + QStringLiteral("  ");
  }
  // The last byte's two spaces plus " :" put three spaces before the colon, as in "AB   :x".
  line += QStringLiteral(" :") + description;
  return line;
}

std::optional<RxMessageFields> decodeRxMessageLine(const QString &line) {
  const qsizetype first = line.indexOf(kSeparator);
  // This refuses a line without a separator and a line whose COB-ID would be empty.
  if (first <= 0) return std::nullopt;
  const qsizetype lengthStart = first + kSeparator.size();
  const qsizetype second = line.indexOf(kSeparator, lengthStart);
  // Exactly one character must lie between the separators.
  if (second != lengthStart + 1) return std::nullopt;  // one digit between them
  const QChar digit = line[lengthStart];
  if (digit < QLatin1Char('0') || digit > QLatin1Char('8')) return std::nullopt;

  RxMessageFields fields;
  fields.cobId = line.left(first);
  fields.length = digit.digitValue();
  const qsizetype dataStart = second + kSeparator.size();
  for (int i = 0; i < fields.length; ++i) {
    // Cells start 4 apart. Example: length 3 reads two characters at offsets 0, 4 and 8 after the
    // second separator, and length 0 reads none.
    const qsizetype at = dataStart + 4 * i;
    if (at + 2 > line.size()) return std::nullopt;
    fields.bytes.append(line.mid(at, 2));
  }
  // The colon is looked for from the data onward; without one the description stays empty.
  const qsizetype colon = line.indexOf(QLatin1Char(':'), dataStart);
  if (colon >= 0) fields.description = line.mid(colon + 1);
  return fields;
}

}  // namespace hvx
