// The WalletConnect core of one account: the keychain and every store kept in
// the account's WcStore, the relay connection (JSON-RPC over a WebSocket:
// subscribe, publish acknowledged by the relay, deliveries acknowledged back,
// duplicates dropped), the connectivity that ties the relay to the machine's
// network, and the filter that decides which HTTP calls the client may make.
#pragma once

#include "core/json.h"
#include "services/wallet/ext/wc/wc_completer.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>

class QWebSocket;

namespace zk {

class WcHttpClient;
class WcStore;

inline constexpr char kWcHistoryKey[] = "1.0//jsonRpcHistory";
// The verification service's public key, a store of its own.
inline constexpr char kWcVerifyKeyKey[] = "1.0//verifyPublicKey";

// A failure of the WalletConnect core: code -1 "No internet connection", relay errors.
class WcCoreError : public std::runtime_error {
public:
    WcCoreError(int code, const std::string& message) : std::runtime_error(message), m_code(code) {}
    int code() const { return m_code; }

private:
    int m_code;
};

// A JSON-RPC error answer of a wallet or the relay.
class WcJsonRpcError : public std::runtime_error {
public:
    WcJsonRpcError(std::optional<qint64> code, QString message)
        : std::runtime_error(message.toStdString()), m_code(code), m_message(std::move(message)) {}
    std::optional<qint64> code() const { return m_code; }
    const QString& message() const { return m_message; }

private:
    std::optional<qint64> m_code;
    QString m_message;
};

// The HTTP filter's answer for one call.
enum class WcHttpVerdict { allow, fake202, fake404, block };

// The WalletConnect network the client reaches, as the deployment names it;
// an empty host matches nothing.
struct WcNetworkHosts {
    QString relayUrl;
    QString verifyHost;
    QString eventsHost;
    QString pushHost;
};

WcHttpVerdict wcVerdict(const QString& method, const QUrl& url, const WcNetworkHosts& hosts = {});

class WcBlockedHost : public std::runtime_error {
public:
    explicit WcBlockedHost(QString host)
        : std::runtime_error("WcBlockedHost(" + host.toStdString() + ")"), m_host(std::move(host)) {}
    const QString& host() const { return m_host; }

private:
    QString m_host;
};

// Whether the relay URL may be used: wss anywhere, plain ws only to a loopback host.
bool wcRelayUrlAllowed(const QUrl& url);

class ZemkoWcCore;

// Online while the machine has a mobile, wifi, ethernet or vpn connection;
// connects the relay when it comes online, disconnects it when it goes off.
class WcConnectivityState {
public:
    explicit WcConnectivityState(ZemkoWcCore* core) : m_core(core) {}
    void update(const QStringList& kinds);
    bool online() const { return m_online; }
    void dispose() { m_disposed = true; }
    bool disposed() const { return m_disposed; }

private:
    ZemkoWcCore* m_core;
    bool m_online = false;
    bool m_disposed = false;
};

struct WcCoreOptions {
    QString projectId;
    WcNetworkHosts hosts;
    // The machine's connection kinds; none: counted as "ethernet".
    std::function<QCoro::Task<QStringList>()> probe;
    std::chrono::milliseconds reconnectDelay = std::chrono::seconds(2);
    std::function<qint64()> nowSecs;  // Unix seconds; none: the system clock
    // The host's filtering client, through which the verification fetches; none: no fetch.
    std::shared_ptr<WcHttpClient> http;
};

class ZemkoWcCore : public QObject {
    Q_OBJECT
public:
    // A relay delivery is a JSON-RPC envelope of a few KiB (a session settle
    // naming its accounts, a signed sign-in message); a larger one closes the link.
    static constexpr qint64 kMaxRelayMessageBytes = 1024 * 1024;
    // How long a delivery is remembered as seen in memory: the longest time to
    // live any message of the protocol asks of the relay (one day, a session
    // delete or update), after which the relay no longer hands it out. Older
    // duplicates still meet the store's tracker.
    static constexpr qint64 kSeenLifetimeSecs = 86400;

