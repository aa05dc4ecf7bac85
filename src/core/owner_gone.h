// Thrown into a coroutine still awaiting work whose owner went first (the chat
// store, destroyed at the app's quit, wakes its waiters with one, so their
// frames end): the outcome has nobody left to reach, so it is no error to
// report (UncaughtError::report leaves it out).
#pragma once

#include <stdexcept>

namespace zk {

class OwnerGone : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace zk
