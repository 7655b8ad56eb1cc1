// Prepared receive-PDO messages: the line a receive PDO's Msg List holds,
// built from the panel's data-byte inputs and description and decoded back
// into them.
//
//   "201 - 3 - 01  00  AB   :x"
//    COB-ID, " - ", data length, " - ", per byte two characters and two
//    spaces, " :" and the description.
//
// Lines are decoded by their separators (COB-ID up to the first " - ", length
// up to the second), so a COB-ID of more than three digits reads back whole.
// Lines come from users and settings files: decoding checks every position.
//
// Thread contract: pure functions.
#ifndef HVX_UTILITY_MODEL_RX_MESSAGE_H
#define HVX_UTILITY_MODEL_RX_MESSAGE_H

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace hvx {

// A data-byte input as the line holds it: "" becomes "00", one character c
// becomes "0" + c; longer texts stay.
QString paddedByteText(const QString &input);

// Builds the line from the first `length` inputs (upper-cased in the line) and
// the description. The inputs are padded in place (paddedByteText), as the
// panel shows them afterwards. nullopt when length is 0 or there are fewer
// inputs than `length`: nothing is added or changed then.
std::optional<QString> buildRxMessageLine(std::uint16_t cobId, int length, QStringList &inputs,
                                          const QString &description);

struct RxMessageFields {
  QString cobId;        // hexadecimal digits, as in the line
  int length = 0;       // 0..8
  QStringList bytes;    // `length` texts of two characters
  QString description;  // everything after the first ":"
};

// Decodes a line; nullopt when the separators, the length (one digit 0..8)
// or the data bytes are not where the line format puts them.
std::optional<RxMessageFields> decodeRxMessageLine(const QString &line);

}  // namespace hvx

#endif
