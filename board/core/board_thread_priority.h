// The scheduling priority of the software board's own threads (its event
// loop, its interrupt thread, a SocketCAN port's reader).
//
// On the virtual bus the software board stands in for hardware: on a real
// board the bus, the firmware and the slaves run on their own processors.
// Here they share the host's cores with the application they feed, and
// sixteen busy boards can keep those cores occupied. Their threads therefore
// run ten nice steps below normal, so the application's threads (its user
// interface, the workers that drain the receive buffers) win every contest
// for a core. The board itself loses no frames by it: a late bus catches up on
// its own clock, and what the firmware cannot hand over at once waits in its
// queue.
//
// On a SocketCAN port the bus is real and does not wait: the SYNC period, the
// guard and heartbeat checks and the SDO time-outs must not depend on what
// else the host does. Such a board's threads run at real-time priority
// (SCHED_FIFO) where the process may (CAP_SYS_NICE, or an RLIMIT_RTPRIO
// above 0; see docs/socketcan.md), else at the priority they were started
// with, never lowered.
//
// Thread contract: call on the thread concerned, as its first act.
#pragma once

#include <string>

namespace hvx::core {

// Nice value of the board's threads on the virtual bus: weight about a tenth
// of a normal thread.
inline constexpr int kBoardThreadNice = 10;
// SCHED_FIFO priority asked for on a real bus (1..99): above ordinary
// real-time helpers, below the kernel's interrupt threads (50).
inline constexpr int kBusTimeRealTimePriority = 20;

enum class BoardThreadPriority {
  kLowered,  // virtual bus: kBoardThreadNice
  kBusTime,  // real bus: SCHED_FIFO if allowed, else unchanged
};

// Lowers the calling thread to kBoardThreadNice. Raising it back would need
// privilege, so a thread that is already lower stays where it is.
void lowerBoardThreadPriority();

// Gives the calling thread real-time priority: SCHED_FIFO at
// kBusTimeRealTimePriority, or at the RLIMIT_RTPRIO limit if that is lower.
// Returns false (the thread unchanged) when the process may not.
bool raiseToBusTimePriority();

// Applies `priority` to the calling thread.
void applyBoardThreadPriority(BoardThreadPriority priority);

// The calling thread's scheduling, for messages and benches:
// "SCHED_FIFO 20" or "SCHED_OTHER nice 0".
std::string describeThreadPriority();

}  // namespace hvx::core
