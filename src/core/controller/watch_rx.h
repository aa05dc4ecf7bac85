// Follows one observable value outside a subscription owned by a widget tree:
// each change is delivered later, on the event loop, never inside the code that
// changed the value, with the value read at that change.
#pragma once

#include "core/rx.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace zk {

// Starts watching rx. Every change queues one call of callback with the value
// read at the change; a call still queued when the watch is cancelled (or when
// context, if given, is gone) is dropped. Answers the cancel callback; only its
// first call has an effect.
template <typename T>
std::function<void()> watchRx(const Rx<T>& rx, std::function<void(const T&)> callback,
                              QObject* context = nullptr) {
    auto alive = std::make_shared<bool>(true);
    // Deliveries run on the thread of the context, else of the value itself.
    QObject* target = context ? context : rx.notifier();
    QPointer<QObject> guard = target;
    const Rx<T>* source = &rx;
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(rx.notifier(), &RxNotifier::changed, target, [=] {
        if (!*alive) return;
        T value = source->get();
        QMetaObject::invokeMethod(
            target,
            [alive, guard, callback, value = std::move(value)] {
                if (*alive && guard) callback(value);
            },
            Qt::QueuedConnection);
    });
    return [alive, connection] {
        if (!*alive) return;
        *alive = false;
        QObject::disconnect(*connection);
    };
}

}  // namespace zk
