// Whether painting handed work to Qt's drawing threads. The raster engine
// splits a large fill over its thread pool and the painting thread waits for
// the parts; the pool's threads ("Thread (pooled)") sleep until they get one.
// A snapshot holds each pooled thread's count of wake-ups: after painting that
// handed them nothing, no pooled thread is new and none woke.
#pragma once

#include <QDir>
#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QThread>

namespace zk::test {

class DrawingThreads {
public:
    // False where the threads cannot be read (no /proc): the check is skipped.
    static bool readable() { return QDir(QStringLiteral("/proc/self/task")).exists(); }

    // Taken once every pooled thread sleeps again: one that finished a part of
    // an earlier paint still goes back to its wait, which counts.
    DrawingThreads() {
        for (int turn = 0; turn < 1000000 && !allAsleep(); ++turn) QThread::yieldCurrentThread();
        m_wakes = read();
    }

    // The pooled threads that are new or woke since the snapshot.
    int wokenSince() const {
        int woken = 0;
        const QMap<QString, qint64> now = read();
        for (auto it = now.cbegin(); it != now.cend(); ++it)
            if (!m_wakes.contains(it.key()) || m_wakes.value(it.key()) != it.value()) ++woken;
        return woken;
    }

private:
    static QString text(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    static QStringList pooled() {
        QStringList tids;
        const QDir tasks(QStringLiteral("/proc/self/task"));
        for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (text(tasks.filePath(tid) + QStringLiteral("/comm")).trimmed() == QLatin1String("Thread (pooled)"))
                tids << tid;
        return tids;
    }
    static bool allAsleep() {
        for (const QString& tid : pooled()) {
            // "pid (comm) state ...": the state follows the name's closing parenthesis.
            const QString stat = text(QStringLiteral("/proc/self/task/%1/stat").arg(tid));
            const qsizetype close = stat.lastIndexOf(QLatin1Char(')'));
            if (close < 0 || stat.mid(close + 2, 1) != QLatin1String("S")) return false;
        }
        return true;
    }
    static QMap<QString, qint64> read() {
        QMap<QString, qint64> wakes;
        for (const QString& tid : pooled()) {
            const QString base = QStringLiteral("/proc/self/task/") + tid;
            for (const QString& line : text(base + QStringLiteral("/status")).split(QLatin1Char('\n')))
                if (line.startsWith(QLatin1String("voluntary_ctxt_switches:")))
                    wakes.insert(tid, line.section(QLatin1Char(':'), 1).trimmed().toLongLong());
        }
        return wakes;
    }

    QMap<QString, qint64> m_wakes;
};

}  // namespace zk::test
