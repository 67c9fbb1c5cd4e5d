#pragma once

// libcurl's global state in a test program, set up and taken down as Orbiscope does it.
// Left to the first transfer, it is set up on whichever thread makes that transfer; a pool
// thread then keeps the TLS library's per-thread state, reported as a leak if the thread is
// still alive at the program's end.

// On the main thread, before any transfer (initTestCase). False when libcurl refused.
bool setUpCurlGlobal();
// Waits for Qt's global pool, serving this thread's events meanwhile since the pool's work
// may call back into it, then takes libcurl's global state down (cleanupTestCase). Private
// pools that ran transfers must be gone before.
void tearDownCurlGlobal();
