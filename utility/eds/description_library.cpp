/*
 * Finds and caches device description files. searchFolders builds a de-duplicated list of existing
 * folders, and descriptionFiles lists the .eds and .dcf files in them. load reads one file through
 * the EDS reader and keeps the result per absolute path, and match walks the files in search order
 * and picks by identity. The cache is the only state, so repeated matches reread a file only when
 * its size or modification time changes.
 */
#include "eds/description_library.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include "eds/eds_reader.h"

namespace hvx {

namespace {

const QString kFolderKey = QStringLiteral("eds/folder");
const QString kShareSubdir = QStringLiteral("hvx-toolkit/eds");

}  // namespace

QString DescriptionLibrary::defaultFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/eds");
}

QString DescriptionLibrary::folder() {
  // QSettings with no arguments uses the application's organisation and name, so those must be set
  // before the first call.
  return QSettings().value(kFolderKey, defaultFolder()).toString();
}

void DescriptionLibrary::setFolder(const QString &path) {
  QSettings().setValue(kFolderKey, path);
}

QStringList DescriptionLibrary::searchFolders() {
  QStringList folders{folder()};
  const QString extra = qEnvironmentVariable("HVX_EDS_PATH");
  for (const QString &path : extra.split(QLatin1Char(':'), Qt::SkipEmptyParts))
    folders << path;
  folders << QCoreApplication::applicationDirPath() + QStringLiteral("/../share/") + kShareSubdir;
  folders << QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, kShareSubdir,
                                       QStandardPaths::LocateDirectory);
  QStringList unique;
  for (const QString &f : folders) {
    // canonicalFilePath is empty for a folder that does not exist, so missing folders drop out,
    // and two paths to one folder count once.
    const QString canonical = QFileInfo(f).canonicalFilePath();
    if (!canonical.isEmpty() && !unique.contains(canonical)) unique << canonical;
  }
  return unique;
}

QStringList DescriptionLibrary::descriptionFiles() {
  QStringList files;
  // Name filters match whatever the case of the extension.
  const QStringList patterns{QStringLiteral("*.eds"), QStringLiteral("*.dcf")};
  for (const QString &folder : searchFolders()) {
    const QFileInfoList found =
        QDir(folder, QString(), QDir::Name, QDir::Files | QDir::Readable).entryInfoList(patterns);
    // Only the first kMaxFiles names in sorted order count for each folder.
    for (int i = 0; i < found.size() && i < kMaxFiles; ++i)
      files << found[i].absoluteFilePath();
  }
  return files;
}

DescriptionPtr DescriptionLibrary::load(const QString &path, QString *error) {
  const QFileInfo info(path);
  Cached &c = cache_[info.absoluteFilePath()];
  // A fresh cache entry has size -1, which no file has, so it is read the first time. An entry
  // with neither a description nor an error is read again as well.
  if (c.size != info.size() || c.modified != info.lastModified() ||
      (!c.description && c.error.isEmpty())) {
    c.size = info.size();
    c.modified = info.lastModified();
    const eds::ReadResult r =
        eds::readEdsFile(QFile::encodeName(info.absoluteFilePath()).toStdString());
    // A refused file caches its error with a null description, so it is not read again until it
    // changes.
    c.description = r.ok ? std::make_shared<const eds::DeviceDescription>(r.description) : nullptr;
    c.error = r.ok ? QString() : QString::fromStdString(r.error);
  }
  if (error) *error = c.error;
  return c.description;
}

DescriptionPtr DescriptionLibrary::match(std::uint32_t vendor, std::uint32_t product,
                                         std::optional<std::uint32_t> revision) {
  DescriptionPtr first;
  for (const QString &file : descriptionFiles()) {
    DescriptionPtr d = load(file);
    if (!d || d->vendorNumber != vendor || d->productNumber != product) continue;
    // A revision equal to the wanted one returns at once. With no revision asked, the first
    // identity match wins.
    if (!revision || d->revisionNumber == revision) return d;
    if (!first) first = d;
  }
  return first;
}

}  // namespace hvx
