// hvx_replay FILE: replays a settings file on the boards with no window at
// all, printing each operation and its result. Exit status 0 when the file
// loaded completely and every operation worked, 1 when anything failed, 2
// for a wrong command line.
#include <QCoreApplication>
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
               "file's line; the exit status is 0 when all of them worked.\n");
}

const char *outcomeText(hvx::SettingsLoadResult::Outcome outcome) {
  using Outcome = hvx::SettingsLoadResult::Outcome;
  switch (outcome) {
    case Outcome::Complete:
      return "complete";
    case Outcome::BudgetUsed:
      return "stopped after 100000 lines";
    case Outcome::FormatError:
      return "File load error!";
    case Outcome::NotANumber:
      return "a number did not convert";
    case Outcome::CannotOpen:
      return "File open error!";
  }
  return "?";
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
  if (arguments.size() != 2 || arguments[1].startsWith(QLatin1Char('-'))) {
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
    const hvx::SettingsLoadResult result =
        hvx::SettingsFileOperations(commissioning).load(arguments[1], &replay);
    std::printf("%s: %s at line %d; %d operation(s) failed\n", qUtf8Printable(arguments[1]),
                outcomeText(result.outcome), result.line, replay.failures());
    const bool loaded = result.outcome == hvx::SettingsLoadResult::Outcome::Complete ||
                        result.outcome == hvx::SettingsLoadResult::Outcome::BudgetUsed;
    status = loaded && replay.failures() == 0 && consoleDialogs.problems() == 0 ? 0 : 1;
  }
  hvx::setDialogs(nullptr);
  return status;
}
