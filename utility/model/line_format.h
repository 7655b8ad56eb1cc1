// Text lines of the message lists: received PDO lines (time stamp, data),
// EMCY lines, and the prepared-message and history lines of receive PDOs.
//
// Data lengths above 8 are treated as 8: a PDO carries at most 8 bytes and
// the data buffers hold exactly that many.
//
// Thread contract: pure functions, callable from any thread.
#ifndef HVX_UTILITY_MODEL_LINE_FORMAT_H
#define HVX_UTILITY_MODEL_LINE_FORMAT_H

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <string>

namespace hvx {

constexpr int kPdoDataBytes = 8;

// Time stamp of a received message: (high * 4294967296 + low) units of
// 0.1 ms as seconds, at least ten integer digits with leading zeros, a point
// and exactly four decimals: 0 and 123456789 give "0000012345.6789".
// Computed in integers, so the decimals are exact.
void appendTimeStamp(std::string &out, std::uint32_t high, std::uint32_t low);
QString formatTimeStamp(std::uint32_t high, std::uint32_t low);

// Data part of a received message: per byte two upper-case hex digits and
// three spaces ("01   02   "); "XX" when the length is 0.
void appendPdoData(std::string &out, std::uint8_t length, const std::uint8_t *data);
QString formatPdoData(std::uint8_t length, const std::uint8_t *data);

// Line of a transmit PDO's MsgList: stamp + "  --  " + data.
void appendTxPdoLine(std::string &out, std::uint32_t high, std::uint32_t low, std::uint8_t length,
                     const std::uint8_t *data);
QString formatTxPdoLine(std::uint32_t high, std::uint32_t low, std::uint8_t length,
                        const std::uint8_t *data);

// Line of a node's TxMsgList: stamp + " -- " + COB-ID (%03X) + " -- " + data.
void appendTxNodeLine(std::string &out, std::uint32_t high, std::uint32_t low, std::uint16_t cobId,
                      std::uint8_t length, const std::uint8_t *data);
QString formatTxNodeLine(std::uint32_t high, std::uint32_t low, std::uint16_t cobId,
                         std::uint8_t length, const std::uint8_t *data);

// EMCY line: "%03X -- %02X %02X %02X %02X %02X %02X %02X %02X --
// %02d/%02d/%04d %02d:%02d:%02d" with the COB-ID, the 8 data bytes, month,
// day, year, hour, minute, second (one space between date and time).
QString formatEmcyLine(std::uint16_t cobId, const std::uint8_t *data, int month, int day, int year,
                       int hour, int minute, int second);

// Local-time text of history lines: "%02d/%02d/%04d  %02d:%02d:%02d" (month,
// day, year, two spaces, hour, minute, second).
QString formatHistoryTime(const QDateTime &time);

// Prepared receive message (a receive PDO's Msg List): COB-ID (%03X), " - ",
// length in decimal, " - ", per byte two upper-case hex digits and two
// spaces, then " :" and the description: "201 - 2 - 0A  FF   :valve".
QString formatRxMessageLine(std::uint16_t cobId, std::uint8_t length, const std::uint8_t *data,
                            const QString &description);

// History line of a sent message: "%04d - %03X -", per byte a space and two
// upper-case hex digits, " - " and the time text:
// "0001 - 201 - 0A FF - 12/14/2026  11:15:07".
QString formatRxHistoryLine(int sequence, std::uint16_t cobId, std::uint8_t length,
                            const std::uint8_t *data, const QString &timeText);

}  // namespace hvx

#endif
