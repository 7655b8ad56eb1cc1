// What a failure number means, in one line for the failure box's detail text:
// the master library's result codes, the board firmware's status bytes and
// the board driver's results share one number space (the library passes the
// other two through unchanged). docs/utility.md lists the same lines.
#ifndef HVX_UTILITY_DIALOGS_ERROR_MEANINGS_H
#define HVX_UTILITY_DIALOGS_ERROR_MEANINGS_H

#include <QString>
#include <span>

namespace hvx {

struct ErrorMeaning {
  int code;
  const char *text;  // "what happened; what to do"
};

// Every known number, ascending.
std::span<const ErrorMeaning> errorMeanings();

// "37: the node did not answer; check the node id and the bit rate"; a
// number the table does not know still gets a line that says so.
QString errorMeaning(int code);

}  // namespace hvx

#endif
