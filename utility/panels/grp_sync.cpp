#include "panels/grp_sync.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "common/widgets.h"

using namespace hvx;

Grp_SYNC::Grp_SYNC(QWidget *parent, const Context &context)
    : QGroupBox(QStringLiteral("SYNC List - Board 0"), parent), ctx_(context) {
  setObjectName(QStringLiteral("Grp_SYNC"));
  setGeometry(208, 64, 393, 217);

  List_SYNCList = makeList(this, QStringLiteral("List_SYNCList"), QRect(8, 16, 377, 153), true);
  Edit_SYNC = makeEdit(this, QStringLiteral("Edit_SYNC"), QRect(8, 182, 73, 21), 5);
  makeLabel(this, QStringLiteral("ms"), 86, 186);
  makeLabel(this, QStringLiteral("0 is send single SYNC message"), 112, 176);
  makeLabel(this, QStringLiteral("N is send cyclic SYNC for N ms"), 112, 194);
  BBtn_SYNC = makeButton(this, QStringLiteral("BBtn_SYNC"), QStringLiteral("Send"),
                         QStringLiteral("Send SYNC"), QRect(312, 178, 73, 28));
  connect(BBtn_SYNC, &QPushButton::clicked, this, &Grp_SYNC::BBtn_SYNCClick);
}

void Grp_SYNC::BBtn_SYNCClick() {}
