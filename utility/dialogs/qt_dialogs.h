// Dialogs shown with QMessageBox and QFileDialog.
#ifndef HVX_UTILITY_DIALOGS_QT_DIALOGS_H
#define HVX_UTILITY_DIALOGS_QT_DIALOGS_H

#include "dialogs/dialogs.h"

namespace hvx {

class QtDialogs : public Dialogs {
 public:
  void message(const QString &text, const QString &caption, MessageIcon icon,
               QWidget *owner) override;
  bool askYesNo(const QString &text, const QString &caption, QWidget *owner) override;
  QString openFileName(QWidget *owner, const QString &filter) override;
  QString saveFileName(QWidget *owner, const QString &filter) override;
  void applicationError(const QString &text) override;
};

}  // namespace hvx

#endif