    ZemkoWcCore(std::shared_ptr<WcStore> store, WcCoreOptions options, QObject* parent = nullptr);
    ~ZemkoWcCore() override;

    // Starts the stores, probes the connection (connecting the relay when
    // online) and resubscribes every known topic; a missing or expired
    // verification key is fetched in the background.
    QCoro::Task<> start();
    // The verification service's public key: the stored one until it expires,
    // else fetched (GET "https://<verify host>/v3/public-key", through the
    // host's filter) and stored. WcBlockedHost, WcHttpError or WcCoreError
    // when none can be had.
    QCoro::Task<Json> verifyPublicKey();
    void confirmOnlineStateOrThrow() const;
    WcConnectivityState& connectivity() { return m_connectivity; }
    WcStore& store() { return *m_store; }
    qint64 now() const;

    // The keychain.
    QByteArray symKey(const QString& topic) const;
    QCoro::Task<> setSymKey(const QString& topic, const QByteArray& key);
    // A new X25519 pair; gives the public key in hex, the private one is kept.
    QCoro::Task<QString> generateKeyPair();
    QByteArray privateKeyOf(const QString& publicHex) const;
    QCoro::Task<> deleteKeys(const QStringList& ids);

    // The relay.
    QCoro::Task<> subscribe(QString topic);
    QCoro::Task<> unsubscribe(QString topic);
    // Resolves once the relay acknowledged the message; a message not yet
    // acknowledged when the socket drops is sent again after reconnecting.
    QCoro::Task<> publish(QString topic, QString message, qint64 ttl, int tag);
    void connectRelay();
    void disconnectRelay();
    bool relayOpen() const;
    QStringList topics() const;
    // Deliveries and publishes remembered as seen in memory now.
    qsizetype seenHeld() const { return m_seen.size(); }

    // The JSON-RPC history records.
    Json historyRecord(qint64 id) const;
    QCoro::Task<> recordRequest(qint64 id, QString topic, QString method, Json params, QString chain, qint64 expiry);
    // The first response for a record of that topic; false when none matches.
    QCoro::Task<bool> resolveHistory(QString topic, Json answer);

    // A fresh JSON-RPC id: milliseconds times a thousand plus three random digits, rising.
    qint64 newId();

Q_SIGNALS:
    void relayMessage(const QString& topic, const QString& message, qint64 publishedAt);
    void relayConnected();
    void relayDisconnected();
    void relayError(const QString& text);

private:
    struct Outgoing {
        qint64 id = 0;
        Json frame;
        WcCompleter<Json> done;
    };
    Json keychain() const;
    QCoro::Task<> putKey(const QString& id, const QString& hexValue);
    QByteArray clientSeed();
    void sendFrame(const Json& frame);
    QCoro::Task<Json> call(QString method, Json params);
    void onText(const QString& text);
    void onConnected();
    void onDisconnected();
    QCoro::Task<> onSubscription(QString topic, QString message, qint64 publishedAt);
    // Whether a message of that hash was handed on (or sent) on the topic, this run or an earlier one.
    bool seen(const QString& topic, const QString& hash) const;
    // Notes it as seen: in memory at once, in the store's tracker when the task ends (errors dropped).
    QCoro::Task<> markSeen(QString topic, QString hash);
    QString relayAudience() const;
    bool verifyKeyFresh() const;
    QCoro::Task<> refreshVerifyKey();

    std::shared_ptr<WcStore> m_store;
    WcCoreOptions m_opt;
    WcConnectivityState m_connectivity{this};
    QWebSocket* m_socket = nullptr;
    bool m_open = false;
    bool m_wanted = false;  // the relay should be connected
    QTimer m_reconnect;
    std::map<qint64, std::shared_ptr<Outgoing>> m_outgoing;  // waiting for the relay's answer
    // "<topic>/<hash>" of messages handed on or sent this run, with when each is
    // forgotten; m_seenOrder holds them in the order they came.
    QHash<QString, qint64> m_seen;
    std::deque<std::pair<qint64, QString>> m_seenOrder;
    qint64 m_lastId = 0;
    QByteArray m_seed;
};

}  // namespace zk
