// The installed build number that every request reports ("X-App-Build").
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>

namespace zk {

// A running read of the installed package's information; emits done() once.
class AppBuildRead : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool isDone() const { return m_done; }
    void finish() {
        m_done = true;
        Q_EMIT done();
    }
Q_SIGNALS:
    void done();

private:
    bool m_done = false;
};

class AppBuild {
public:
    // 0 until known.
    static int build();
    static void setBuild(int build);
    // The pending read (owned by whoever runs it), or none.
    static AppBuildRead* pending();
    static void setPending(AppBuildRead* read);
    // Clears the pending read when it is still the given one.
    static void clearPending(AppBuildRead* read);

    // Completes when the build number may be read: at once when it is known or
    // nothing is pending, else when the read ends, at most after the wait limit.
    static QCoro::Task<> ready();
    static void setWaitLimit(std::chrono::milliseconds limit);

    // The build number of an installed version text: the part after "+" when
    // there is one (e.g. "1.4.0+217"), else the whole text; 0 when not a number.
    static int parseBuild(const QString& version);
    // Sets the build number from the compiled-in build (ZK_APP_BUILD) or the
    // application version.
    static void loadInstalled();
};

}  // namespace zk
