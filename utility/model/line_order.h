// The order of the lines of a sorted list: letter by letter ignoring the case
// of ASCII letters, like an alphabetically sorted list box; lines equal in
// that sense are ordered by their bytes.
#ifndef HVX_UTILITY_MODEL_LINE_ORDER_H
#define HVX_UTILITY_MODEL_LINE_ORDER_H

#include <string_view>

namespace hvx {

// Compares two lines in that order (<0, 0, >0).
int compareLines(std::string_view a, std::string_view b);

}  // namespace hvx

#endif
