// Typed answers of overlay entries, so a sheet's builder function hands its
// caller the entry's answer without awaiting it itself: the caller (the
// controller behind a port) is the one that awaits.
#pragma once

#include "widgets/ui/overlay/overlay_host.h"

#include <qcoro/qcorotask.h>

#include <any>
#include <optional>
#include <type_traits>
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

// What the entry answered, read as T: fallback when it was dismissed or answered another type.
template <typename T>
QCoro::Task<T> overlayAnswerOr(QCoro::Task<std::any> answer, T fallback = T{}) {
    const std::any result = co_await answer;
    if (const T* value = std::any_cast<T>(&result)) co_return T(*value);
    co_return fallback;
}

// True only when the entry answered true.
inline QCoro::Task<bool> overlayAnsweredTrue(QCoro::Task<std::any> answer) {
    return overlayAnswerOr<bool>(std::move(answer), false);
}

// Completes when the entry closes, whatever it answered.
inline QCoro::Task<> overlayClosed(QCoro::Task<std::any> answer) { co_await answer; }

// The answer of an entry already pushed (empty once it is gone).
inline QCoro::Task<std::any> overlayEntryAnswer(OverlayEntry* entry) {
    OverlayResultAwaiter waiter{entry->outcome()};
    co_return co_await waiter;
}

// The answer of a sheet that could not open: nothing, or an empty T.
template <typename T = void>
QCoro::Task<T> overlayNoAnswer() {
    if constexpr (std::is_void_v<T>) co_return;
    else co_return T{};
}

}  // namespace zk
