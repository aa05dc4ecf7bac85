// Helpers shared by the media tests.
#pragma once

#include "support/test_util.h"

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk::media_test {

// Whether a task ends with an error of type E that passes check (waitFor does
// not carry exceptions out, so the check runs inside a coroutine).
template <typename E, typename T>
QCoro::Task<bool> endsWith(QCoro::Task<T> task, std::function<bool(const E&)> check) {
    try {
        co_await std::move(task);
    } catch (const E& e) {
        co_return !check || check(e);
    } catch (...) {
        co_return false;
    }
    co_return false;
}

template <typename E, typename T>
bool failsWith(QCoro::Task<T>&& task, std::function<bool(const E&)> check = {}) {
    return test::await(endsWith<E>(std::move(task), std::move(check)));
}

// The error's message must equal text.
template <typename E>
std::function<bool(const E&)> saying(const QString& text) {
    return [text](const E& e) { return e.message() == text; };
}

}  // namespace zk::media_test
