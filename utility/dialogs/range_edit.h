// A typed number field shows its range: in full as its tooltip, short as its
// placeholder while it is empty. For the windows only (needs the widgets).
#ifndef HVX_UTILITY_DIALOGS_RANGE_EDIT_H
#define HVX_UTILITY_DIALOGS_RANGE_EDIT_H

#include <QLineEdit>

#include "dialogs/field_range.h"

namespace hvx {

inline void showRange(QLineEdit *field, const FieldRange &range) {
  field->setToolTip(rangeHint(range));
  field->setPlaceholderText(rangeShortText(range));
}

}  // namespace hvx

#endif
