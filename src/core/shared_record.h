// An immutable record shared by count, behind one pointer: lists of them are
// half the size of lists of QSharedPointer, and Qt relocates them by copying
// bytes, so shifting such a list is one short memmove.
#pragma once

#include <QExplicitlySharedDataPointer>
#include <QSharedData>

#include <utility>

namespace zk {

template <typename T>
struct SharedRecord : QSharedData {
    explicit SharedRecord(T v) : value(std::move(v)) {}
    const T value;
};

template <typename T>
using RecordPtr = QExplicitlySharedDataPointer<const SharedRecord<T>>;

template <typename T>
RecordPtr<T> makeRecord(T value) {
    return RecordPtr<T>(new SharedRecord<T>(std::move(value)));
}

}  // namespace zk
