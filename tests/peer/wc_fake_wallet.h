// A wallet app for tests: a second client of the relay with keys of its own,
// speaking the public WalletConnect sign protocol. It pairs from a URI,
// approves or rejects proposals, answers one-click sign-in with a CACAO or
// -32601, signs personal messages, "sends" transactions, switches chains,
// announces account and chain changes, deletes the session, or stays silent
// and answers late.
#pragma once

#include "core/json.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QWebSocket;

namespace zk::peer {

class WcFakeWallet : public QObject {
    Q_OBJECT
public:
    enum class Proposal { approve, reject, ignore };
    enum class Auth { cacao, methodNotFound, ignore };

    WcFakeWallet(QString relayUrl, QByteArray evmPrivateKey, QObject* parent = nullptr);
    ~WcFakeWallet() override;

    void setProposalAnswer(Proposal p) { m_proposal = p; }
    void setAuthAnswer(Auth a) { m_auth = a; }
    void setChains(QList<qint64> chains) { m_chainIds = std::move(chains); }
    // Hold session requests until answerHeld().
    void setSilent(bool on) { m_silent = on; }
    // The next session request is answered with this JSON-RPC error.
    void rejectNext(int code, QString message);

    // Connects (when not yet) and pairs from the URI.
    void pair(const QString& uri);
    void answerHeld();
    // The held transactions go out, but their answers never reach the app (lost on the way back).
    void sendHeldUnanswered();
    // Each transaction the wallet sends (the first "eth_sendTransaction" parameter) and its hash:
    // the chain side takes it from here.
    std::function<void(const Json& tx, const QString& hash)> onSend;
    void emitAccountsChanged(const QStringList& accounts, qint64 chainId);
    void emitChainChanged(const Json& data, qint64 chainId);
    void deleteSession();
    void dropConnection();

    QString address() const { return m_address; }
    QString sessionTopic() const { return m_sessionTopic; }
    int requests(const QString& method) const { return m_counts.value(method); }
    int held() const { return m_held.size(); }
    bool connected() const { return m_open; }
    Json lastRequestParams() const { return m_lastParams; }

Q_SIGNALS:
    void opened();
    void proposalSeen();
    void authSeen();
    void sessionSettled(const QString& topic);
    void requestReceived(const QString& method);
    void requestHeld(const QString& method);
    void deletedByDapp(const QString& topic);
    void pinged();

private:
    struct Held {
        QString topic;
        qint64 id = 0;
        QString method;
        Json params;
    };
    void open();
    void send(const Json& frame);
    void subscribe(const QString& topic);
    void publish(const QString& topic, const QString& message, int ttl, int tag);
    void publishJson(const QString& topic, const Json& payload, int tag);
    void onText(const QString& text);
    void onMessage(const QString& topic, const QString& message);
    void onPropose(const QString& topic, const Json& payload);
    void onAuthenticate(const QString& topic, const Json& payload);
    void onSessionRequest(const QString& topic, const Json& payload);
    Json answerFor(const QString& method, const Json& params, bool* isError);
    Json namespaces() const;
    QString personalSign(const QByteArray& message) const;
    qint64 nextId();

    QString m_relayUrl;
    QByteArray m_evmKey;
    QString m_address;
    QByteArray m_seed;
    QWebSocket* m_socket = nullptr;
    bool m_open = false;
    QList<Json> m_queue;
    QHash<QString, QByteArray> m_keys;  // topic -> symmetric key
    QString m_sessionTopic;
    QString m_pairingTopic;
    Proposal m_proposal = Proposal::approve;
    Auth m_auth = Auth::cacao;
    bool m_authAnswered = false;
    bool m_silent = false;
    std::optional<std::pair<int, QString>> m_rejectNext;
    QList<qint64> m_chainIds{1, 137};
    QList<Held> m_held;
    QHash<QString, int> m_counts;
    Json m_lastParams;
    qint64 m_id = 1;
};

}  // namespace zk::peer
