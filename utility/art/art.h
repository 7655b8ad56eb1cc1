// The utility's own pictures, drawn in code: toolbar glyphs, the start-look
// background and the About logo.
#ifndef HVX_UTILITY_ART_ART_H
#define HVX_UTILITY_ART_ART_H

#include <QIcon>
#include <QPixmap>
#include <QSize>

namespace hvx {

enum class Glyph {
  Board,
  Node,
  Refresh,
  Dido,
  Aiao,
  SaveMessages,
  Save,
  Load,
  About,
  ArrowRight,
  ArrowLeft,
};

QIcon glyphIcon(Glyph glyph);
QPixmap backgroundPicture(QSize size);
QPixmap logoPicture(QSize size);
QIcon windowIcon();

}  // namespace hvx

#endif
