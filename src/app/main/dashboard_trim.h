// Start-up frees megabytes the allocator then keeps in holes (the lock's key
// derivation, the replies and pictures the first pages read and let go). Once
// the dashboard shows with nothing over it and its first loads have had time
// to land, those pages go back to the system, once (platform/heap_trim.h);
// nothing repeats it.
#pragma once

namespace zk {

// Call once the window phase has made the router and the window's overlay.
void trimAfterDashboard();

}  // namespace zk
