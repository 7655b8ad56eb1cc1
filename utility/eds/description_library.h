// Where device descriptions are found, and which one describes a device of
// a given identity (vendor id and product code of object 0x1018).
//
// Folders searched, in this order: the user's folder (the "eds/folder"
// setting, by default the application's data directory + "/eds"), the
// folders named by HVX_EDS_PATH (colon-separated; scripts/run.sh names the
// source tree's docs/eds), and the descriptions installed with the program
// (share/hvx-toolkit/eds beside its bin/, and the system data directories).
//
// Thread contract: user-interface thread only.
#ifndef HVX_UTILITY_EDS_DESCRIPTION_LIBRARY_H
#define HVX_UTILITY_EDS_DESCRIPTION_LIBRARY_H

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>

#include "eds/device_description.h"

namespace hvx {

using DescriptionPtr = std::shared_ptr<const eds::DeviceDescription>;

class DescriptionLibrary {
 public:
  static QString defaultFolder();
  static QString folder();
  static void setFolder(const QString &path);
  static QStringList searchFolders();

  // The .eds and .dcf files of the search folders (at most kMaxFiles per
  // folder), folder by folder, by name within one.
  static constexpr int kMaxFiles = 1000;
  static QStringList descriptionFiles();

  // The first description of the search order with this vendor id and
  // product code, one with the same revision number first; null when none.
  DescriptionPtr match(std::uint32_t vendor, std::uint32_t product,
                       std::optional<std::uint32_t> revision);

  // One file read (again only when it changed); null with the reader's
  // message in error when it is refused.
  DescriptionPtr load(const QString &path, QString *error = nullptr);

 private:
  struct Cached {
    qint64 size = -1;
    QDateTime modified;
    DescriptionPtr description;
    QString error;
  };
  QHash<QString, Cached> cache_;
};

}  // namespace hvx

#endif
