// For benches that drive the real transport: a signed-in session, and the test
// peer on a thread of its own, so the server's work is not the drawing thread's.
#pragma once

#include "core/net/session_gateway.h"
#include "peer/test_peer.h"

#include <QByteArray>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QThread>
#include <QUrl>

#include <functional>
#include <memory>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace zk::bench {

// The calling thread stands for the server, which is another machine: at the
// lowest weight it takes next to nothing of the process's share of a busy
// machine, which the kernel's autogroups split among the process's threads.
inline void serveAsAnotherMachine() {
#ifdef Q_OS_LINUX
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), 19);
#endif
}

inline QString peerToken() { return QStringLiteral("tok-a"); }
inline QByteArray peerKey() { return QByteArray(32, 'k'); }

// A signed-in session of account "1001" with peerToken() and peerKey().
class BenchSession : public SessionGateway {
public:
    quint64 sessionEpoch() const override { return 1; }
    bool isLoggedIn() const override { return true; }
    QString sn() const override { return QStringLiteral("1001"); }
    QString token() const override { return peerToken(); }
    QByteArray sessionKey() const override { return peerKey(); }
    int cryptoAlgoId() const override { return 1; }
    void wipeSession() override {}
    void setToken(const QString&) override {}
    QCoro::Task<KexOutcome> keyExchange() override { co_return KexOutcome{}; }
    QCoro::Task<> logout(std::optional<ResponseCode>) override { co_return; }
    QCoro::Task<> reencryptSafe() override { co_return; }
    void requireSetup() override {}
};

// The peer's objects live on its thread; every call into them runs there.
// setUp runs there once the peer listens.
class PeerThread {
public:
    explicit PeerThread(const std::function<void(peer::TestPeer&)>& setUp = {}) {
        m_context.moveToThread(&m_thread);
        m_thread.start();
        run([this, &setUp] {
            serveAsAnotherMachine();
            m_http = std::make_unique<peer::TestPeer>();
            m_http->listen();
            if (setUp) setUp(*m_http);
            m_url = m_http->baseUrl();
        });
    }
    ~PeerThread() {
        run([this] { m_http.reset(); });
        m_thread.quit();
        m_thread.wait();
    }
    PeerThread(const PeerThread&) = delete;
    PeerThread& operator=(const PeerThread&) = delete;
    void run(const std::function<void()>& work) {
        QMetaObject::invokeMethod(&m_context, work, Qt::BlockingQueuedConnection);
    }
    QUrl url() const { return m_url; }

private:
    QThread m_thread;
    QObject m_context;
    std::unique_ptr<peer::TestPeer> m_http;
    QUrl m_url;
};

}  // namespace zk::bench
