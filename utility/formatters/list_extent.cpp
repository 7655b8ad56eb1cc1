/*
 * Keeps a list's horizontal extent in pixels at 6.5 per character, rescanning the whole list
 * through widestLineChars only when the replaced or removed line was at least as wide as the
 * current extent.
 */
#include "formatters/list_extent.h"

#include "model/text_list.h"

namespace hvx {

namespace {

// 6.5 x chars >= extent, compared in integers so no rounding creeps in.
bool reaches(int chars, int extent) {
  // 10 characters against an extent of 65: 130 >= 130, so the line reaches it.
  return 13LL * chars >= 2LL * extent;
}

int widest(const TextList &list) {
  return lineWidth(list.widestLineChars());
}

}  // namespace

int lineWidth(int chars) {
  // 7 characters give 91 / 2 = 45 pixels.
  return static_cast<int>(13LL * chars / 2);
}

int extentAfterAdd(int extent, const QString &added) {
  const int width = lineWidth(static_cast<int>(added.size()));
  return extent < width ? width : extent;
}

int extentAfterChange(int extent, const QString &oldLine, const QString &newLine,
                      const TextList &list) {
  if (reaches(static_cast<int>(newLine.size()), extent))
    return lineWidth(static_cast<int>(newLine.size()));
  // The old line may have set the extent, so every remaining line is measured again.
  if (reaches(static_cast<int>(oldLine.size()), extent)) return widest(list);
  return extent;
}

int extentAfterDelete(int extent, const QString &deleted, const TextList &list) {
  if (reaches(static_cast<int>(deleted.size()), extent)) return widest(list);
  return extent;
}

}  // namespace hvx
