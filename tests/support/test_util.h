// Helpers shared by the tests.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QString>
#include <QTemporaryDir>

#include "support/await.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <functional>
#include <optional>

namespace zk::test {

// How long a transport in a test waits for a reply (HTTP headers and body, a
// key exchange): as long as CTest lets the test run. A reply is slow on a busy
// machine or under valgrind, never late; a test that gave up sooner would take
// another path and read what is not there.
inline constexpr std::chrono::milliseconds kTransportWait = std::chrono::minutes(5);

// How many times longer every wait of these helpers runs: ZK_TEST_WAIT_SCALE,
// for a run under valgrind or on a much slower machine (1 otherwise).
inline int waitScale() {
    static const int scale = [] {
        bool ok = false;
        const int v = qEnvironmentVariableIntValue("ZK_TEST_WAIT_SCALE", &ok);
        return ok && v > 1 ? std::min(v, 1000) : 1;
    }();
    return scale;
}

// Spins the event loop until pred holds or the time is up; gives pred's last answer.
// A wait that timed out fails the test where it waited: check the answer
// (ASSERT_TRUE(spinUntil(...))), never go on as if the event had come.
[[nodiscard]] inline bool spinUntil(const std::function<bool()>& pred, int timeoutMs = 5000) {
    const qint64 limit = qint64(timeoutMs) * waitScale();
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > limit) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Runs the event loop for a while with nothing to wait for: only before a
// check that something did NOT happen (no stray byte, no second call).
inline void spinIdle(int ms) {
    const qint64 limit = qint64(ms) * waitScale();
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < limit) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Where a test saves a picture it grabbed: the folder named by ZK_TEST_SHOTS
// (to look at them), else a temporary folder removed when the run ends.
inline QString shotPath(const QString& name) {
    const QString dir = qEnvironmentVariable("ZK_TEST_SHOTS");
    if (!dir.isEmpty()) return QDir(dir).filePath(name + QStringLiteral(".png"));
    static QTemporaryDir temp;
    return temp.filePath(name + QStringLiteral(".png"));
}

// Path of a file under tests/data.
inline QString dataPath(const QString& rel) {
    return QStringLiteral(ZK_TEST_DATA) + QLatin1Char('/') + rel;
}

}  // namespace zk::test
