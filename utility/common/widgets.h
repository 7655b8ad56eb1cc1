// Small factories for the fixed-layout windows: every control gets its name,
// its place and size, and (for buttons) its hint in one call.
#ifndef HVX_UTILITY_COMMON_WIDGETS_H
#define HVX_UTILITY_COMMON_WIDGETS_H

#include <QFont>
#include <QList>
#include <QPair>
#include <QRect>
#include <QString>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;
class QGroupBox;
class QComboBox;

namespace hvx {

// The font every window uses; sized so the design's coordinates hold on Linux.
QFont uiFont();
// Fixed-pitch font of the message lists, about 6 pixels a character so that
// column headings line up with the characters of the lines.
QFont listFont();
// A smaller fixed-pitch font for the 61-character received-PDO lines.
QFont wideListFont();

// A caption at x,y sized to its text.
QLabel *makeLabel(QWidget *parent, const QString &text, int x, int y, const QString &name = {});
QPushButton *makeButton(QWidget *parent, const QString &name, const QString &caption,
                        const QString &hint, const QRect &geometry);
QLineEdit *makeEdit(QWidget *parent, const QString &name, const QRect &geometry, int maxLength = 0,
                    const QString &text = {});
QListWidget *makeList(QWidget *parent, const QString &name, const QRect &geometry, bool sorted,
                      const QString &hint = {});
QGroupBox *makeGroup(QWidget *parent, const QString &name, const QString &caption,
                     const QRect &geometry);
QComboBox *makeCombo(QWidget *parent, const QString &name, const QRect &geometry);

}  // namespace hvx

#endif
