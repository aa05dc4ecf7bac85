/*
 * Builds throwaway self-signed P-256 certificates with OpenSSL and runs loopback servers that
 * record what clients send them. makeTestCert returns the certificate, its private key and the
 * public key's DER, from which pinBase64 derives the matching pin. Both TLS servers load such a
 * certificate, listen on a port the system picks, and handle each connection in readyRead
 * callbacks, so they need a running event loop in the test's thread. The plain TCP server accepts
 * and records but never answers.
 */
#include "test_tls_fixture.h"

#include "support/test_util.h"

#include <QCryptographicHash>
#include <QHostAddress>
#include <QSslConfiguration>

#include <memory>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace zk::test {

// Hashes the public key structure, not the certificate, so certificates that share a key share a
// pin. The 32-byte digest gives 44 base64 characters.
QByteArray TestCert::pinBase64() const {
    return QCryptographicHash::hash(spki, QCryptographicHash::Sha256).toBase64();
}

namespace test_tls_fixture_detail {
void addExt(X509* x, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The certificate is passed as both issuer and subject, since it signs itself; the key
    // identifier extensions read their values through this context.
    X509V3_set_ctx(&ctx, x, x, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    // X509_add_ext stores a copy, so the extension made here is still ours to free. The -1 appends
    // it at the end.
    X509_add_ext(x, ext, -1);
    X509_EXTENSION_free(ext);
}
}  // namespace test_tls_fixture_detail

TestCert makeTestCert(bool v3, const QString& host) {
    const QByteArray cn = host.toLatin1();
    const QByteArray san = (QHostAddress(host).isNull() ? "DNS:" : "IP:") + cn;
    EVP_PKEY* pkey = EVP_EC_gen("P-256");
    X509* x = X509_new();
    // The encoded version counts from zero, so 2 means v3 and 0 means v1.
    X509_set_version(x, v3 ? 2 : 0);
    // Certificates made in one process get different serials, from 1001 up, even when they share a
    // name.
    static long serial = 1000;
    ASN1_INTEGER_set(X509_get_serialNumber(x), ++serial);
    // Valid from a day ago until a day from now, in seconds.
    X509_gmtime_adj(X509_getm_notBefore(x), -86400);
    X509_gmtime_adj(X509_getm_notAfter(x), 86400);
    X509_NAME* name = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn.constData()), -1,
                               -1, 0);
    // Subject and issuer are the same name, so the certificate can act as its own root.
    X509_set_issuer_name(x, name);
    // The key has to be in place before the extensions, because the subject key identifier "hash"
    // is computed from it.
    X509_set_pubkey(x, pkey);
    if (v3) {
        test_tls_fixture_detail::addExt(x, NID_basic_constraints, "critical,CA:TRUE");
        test_tls_fixture_detail::addExt(x, NID_subject_alt_name, san.constData());
        // The key identifiers tell apart roots of one name, as real ones carry them.
        test_tls_fixture_detail::addExt(x, NID_subject_key_identifier, "hash");
        // Copies the issuer's subject key identifier. The issuer is this same certificate, so that
        // extension must have been added first.
        test_tls_fixture_detail::addExt(x, NID_authority_key_identifier, "keyid:always");
    }
    // Signing comes last: a field changed afterwards would no longer be covered by the signature.
    X509_sign(x, pkey, EVP_sha256());

    TestCert out;
    unsigned char* buf = nullptr;
    int len = i2d_X509(x, &buf);
    out.der = QByteArray(reinterpret_cast<const char*>(buf), len);
    OPENSSL_free(buf);
    // i2d functions allocate a buffer only when given a null pointer; otherwise they write to
    // where it points. The pointer is therefore cleared before the second use.
    buf = nullptr;
    len = i2d_PUBKEY(pkey, &buf);
    out.spki = QByteArray(reinterpret_cast<const char*>(buf), len);
    OPENSSL_free(buf);
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(bio, pkey, nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    // The data pointer refers to memory the BIO owns, so the key is parsed from a copy before
    // BIO_free.
    const long n = BIO_get_mem_data(bio, &data);
    out.key = QSslKey(QByteArray(data, n), QSsl::Ec, QSsl::Pem);
    BIO_free(bio);
    out.cert = QSslCertificate(out.der, QSsl::Der);
    X509_free(x);
    EVP_PKEY_free(pkey);
    return out;
}

