// Dialogs shown with QMessageBox and QFileDialog; the busy stretches show the
// wait cursor. A box without an owner stands over the modal window open now
// (or the active window).
#ifndef HVX_UTILITY_DIALOGS_QT_DIALOGS_H
#define HVX_UTILITY_DIALOGS_QT_DIALOGS_H

#include "dialogs/dialogs.h"

namespace hvx {

class QtDialogs : public Dialogs {
 public:
  void message(const QString &text, const QString &caption, MessageIcon icon,
               QWidget *owner) override;
  bool askYesNo(const QString &text, const QString &caption, QWidget *owner) override;
  Choice askChoice(const QString &text, const QString &caption, const QString &first,
                   const QString &second, QWidget *owner) override;
  QString openFileName(QWidget *owner, const QString &filter) override;
  QString saveFileName(QWidget *owner, const QString &filter) override;
  void applicationError(const QString &text) override;
  void detailedMessage(const QString &text, const QString &detail, const QString &caption,
                       MessageIcon icon, QWidget *owner) override;
  // The wait cursor is set at once rather than after a delay: the stretch
  // blocks the event loop, so no timer could fire to set it later, and a
  // blink of the cursor on a quick call does no harm.
  void beginBusy() override;
  void endBusy() override;

 private:
  int busyDepth_ = 0;
};

}  // namespace hvx

#endif
