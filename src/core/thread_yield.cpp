/*
 * On Linux, raises the calling thread's nice value to 5; elsewhere does nothing.
 */
#include "core/thread_yield.h"

#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace zk {

void yieldThisThreadToTheWindow() {
#ifdef Q_OS_LINUX
    constexpr int kNice = 5;
    const auto tid = static_cast<id_t>(::syscall(SYS_gettid));
    // -1 is also a valid nice value, so only errno shows failure.
    errno = 0;
    const int now = ::getpriority(PRIO_PROCESS, tid);
    if (errno == 0 && now < kNice) ::setpriority(PRIO_PROCESS, tid, kNice);
#endif
}

}  // namespace zk
