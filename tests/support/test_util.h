// Helpers shared by the tests.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QString>
#include <QTemporaryDir>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk::test {

// Runs a coroutine to completion on the current event loop and gives its value.
template <typename T>
T await(QCoro::Task<T>&& task) {
    return QCoro::waitFor(std::move(task));
}
inline void await(QCoro::Task<>&& task) { QCoro::waitFor(std::move(task)); }

// Spins the event loop until pred holds or the time is up; gives pred's last answer.
inline bool spinUntil(const std::function<bool()>& pred, int timeoutMs = 5000) {
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Path of a file under tests/data.
inline QString dataPath(const QString& rel) {
    return QStringLiteral(ZK_TEST_DATA) + QLatin1Char('/') + rel;
}

}  // namespace zk::test
