// Typed answers of overlay entries, so a sheet's builder function hands its
// caller the entry's answer without awaiting it itself: the caller (the
// controller behind a port) is the one that awaits.
#pragma once

#include "widgets/ui/overlay/overlay_host.h"

#include <qcoro/qcorotask.h>

#include <any>
#include <optional>
#include <utility>

namespace zk {

// What the entry answered, read as T: none when it was dismissed or answered another type.
template <typename T>
QCoro::Task<std::optional<T>> overlayAnswerAs(QCoro::Task<std::any> answer) {
    const std::any result = co_await answer;
    std::optional<T> out;
    if (const T* value = std::any_cast<T>(&result)) out = *value;
    co_return out;
}

// True only when the entry answered true.
inline QCoro::Task<bool> overlayAnsweredTrue(QCoro::Task<std::any> answer) {
    const std::any result = co_await answer;
    const bool* yes = std::any_cast<bool>(&result);
    co_return yes && *yes;
}

// The answer of an entry already pushed (empty once it is gone).
inline QCoro::Task<std::any> overlayEntryAnswer(OverlayEntry* entry) {
    OverlayResultAwaiter waiter{entry->outcome()};
    co_return co_await waiter;
}

// The answer of a sheet that could not open.
template <typename T>
QCoro::Task<T> overlayNoAnswer() {
    co_return T{};
}

}  // namespace zk
