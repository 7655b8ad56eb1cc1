// Where a secondary window opens: beside the main window and fully on the
// screen.
#ifndef HVX_UTILITY_COMMON_WINDOW_PLACEMENT_H
#define HVX_UTILITY_COMMON_WINDOW_PLACEMENT_H

#include <QPoint>
#include <QRect>
#include <QSize>

namespace hvx {

// Top-left corner for a window of size `window` (frame included): right of
// `main` when it fits on `screen`, else left of it, else as close to the
// right of it as the screen allows. Always inside `screen` (a window larger
// than the screen keeps its top-left corner on it). An empty screen (none
// known) leaves the window right of main.
QPoint placeBeside(const QRect &main, const QSize &window, const QRect &screen);

}  // namespace hvx

#endif
