/*
 * Resumes the coroutine parked in an AwaitedAnswer, either queued through the application object
 * or directly.
 */
#include "core/awaited_answer.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <utility>

namespace zk {

void AwaitedAnswer::wakeNextTurn() {
    if (!waiter) return;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        wakeNow();  // no event loop to wait for
        return;
    }
    QMetaObject::invokeMethod(
        app, [self = shared_from_this()] { self->wakeNow(); }, Qt::QueuedConnection);
}

bool AwaitedAnswer::wakeNow() {
    // Emptied before the resume, so a queued wake that runs later finds null and cannot resume the
    // same handle twice.
    const std::coroutine_handle<> h = std::exchange(waiter, {});
    if (!h) return false;
    h.resume();
    return true;
}

}  // namespace zk
