// hvx_replay FILE: replays a settings file on the boards with no window at
// all, printing each operation and its result. Exit status 0 when the file
// loaded completely and every operation worked, 1 when anything failed, 2
// for a wrong command line.
#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <cstdio>
#include <memory>

#include "commissioning/commissioning.h"
#include "model/network_table.h"
#include "model/selection.h"
#include "replay/console_replay.h"

namespace {

void usage(std::FILE *out) {
  std::fprintf(out,
               "usage: hvx_replay FILE\n"
               "Replays the settings file FILE (saved by HVX_Utility) on the boards: boards\n"
               "are activated, nodes added, PDOs installed, mapped and parameterised, SDO\n"
               "requests and prepared messages restored. Each operation is printed with the\n"
               "file's line and \"ok\", \"kept\" (a line only stored in a list: nothing is\n"
               "sent) or \"FAIL\", then one summary line; the exit status is 0 when the file\n"
               "was read to its end and nothing failed.\n");
}

}  // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  if (arguments.size() == 2 &&
      (arguments[1] == QLatin1String("--help") || arguments[1] == QLatin1String("-h"))) {
    usage(stdout);
    return 0;
  }
  // The file's name is used as the file system gave it: it need not be
  // valid text.
  if (arguments.size() != 2 || argv[1][0] == '-') {
    usage(stderr);
    return 2;
  }

  hvx::ConsoleDialogs consoleDialogs;
  hvx::setDialogs(&consoleDialogs);
  // The table is about 10 MB: never on the stack.
  auto table = std::make_unique<hvx::NetworkTable>();
  hvx::Selection selection;
  int status = 0;
  {
    hvx::Commissioning commissioning(*table, selection);
    commissioning.start();
    hvx::ConsoleReplay replay(commissioning, stdout);
    const QByteArray fileName(argv[1]);
    const hvx::SettingsLoadResult result =
        hvx::SettingsFileOperations(commissioning).loadNamed(fileName, &replay);
    std::printf("%s\n",
                qUtf8Printable(hvx::loadSummary(QFile::decodeName(fileName), result, replay)));
    status = hvx::loadSucceeded(result, replay) && consoleDialogs.problems() == 0 ? 0 : 1;
  }
  hvx::setDialogs(nullptr);
  return status;
}
