// Growth for windows drawn at fixed pixel positions. Every control keeps
// its drawn place and size as its design rectangle; when the area grows
// beyond its drawn size, positions scale with it, lists, tables, page
// controls, group boxes and stretched pictures grow with it, and buttons,
// inputs and captions keep their size. The arrangement therefore stays as
// drawn (nothing can overlap that did not overlap at the drawn size), and at
// the drawn size every control sits exactly where it was drawn.
//
// The area never shrinks below its drawn size (it sets that as its minimum).
#ifndef HVX_UTILITY_COMMON_DESIGN_LAYOUT_H
#define HVX_UTILITY_COMMON_DESIGN_LAYOUT_H

#include <QRect>
#include <QSize>

class QWidget;

namespace hvx {

// Makes area a growing area of drawn size `drawn`: records the design
// rectangles of everything inside it as placed now.
void makeGrowingArea(QWidget *area, const QSize &drawn);

// Places widget (already a child of its new parent inside a growing area) at
// the design rectangle `rect` of that parent, scaled like its neighbours.
void placeAt(QWidget *widget, const QRect &rect);

}  // namespace hvx

#endif
