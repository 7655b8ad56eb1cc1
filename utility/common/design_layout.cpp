/*
 * Lets a window drawn at fixed pixel positions grow. Each child's drawn geometry is stored as a
 * property, and one named filter, a child of the area, watches the area and every nested
 * container. On each resize the filter rescales that container's direct children by the nearest
 * ancestor's size against its drawn size. placeAt lets a widget added later join with its own
 * design rectangle.
 */
#include "common/design_layout.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QObject>
#include <QTabWidget>
#include <QVariant>
#include <QWidget>
#include <cmath>

namespace hvx {
namespace {

const char *const kDesignRect = "hvxDesignRect";
const char *const kDrawnSize = "hvxDrawnSize";
// Widgets that place themselves (headings that follow their list).
const char *const kPlacedByOwner = "hvxPlacedByOwner";

// Controls that hold content and so take the room the area gains.
bool grows(const QWidget *w) {
  // Only a label that stretches its picture grows; other labels keep their size.
  if (qobject_cast<const QAbstractScrollArea *>(w) || qobject_cast<const QTabWidget *>(w) ||
      qobject_cast<const QGroupBox *>(w))
    return true;
  const auto *label = qobject_cast<const QLabel *>(w);
  return label && label->hasScaledContents();
}

// Children whose own children are laid out the same way (not the insides
// of lists or of the standard controls).
bool isContainer(const QWidget *w) {
  if (qobject_cast<const QAbstractScrollArea *>(w)) return false;
  if (qobject_cast<const QGroupBox *>(w)) return true;
  // Only widgets whose class is exactly QWidget count, not subclasses of it.
  return QByteArray(w->metaObject()->className()) == "QWidget";
}

// The area's scale: its size against its drawn size, never below 1.
struct Scale {
  double x = 1.0;
  double y = 1.0;
};

// Searches from w upward; outside any area both factors stay 1. Drawn at 400x300 and shown at
// 600x300 gives x 1.5, y 1.0.
Scale scaleOf(const QWidget *w) {
  for (const QWidget *p = w; p; p = p->parentWidget()) {
    const QVariant drawn = p->property(kDrawnSize);
    if (!drawn.isValid()) continue;
    const QSize size = drawn.toSize();
    return {std::max(1.0, double(p->width()) / size.width()),
            std::max(1.0, double(p->height()) / size.height())};
  }
  return {};
}

QRect scaled(const QWidget *w, const QRect &design, const Scale &s) {
  const int x = int(std::lround(design.x() * s.x));
  const int y = int(std::lround(design.y() * s.y));
  // At x 1.5, y 1.0 a button drawn at (20, 10, 80, 24) moves to (30, 10) and stays 80x24, while a
  // list drawn the same way becomes 120 wide.
  if (!grows(w)) return {x, y, design.width(), design.height()};
  return {x, y, int(std::lround(design.width() * s.x)), int(std::lround(design.height() * s.y))};
}

class GrowFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    // The event is passed on, so the container still handles its own resize.
    if (event->type() == QEvent::Resize) placeChildren(static_cast<QWidget *>(watched));
    return QObject::eventFilter(watched, event);
  }

 private:
  static void placeChildren(QWidget *container) {
    const Scale s = scaleOf(container);
    for (QObject *child : container->children()) {
      auto *w = qobject_cast<QWidget *>(child);
      if (!w || w->isWindow() || w->property(kPlacedByOwner).toBool()) continue;
      QVariant design = w->property(kDesignRect);
      // A control made after the area was set up: drawn where it is now.
      if (!design.isValid()) w->setProperty(kDesignRect, design = w->geometry());
      const QRect target = scaled(w, design.toRect(), s);
      if (w->geometry() != target) w->setGeometry(target);
    }
  }
};

void record(QWidget *container, QObject *filter) {
  container->installEventFilter(filter);
  for (QObject *child : container->children()) {
    auto *w = qobject_cast<QWidget *>(child);
    if (!w || w->isWindow()) continue;
    // Existing design rectangles are kept, so recording again from placeAt overwrites nothing
    // already drawn.
    if (!w->property(kDesignRect).isValid()) w->setProperty(kDesignRect, w->geometry());
    // Tab pages are recorded directly, skipping the tab widget's internal parts.
    if (auto *tabs = qobject_cast<QTabWidget *>(w)) {
      for (int i = 0; i < tabs->count(); ++i)
        record(tabs->widget(i), filter);
    } else if (isContainer(w)) {
      record(w, filter);
    }
  }
}

const char *const kFilterName = "hvxGrowFilter";

QObject *filterOf(QWidget *w) {
  for (QWidget *p = w; p; p = p->parentWidget()) {
    if (auto *f = p->findChild<QObject *>(QLatin1String(kFilterName), Qt::FindDirectChildrenOnly))
      return f;
  }
  return nullptr;
}

}  // namespace

void makeGrowingArea(QWidget *area, const QSize &drawn) {
  area->setProperty(kDrawnSize, drawn);
  area->setMinimumSize(drawn);
  auto *filter = new GrowFilter(area);
  filter->setObjectName(QLatin1String(kFilterName));
  record(area, filter);
}

void placeAt(QWidget *widget, const QRect &rect) {
  widget->setProperty(kDesignRect, rect);
  // record keeps the rect just set. The geometry is applied at once because no resize may follow.
  if (QObject *filter = filterOf(widget)) record(widget, filter);
  widget->setGeometry(scaled(widget, rect, scaleOf(widget)));
}

}  // namespace hvx
