// The SDO page's texts and rules without widgets: the hexadecimal input
// filter, normalising the Index/SubIndex/Len fields, scanning the data bytes,
// the request and response lines, copying a request line back into fields,
// and the horizontal extent of the request and response lists.
//
// Request lines (a node's SdoList; the settings file stores them verbatim):
//   write: "W 1017  00  02 - E8 03 :heartbeat"
//   read:  "R  1008  00  00 - XX :name"
// Response line: "%07d  " number, Index, SubIndex, the length as at least two
// hex digits, " - ", the bytes: "0000003  1000  00  08 - 43 00 10 00 91 01 0F 00".
//
// Thread contract: pure functions except those taking a TextList, which are
// user-interface thread only like the list itself.
#ifndef HVX_UTILITY_FORMATTERS_SDO_LINES_H
#define HVX_UTILITY_FORMATTERS_SDO_LINES_H

#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace hvx {

class TextList;

namespace sdo {

// Most data bytes one request carries; a Data field with more is refused.
constexpr int kMaxRequestBytes = 256;

// Text of the warning shown when the Data field holds more than
// kMaxRequestBytes bytes.
QString tooManyBytesText();

// ---- Hexadecimal filter -----------------------------------------------------

enum class HexInput { Digits, DigitsAndSpace };

// True when every character is 0-9, A-F, a-f (or a space for DigitsAndSpace).
bool isAcceptedText(QStringView text, HexInput kind);

// What a filtered field holds after its text changed to `text`: the text
// itself when every character is accepted, otherwise the last accepted text
// whole (empty if that is refused too). The result is the field's new last
// accepted text.
QString filteredText(const QString &text, const QString &lastAccepted, HexInput kind);

// ---- The request fields -------------------------------------------------------

// Texts of the five fields, in the page's order.
struct Fields {
  QString index;
  QString subIndex;
  QString len;
  QString data;
  QString description;
};

// An empty text counts as "0"; the hexadecimal value written with upper-case
// digits and leading zeros to `digits` digits ("1" -> "0001", "a" -> "0A").
// A value wider than the field keeps its low digits. No value for text that
// is not hexadecimal.
std::optional<QString> normaliseHex(const QString &text, int digits);

// Leading and trailing spaces removed (the Data field's first step).
QString trimSpaces(const QString &text);

// The data bytes of a Data text: a pair of adjacent hex digits is one byte, a
// single digit is one byte, anything else is skipped.
// "1 23 4567 8" -> 01 23 45 67 08; "123" -> 12 03.
std::vector<std::uint8_t> scanDataBytes(QStringView text);

// Bytes as two upper-case hex digits each, single spaces between: "E8 03".
QString formatDataBytes(const std::uint8_t *bytes, std::size_t count);

// A request ready for the list or the library: the fields normalised (Index 4
// digits, SubIndex and Len 2, Data trimmed) and the scanned bytes.
struct Request {
  Fields fields;
  std::uint16_t index = 0;
  std::uint8_t subIndex = 0;
  std::uint8_t len = 0;  // the Len field: 0 is a read, anything else a write
  std::vector<std::uint8_t> bytes;
};

enum class RequestProblem { None, NotANumber, TooManyBytes };

struct Composed {
  Request request;
  RequestProblem problem = RequestProblem::None;
  QString badText;  // the field text that is not a number (NotANumber)
};

// Normalises the fields and scans the data bytes (the first steps of Add,
// Change and Send). TooManyBytes when the data holds more than
// kMaxRequestBytes bytes; the fields are normalised all the same.
Composed composeRequest(const Fields &fields);

// The Data text of a listed request: exactly `len` bytes from `bytes`, those
// not entered shown as 00, further ones dropped; empty for len 0.
QString dataForLength(const std::vector<std::uint8_t> &bytes, int len);

// The Data text after a write was sent: the bytes sent, at least the first
// byte of the zeroed buffer ("00" when nothing was sent).
QString dataAsSent(const std::vector<std::uint8_t> &bytes);

// ---- Lines --------------------------------------------------------------------

// The request line of normalised fields: the read form when Len is 0,
// otherwise the write form with the Data text as it stands.
QString formatRequestLine(const Fields &fields);

// The fields a request line holds, found from its first "-" and first ":":
// Index, SubIndex and Len before the "-", the data between, the description
// after the ":" (so the description may hold any character). A read's "XX"
// gives an empty Data text. Short or odd lines give short or empty texts.
Fields parseRequestLine(QStringView line);

// The numbered response line. The first byte is always shown, then every
// byte up to `length`, but never more than `capacity` bytes of `data`.
QString formatResponseLine(std::uint32_t number, const QString &index, const QString &subIndex,
                           std::uint16_t length, const std::uint8_t *data, std::size_t capacity);

// ---- Horizontal extent --------------------------------------------------------

// A list line is estimated at 6.5 pixels per character, truncated.
int lineWidth(int chars);

// The horizontal extent of a request or response list: the width of its
// widest line (0 when empty). Adding a line widens it, changing or deleting
// the widest line shrinks it to the next widest, changing or deleting a
// narrower line leaves it; the list tracks its widest line itself.
int listExtent(const TextList &list);

}  // namespace sdo
}  // namespace hvx

#endif
