// A coroutine's parameter that counts the end of the frame holding it: a
// parameter lives in the frame until the frame is freed, so a waiter that is
// never resumed (nor destroyed) never counts.
#pragma once

#include <utility>

namespace zk::test {

class FrameEnd {
public:
    explicit FrameEnd(int* ended) : m_ended(ended) {}
    FrameEnd(FrameEnd&& other) noexcept : m_ended(std::exchange(other.m_ended, nullptr)) {}
    FrameEnd(const FrameEnd&) = delete;
    FrameEnd& operator=(const FrameEnd&) = delete;
    FrameEnd& operator=(FrameEnd&&) = delete;
    ~FrameEnd() {
        if (m_ended) ++*m_ended;
    }

private:
    int* m_ended;
};

}  // namespace zk::test
