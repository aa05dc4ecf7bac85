// The demo's https media: pictures the peer serves over plain http come over
// TLS with the loopback certificate the local deployment trusts; nothing
// outside the routed prefixes is answered.
#include "peer/tls_media_proxy.h"

#include "peer/test_peer.h"
#include "support/test_util.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>

#include <gtest/gtest.h>

namespace zk::peer {
namespace tls_media_proxy_test {

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Got {
    int status = 0;
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
};

Got get(const QUrl& url, bool trusted) {
    QNetworkAccessManager net;
    QNetworkRequest request(url);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    if (trusted) tls.setCaCertificates(QSslCertificate::fromPath(TlsMediaProxy::certificatePath()));
    else tls.setCaCertificates({});
    request.setSslConfiguration(tls);
    QNetworkReply* reply = net.get(request);
    EXPECT_TRUE(test::spinUntil([reply] { return reply->isFinished(); }, 20000));
    Got got{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(), reply->error()};
    delete reply;
    return got;
}

TEST(TlsMediaProxyTest, RoutedMediaComesOverTlsWithTheTrustedLoopbackCertificate) {
    TestPeer api;
    ASSERT_TRUE(api.listen());
    api.on(QStringLiteral("/dev/ugc/media/r0.png"), PeerReply::bytes("png-bytes", "image/png"));
    api.on(QStringLiteral("/secret"), PeerReply::bytes("not media", "text/plain"));
    TlsMediaProxy proxy;
    ASSERT_TRUE(proxy.loadLoopbackIdentity());
    ASSERT_TRUE(proxy.listen());
    proxy.route(QStringLiteral("/dev/ugc/media/"), QUrl(api.baseUrl().toString() + QStringLiteral("/dev/ugc/media/")));

    const Got ok = get(QUrl(proxy.origin() + QStringLiteral("/dev/ugc/media/r0.png")), true);
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.body, "png-bytes");
    // Outside the routes, and a way out of one, nothing is fetched.
    EXPECT_EQ(get(QUrl(proxy.origin() + QStringLiteral("/secret")), true).status, 404);
    EXPECT_EQ(get(QUrl(proxy.origin() + QStringLiteral("/dev/ugc/media/%2E%2E/%2E%2E/secret")), true).status, 404);
    // A client that does not trust the certificate gets no answer at all.
    EXPECT_EQ(get(QUrl(proxy.origin() + QStringLiteral("/dev/ugc/media/r0.png")), false).error,
              QNetworkReply::SslHandshakeFailedError);
}

TEST(TlsMediaProxyTest, TheLocalDeploymentTrustsExactlyThePeersCertificate) {
    const QByteArray peerCert = fileBytes(TlsMediaProxy::certificatePath());
    ASSERT_FALSE(peerCert.isEmpty());
    EXPECT_EQ(fileBytes(test::dataPath(QStringLiteral("../../deploy/local_media_tls.pem"))), peerCert);
    const QList<QSslCertificate> certs = QSslCertificate::fromData(peerCert, QSsl::Pem);
    ASSERT_EQ(certs.size(), 1);
    // Not a CA, and for loopback only: trusting it lets nobody sign for another host.
    const QString text = certs.first().toText();
    EXPECT_TRUE(text.contains(QLatin1String("CA:FALSE"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("IP Address:127.0.0.1")));
}

// Like a media host, one connection carries picture after picture; a client that asks to close gets it closed.
TEST(TlsMediaProxyTest, OneConnectionCarriesPictureAfterPictureUntilTheClientAsksToClose) {
    TestPeer api;
    ASSERT_TRUE(api.listen());
    api.on(QStringLiteral("/dev/ugc/media/a.png"), PeerReply::bytes("first", "image/png"));
    api.on(QStringLiteral("/dev/ugc/media/b.png"), PeerReply::bytes("second", "image/png"));
    TlsMediaProxy proxy;
    ASSERT_TRUE(proxy.loadLoopbackIdentity());
    ASSERT_TRUE(proxy.listen());
    proxy.route(QStringLiteral("/dev/ugc/media/"), QUrl(api.baseUrl().toString() + QStringLiteral("/dev/ugc/media/")));

    QSslSocket socket;
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates(QSslCertificate::fromPath(TlsMediaProxy::certificatePath()));
    socket.setSslConfiguration(tls);
    socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), proxy.port());
    ASSERT_TRUE(test::spinUntil([&] { return socket.isEncrypted(); }, 20000));
    QByteArray got;
    QObject frame;  // dies before the locals the lambdas below write, and ends their connections
    QObject::connect(&socket, &QSslSocket::readyRead, &frame, [&] { got += socket.readAll(); });
    const auto ask = [&](const char* path, const char* connection, const QByteArray& body) {
        got.clear();
        socket.write(QByteArray("GET ") + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: " + connection +
                     "\r\n\r\n");
        return test::spinUntil([&] { return got.endsWith(body); }, 20000);
    };
    ASSERT_TRUE(ask("/dev/ugc/media/a.png", "keep-alive", "first")) << got.toStdString();
    EXPECT_TRUE(got.contains("Connection: keep-alive"));
    ASSERT_TRUE(ask("/dev/ugc/media/b.png", "close", "second")) << got.toStdString();
    EXPECT_TRUE(got.contains("Connection: close"));
    EXPECT_TRUE(test::spinUntil([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, 20000));
}

}  // namespace tls_media_proxy_test
}  // namespace zk::peer
