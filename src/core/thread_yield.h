// Lowers the calling thread's priority (Linux: nice 5) so that its work gives
// way to the window's thread of the same process on a busy machine instead of
// halving its share. The raise cannot be undone unprivileged: call it only on
// a thread that serves such work alone (a worker of its own, a one-thread pool).
// Threads the caller makes afterwards take the same nice value, so never on a
// thread that does Qt's image work (scaling, conversion, painting): Qt starts
// its shared pool's threads from there, and the window's thread waits on those
// for its fills.
#pragma once

namespace zk {

void yieldThisThreadToTheWindow();

}  // namespace zk