CountingTlsServer::CountingTlsServer(const TestCert& cert, QObject* parent) : QObject(parent) {
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(cert.cert);
    config.setPrivateKey(cert.key);
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_server.setSslConfiguration(config);
    // QSslServer drops a handshake after 5 s, which a slow run (valgrind) takes.
    m_server.setHandshakeTimeout(int(test::kTransportWait.count()));
    connect(&m_server, &QSslServer::pendingConnectionAvailable, this, [this] {
        // One signal may stand for several waiting connections, so the queue is emptied each time.
        while (auto* s = qobject_cast<QSslSocket*>(m_server.nextPendingConnection())) {
            s->setParent(this);
            connect(s, &QSslSocket::readyRead, this, [this, s] {
                m_received += s->readAll();
                // An upgrade request is recorded but gets no answer, and its connection stays
                // open; an ordinary request gets the two bytes "ok" and a close.
                if (m_received.contains("\r\n\r\n") && !m_received.contains("Upgrade")) {
                    s->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
                    s->disconnectFromHost();
                }
            });
        }
    });
    m_server.listen(QHostAddress::LocalHost, 0);
}

TlsFileServer::TlsFileServer(const TestCert& cert, QObject* parent) : QObject(parent) {
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(cert.cert);
    config.setPrivateKey(cert.key);
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_server.setSslConfiguration(config);
    // QSslServer drops a handshake after 5 s, which a slow run (valgrind) takes.
    m_server.setHandshakeTimeout(int(test::kTransportWait.count()));
    connect(&m_server, &QSslServer::pendingConnectionAvailable, this, [this] {
        while (auto* s = qobject_cast<QSslSocket*>(m_server.nextPendingConnection())) {
            s->setParent(this);
            // One buffer for each connection, kept alive by the lambda that captures it, since a
            // request head can arrive in several pieces.
            auto buffer = std::make_shared<QByteArray>();
            connect(s, &QSslSocket::readyRead, this, [this, s, buffer] {
                *buffer += s->readAll();
                const qsizetype end = buffer->indexOf("\r\n\r\n");
                if (end < 0) return;
                // Splits the request line at spaces: "GET /a.png HTTP/1.1" gives "/a.png" as its
                // second part. The method is not looked at.
                const QList<QByteArray> line = buffer->left(buffer->indexOf("\r\n")).split(' ');
                buffer->clear();
                const QByteArray path = line.size() > 1 ? line[1] : QByteArray();
                // Counted before the lookup, so requests that end in 404 count as hits too.
                ++m_hits[path];
                const auto it = m_files.constFind(path);
                if (it == m_files.cend()) {
                    s->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                } else {
                    s->write("HTTP/1.1 200 OK\r\nContent-Type: " + it->type + "\r\nContent-Length: " +
                             QByteArray::number(it->bytes.size()) + "\r\nConnection: close\r\n\r\n");
                    s->write(it->bytes);
                }
                // disconnectFromHost sends what is still queued before it closes, so the body is
                // not cut off.
                s->disconnectFromHost();
            });
        }
    });
    m_server.listen(QHostAddress::LocalHost, 0);
}

QString TlsFileServer::origin() const { return QStringLiteral("https://127.0.0.1:%1").arg(port()); }

// Serving a path again replaces its earlier bytes and type.
void TlsFileServer::serve(const QByteArray& path, const QByteArray& bytes, const QByteArray& type) {
    m_files.insert(path, {bytes, type});
}

CountingTcpServer::CountingTcpServer(QObject* parent) : QObject(parent) {
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = m_server.nextPendingConnection()) {
            ++m_connections;
            s->setParent(this);
            connect(s, &QTcpSocket::readyRead, this, [this, s] { m_received += s->readAll(); });
        }
    });
    m_server.listen(QHostAddress::LocalHost, 0);
}

}  // namespace zk::test
