// A WalletConnect relay for tests: a WebSocket server on its own port that
// checks each client's JWT (signature, did:key issuer, audience, expiry),
// acknowledges and routes publishes to the topic's subscribers, keeps messages
// for absent subscribers within their TTL, and can drop, delay, duplicate or
// refuse.
#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class QWebSocket;
class QWebSocketServer;

namespace zk::peer {

class WcRelayPeer : public QObject {
    Q_OBJECT
public:
    explicit WcRelayPeer(QObject* parent = nullptr);
    ~WcRelayPeer() override;

    bool listen(quint16 port = 0);
    quint16 port() const;
    // "ws://127.0.0.1:<port>": the URL and the audience clients must name.
    QString url() const;

    // Refuse every new connection (as a relay does for a bad or expired JWT).
    void setRefuseAll(bool on) { m_refuseAll = on; }
    // Deliver each message twice.
    void setDuplicate(bool on) { m_duplicate = on; }
    // Hand each publish back to its sender too (a relay may; clients must not answer themselves).
    void setEcho(bool on) { m_echo = on; }
    // Hold deliveries back until releaseDelayed().
    void setDelay(bool on) { m_delay = on; }
    void releaseDelayed();
    // Answer the next publish with an error and do not route it.
    void refuseNextPublish() { m_refuseNextPublish = true; }
    // Close every client connection now.
    void dropAll();
    // Send text as it is to every client.
    void sendToAll(const QString& text);
    // The clock the JWT expiry and the TTLs are checked against (Unix seconds).
    void setNow(std::function<qint64()> now) { m_now = std::move(now); }

    int connections() const { return m_clients.size(); }
    int refusedJwts() const { return m_refusedJwts; }
    int publishes() const { return m_publishes; }
    int stored() const;
    QStringList acceptedIssuers() const { return m_issuers; }
    // The topics clients unsubscribed from, in order.
    QStringList unsubscribed() const { return m_unsubscribed; }

Q_SIGNALS:
    void clientConnected();
    void clientRefused(const QString& reason);
    void published(const QString& topic, int tag);
    void delivered(const QString& topic);

private:
    struct Stored {
        QString topic;
        QString message;
        qint64 expiresAt = 0;
        qint64 publishedAt = 0;
        int tag = 0;
        QString issuer;  // the publisher: the mailbox never hands it its own message
    };
    struct Client {
        QWebSocket* socket = nullptr;
        QSet<QString> topics;
        QString issuer;
    };
    void onNewConnection();
    void onText(QWebSocket* socket, const QString& text);
    void deliver(Client* to, const Stored& m);
    QString checkJwt(const QString& jwt) const;
    qint64 now() const;

    QWebSocketServer* m_server = nullptr;
    QList<Client*> m_clients;
    QList<Stored> m_mailbox;
    QList<std::pair<QWebSocket*, QString>> m_delayed;
    bool m_refuseAll = false;
    bool m_duplicate = false;
    bool m_echo = false;
    bool m_delay = false;
    bool m_refuseNextPublish = false;
    int m_refusedJwts = 0;
    int m_publishes = 0;
    qint64 m_nextId = 1;
    QStringList m_issuers;
    QStringList m_unsubscribed;
    std::function<qint64()> m_now;
};

}  // namespace zk::peer
