// The demo's media over https: the app loads user content and news media only
// from an https base, while the peer serves them over plain http. This server
// takes GETs on 127.0.0.1 with the peer's own loopback certificate and answers
// each from the http origin its path prefix names.
#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSslServer>
#include <QString>
#include <QUrl>

namespace zk::peer {

class TlsMediaProxy : public QObject {
    Q_OBJECT
public:
    explicit TlsMediaProxy(QObject* parent = nullptr);
    // The certificate and key under the peer's keys; false when they cannot be read.
    bool loadLoopbackIdentity();
    bool listen(quint16 port = 0);
    quint16 port() const { return m_server.serverPort(); }
    QString origin() const;  // "https://127.0.0.1:<port>"
    // GET <prefix>… is answered from <upstream>…, the rest after the prefix kept.
    void route(const QString& prefix, const QUrl& upstream);
    // The certificate's PEM file, for a client to trust.
    static QString certificatePath();

private:
    void answer(QSslSocket* socket, const QByteArray& head);
    struct Route {
        QString prefix;
        QUrl upstream;
    };
    QSslServer m_server;
    QNetworkAccessManager m_net;
    QList<Route> m_routes;
};

}  // namespace zk::peer
