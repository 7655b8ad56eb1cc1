/*
 * Turns the eight data bytes of an emergency message into readable text. decodeEmcy splits the
 * bytes into the code (low byte first), the error register and five manufacturer bytes. It then
 * fills the class through emcyClassOf and emcyClassName, the code name through emcyCodeName's two
 * lookup tables, and the register bit names. summary and detail build display text from those
 * stored fields. parseEmcyLineData recovers the eight bytes from a stored list line so they can be
 * fed to decodeEmcy. Every function reads only constant tables.
 */
#include "formatters/emcy_meaning.h"

#include <QStringView>

namespace hvx {

namespace {

// In kExactCodes `code` is a full 16-bit code; in kSubClasses it is only the high byte.
struct CodeName {
  std::uint16_t code;
  const char *name;
};

// Codes with a name of their own.
constexpr CodeName kExactCodes[] = {
    {0x8110, "CAN overrun (objects lost)"},
    {0x8120, "CAN in error passive mode"},
    {0x8130, "life guard or heartbeat error"},
    {0x8140, "recovered from bus-off"},
    {0x8150, "CAN-ID collision"},
    {0x8210, "PDO not processed due to length error"},
    {0x8220, "PDO length exceeded"},
    {0x8230, "DAM MPDO not processed, destination object not available"},
    {0x8240, "unexpected SYNC data length"},
    {0x8250, "RPDO timeout"},
};

// Sub-classes by the code's high byte (the low byte free).
constexpr CodeName kSubClasses[] = {
    {0x21, "current, device input side"},
    {0x22, "current inside the device"},
    {0x23, "current, device output side"},
    {0x31, "mains voltage"},
    {0x32, "voltage inside the device"},
    {0x33, "output voltage"},
    {0x41, "ambient temperature"},
    {0x42, "device temperature"},
    {0x61, "internal software"},
    {0x62, "user software"},
    {0x63, "data set"},
    {0x81, "communication"},
    {0x82, "protocol error"},
};

// Indexed by bit number, bit 0 first, as errorRegisterBitNames walks them.
constexpr const char *kRegisterBits[8] = {
    "generic",       "current",
    "voltage",       "temperature",
    "communication", "device profile specific",
    "reserved",      "manufacturer specific",
};

QString hexByte(std::uint8_t value) {
  // Two upper-case hex digits, zero padded: 0x0B gives "0B".
  return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

// Returns -1 for anything that is not a hex digit, which parseEmcyLineData treats as a refusal.
int hexDigit(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= u'A' && u <= u'F') return u - u'A' + 10;
  if (u >= u'a' && u <= u'f') return u - u'a' + 10;
  return -1;
}

}  // namespace

EmcyClass emcyClassOf(std::uint16_t code) {
  // The top nibble of the high byte picks the class. For 0x8130 the high byte is 0x81 and the
  // nibble is 8, giving Monitoring. Nibbles 0, 1 and F also need the whole high byte to match:
  // 0x1000 is Generic, but 0x1500 is Unknown.
  const int high = code >> 8;
  switch (high >> 4) {
    case 0x0:
      return high == 0x00 ? EmcyClass::NoError : EmcyClass::Unknown;
    case 0x1:
      return high == 0x10 ? EmcyClass::Generic : EmcyClass::Unknown;
    case 0x2:
      return EmcyClass::Current;
    case 0x3:
      return EmcyClass::Voltage;
    case 0x4:
      return EmcyClass::Temperature;
    case 0x5:
      return EmcyClass::Hardware;
    case 0x6:
      return EmcyClass::Software;
    case 0x7:
      return EmcyClass::Modules;
    case 0x8:
      return EmcyClass::Monitoring;
    case 0x9:
      return EmcyClass::External;
    case 0xF:
      if (high == 0xF0) return EmcyClass::Additional;
      if (high == 0xFF) return EmcyClass::DeviceSpecific;
      return EmcyClass::Unknown;
    default:
      return EmcyClass::Unknown;
  }
}

// Unknown, and any value outside the enumerators, falls through to "reserved code".
QString emcyClassName(EmcyClass kind) {
  switch (kind) {
    case EmcyClass::NoError:
      return QStringLiteral("error reset or no error");
    case EmcyClass::Generic:
      return QStringLiteral("generic error");
    case EmcyClass::Current:
      return QStringLiteral("current");
    case EmcyClass::Voltage:
      return QStringLiteral("voltage");
    case EmcyClass::Temperature:
      return QStringLiteral("temperature");
    case EmcyClass::Hardware:
      return QStringLiteral("device hardware");
    case EmcyClass::Software:
      return QStringLiteral("device software");
    case EmcyClass::Modules:
      return QStringLiteral("additional modules");
    case EmcyClass::Monitoring:
      return QStringLiteral("monitoring / communication");
    case EmcyClass::External:
      return QStringLiteral("external error");
    case EmcyClass::Additional:
      return QStringLiteral("additional functions");
    case EmcyClass::DeviceSpecific:
      return QStringLiteral("device specific");
    case EmcyClass::Unknown:
      break;
  }
  return QStringLiteral("reserved code");
}

QString emcyCodeName(std::uint16_t code) {
  // Exact codes are tried first, so 0x8130 gets its own name rather than the 0x81 sub-class name.
  // 0x8100 falls to "communication", and 0x5000 matches neither table and yields an empty string.
  for (const CodeName &entry : kExactCodes) {
    if (entry.code == code) return QString::fromLatin1(entry.name);
  }
  for (const CodeName &entry : kSubClasses) {
    if (entry.code == (code >> 8)) return QString::fromLatin1(entry.name);
  }
  return {};
}

QStringList errorRegisterBitNames(std::uint8_t errorRegister) {
  QStringList names;
  for (int bit = 0; bit < 8; ++bit) {
    // Register 0x11 sets bits 0 and 4, giving "generic", "communication".
    if (errorRegister & (1u << bit)) names << QString::fromLatin1(kRegisterBits[bit]);
  }
  return names;
}

EmcyMeaning decodeEmcy(const std::array<std::uint8_t, 8> &data) {
  EmcyMeaning meaning;
  // The low byte comes first: data bytes 10 82 give code 0x8210.
  meaning.code = static_cast<std::uint16_t>(data[0] | (data[1] << 8));
  meaning.errorRegister = data[2];
  for (std::size_t k = 0; k < meaning.manufacturer.size(); ++k)
    meaning.manufacturer[k] = data[3 + k];
  meaning.kind = emcyClassOf(meaning.code);
  meaning.className = emcyClassName(meaning.kind);
  meaning.codeName = emcyCodeName(meaning.code);
  meaning.registerBits = errorRegisterBitNames(meaning.errorRegister);
  return meaning;
}

QString EmcyMeaning::summary() const {
  // The code name is preferred over the class. The empty check guards text[0] on a default
  // EmcyMeaning, whose className is empty.
  QString text = codeName.isEmpty() ? className : codeName;
  if (!text.isEmpty()) text[0] = text[0].toUpper();
  return text;
}

QString EmcyMeaning::detail() const {
  QString text = QStringLiteral("Error ") +
                 QStringLiteral("%1").arg(code, 4, 16, QLatin1Char('0')).toUpper() +
                 QStringLiteral(": ") + summary();
  text += QStringLiteral("\nClass: ") + className;
  text += QStringLiteral("\nRegister ") + hexByte(errorRegister) + QStringLiteral(": ");
  text += registerBits.isEmpty() ? QStringLiteral("no bit set")
                                 : registerBits.join(QStringLiteral(", "));
  text += QStringLiteral("\nManufacturer bytes:");
  for (std::uint8_t byte : manufacturer)
    text += QLatin1Char(' ') + hexByte(byte);
  return text;
}

std::optional<std::array<std::uint8_t, 8>> parseEmcyLineData(const QString &line) {
  // The bytes sit between the first two " -- " separators, "XX " eight times.
  const QString separator = QStringLiteral(" -- ");
  // In "081 -- 10 82 ... 00 -- date time", the bytes start after the first " -- ".
  const qsizetype start = line.indexOf(separator);
  if (start < 0) return std::nullopt;
  const qsizetype first = start + separator.size();
  const qsizetype end = line.indexOf(separator, first);
  if (end < 0) return std::nullopt;
  const QStringView bytes = QStringView(line).mid(first, end - first);
  // Eight two-digit bytes with one space between each make 8 * 3 - 1 = 23 characters; any other
  // width is refused.
  if (bytes.size() != 8 * 3 - 1) return std::nullopt;
  std::array<std::uint8_t, 8> data = {};
  for (int k = 0; k < 8; ++k) {
    const int high = hexDigit(bytes[k * 3]);
    const int low = hexDigit(bytes[k * 3 + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // A space must follow every byte but the last.
    if (k < 7 && bytes[k * 3 + 2] != QLatin1Char(' ')) return std::nullopt;
    // The digits '8' and '2' give 8 * 16 + 2 = 0x82.
    data[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(high * 16 + low);
  }
  return data;
}

}  // namespace hvx
