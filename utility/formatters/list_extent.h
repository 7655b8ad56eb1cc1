// Horizontal extent of a receive PDO's Msg List: how far the list scrolls
// sideways. A line is 6.5 pixels per character wide (truncated to whole
// pixels). Add, Change and Delete keep the extent at the widest line, but
// only recompute it over all lines when the line that set it may have gone;
// clearing the list leaves it as it is.
//
// Thread contract: pure functions.
#ifndef HVX_UTILITY_FORMATTERS_LIST_EXTENT_H
#define HVX_UTILITY_FORMATTERS_LIST_EXTENT_H

#include <QString>

namespace hvx {

class TextList;

// Width of a line of `chars` characters: 6.5 px each, truncated.
int lineWidth(int chars);

// Extent after `added` was appended.
int extentAfterAdd(int extent, const QString &added);

// Extent after `oldLine` was replaced by `newLine`; `list` holds the lines
// after the change.
int extentAfterChange(int extent, const QString &oldLine, const QString &newLine,
                      const TextList &list);

// Extent after `deleted` was removed; `list` holds the remaining lines.
int extentAfterDelete(int extent, const QString &deleted, const TextList &list);

}  // namespace hvx

#endif
