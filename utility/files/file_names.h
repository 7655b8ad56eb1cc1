// File-name rules of the save dialogs: the extension is cut at its first
// exact (lower-case) occurrence and appended again, so "net" and
// "net.hvx.old" both become "net.hvx" while "net.HVX" becomes "net.HVX.hvx".
//
// Thread contract: pure functions, callable from any thread.
#ifndef HVX_UTILITY_FILES_FILE_NAMES_H
#define HVX_UTILITY_FILES_FILE_NAMES_H

#include <QString>

namespace hvx {

// `extension` with its dot, e.g. ".hvx".
QString withExtension(const QString &chosen, const QString &extension);

inline QString settingsFileName(const QString &chosen) {
  return withExtension(chosen, QStringLiteral(".hvx"));
}
inline QString exportFileName(const QString &chosen) {
  return withExtension(chosen, QStringLiteral(".txt"));
}

}  // namespace hvx

#endif
