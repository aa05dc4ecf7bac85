// Keeps workers of a thread pool busy until released, so work handed to the
// pool stays queued for as long as a test needs.
#pragma once

#include <QSemaphore>
#include <QThreadPool>

namespace zk::test {

class HeldWorkers {
public:
    // Holds count workers of pool; with waitStarted, returns once each is held.
    explicit HeldWorkers(int count, QThreadPool* pool = QThreadPool::globalInstance(), bool waitStarted = true)
        : m_count(count) {
        for (int i = 0; i < count; ++i)
            pool->start([this] {
                m_started.release();
                m_gate.acquire();
                m_left.release();
            });
        if (waitStarted) m_started.acquire(count);
    }
    ~HeldWorkers() { release(); }
    HeldWorkers(const HeldWorkers&) = delete;
    HeldWorkers& operator=(const HeldWorkers&) = delete;

    // Returns once every held worker has left its wait: a semaphore freed while
    // a woken worker has not yet taken its token lets that worker wait on
    // whatever is built in its place next, and take the next holder's token.
    void release() {
        if (m_count == 0) return;
        m_gate.release(m_count);
        m_left.acquire(m_count);
        m_count = 0;
    }

private:
    int m_count;
    QSemaphore m_started, m_gate, m_left;
};

}  // namespace zk::test
