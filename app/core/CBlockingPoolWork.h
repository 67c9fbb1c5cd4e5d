#pragma once

// Work that waits (on a server, on a device) and runs on Qt's global thread pool. The pool has
// as many threads as the machine has processors, and Qt itself splits short work over it and
// waits for it on the calling thread: a large image conversion while the window paints, for
// one. Waiting work that filled the pool would freeze the window for as long as it waits (a
// stalled server: its whole time-out), so each piece brings a thread of its own: the pool's
// limit grows by one while it runs.
#include <QFuture>
#include <functional>

class CBlockingPoolWork {
 public:
  // Starts work on Qt's global pool at once; the future finishes when it has returned. The
  // work catches its own exceptions.
  static QFuture<void> run(std::function<void()> work);
};
