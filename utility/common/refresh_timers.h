// The input refresh of the I/O windows: a row of timers, each polling two
// input groups or channels; as many run as the shown inputs need.
#ifndef HVX_UTILITY_COMMON_REFRESH_TIMERS_H
#define HVX_UTILITY_COMMON_REFRESH_TIMERS_H

#include <QList>
#include <QString>

class QTimer;

namespace hvx {

// Timers needed for `inputs` groups or channels: one per two.
int refreshTimersFor(int inputs);

// The first `running` timers get the period (0 stops them), the others stop.
void setRefreshTimers(const QList<QTimer *> &timers, int running, int periodMs);

}  // namespace hvx

#endif
