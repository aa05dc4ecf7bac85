#include "core/awaited_answer.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <utility>

namespace zk {

void resumeNextTurn(std::shared_ptr<AwaitedAnswer> answer) {
    if (!answer || !answer->waiter) return;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        resumeNow(*answer);  // no event loop to wait for
        return;
    }
    QMetaObject::invokeMethod(app, [answer] { resumeNow(*answer); }, Qt::QueuedConnection);
}

bool resumeNow(AwaitedAnswer& answer) {
    const std::coroutine_handle<> waiter = std::exchange(answer.waiter, {});
    if (!waiter) return false;
    waiter.resume();
    return true;
}

}  // namespace zk
