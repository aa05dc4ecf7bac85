// The dapp side of the WalletConnect sign protocol for one account: pairing
// URIs, session proposals with optional namespaces only, one-click sign-in
// (wc_sessionAuthenticate) raced against the fallback proposal, session
// requests whose answers the client takes from the relay itself and records
// in the request history before anything is sent, session events, pings,
// expiry and disconnection.
#pragma once

#include "services/wallet/ext/wc/wc_completer.h"
#include "services/wallet/ext/wc/wc_types.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace zk {

class ZemkoWcCore;

// What the rest of the app uses of a running client.
class WcDapp {
public:
    virtual ~WcDapp() = default;
    virtual QList<WcSessionView> sessions() const = 0;
    virtual QCoro::Task<WcPairing> connect(QList<qint64> chainIds) = 0;
    virtual QCoro::Task<WcAuthPairing> authenticate(WcAuthParams params) = 0;
    virtual QCoro::Task<Json> request(qint64 chainId, QString method, Json params, qint64 requestId, QString topic) = 0;
    virtual qint64 newRequestId() = 0;
    virtual QCoro::Task<std::optional<JsonRpcRecordView>> history(qint64 requestId) = 0;
    virtual QString formatAuthMessage(const QString& iss, const Json& payload) const = 0;
    virtual QCoro::Task<> disconnect(QString topic) = 0;
    virtual QCoro::Task<> dispose() = 0;
};

class WcDappClient : public QObject, public WcDapp {
    Q_OBJECT
public:
    WcDappClient(ZemkoWcCore* core, WcMetadata metadata, QObject* parent = nullptr);
    ~WcDappClient() override;

    QList<WcSessionView> sessions() const override;
    QCoro::Task<WcPairing> connect(QList<qint64> chainIds) override;
    QCoro::Task<WcAuthPairing> authenticate(WcAuthParams params) override;
    QCoro::Task<Json> request(qint64 chainId, QString method, Json params, qint64 requestId, QString topic) override;
    qint64 newRequestId() override;
    QCoro::Task<std::optional<JsonRpcRecordView>> history(qint64 requestId) override;
    QString formatAuthMessage(const QString& iss, const Json& payload) const override;
    QCoro::Task<> disconnect(QString topic) override;
    QCoro::Task<> dispose() override;

    // A session ping; ends when the wallet answers.
    QCoro::Task<> ping(QString topic);
    // Drops the sessions whose expiry has passed (also run every minute).
    void checkExpiry();
    bool closed() const { return m_closed; }
    const QSet<QString>& registeredChains() const { return m_chains; }

Q_SIGNALS:
    void event(const zk::WcDappEvent& event);

private:
    struct Race {
        QString pairingTopic;
        std::optional<qint64> proposalId;
        qint64 authId = 0;
        WcCompleter<WcAuthOutcome> outcome;
    };
    struct Pending {
        QString topic;
        WcCompleter<Json> answer;
    };

    void alive() const;
    void emitEvent(WcDappEvent e);
    void registerChains(const QStringList& chains);
    void registerNamespace(const Json& namespaces);
    std::optional<qint64> chainOf(const Json& value) const;
    WcSessionView viewOf(const Json& session) const;
    Json sessionsMap() const;
    Json mapOf(const char* key) const;
    QCoro::Task<> putMap(const char* key, Json map);
    QCoro::Task<QString> newPairing(QString& topicOut);
    Json proposalParams(const QString& selfPublic, const QStringList& chains) const;
    QCoro::Task<> sendRequest(QString topic, qint64 id, QString method, Json params, qint64 ttl, int tag);
    QCoro::Task<> sendAnswer(QString topic, qint64 id, Json result, int tag);
    QCoro::Task<> sendError(QString topic, qint64 id, int code, QString message, int tag);
    QCoro::Task<> publishPlain(QString topic, Json payload, qint64 ttl, int tag);
    void finishRace(const std::shared_ptr<Race>& race, WcAuthOutcome outcome);
    void onAuthAnswer(const std::shared_ptr<Race>& race, const Json& answer, std::optional<WcSessionView> session);
    void track(std::function<bool(std::exception_ptr)> failer);

    void onRelayMessage(const QString& topic, const QString& message);
    QCoro::Task<> handleRelayMessage(QString topic, QString message);
    QCoro::Task<> handleInbound(QString topic, Json payload, bool type1);
    QCoro::Task<> onWalletRequest(QString topic, Json payload);
    QCoro::Task<> onProposalAnswer(QString pairingTopic, Json proposal, Json payload);
    QCoro::Task<> onAuthResponse(QString topic, Json request, Json payload);
    QCoro::Task<> onSettle(QString topic, qint64 id, Json params);
    QCoro::Task<> dropSession(QString topic, WcDappEventKind why);
    void onConnectSession(const Json& session);

    ZemkoWcCore* m_core;
    WcMetadata m_metadata;
    bool m_closed = false;
    bool m_disposed = false;
    QSet<QString> m_chains;
    std::vector<std::shared_ptr<Race>> m_races;
    std::map<qint64, Pending> m_pending;                  // app requests by id
    std::map<qint64, WcCompleter<Json>> m_internal;        // the client's own requests (pings, deletes)
    std::map<qint64, WcCompleter<WcSessionView>> m_approvals;  // by proposal id
    std::vector<std::function<bool(std::exception_ptr)>> m_tracked;
    QTimer m_expiry;
};

}  // namespace zk
