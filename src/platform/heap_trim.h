// Freed memory the allocator keeps. glibc hands a heap's free pages back to
// the kernel only from its top, once that passes the trim threshold (8 MiB
// here, crypto/heap_settings.h, kept for the crypto buffers' sake); the holes
// start-up leaves inside the main heap and the worker threads' arenas stay
// resident until malloc_trim walks them.
#pragma once

#include <functional>

class QObject;

namespace zk {

// Hands the free whole pages of every arena back to the kernel.
void trimHeap();

// Runs trim once, when the calling thread's event loop next goes to wait for
// events (the event it is handling now is done first); not at all once context
// has gone. Nothing runs it again after that.
void trimWhenIdle(QObject* context, std::function<void()> trim = trimHeap);

}  // namespace zk
