/*
 * Cuts the name at the extension's first exact match, then appends the extension once.
 */
#include "files/file_names.h"

namespace hvx {

QString withExtension(const QString &chosen, const QString &extension) {
  const qsizetype at = chosen.indexOf(extension, 0, Qt::CaseSensitive);
  return (at < 0 ? chosen : chosen.left(at)) + extension;
}

}  // namespace hvx
