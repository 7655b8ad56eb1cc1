// The main window's file buttons: save the settings file, export the
// received messages, load a settings file. The work is the commissioning
// layer's; these handlers ask for the file, ask what to do with a network
// that is set up already, show progress and end a load with its summary.
#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QFile>
#include <QProgressDialog>

#include "commissioning/board_operations.h"
#include "commissioning/settings_file_operations.h"
#include "dialogs/dialogs.h"
#include "files/settings_writer.h"
#include "mainwindow/hvx_utility.h"

using namespace hvx;

namespace {

const QString kLoadCaption = QStringLiteral("Load HVX Utility Setting");

// The progress window of a load: it names the operation being carried out
// and offers Cancel, which ends the load before the next line. It is modal
// for the whole program, so while events are let through only Cancel can
// take a click (a click elsewhere would act on a network that is half
// loaded); boxes opened meanwhile stand over it (qt_dialogs.cpp).
class ProgressReplay : public SettingsReplay {
 public:
  ProgressReplay(Commissioning &c, QWidget *owner, const QString &shownName)
      : SettingsReplay(c),
        dialog_(QStringLiteral("Loading %1").arg(shownName), QStringLiteral("Cancel"), 0, 0,
                owner) {
    dialog_.setObjectName(QStringLiteral("Progress_Load"));
    dialog_.setWindowTitle(kLoadCaption);
    dialog_.setWindowModality(Qt::ApplicationModal);
    dialog_.setAutoClose(false);
    dialog_.setAutoReset(false);
    dialog_.setMinimumDuration(0);
    dialog_.setMinimumWidth(420);
    dialog_.show();
    keepPainting();
  }

  bool cancelRequested() override {
    keepPainting();
    return dialog_.wasCanceled();
  }

 protected:
  void starting(const QString &what) override {
    dialog_.setLabelText(QStringLiteral("Line %1: %2").arg(line()).arg(what));
    keepPainting();
  }
  void progress(int linesRead) override {
    dialog_.setLabelText(QStringLiteral("Loading: line %1").arg(linesRead));
    keepPainting();
  }

 private:
  static void keepPainting() { QApplication::processEvents(QEventLoop::AllEvents); }

  QProgressDialog dialog_;
};

}  // namespace

void THVX_Utility::BBtn_SaveClick() {
  saveSettings();
}

bool THVX_Utility::saveSettings() {
  const QString name = dialogs().saveFileName(this, QStringLiteral("HVX Files (*.hvx)"));
  if (name.isEmpty()) return false;
  if (!SettingsFileOperations(ctx_.commissioning).save(name)) return false;
  markSaved();
  return true;
}

void THVX_Utility::BBtn_SaveAllMessageClick() {
  const QString name = dialogs().saveFileName(this, QStringLiteral("Text Files (*.txt)"));
  if (name.isEmpty()) return;
  SettingsFileOperations(ctx_.commissioning).exportMessages(name);
}

void THVX_Utility::BBtn_LoadClick() {
  const QString name = dialogs().openFileName(this, QStringLiteral("HVX Files (*.hvx)"));
  if (name.isEmpty()) return;
  loadSettingsFile(QFile::encodeName(name));
}

bool THVX_Utility::makeRoomForLoad() {
  if (!ctx_.table.anyBoardActive()) return true;
  switch (dialogs().askChoice(QStringLiteral("The network is set up already. Replace the current "
                                             "set-up, add to it, or cancel?"),
                              kLoadCaption, QStringLiteral("&Replace"), QStringLiteral("&Add"),
                              this)) {
    case Choice::Cancel:
      return false;
    case Choice::Second:
      return true;
    case Choice::First:
      break;
  }
  // Replace: every board off line first; the file brings up what it names.
  for (int board = 0; board < kBoardCount; ++board) {
    if (ctx_.table.board(board).Active && !BoardOperations(ctx_.commissioning).close(board))
      return false;
  }
  return true;
}

void THVX_Utility::loadSettingsFile(const QByteArray &fileSystemName) {
  if (!makeRoomForLoad()) return;
  const QString shownName = QFile::decodeName(fileSystemName);
  SettingsLoadResult result;
  QString summary;
  bool succeeded = false;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  {
    ProgressReplay replay(ctx_.commissioning, this, shownName);
    result = SettingsFileOperations(ctx_.commissioning).loadNamed(fileSystemName, &replay);
    summary = loadSummary(shownName, result, replay);
    succeeded = loadSucceeded(result, replay);
  }
  QApplication::restoreOverrideCursor();
  // The progress window is gone: the summary stands over this window, which
  // takes input again once it is closed.
  activateWindow();
  raise();
  if (result.outcome == SettingsLoadResult::Outcome::CannotOpen) return;
  markSaved();
  dialogs().message(summary, kLoadCaption,
                    succeeded ? MessageIcon::Information : MessageIcon::Warning, this);
}

QByteArray THVX_Utility::savedForm() const {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  writeSettings(ctx_.table, buffer);
  return bytes;
}

void THVX_Utility::markSaved() {
  savedForm_ = savedForm();
}

bool THVX_Utility::hasUnsavedChanges() const {
  return savedForm() != savedForm_;
}

void THVX_Utility::closeEvent(QCloseEvent *event) {
  if (hasUnsavedChanges()) {
    const Choice answer = dialogs().askChoice(
        QStringLiteral("The network has changes that are not saved. Save them before quitting?"),
        QStringLiteral("Quit"), QStringLiteral("&Save"), QStringLiteral("&Discard"), this);
    if (answer == Choice::Cancel || (answer == Choice::First && !saveSettings())) {
      event->ignore();
      return;
    }
  }
  QWidget::closeEvent(event);
}
