#include "mainwindow/receive_workers.h"

#include "mainwindow/hvx_utility.h"
#include "receivethread/halvex_pdo_source.h"

namespace hvx {

std::unique_ptr<TReceiveThread> createReceiveWorker(THVX_Utility &main, int switchNo) {
  // The polls of every board read the master library; the source has no state.
  static HalvexPdoSource source;
  return std::make_unique<TReceiveThread>(switchNo, main.table(), source);
}

void startReceiveWorker(TReceiveThread *worker) {
  if (worker) worker->resume();
}

void pauseReceiveWorker(TReceiveThread *worker) {
  if (worker) worker->pause();
}

void stopReceiveWorker(std::unique_ptr<TReceiveThread> &worker) {
  if (worker) worker->stop();
  worker.reset();
}

}  // namespace hvx
