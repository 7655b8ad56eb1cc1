// The scheduling priority of the software board's own threads (its event
// loop and its interrupt thread).
//
// The software board stands in for hardware: on a real board the bus, the
// firmware and the slaves run on their own processors. Here they share the
// host's cores with the application they feed, and sixteen busy boards can
// keep those cores occupied. Their threads therefore run ten nice steps
// below normal, so the application's threads (its user interface, the
// workers that drain the receive buffers) win every contest for a core. The
// board itself loses no frames by it: a late bus catches up on its own clock,
// and what the firmware cannot hand over at once waits in its queue. The
// price is paid when other programs keep the cores busy: a bus that fell far
// behind catches up in a burst the host's receive ring may not hold.
//
// Thread contract: call on the thread to be lowered, as its first act.
#pragma once

namespace hvx::core {

// Nice value of the board's threads: weight about a tenth of a normal thread.
inline constexpr int kBoardThreadNice = 10;

// Lowers the calling thread to kBoardThreadNice. Raising it back would need
// privilege, so a thread that is already lower stays where it is.
void lowerBoardThreadPriority();

}  // namespace hvx::core
