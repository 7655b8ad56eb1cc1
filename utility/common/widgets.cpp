/*
 * Builds the fonts and the child controls of the fixed-layout windows. Each factory creates its
 * control with the given parent as Qt parent, so the parent's widget tree owns and deletes it. It
 * then sets the object name and absolute geometry; no layout is involved, so the coordinates
 * passed in are final. makeList gives its lists the fixed-pitch listFont.
 */
#include "common/widgets.h"

#include <QComboBox>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace hvx {

QFont uiFont() {
  QFont font(QStringLiteral("DejaVu Sans"));
  // Pixel size rather than point size, so text covers the same pixels whatever the screen's DPI,
  // and the fixed coordinates keep fitting it.
  font.setPixelSize(11);
  return font;
}

QFont listFont() {
  QFont font(QStringLiteral("DejaVu Sans Mono"));
  // If DejaVu Sans Mono is missing, the TypeWriter hint steers font matching to another
  // fixed-pitch family, so columns still line up.
  font.setStyleHint(QFont::TypeWriter);
  font.setPixelSize(10);
  return font;
}

QFont wideListFont() {
  // Copied from listFont so the family and fixed-pitch hint carry over; only the size shrinks.
  QFont font = listFont();
  font.setPixelSize(9);
  return font;
}

QLabel *makeLabel(QWidget *parent, const QString &text, int x, int y, const QString &name) {
  auto *label = new QLabel(text, parent);
  // An empty name leaves the object name unset.
  if (!name.isEmpty()) label->setObjectName(name);
  label->move(x, y);
  // Run after the text is set, so the label's size fits that text.
  label->adjustSize();
  return label;
}

QPushButton *makeButton(QWidget *parent, const QString &name, const QString &caption,
                        const QString &hint, const QRect &geometry) {
  auto *button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setToolTip(hint);
  button->setGeometry(geometry);
  // Tab reaches the button, but a mouse click leaves keyboard focus where it was.
  button->setFocusPolicy(Qt::TabFocus);
  return button;
}

QLineEdit *makeEdit(QWidget *parent, const QString &name, const QRect &geometry, int maxLength,
                    const QString &text) {
  auto *edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setGeometry(geometry);
  // Zero or less keeps QLineEdit's default limit.
  if (maxLength > 0) edit->setMaxLength(maxLength);
  edit->setText(text);
  edit->setTextMargins(0, 0, 0, 0);
  return edit;
}

QListWidget *makeList(QWidget *parent, const QString &name, const QRect &geometry, bool sorted,
                      const QString &hint) {
  auto *list = new QListWidget(parent);
  list->setObjectName(name);
  list->setGeometry(geometry);
  list->setSortingEnabled(sorted);
  // Lets the view size every row from one item, which holds for single-line rows in one font.
  list->setUniformItemSizes(true);
  list->setToolTip(hint);
  list->setFont(listFont());
  return list;
}

QGroupBox *makeGroup(QWidget *parent, const QString &name, const QString &caption,
                     const QRect &geometry) {
  auto *group = new QGroupBox(caption, parent);
  group->setObjectName(name);
  group->setGeometry(geometry);
  return group;
}

QComboBox *makeCombo(QWidget *parent, const QString &name, const QRect &geometry) {
  auto *combo = new QComboBox(parent);
  combo->setObjectName(name);
  combo->setGeometry(geometry);
  return combo;
}

}  // namespace hvx
