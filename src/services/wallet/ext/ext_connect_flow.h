// Takes one external wallet from "connect" to "bound": a WalletConnect pairing
// whose URI the page shows as a QR code, a Sign-In with Ethereum message built
// from the sink's challenge and signed by the wallet (one-click sign-in, or a
// plain session and personal_sign), then the sink's submit. It also reconnects
// a bound address without a signature. Every start, cancel and time-out raises
// the attempt number; a step that finds it changed emits nothing and drops the
// session it made unless that session holds a bound address.
#pragma once

#include "core/json.h"
#include "core/one_shot_timer.h"
#include "services/wallet/ext/curated_wallets.h"
#include "services/wallet/ext/ext_address.h"
#include "services/wallet/ext/ext_wc_ports.h"
#include "services/wallet/ext/siwe_message.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <variant>

namespace zk {

class ExtWalletService;
class WalletRepository;

struct ExtCIdle {
    bool operator==(const ExtCIdle&) const = default;
};
struct ExtCPairing {
    QString uri;
    std::optional<CuratedWallet> wallet;
    bool operator==(const ExtCPairing& o) const {
        return uri == o.uri && wallet.has_value() == o.wallet.has_value() && (!wallet || wallet->id == o.wallet->id);
    }
};
struct ExtCWaitSign {
    bool operator==(const ExtCWaitSign&) const = default;
};
struct ExtCBinding {
    bool operator==(const ExtCBinding&) const = default;
};
struct ExtCDone {
    ExtAddress address;
    QList<qint64> chainIds;  // where the address may be used
    QString walletName;
    bool operator==(const ExtCDone&) const = default;
};
struct ExtCError {
    QString key;
    QMap<QString, QString> params;
    QString message;
    bool operator==(const ExtCError&) const = default;
};
struct ExtCTimeout {
    bool operator==(const ExtCTimeout&) const = default;
};
// The wallet refused one-click sign-in; a plain connection follows.
struct ExtCOcaRetry {
    bool operator==(const ExtCOcaRetry&) const = default;
};

using ExtConnectState =
    std::variant<ExtCIdle, ExtCPairing, ExtCWaitSign, ExtCBinding, ExtCDone, ExtCError, ExtCTimeout, ExtCOcaRetry>;

// "ExtCIdle", "ExtCPairing(<wallet id>|null)", "ExtCError(<key>)", ...
QString extConnectStateText(const ExtConnectState& state);

// The challenge could not be had; key and message are shown.
class ExtSinkFailure : public std::runtime_error {
public:
    ExtSinkFailure(QString key, QString message)
        : std::runtime_error(("ExtSinkFailure(" + key + ")").toStdString()), m_key(std::move(key)), m_message(std::move(message)) {}
    const QString& key() const { return m_key; }
    const QString& message() const { return m_message; }

private:
    QString m_key;
    QString m_message;
};

// A submit's answer: ok with the reply, or failed with a key and a message.
struct ExtSinkResult {
    bool ok = false;
    Json reply = Json::object();
    QString key;
    QString message;

    static ExtSinkResult success(Json reply) { return {true, reply.is_object() ? std::move(reply) : Json::object(), {}, {}}; }
    static ExtSinkResult failed(QString key, QString message) { return {false, Json::object(), std::move(key), std::move(message)}; }
};

// Where the signed proof goes: the server's binding, or a sign-in.
class ExtConnectSink {
public:
    virtual ~ExtConnectSink() = default;
    // The challenge; none when there is none. Throws ExtSinkFailure.
    virtual QCoro::Task<std::optional<ExtNonce>> nonce() = 0;
    virtual bool statementOk(const QString& statement) const = 0;
    virtual QCoro::Task<ExtSinkResult> submit(QString address, QString message, QString signature, QString walletId) = 0;
    // Whether a successful submit bound the address to the account.
    virtual bool binds() const = 0;
};

// Binding through "/wallet/ext/nonce" and "/wallet/ext/bind".
class ExtBindSink : public ExtConnectSink {
public:
    explicit ExtBindSink(WalletRepository* repo) : m_repo(repo) {}
    QCoro::Task<std::optional<ExtNonce>> nonce() override;
    bool statementOk(const QString& statement) const override { return !statement.trimmed().isEmpty(); }
    QCoro::Task<ExtSinkResult> submit(QString address, QString message, QString signature, QString walletId) override;
    bool binds() const override { return true; }

private:
    WalletRepository* m_repo;
};

class ExtConnectFlow : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kWaitMs = 300000;

