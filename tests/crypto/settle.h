// Runs a task to completion and rethrows its error (the crypto tests' name for
// zk::test::await).
#pragma once

#include "support/await.h"

#include <utility>

namespace zk::test {

template <typename T>
T settle(QCoro::Task<T>&& task) {
    return await(std::move(task));
}

inline void settle(QCoro::Task<>&& task) { await(std::move(task)); }

}  // namespace zk::test
