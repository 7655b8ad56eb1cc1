/*
 * Asks nodes for their error-control byte with remote frames, both on a per-node guarding schedule
 * and as one-off queries, and matches the answers. request() sends the frame and opens an answer
 * window in awaiting_. onAnswer() closes it, notes toggle-bit times, renews the guard's life time
 * and settles the node's queries. process() sends due requests, flags silent nodes, expires
 * queries and returns the earliest next deadline. Callbacks run only after the containers have
 * been updated.
 */
#include "firmware/node_guard.h"

#include <algorithm>

#include "canopen/cob_ids.h"
#include "canopen/nmt.h"

namespace hvx::firmware {

namespace co = ::hvx::canopen;

bool NodeGuard::request(std::uint8_t node, Micros now, Micros window) {
  // On a failed send no window is opened, so awaitingAnswer stays false.
  if (!send_(can::makeRemoteFrame(co::kNmtErrorControlBase + node, co::kErrorControlSize)))
    return false;
  Micros &until = awaiting_[node];
  // max keeps a longer open window: until 5000, a request at 3000 with window 1000 leaves 5000.
  until = std::max(until, now + window);
  return true;
}

bool NodeGuard::awaitingAnswer(std::uint8_t node, Micros now) const {
  auto it = awaiting_.find(node);
  // Inclusive: an answer at exactly the window's end still counts.
  return it != awaiting_.end() && now <= it->second;
}

void NodeGuard::configure(std::uint8_t node, std::uint16_t guardTimeMs, std::uint8_t lifeTimeFactor,
                          Micros now) {
  // Stopping leaves awaiting_ and toggled_ as they are.
  if (guardTimeMs == 0) {
    guards_.erase(node);
    return;
  }
  Guard g;
  g.guardTime = static_cast<Micros>(guardTimeMs) * 1000;
  // A factor of 0 counts as 1, so the life time is one guard time.
  g.factor = lifeTimeFactor == 0 ? 1 : lifeTimeFactor;
  // The first request goes out at the next process(), and the life time starts now.
  g.nextRequest = now;
  g.lastAnswer = now;
  guards_[node] = g;
}

void NodeGuard::remove(std::uint8_t node) {
  guards_.erase(node);
  awaiting_.erase(node);
  toggled_.erase(node);
  // The queries are collected first and called after removal, so a callback that queues a query
  // does not disturb this loop.
  std::vector<Query> dropped;
  for (auto it = queries_.begin(); it != queries_.end();) {
    if (it->node == node) {
      dropped.push_back(std::move(*it));
      it = queries_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto &q : dropped)
    q.done(std::nullopt);
}

void NodeGuard::clear() {
  guards_.clear();
  awaiting_.clear();
  toggled_.clear();
  // Unlike remove(), pending queries are dropped without calling them.
  queries_.clear();
}

void NodeGuard::queryState(std::uint8_t node, Micros now, Micros timeout, StateCallback done) {
  if (!request(node, now, timeout)) {
    done(std::nullopt);
    return;
  }
  queries_.push_back({node, now + timeout, std::move(done)});
}

bool NodeGuard::toggledAnswerSince(std::uint8_t node, Micros since) const {
  auto it = toggled_.find(node);
  return it != toggled_.end() && it->second >= since;
}

void NodeGuard::onAnswer(std::uint8_t node, std::uint8_t answer, Micros now) {
  awaiting_.erase(node);
  if ((answer & co::kToggleBit) != 0) toggled_[node] = now;
  if (auto it = guards_.find(node); it != guards_.end()) {
    it->second.lastAnswer = now;
    // Clearing failed lets a later silence be reported again.
    it->second.failed = false;
  }
  std::vector<Query> answered;
  for (auto it = queries_.begin(); it != queries_.end();) {
    if (it->node == node) {
      answered.push_back(std::move(*it));
      it = queries_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto &q : answered)
    q.done(answer);
}

Micros NodeGuard::process(Micros now) {
  Micros next = can::kNever;
  std::vector<std::uint8_t> failedNodes;
  for (auto &[node, g] : guards_) {
    // E.g. a guard time of 100000 and nextRequest 100000 with a stall until 350000 gives
    // max(200000, 400000) = 400000: one request, not three in a row.
    if (now >= g.nextRequest) {
      request(node, now, g.guardTime);
      // Stay on the grid of guard times without bursting after a stall.
      g.nextRequest = std::max(g.nextRequest + g.guardTime, now + g.guardTime / 2);
    }
    // E.g. last answer at 1000000, guard time 100000 and factor 3 give 1300000; the first
    // process() after that flags the node.
    Micros lifeEnd = g.lastAnswer + g.guardTime * g.factor;
    // failed latches, so onFailure_ runs once per silence.
    if (!g.failed && now > lifeEnd) {
      g.failed = true;
      failedNodes.push_back(node);
    }
    next = std::min(next, g.nextRequest);
    // +1 because failure needs now to be past lifeEnd.
    if (!g.failed) next = std::min(next, lifeEnd + 1);
  }
  std::vector<Query> expired;
  for (auto it = queries_.begin(); it != queries_.end();) {
    if (now >= it->deadline) {
      expired.push_back(std::move(*it));
      it = queries_.erase(it);
    } else {
      next = std::min(next, it->deadline);
      ++it;
    }
  }
  // Runs after the loops, so a handler may change guards_ or queries_.
  for (std::uint8_t node : failedNodes)
    onFailure_(node, now);
  for (auto &q : expired)
    q.done(std::nullopt);
  return next;
}

}  // namespace hvx::firmware
