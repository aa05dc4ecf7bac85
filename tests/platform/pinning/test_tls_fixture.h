// A generated key and self-signed certificate, and a loopback TLS server that
// counts every application byte it receives.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

namespace zk::test {

struct TestCert {
    QSslKey key;
    QSslCertificate cert;
    QByteArray der;
    QByteArray spki;  // the public key's SubjectPublicKeyInfo DER
    QByteArray pinBase64() const;
};

// A v3 certificate (CA, the host as its common name and alternative name, key
// identifiers) or a v1 one (no version element, no extensions). The loopback
// servers listen on 127.0.0.1; a certificate for another host stands for a
// server whose certificate does not name the host reached.
TestCert makeTestCert(bool v3 = true, const QString& host = QStringLiteral("127.0.0.1"));

class CountingTlsServer : public QObject {
    Q_OBJECT
public:
    explicit CountingTlsServer(const TestCert& cert, QObject* parent = nullptr);
    quint16 port() const { return m_server.serverPort(); }
    const QByteArray& received() const { return m_received; }

private:
    QSslServer m_server;
    QByteArray m_received;
};

// A loopback HTTPS server of fixed files: GET of a served path answers its
// bytes with its type, any other path 404; it counts the requests per path.
class TlsFileServer : public QObject {
    Q_OBJECT
public:
    explicit TlsFileServer(const TestCert& cert, QObject* parent = nullptr);
    quint16 port() const { return m_server.serverPort(); }
    QString origin() const;  // "https://127.0.0.1:<port>"
    void serve(const QByteArray& path, const QByteArray& bytes, const QByteArray& type = "image/png");
    int hits(const QByteArray& path) const { return m_hits.value(path); }

private:
    struct File {
        QByteArray bytes;
        QByteArray type;
    };
    QSslServer m_server;
    QHash<QByteArray, File> m_files;
    QHash<QByteArray, int> m_hits;
};

// A plain TCP listener that counts connections and bytes (a stand-in proxy).
class CountingTcpServer : public QObject {
    Q_OBJECT
public:
    explicit CountingTcpServer(QObject* parent = nullptr);
    quint16 port() const { return m_server.serverPort(); }
    int connections() const { return m_connections; }
    const QByteArray& received() const { return m_received; }

private:
    QTcpServer m_server;
    QByteArray m_received;
    int m_connections = 0;
};

}  // namespace zk::test