    struct Deps {
        ExtWalletService* service = nullptr;  // required
        WalletRepository* repo = nullptr;     // the binding sink's, when no sink is given
        std::shared_ptr<ExtConnectSink> sink;
        OneShotTimerFactory timers;  // startOneShot when empty
        std::function<void(const QString&)> log;
    };
    explicit ExtConnectFlow(Deps deps, QObject* parent = nullptr);
    ~ExtConnectFlow() override;

    const ExtConnectState& last() const { return m_last; }
    ExtConnectSink* sink() const { return m_deps.sink.get(); }

    // A new attempt; ends when the attempt is done, failed, stale or waits no more.
    QCoro::Task<> startWc(std::optional<QString> address = std::nullopt, std::optional<CuratedWallet> wallet = std::nullopt);
    QCoro::Task<> refreshQr();
    void cancel();
    void dispose();
    bool disposed() const { return m_disposed; }

Q_SIGNALS:
    void stateChanged(const zk::ExtConnectState& state);

private:
    struct BindCtx {
        QString message;
        QString signature;
        QString walletId;  // submitted and recorded with the topic
        QString walletName;
        QString address;
        qint64 chain = 0;
        QList<qint64> chainIds;
        QString topic;
        QPointer<ExtDapp> client;
        ExtSessionView session;
        bool oneClick = false;
    };
    struct SignSession {
        QPointer<ExtDapp> client;
        int attempt = 0;
        ExtSessionView session;
    };

    bool stale(int attempt) const { return m_disposed || attempt != m_attempt; }
    int begin();
    void emitState(ExtConnectState state);
    void fail(int attempt, QString key, QString message = {});
    void startTimer(int attempt);
    void stopTimer();
    void dropSignSession(std::optional<int> attempt);
    void log(const QString& line) const;

    QCoro::Task<> attempt(int a, std::optional<QString> address);
    QCoro::Task<std::optional<ExtNonce>> challenge(int a);
    QCoro::Task<> plain(int a, ExtDapp* client, std::optional<ExtNonce> nonce);
    QCoro::Task<> oneClick(int a, ExtDapp* client, ExtNonce nonce);
    QCoro::Task<> siweOnSession(int a, ExtDapp* client, ExtSessionView session, ExtNonce nonce);
    QCoro::Task<std::optional<QString>> signWc(int a, ExtDapp* client, ExtSessionView session, qint64 chain,
                                               QString message, QString address);
    QCoro::Task<> bindCacao(int a, ExtDapp* client, Json cacao, ExtSessionView session, ExtNonce nonce);
    QCoro::Task<> bind(int a, BindCtx ctx, bool retried);
    QCoro::Task<> reconnectDone(int a, ExtDapp* client, ExtSessionView session);
    void authFailed(int a, std::exception_ptr error);
    QString nameOf(const ExtSessionView& session) const;
    QString idOf(const ExtSessionView& session) const;
    QList<qint64> configChains() const;
    QList<qint64> pairingChains(const std::optional<ExtNonce>& nonce) const;

    Deps m_deps;
    ExtConnectState m_last = ExtCIdle{};
    int m_attempt = 0;
    bool m_disposed = false;
    std::unique_ptr<OneShotTimer> m_timer;
    std::optional<CuratedWallet> m_wallet;
    std::optional<QString> m_reconnect;
    bool m_ocaOff = false;
    std::optional<SignSession> m_signSession;
};

}  // namespace zk

#include <QMetaType>
Q_DECLARE_METATYPE(zk::ExtConnectState)
