/*
 * Maps failure numbers to one-line explanations and looks a number up among them. The table is a
 * constexpr array ordered by code, and a compile-time check keeps that order so the binary search
 * in errorMeaning can find each entry. errorMeanings exposes the same array for callers that need
 * every line. Some codes share a text: 23 and 27 share one, and so do 34 and 162.
 */
#include "dialogs/error_meanings.h"

#include <algorithm>
#include <array>

namespace hvx {
namespace {

// Short enough for one line of a message box. Keep docs/utility.md in step
// (a test compares the two).
constexpr std::array kMeanings{
    // Master library.
    ErrorMeaning{1,
                 "the board driver libTERNOX.so could not be loaded; install it beside "
                 "libHALVEX.so"},
    ErrorMeaning{2, "the board is not on line; bring it on line in the board window"},
    // Board driver: board initialisation.
    ErrorMeaning{23, "the board did not initialise; check the board's configuration"},
    ErrorMeaning{27, "the board did not initialise; check the board's configuration"},
    // Board firmware.
    ErrorMeaning{30,
                 "the board's firmware does not know the command; check the firmware "
                 "version"},
    ErrorMeaning{31,
                 "the command had a wrong length for the firmware; check the firmware "
                 "version"},
    ErrorMeaning{32, "a value is out of range; correct the value"},
    ErrorMeaning{33, "unknown bit rate; choose one of the listed bit rates"},
    ErrorMeaning{34, "the board's master is not started; bring the board on line again"},
    ErrorMeaning{35, "not a node id; use 1 to 127"},
    ErrorMeaning{36, "the node is not added; add it in the node window first"},
    ErrorMeaning{37, "the node did not answer; check the node id and the bit rate"},
    ErrorMeaning{38, "the node's SDO server did not answer in time; check the node"},
    ErrorMeaning{39,
                 "the node refused the change (SDO abort); read the object by SDO to "
                 "see why"},
    ErrorMeaning{40, "the node has no PDO with this COB-ID; refresh the node"},
    ErrorMeaning{41, "the PDO slot is in use; try another slot"},
    ErrorMeaning{42, "the COB-ID is in use; choose a free COB-ID"},
    ErrorMeaning{43, "the node has no free PDO left; remove a PDO first"},
    ErrorMeaning{44, "no such mapping entry; use 1 to the entry count + 1"},
    ErrorMeaning{45, "the PDO's mapping is too large to show; the PDO still works"},
    ErrorMeaning{46, "eight cyclic SYNCs run already; stop one (period 0) first"},
    ErrorMeaning{47,
                 "no answer to the remote request; check the COB-ID and that the PDO "
                 "answers remote requests"},
    ErrorMeaning{48,
                 "the CAN port refused the frame; check the CAN status and the "
                 "interface"},
    ErrorMeaning{49, "the value is too long for one reply; read it in parts"},
    ErrorMeaning{50, "too many commands wait; wait for each reply"},
    ErrorMeaning{51,
                 "the node sends heartbeats and does not answer guarding; it is watched by "
                 "its heartbeats"},
    // Master library.
    ErrorMeaning{102, "the board's master did not start; check the bit rate and the board"},
    ErrorMeaning{103, "nothing to write; enter at least one data byte"},
    ErrorMeaning{109, "node 0 is not a node; use a node id 1 to 127"},
    ErrorMeaning{121, "no reply in time; check that the board runs and the node answers"},
    ErrorMeaning{127, "the I/O access failed; check that the node has this channel"},
    ErrorMeaning{147, "no PDO message is waiting"},
    ErrorMeaning{148, "no EMCY message is waiting"},
    ErrorMeaning{150, "the board refused the command; check the CAN status and retry"},
    ErrorMeaning{160, "the board did not initialise; close it and try again"},
    ErrorMeaning{162, "the board's master is not started; bring the board on line again"},
    ErrorMeaning{163, "the board refused to stop its master; try again"},
    ErrorMeaning{165, "the node refused the COB-ID; check that the node allows it"},
    ErrorMeaning{167, "the node refused the event timer; check that the PDO has one"},
    ErrorMeaning{170, "no such board number; use a switch number 0 to 15"},
    ErrorMeaning{171, "this library build lacks the function; use a complete build"},
    ErrorMeaning{172, "the board's reply was malformed; restart the board and retry"},
    ErrorMeaning{173, "the request is too long; a PDO carries at most 8 bytes"},
    // Board driver.
    ErrorMeaning{200, "the board does not support this"},
    ErrorMeaning{201, "no such board; use a detected board"},
    ErrorMeaning{202, "the board is not open; bring it on line first"},
    ErrorMeaning{203, "the board driver refused an argument of the call"},
    ErrorMeaning{204, "no reply from the board yet; try again"},
    ErrorMeaning{205, "the command is empty or too long for the board"},
    ErrorMeaning{206, "the board is not initialised; bring it on line again"},
};

// std::is_sorted can be evaluated at compile time, so an entry added out of order stops the build.
// Without this check, lower_bound could silently miss that entry or its neighbours. Equal adjacent
// codes still pass, and lower_bound would then return the first of them.
static_assert(std::is_sorted(kMeanings.begin(), kMeanings.end(),
                             [](const ErrorMeaning &a, const ErrorMeaning &b) {
                               // Strict less-than, matching the comparator errorMeaning gives
                               // lower_bound.
                               return a.code < b.code;
                             }),
              "kept in ascending order for the lookup");

}  // namespace

// A span over the static array: it stays valid for the program's whole run and copies nothing.
std::span<const ErrorMeaning> errorMeanings() {
  return kMeanings;
}

// A binary search by code, with a fixed text for numbers the table lacks.
QString errorMeaning(int code) {
  // The comparator takes an entry and a plain int, so the search compares codes directly. The
  // result is the first entry whose code is not below the wanted one. Example: 52 lands on the
  // entry for 102.
  const auto *found =
      std::lower_bound(kMeanings.begin(), kMeanings.end(), code,
                       [](const ErrorMeaning &m, int wanted) { return m.code < wanted; });
  // Both tests are needed. The end check catches codes above 206. The code comparison catches gaps
  // such as 3 or 52, where lower_bound stops on a larger code.
  const QString text = found != kMeanings.end() && found->code == code
                           ? QString::fromUtf8(found->text)
                           : QStringLiteral(
                                 "not a number the library, the board's firmware or "
                                 "its driver is known to give");
  // Every line starts with the number, known or not: 999 gives "999: not a number the library,
  // ...".
  return QString::number(code) + QStringLiteral(": ") + text;
}

}  // namespace hvx
