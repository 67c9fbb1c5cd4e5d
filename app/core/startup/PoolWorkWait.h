#pragma once

// Stops the remote fetches under way (they end as failures within about a second) and returns
// once Qt's global thread pool has no work left: the catalogue load, a monitor scan or
// display-change rescan, the self-update check, and the work that calls delivered meanwhile
// start (it repeats until the pool is idle and delivering the posted events brings no further
// call). Keeps serving the calling (GUI) thread's events meanwhile, since that work may wait on
// this thread. The program calls it after the event loop and before the modules and libcurl
// go, so that no transfer outlives libcurl, no job holds the last reference to a GUI-thread
// object, and a stalled server does not hold up the end.
void waitForPoolWork();
