/*
 * Computes a secondary window's top-left corner: right of main, else left of it, then clamped onto
 * the screen.
 */
#include "common/window_placement.h"

#include <algorithm>

namespace hvx {

QPoint placeBeside(const QRect &main, const QSize &window, const QRect &screen) {
  constexpr int kGap = 8;
  QPoint at(main.right() + 1 + kGap, main.top());
  if (screen.isEmpty()) return at;
  // QRect::right() is left + width - 1, hence the + 1. On a 1920-wide screen, a 400-wide window at
  // x 1520 just fits.
  const bool fitsRight = at.x() + window.width() <= screen.right() + 1;
  const int leftX = main.left() - kGap - window.width();
  if (!fitsRight && leftX >= screen.left()) at.setX(leftX);
  // The min runs before the max, so a window wider than the screen ends with its left edge on
  // screen.
  at.setX(std::max(screen.left(), std::min(at.x(), screen.right() + 1 - window.width())));
  at.setY(std::max(screen.top(), std::min(at.y(), screen.bottom() + 1 - window.height())));
  return at;
}

}  // namespace hvx
