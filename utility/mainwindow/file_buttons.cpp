// The main window's file buttons: save the settings file, export the
// received messages, load a settings file. The work is the commissioning
// layer's; these handlers ask for the file and show progress.
#include <QApplication>
#include <QProgressDialog>

#include "commissioning/settings_file_operations.h"
#include "dialogs/dialogs.h"
#include "mainwindow/hvx_utility.h"

using namespace hvx;

namespace {

// Keeps the windows painting while a file loads, without taking user input
// (a click now would act on a network that is half loaded).
class ProgressReplay : public SettingsReplay {
 public:
  ProgressReplay(Commissioning &c, QWidget *owner, const QString &path)
      : SettingsReplay(c), dialog_(QStringLiteral("Loading %1").arg(path), QString(), 0, 0, owner) {
    dialog_.setWindowTitle(QStringLiteral("Load HVX Utility Setting"));
    dialog_.setWindowModality(Qt::WindowModal);
    dialog_.setMinimumDuration(300);
    dialog_.setCancelButton(nullptr);
  }

 protected:
  void progress(int linesRead) override {
    dialog_.setLabelText(QStringLiteral("Loading: line %1").arg(linesRead));
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
  void done(const QString &what, bool) override {
    dialog_.setLabelText(what);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }

 private:
  QProgressDialog dialog_;
};

}  // namespace

void THVX_Utility::BBtn_SaveClick() {
  const QString name = dialogs().saveFileName(this, QStringLiteral("HVX Files (*.hvx)"));
  if (name.isEmpty()) return;
  SettingsFileOperations(c_).save(name);
}

void THVX_Utility::BBtn_SaveAllMessageClick() {
  const QString name = dialogs().saveFileName(this, QStringLiteral("Text Files (*.txt)"));
  if (name.isEmpty()) return;
  SettingsFileOperations(c_).exportMessages(name);
}

void THVX_Utility::BBtn_LoadClick() {
  const QString name = dialogs().openFileName(this, QStringLiteral("HVX Files (*.hvx)"));
  if (name.isEmpty()) return;
  loadSettingsFile(name);
}

void THVX_Utility::loadSettingsFile(const QString &path) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  ProgressReplay replay(c_, this, path);
  SettingsFileOperations(c_).load(path, &replay);
  QApplication::restoreOverrideCursor();
}
