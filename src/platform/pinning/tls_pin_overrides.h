// The network hook that pins the listed hosts: HTTP clients and
// WebSockets made through it reach a pinned host only directly, only over TLS
// and only when the server's leaf certificate carries one of the pinned keys.
// Pins expire by a clock that only pinned servers move forward.
#pragma once

#include "core/net_hooks.h"
#include "platform/pinning/tls_pin_set.h"

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

namespace tls_pin_detail {
struct PinState;
}

class TlsPinOverrides : public NetHooks {
public:
    using Clock = std::function<QDateTime()>;
    using ExpiryHook = std::function<void(const QString& host)>;
    using TrustedReader = std::function<qint64()>;
    using TrustedWriter = std::function<void(qint64)>;

    explicit TlsPinOverrides(const TlsPinList& sets, Clock clock = {});
    ~TlsPinOverrides() override;

    QNetworkAccessManager* createClient(QObject* parent) override;
    void prepareWebSocket(QWebSocket* socket, const QUrl& url) override;

    // Called once, with the host, the first time a pin set is found expired.
    // A host noted before the hook is set is handed to it when it is set.
    void setExpiryHook(ExpiryHook hook);

    // The present (not expired) pin set of a host, or none.
    std::optional<TlsPinSet> pinFor(const QString& host);
    void noteServerDate(const QString& host, const QDateTime& date);
    // A reply's "date" header from host; only pinned hosts move the clock.
    void noteServerDateHeader(const QString& host, const QString& dateHeader);
    std::optional<QDateTime> judgeNow();
    void checkExpiry();
    void resetTrustedCache();
    // Gives the hook its persisted trusted time, then checks expiry.
    void attachClock(TrustedReader reader, TrustedWriter writer);

private:
    std::shared_ptr<tls_pin_detail::PinState> m_state;
};

// HTTP client of a pinning hook: refuses proxies and plain http to pinned hosts
// before any byte, and checks the leaf's key before the request is written.
class PinnedNetworkAccessManager : public QNetworkAccessManager {
    Q_OBJECT
public:
    PinnedNetworkAccessManager(std::shared_ptr<tls_pin_detail::PinState> state, QObject* parent);

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* outgoingData) override;

private:
    QNetworkReply* refuse(Operation op, const QNetworkRequest& request, const TlsPinException& e);
    void guard(QNetworkReply* reply);

    std::shared_ptr<tls_pin_detail::PinState> m_state;
};

// A reply that failed before any connection was made.
class RefusedPinReply : public QNetworkReply {
    Q_OBJECT
public:
    RefusedPinReply(QNetworkAccessManager::Operation op, const QNetworkRequest& request, const TlsPinException& e,
                    QObject* parent);
    void abort() override {}
    qint64 bytesAvailable() const override { return 0; }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
};

// The pinning hook of the compiled-in list (or the given text); none for an
// invalid list, which leaves pinning off.
std::unique_ptr<TlsPinOverrides> makeTlsPinning();
std::unique_ptr<TlsPinOverrides> makeTlsPinning(const QString& pinText, TlsPinOverrides::Clock clock = {});

// An HTTP date in any of the three RFC 7231 forms, in UTC.
std::optional<QDateTime> parseHttpDate(const QString& text);

}  // namespace zk
