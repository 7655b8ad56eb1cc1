// Writes the utility's icon as PNG files for the hicolor icon theme, drawn
// by the same code as the program's window icon:
//   hvx_render_icon OUTDIR SIZE...   ->  OUTDIR/<SIZE>x<SIZE>/apps/hvx-utility.png
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <cstdio>

#include "art/art.h"

int main(int argc, char **argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: hvx_render_icon OUTDIR SIZE...\n");
    return 2;
  }
  // Drawing needs no display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QString outDir = QString::fromLocal8Bit(argv[1]);
  for (int i = 2; i < argc; ++i) {
    bool ok = false;
    const int size = QString::fromLocal8Bit(argv[i]).toInt(&ok);
    if (!ok || size < 8 || size > 1024) {
      std::fprintf(stderr, "hvx_render_icon: '%s' is not an icon size\n", argv[i]);
      return 2;
    }
    const QString dir = QStringLiteral("%1/%2x%2/apps").arg(outDir).arg(size);
    const QString file = dir + QStringLiteral("/hvx-utility.png");
    if (!QDir().mkpath(dir) || !hvx::logoPicture(QSize(size, size)).save(file, "PNG")) {
      std::fprintf(stderr, "hvx_render_icon: cannot write %s\n", qPrintable(file));
      return 1;
    }
  }
  return 0;
}
