// The client side of the session key exchange: one short WebSocket on the API
// path "KE" that yields the session key, the negotiated algorithm ids and the
// transport token. Concurrent callers share one running exchange.
#pragma once

#include "core/async_util.h"
#include "core/net/session_gateway.h"
#include "core/net_hooks.h"
#include "platform/device_info.h"
#include "services/session/kex_agreement.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>

namespace zk {

// What a finished exchange hands to the session record.
struct KexTransport {
    int kexAlgoId = 0;
    int handshakeSignAlgoId = 0;
    int cryptoAlgoId = 0;
    int passAlgoId = 0;
    int hashAlgoId = 0;
    QByteArray sessionKey;  // 32 bytes
    QString token;

    // Overwrites the key with zeros and empties it.
    void wipe();
};

// Where the negotiated values go (the session record). adoptTransport takes its
// own copy of the key; the exchange zero-fills the one it passed in afterwards.
class KexSessionStore {
public:
    virtual ~KexSessionStore() = default;
    virtual void adoptTransport(const KexTransport& transport) = 0;
};

// The replaceable steps of the exchange and its limits.
struct KexHooks {
    using Verify = std::function<QCoro::Task<bool>(QByteArray signedPart, QString signatureBase64)>;
    using DeviceSource = std::function<QCoro::Task<DeviceInfo>()>;
    using NetworkCheck = std::function<QCoro::Task<bool>()>;
    using Notice = std::function<void(const QString& text)>;

    KexExchangerFactory exchanger;  // default: Exchanger::create of the id's decimal text
    Verify verify;                  // default: the compiled-in key over the bytes (CryptoUtil::verifyHandshakeBytes)
    DeviceSource deviceInfo;        // default: fails (the start-up wiring provides the host's)
    NetworkCheck hasNetwork;        // default: NetworkUtil::hasNetwork
    Notice showFailure;             // default: a failure snackbar
    NetHooks* net = nullptr;        // prepares the socket (pinning); none: opened as it is
    std::chrono::milliseconds timeout{15000};         // overall limit
    std::chrono::milliseconds connectTimeout{8000};   // socket ready
    std::chrono::milliseconds closeWait{15000};       // waiting for the run's end
    std::chrono::milliseconds closingWait{2000};      // closing the socket
};

// "KexOutcome(" + result name + ", " + failure + ")".
QString kexResultName(KeyExchangeResult result);
QString kexOutcomeText(const KexOutcome& outcome);

class KeyExchangeClient : public QObject {
    Q_OBJECT
public:
    // store is not owned and must outlive the client (may be null: nothing is adopted).
    explicit KeyExchangeClient(KexSessionStore* store, QObject* parent = nullptr);
    ~KeyExchangeClient() override;

    // Runs the exchange or joins the running one; never throws.
    QCoro::Task<KexOutcome> keyExchange();
    bool running() const { return m_flight.running(); }

    // A running exchange can no longer adopt anything; the next call starts afresh.
    void invalidateKex();
    // Advances the session epoch and answers the previous value.
    quint64 advanceEpoch();
    quint64 epoch() const { return m_epoch; }
    quint64 kexGeneration() const { return m_kexGen; }

    const KexHooks& hooks() const { return m_hooks; }
    void setHooks(KexHooks hooks) { m_hooks = std::move(hooks); }

    // ws(s)://host[:port]/api/v1/KE?dt=3&lang=..&tz=..&tz_offset=..
    static QUrl socketUrl();

private:
    struct Run;
    QCoro::Task<KexOutcome> limitedExchange();
    QCoro::Task<KexOutcome> doKeyExchange();
    struct Race;
    static QCoro::Task<> driveRun(QPointer<KeyExchangeClient> self, std::shared_ptr<Race> race);
    static QCoro::Task<> onBinary(QPointer<KeyExchangeClient> self, std::shared_ptr<Run> run, QByteArray bytes);
    static QCoro::Task<> onKeFrame(QPointer<KeyExchangeClient> self, std::shared_ptr<Run> run, QByteArray bytes);
    static QCoro::Task<> onHsFrame(QPointer<KeyExchangeClient> self, std::shared_ptr<Run> run, QByteArray bytes);
    static void onText(const std::shared_ptr<Run>& run, const QString& text);
    static bool isStale(const QPointer<KeyExchangeClient>& self, const Run& run);

    KexSessionStore* m_store;
    KexHooks m_hooks;
    SingleFlight<KexOutcome> m_flight;
    quint64 m_kexGen = 0;
    quint64 m_epoch = 0;
};

}  // namespace zk
