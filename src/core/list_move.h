// One element of a list moved to another place, the ones between shifted by
// one. QList::move rotates, several swaps per element passed; for the types Qt
// relocates by copying bytes (QSharedPointer, ...) this is one memmove.
#pragma once

#include <QList>
#include <QTypeInfo>

#include <algorithm>
#include <cstring>

namespace zk {

template <typename T>
void moveOne(QList<T>& list, qsizetype from, qsizetype to) {
    if (from == to || from < 0 || to < 0 || from >= list.size() || to >= list.size()) return;
    T* const b = list.data();
    if constexpr (QTypeInfo<T>::isRelocatable) {
        alignas(T) unsigned char held[sizeof(T)];
        std::memcpy(held, static_cast<void*>(b + from), sizeof(T));
        if (from < to) std::memmove(static_cast<void*>(b + from), static_cast<void*>(b + from + 1), size_t(to - from) * sizeof(T));
        else std::memmove(static_cast<void*>(b + to + 1), static_cast<void*>(b + to), size_t(from - to) * sizeof(T));
        std::memcpy(static_cast<void*>(b + to), held, sizeof(T));
    } else {
        T held = std::move(b[from]);
        if (from < to) std::move(b + from + 1, b + to + 1, b + from);
        else std::move_backward(b + to, b + from, b + from + 1);
        b[to] = std::move(held);
    }
}

}  // namespace zk
