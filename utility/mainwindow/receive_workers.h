// The per-board receive workers as the windows use them: created suspended
// at start-up, run while the board is on line, paused when it is closed.
//
// Thread contract: user-interface thread only.
#ifndef HVX_UTILITY_MAINWINDOW_RECEIVE_WORKERS_H
#define HVX_UTILITY_MAINWINDOW_RECEIVE_WORKERS_H

#include <memory>

#include "receivethread/receive_thread.h"

class THVX_Utility;

namespace hvx {

// A suspended worker for the board; its polls file into main's table.
std::unique_ptr<TReceiveThread> createReceiveWorker(THVX_Utility &main, int switchNo);
// Raises the worker one priority step above normal and lets it run.
void startReceiveWorker(TReceiveThread *worker);
// Pauses the worker; it issues no poll until started again.
void pauseReceiveWorker(TReceiveThread *worker);
// Ends the worker's thread and destroys it (window teardown).
void stopReceiveWorker(std::unique_ptr<TReceiveThread> &worker);

}  // namespace hvx

#endif
