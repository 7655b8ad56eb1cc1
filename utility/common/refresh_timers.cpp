/*
 * Sizes, starts and stops the I/O windows' input timers.
 */
#include "common/refresh_timers.h"

#include <QTimer>

namespace hvx {

int refreshTimersFor(int inputs) {
  // Rounds up: 5 inputs need 3 timers.
  return (inputs + 1) / 2;
}

void setRefreshTimers(const QList<QTimer *> &timers, int running, int periodMs) {
  for (int t = 0; t < timers.size(); ++t) {
    if (t < running && periodMs > 0) {
      timers[t]->start(periodMs);
    } else {
      timers[t]->stop();
      // Stopped timers also lose their interval.
      timers[t]->setInterval(0);
    }
  }
}

}  // namespace hvx
