/*
 * Tests certificate pinning and deployment trust roots by making real TLS and WebSocket
 * connections to loopback servers, along with the trusted clock that decides when pins expire. The
 * fixture trusts one generated certificate as a root, then builds hooks whose pins either match
 * its key or do not; tests get network clients from the hook and look at both the reply and the
 * bytes the server received. Device time is a fixture variable, so expiry can be tested without
 * waiting. Trust roots, the TLS preparation callback and the application proxy are process-wide,
 * so tests that change them for a case set them back afterwards.
 */
#include "platform/pinning/net_error_detail.h"
#include "platform/pinning/tls_pin_overrides.h"
#include "platform/pinning/tls_trust_roots.h"
#include "test_tls_fixture.h"
#include "support/log_capture.h"
#include "support/test_util.h"

#include <QNetworkProxy>
#include <QSet>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QTimeZone>
#include <QWebSocket>

#include <gtest/gtest.h>

namespace zk {
namespace {

const QDateTime kLastValidDay(QDate(2030, 1, 31), QTime(0, 0), QTimeZone::utc());
// One minute into the day after the last valid one, 2030-02-01 00:01:00 UTC, when the pins have
// expired.
const qint64 kPastExpiryMs = kLastValidDay.addDays(1).addSecs(60).toMSecsSinceEpoch();
// A TLS handshake with the first trust-root load takes seconds under sanitizers on a busy machine.
constexpr int kTlsPinHandshakeWaitMs = 30000;

// Holds the server certificate for the whole process, and a hook, a device clock and a list of
// expiry reports for each test.
class TlsPinNet : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (s_cert) return;  // once per process, also under --gtest_repeat
        // Never deleted, so the certificate outlives each run of the suite and the guard above can
        // skip a second setup.
        s_cert = new test::TestCert(test::makeTestCert());
        trustTheServer();
    }
    // The test server's self-signed certificate is trusted as a deployment root.
    static void trustTheServer() { ASSERT_FALSE(setTlsTrustRoots({QString::fromLatin1(s_cert->cert.toPem())})); }

    // Pins 127.0.0.1 with the server's key (or with two others).
    TlsPinOverrides& pins(bool matching) {
        // The parser refuses an entry with fewer than two different pins, so a filler is always
        // added. Digests made of one repeated letter match no generated key.
        const QString other = QByteArray(32, 'z').toBase64();
        const QString first = matching ? QString::fromLatin1(s_cert->pinBase64()) : QByteArray(32, 'y').toBase64();
        const auto list = parseTlsPins(QStringLiteral("127.0.0.1=") + first + QLatin1Char('|') + other +
                                       QStringLiteral("@2030-01-31"));
        // The hook asks this function for the device time, so a test can change m_now after the
        // hook exists. A second call of pins replaces the hook and ends the earlier reference.
        m_hook = std::make_unique<TlsPinOverrides>(*list, [this] { return m_now; });
        m_hook->setExpiryHook([this](const QString& host) { m_expired << host; });
        return *m_hook;
    }

    // GET through a client of the hook; the finished reply.
    QNetworkReply* get(QNetworkAccessManager* nam, const QUrl& url) {
        // Qt makes the reply a child of its manager, so the tests free it by deleting the manager.
        QNetworkReply* reply = nam->get(QNetworkRequest(url));
        EXPECT_TRUE(test::spinUntil([reply] { return reply->isFinished(); }, kTlsPinHandshakeWaitMs));
        return reply;
    }

    static QUrl httpsUrl(quint16 port) { return QUrl(QStringLiteral("https://127.0.0.1:%1/x").arg(port)); }

    // Static because the trust root it is registered as belongs to the process, not to a single
    // test.
    static inline test::TestCert* s_cert = nullptr;
    std::unique_ptr<TlsPinOverrides> m_hook;
    // Starts at the real time; tests of expiry move it by hand.
    QDateTime m_now = QDateTime::currentDateTimeUtc();
    QStringList m_expired;
};

TEST_F(TlsPinNet, MatchingPinConnects) {
    test::CountingTlsServer server(*s_cert);
    auto* nam = pins(true).createClient(nullptr);
    QNetworkReply* reply = get(nam, httpsUrl(server.port()));
    EXPECT_EQ(reply->error(), QNetworkReply::NoError) << reply->errorString().toStdString();
    EXPECT_EQ(reply->readAll(), QByteArray("ok"));
    // A reply that passed the pin check carries no failure record.
    EXPECT_FALSE(NetHooks::pinFailureOf(reply));
    delete nam;
}

// The server's certificate is trusted as a root, so the chain check passes and the pins alone can
// cause this failure.
TEST_F(TlsPinNet, WrongPinFailsAfterHandshakeBeforeAnyRequestByte) {
    test::CountingTlsServer server(*s_cert);
    auto* nam = pins(false).createClient(nullptr);
    QNetworkReply* reply = get(nam, httpsUrl(server.port()));
    // The reply's own error does not tell a pin mismatch from other TLS trouble, so the reason is
    // read from the record the hook attached.
    const auto failure = NetHooks::pinFailureOf(reply);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->reason(), QStringLiteral("mismatch"));
    EXPECT_EQ(failure->host(), QStringLiteral("127.0.0.1"));
    test::spinIdle(200);  // let any stray byte arrive
    EXPECT_TRUE(server.received().isEmpty()) << server.received().toStdString();
    delete nam;
}

TEST_F(TlsPinNet, ProxyAndPlaintextAreRefusedBeforeConnecting) {
    test::CountingTcpServer proxy;
    test::CountingTcpServer plain;
    auto& hook = pins(true);
    auto* proxied = hook.createClient(nullptr);
    // A proxy set on the client itself is refused for a pinned host, unlike the application-wide
    // proxy in the next test, which is passed over.
    proxied->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), proxy.port()));
    auto* direct = hook.createClient(nullptr);
    const struct {
        const char* reason;
        QNetworkAccessManager* nam;
        QUrl url;
    } cases[] = {
        {"proxy", proxied, httpsUrl(1)},
        {"plaintext", direct, QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(plain.port()))},
    };
    // Port 1 in the proxy row is never dialled, because the refusal comes before any connection.
    // That also explains why each reply has a failure record and not a mere network error.
    for (const auto& c : cases) {
        QNetworkReply* reply = get(c.nam, c.url);
        const auto failure = NetHooks::pinFailureOf(reply);
        ASSERT_TRUE(failure) << c.reason;
        EXPECT_EQ(failure->reason(), QString::fromLatin1(c.reason));
        EXPECT_NE(reply->error(), QNetworkReply::NoError);
    }
    // Gives a connection that was wrongly started time to show up before the counts are checked.
    test::spinIdle(200);
    EXPECT_EQ(proxy.connections(), 0);
    EXPECT_EQ(plain.connections(), 0);
    // An unpinned host keeps its proxy.
    QNetworkReply* other = proxied->get(QNetworkRequest(QUrl(QStringLiteral("http://localhost.invalid/x"))));
    EXPECT_TRUE(test::spinUntil([&] { return proxy.connections() == 1; }, kTlsPinHandshakeWaitMs));
    EXPECT_FALSE(NetHooks::pinFailureOf(other));
    delete proxied;
    delete direct;
}

TEST_F(TlsPinNet, PinnedHostsBypassTheApplicationProxy) {
    test::CountingTlsServer server(*s_cert);
    test::CountingTcpServer proxy;
    // This setting is global to the process, so it is undone right after the request, before
    // anything is checked.
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), proxy.port()));
    auto* nam = pins(true).createClient(nullptr);
    QNetworkReply* reply = get(nam, httpsUrl(server.port()));
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    EXPECT_EQ(reply->error(), QNetworkReply::NoError) << reply->errorString().toStdString();
    // The request succeeded without touching the proxy, so the client went straight to the pinned
    // host.
    EXPECT_EQ(proxy.connections(), 0);
    delete nam;
}

TEST_F(TlsPinNet, ExpiredPinsFallBackToOrdinaryTrustAndReportOnce) {
    test::CountingTlsServer server(*s_cert);
    // The pins are wrong on purpose: the requests below can succeed only if expired pins are no
    // longer enforced.
    auto& hook = pins(false);
    m_now = QDateTime::fromMSecsSinceEpoch(kPastExpiryMs, QTimeZone::utc());
    // The first function supplies the stored trusted time, and the second would save a newer one.
    // Device time was set past the expiry as well, because trusted time alone does not expire
    // pins.
    hook.attachClock([] { return kPastExpiryMs; }, [](qint64) {});
    // The expiry is reported as soon as the clock is attached, before any request is made.
    EXPECT_EQ(m_expired, QStringList{QStringLiteral("127.0.0.1")});
    auto* nam = hook.createClient(nullptr);
    for (int i = 0; i < 2; ++i) {
        QNetworkReply* reply = get(nam, httpsUrl(server.port()));
        EXPECT_EQ(reply->error(), QNetworkReply::NoError) << reply->errorString().toStdString();
    }
    // Neither of the two requests adds a report.
    EXPECT_EQ(m_expired.size(), 1);
    delete nam;
}

TEST_F(TlsPinNet, DeviceClockAloneNeverExpiresPins) {
    auto& hook = pins(true);
    m_now = kLastValidDay.addYears(5);
    // A stored time of 0 means that no trusted time is known yet. The device clock is five years
    // past the expiry, yet it has nothing to confirm it, so judgeNow gives none and the pin stays.
    hook.attachClock([] { return qint64(0); }, [](qint64) {});
    EXPECT_FALSE(hook.judgeNow());
    EXPECT_TRUE(hook.pinFor(QStringLiteral("127.0.0.1")));
    // A trusted time far ahead of a device clock that lags by over a day judges nothing.
    m_now = QDateTime::fromMSecsSinceEpoch(kPastExpiryMs, QTimeZone::utc()).addDays(-2);
    // Trusted time is past the expiry, but the device clock is two days behind it. With the two
    // this far apart there is no agreed time, so the pins stay and no expiry is reported.
    hook.attachClock([] { return kPastExpiryMs; }, [](qint64) {});
    EXPECT_FALSE(hook.judgeNow());
    EXPECT_TRUE(m_expired.isEmpty());
}

TEST_F(TlsPinNet, ServerDatesMoveTheTrustedClockForwardOnly) {
    auto& hook = pins(true);
    const qint64 start = QDateTime(QDate(2029, 6, 1), QTime(12, 0), QTimeZone::utc()).toMSecsSinceEpoch();
    // The device clock runs ten hours ahead of the stored time, which leaves room for the steps
    // below and sets the cap for the large one.
    m_now = QDateTime::fromMSecsSinceEpoch(start + 10 * 3600 * 1000LL, QTimeZone::utc());
    QList<qint64> written;
    bool writerFails = false;
    hook.attachClock([start] { return start; },
                     [&](qint64 v) {
                         if (writerFails) throw std::runtime_error("disk");
                         written << v;
                     });
    auto at = [&](qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc()); };
    // One millisecond short of an hour: the clock in memory moves, but nothing is written.
    hook.noteServerDate(QStringLiteral("127.0.0.1"), at(start + 3599999));
    EXPECT_TRUE(written.isEmpty());  // under an hour: memory only
    EXPECT_EQ(hook.judgeNow()->toMSecsSinceEpoch(), start + 3599999);
    // The step is measured from the last written time, not from the last one noted. Start plus
    // 3600000 is a full hour from the stored start, so it is written, although it is one
    // millisecond after the previous date.
    hook.noteServerDate(QStringLiteral("127.0.0.1"), at(start + 3600000));
    EXPECT_EQ(written, QList<qint64>{start + 3600000});
    hook.noteServerDate(QStringLiteral("127.0.0.1"), at(start - 1000));  // backwards: ignored
    EXPECT_EQ(hook.judgeNow()->toMSecsSinceEpoch(), start + 3600000);
    hook.noteServerDate(QStringLiteral("other.example"), at(start + 5 * 3600000LL));  // unpinned host
    EXPECT_EQ(hook.judgeNow()->toMSecsSinceEpoch(), start + 3600000);
    // Ahead of the device clock: capped at it.
    hook.noteServerDate(QStringLiteral("127.0.0.1"), at(start + 100 * 3600000LL));
    // The server claimed 100 hours ahead; the device clock allows ten, so the trusted time and the
    // written value both stop there.
    EXPECT_EQ(hook.judgeNow()->toMSecsSinceEpoch(), m_now.toMSecsSinceEpoch());
    EXPECT_EQ(written.last(), m_now.toMSecsSinceEpoch());
    // A failing writer leaves the persisted mark; the next step tries again.
    writerFails = true;
    m_now = m_now.addSecs(7200);
    // The writer throws here, and noteServerDate must swallow that. The value is not recorded as
    // written.
    hook.noteServerDate(QStringLiteral("127.0.0.1"), m_now);
    writerFails = false;
    // Just one second more than the failed attempt. It is written because the last saved time is
    // still two hours and one second back; had the failure counted as a save, one second would be
    // too small a step.
    m_now = m_now.addSecs(1);
    hook.noteServerDate(QStringLiteral("127.0.0.1"), m_now);
    EXPECT_EQ(written.last(), m_now.toMSecsSinceEpoch());
}

TEST_F(TlsPinNet, WebSocketUpgradeIsWrittenOnlyToAPinnedPeer) {
    for (const bool matching : {true, false}) {
        test::CountingTlsServer server(*s_cert);
        auto& hook = pins(matching);
        QWebSocket socket;
        const QUrl url(QStringLiteral("wss://127.0.0.1:%1/ws?token=secret").arg(server.port()));
        // The hook has to prepare the socket before open, so that its checks are in place when the
        // handshake starts.
        hook.prepareWebSocket(&socket, url);
        socket.open(url);
        if (matching) {
            // The test server never answers an upgrade, so the socket does not finish connecting.
            // The arrival of the complete request head is the sign that the pin was accepted.
            EXPECT_TRUE(test::spinUntil([&] { return server.received().contains("\r\n\r\n"); }, kTlsPinHandshakeWaitMs));
            EXPECT_TRUE(server.received().contains("Upgrade"));
            EXPECT_FALSE(NetHooks::pinFailureOf(&socket));
        } else {
            EXPECT_TRUE(test::spinUntil([&] { return NetHooks::pinFailureOf(&socket).has_value(); }, kTlsPinHandshakeWaitMs));
            EXPECT_EQ(NetHooks::pinFailureOf(&socket)->reason(), QStringLiteral("mismatch"));
            test::spinIdle(200);
            // The address carries a token in its query, so an empty record at the server also
            // shows that the token was not sent to the wrong peer.
            EXPECT_TRUE(server.received().isEmpty());
        }
    }
}

// Unpinned, the deployment's roots vouch for the chains they end, for the
// hosts those name, and for no others; the system's roots stay with the TLS
// library, looked up on demand.
TEST_F(TlsPinNet, DeploymentRootsVouchForTheirOwnChainsOnly) {
    // Has the same name as the server's certificate but another key, so a root lookup by name
    // alone would wrongly accept it.
    const test::TestCert other = test::makeTestCert();
    // Reached at 127.0.0.1 like every loopback server here: no name to resolve.
    const test::TestCert elsewhere = test::makeTestCert(true, QStringLiteral("elsewhere.example"));
    const QString ours = QString::fromLatin1(s_cert->cert.toPem());
    const struct {
        const char* name;
        QStringList roots;
        const test::TestCert* served;
        bool connects;
    } cases[] = {
        {"its root", {ours}, s_cert, true},
        {"another root", {QString::fromLatin1(other.cert.toPem())}, s_cert, false},
        {"no root", {}, s_cert, false},
        {"a host the certificate does not name", {QString::fromLatin1(elsewhere.cert.toPem())}, &elsewhere, false},
    };
    // Plain hooks without pins, so the deployment's roots decide alone.
    NetHooks hooks;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the process-wide roots for this row; the function returns a failure record,
        // hence ASSERT_FALSE for success.
        ASSERT_FALSE(setTlsTrustRoots(c.roots));
        // The roots are kept out of Qt's default configuration, which must stay without
        // certificates of its own in each row.
        EXPECT_TRUE(QSslConfiguration::defaultConfiguration().caCertificates().isEmpty());
        {
            test::CountingTlsServer server(*c.served);
            std::unique_ptr<QNetworkAccessManager> nam(hooks.createClient(nullptr));
            QNetworkReply* reply = get(nam.get(), httpsUrl(server.port()));
            if (c.connects) {
                EXPECT_EQ(reply->error(), QNetworkReply::NoError) << reply->errorString().toStdString();
                EXPECT_EQ(reply->readAll(), QByteArray("ok"));
            } else {
                EXPECT_EQ(reply->error(), QNetworkReply::SslHandshakeFailedError) << reply->errorString().toStdString();
                // The handshake fails before the request goes out, so the server has seen no
                // application byte.
                EXPECT_TRUE(server.received().isEmpty());
            }
        }
        {
            // The same row is run again over a WebSocket with a new server, since sockets are
            // prepared by another path than the network client.
            test::CountingTlsServer server(*c.served);
            QWebSocket socket;
            bool failed = false;
            QObject frame;  // dies before the locals the lambdas below write, and ends their connections
            QObject::connect(&socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), &frame,
                             [&] { failed = true; });
            const QUrl url(QStringLiteral("wss://127.0.0.1:%1/ws").arg(server.port()));
            hooks.prepareWebSocket(&socket, url);
            socket.open(url);
            if (c.connects) {
                EXPECT_TRUE(test::spinUntil([&] { return server.received().contains("Upgrade"); }, kTlsPinHandshakeWaitMs));
            } else {
                EXPECT_TRUE(test::spinUntil([&] { return failed; }, kTlsPinHandshakeWaitMs));
                EXPECT_TRUE(server.received().isEmpty());
            }
        }
    }
    // Puts the fixture's root back, because the suite setup does not run again and the other tests
    // in it need a trusted server.
    trustTheServer();
}

TEST_F(TlsPinNet, WebSocketRefusesProxyAndPlaintext) {
    auto& hook = pins(true);
    QWebSocket plain;
    // A WebSocket is refused by an exception at preparation, unlike a request, which gets a failed
    // reply. Port 1 is therefore never contacted.
    try {
        hook.prepareWebSocket(&plain, QUrl(QStringLiteral("ws://127.0.0.1:1/ws")));
        ADD_FAILURE() << "plaintext accepted";
    } catch (const TlsPinException& e) {
        EXPECT_EQ(e.reason(), QStringLiteral("plaintext"));
    }
    QWebSocket proxied;
    // The proxy is set before preparation, since that is when the hook looks at it.
    proxied.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), 3128));
    try {
        hook.prepareWebSocket(&proxied, QUrl(QStringLiteral("wss://127.0.0.1:1/ws")));
        ADD_FAILURE() << "proxy accepted";
    } catch (const TlsPinException& e) {
        EXPECT_EQ(e.reason(), QStringLiteral("proxy"));
        // The message names the host and the reason, without the port, path or query of the
        // address.
        EXPECT_STREQ(e.what(), "TlsPinException(127.0.0.1, proxy)");
    }
}

TEST(TlsPinInstall, AnEmptyListLeavesPinningOffSilentlyAndAMalformedOneIsLogged) {
    // Empty and blank texts mean that no pinning is wanted and log nothing. A text with content
    // that cannot be parsed, or an entry without pins, gives no hook either but leaves one log
    // line.
    const struct {
        QString text;
        int logged;
    } cases[] = {{QString(), 0}, {QStringLiteral(" \n "), 0}, {QStringLiteral("not a list"), 1},
                 {QStringLiteral("api.example.com=@2030-01-31"), 1}};
    for (const auto& c : cases) {
        test::LogCapture log;
        EXPECT_EQ(makeTlsPinning(c.text), nullptr) << c.text.toStdString();
        EXPECT_EQ(log.containing(QStringLiteral("TLS_PINS")).size(), c.logged) << c.text.toStdString();
    }
}

TEST(TlsPinInstall, MakesAHookOfAValidListAndNoneOfAnInvalidOne) {
    EXPECT_EQ(makeTlsPinning(QStringLiteral("not a list")), nullptr);
    const QString pinA = QByteArray(32, 'a').toBase64();
    const QString pinB = QByteArray(32, 'b').toBase64();
    QDateTime now(QDate(2029, 6, 1), QTime(12, 0), QTimeZone::utc());
    // The hook calls this clock each time it needs the device time, and the lambda refers to now,
    // so changing that variable later moves the hook's clock.
    auto hook = makeTlsPinning(QStringLiteral("api.example.com=") + pinA + QLatin1Char('|') + pinB +
                                   QStringLiteral("@2030-01-31"),
                               [&] { return now; });
    ASSERT_NE(hook, nullptr);
    QList<qint64> written;
    hook->attachClock([] { return qint64(0); }, [&](qint64 v) { written << v; });
    // The host is matched without regard to case. The date is one hour behind the device clock and
    // far ahead of the stored 0, so it is written unchanged.
    hook->noteServerDateHeader(QStringLiteral("API.example.com"), QStringLiteral("Fri, 01 Jun 2029 11:00:00 GMT"));
    // A header that does not parse is ignored, which leaves one written value.
    hook->noteServerDateHeader(QStringLiteral("api.example.com"), QStringLiteral("garbage"));
    EXPECT_EQ(written, QList<qint64>{now.addSecs(-3600).toMSecsSinceEpoch()});
    // An expiry noted before the report hook exists reaches it once it is set.
    now = QDateTime(QDate(2030, 2, 1), QTime(0, 0), QTimeZone::utc());
    // Midnight on 1 February is the first moment after the last valid day. Device and server agree
    // on it, so the pins expire here, with no expiry hook set yet.
    hook->noteServerDateHeader(QStringLiteral("api.example.com"), QStringLiteral("Fri, 01 Feb 2030 00:00:00 GMT"));
    EXPECT_FALSE(hook->pinFor(QStringLiteral("api.example.com")));
    QStringList reported;
    // Setting the hook delivers the expiry noted earlier, so a report is not lost when the app
    // registers late.
    hook->setExpiryHook([&](const QString& host) { reported << host; });
    EXPECT_EQ(reported, QStringList{QStringLiteral("api.example.com")});
}

TEST(TlsPreparation, RunsOnceOnTheFirstTlsUseThroughAnyHook) {
    const QString pinA = QByteArray(32, 'a').toBase64();
    const QString pinB = QByteArray(32, 'b').toBase64();
    const auto elsewhere = parseTlsPins(QStringLiteral("api.example.com=") + pinA + QLatin1Char('|') + pinB +
                                        QStringLiteral("@2030-01-31"));
    ASSERT_TRUE(elsewhere);
    struct Case {
        const char* name;
        std::function<std::unique_ptr<NetHooks>()> make;
    };
    const std::vector<Case> cases = {
        {"default hooks", [] { return std::make_unique<NetHooks>(); }},
        {"pinning hooks", [&] { return std::make_unique<TlsPinOverrides>(*elsewhere); }},
    };
    auto request = [](QNetworkAccessManager* nam, const char* url) {
        // Creating the request is enough to start the preparation, so the reply is deleted at once
        // and no answer is awaited.
        delete nam->get(QNetworkRequest(QUrl(QString::fromLatin1(url))));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The callback and the note that TLS has been used are static and shared by all hooks, so
        // each case starts by clearing them.
        NetHooks::resetTlsPreparation();
        int runs = 0;
        NetHooks::setTlsPreparation([&runs] { ++runs; });
        const auto hooks = c.make();
        std::unique_ptr<QNetworkAccessManager> nam(hooks->createClient(nullptr));
        QWebSocket socket;
        // Both plaintext kinds, ws here and http below, must leave the counter at zero.
        hooks->prepareWebSocket(&socket, QUrl(QStringLiteral("ws://127.0.0.1:1/ke")));
        request(nam.get(), "http://127.0.0.1:1/x");
        EXPECT_EQ(runs, 0);  // nothing encrypted yet
        request(nam.get(), "https://127.0.0.1:1/x");
        EXPECT_EQ(runs, 1);
        request(nam.get(), "https://127.0.0.1:1/y");
        hooks->prepareWebSocket(&socket, QUrl(QStringLiteral("wss://127.0.0.1:1/ke")));
        // Neither a second https request nor a secure WebSocket runs the preparation again: it is
        // once for the process, not once for each kind of use.
        EXPECT_EQ(runs, 1);
    }
    // Set once TLS has been used, it runs at once.
    int late = 0;
    NetHooks::setTlsPreparation([&late] { ++late; });
    EXPECT_EQ(late, 1);

    // Drops the callback, which holds a reference to the local counter and must not outlive this
    // test.
    NetHooks::resetTlsPreparation();
}

TEST(NetErrorDetail, ShortDetails) {
    // Details are short codes that leave out the library's text, so the host name in it does not
    // get through. An HTTP error such as not found yields an empty detail.
    EXPECT_EQ(ioNetErrorDetail(QNetworkReply::HostNotFoundError, QStringLiteral("Host x not found")), QStringLiteral("dns"));
    EXPECT_EQ(ioNetErrorDetail(QNetworkReply::SslHandshakeFailedError,
                               QStringLiteral("The issuer certificate of a locally looked up certificate could not be found")),
              QStringLiteral("cert"));
    EXPECT_EQ(ioNetErrorDetail(QNetworkReply::ConnectionRefusedError, QString()), QStringLiteral("111"));
    EXPECT_EQ(ioNetErrorDetail(QNetworkReply::ContentNotFoundError, QString()), QString());
}

TEST(HttpDate, ParsesTheThreeFormsAndRejectsOthers) {
    const QDateTime expected(QDate(1994, 11, 6), QTime(8, 49, 37), QTimeZone::utc());
    // The three forms name the same second. The middle one has a two-digit year, so 94 must be
    // read as 1994, and the last pads a one-digit day with a second space.
    EXPECT_EQ(parseHttpDate(QStringLiteral("Sun, 06 Nov 1994 08:49:37 GMT")), expected);
    EXPECT_EQ(parseHttpDate(QStringLiteral("Sunday, 06-Nov-94 08:49:37 GMT")), expected);
    EXPECT_EQ(parseHttpDate(QStringLiteral("Sun Nov  6 08:49:37 1994")), expected);
    // A well-formed date that does not exist, such as 31 February, is refused, and so is a numeric
    // offset in place of GMT.
    for (const char* bad : {"", "yesterday", "Sun, 31 Feb 1994 08:49:37 GMT", "Sun, 06 Nov 1994 08:49:37 +0800"}) {
        EXPECT_FALSE(parseHttpDate(QString::fromLatin1(bad))) << bad;
    }
}

TEST(TrustRoots, TakesGoodRootsAndReportsTheFirstBadOne) {
    const auto a = test::makeTestCert();
    const auto b = test::makeTestCert();
    const auto c = test::makeTestCert();
    const QString pem = QString::fromLatin1(a.cert.toPem() + "\n" + b.cert.toPem());
    // Splits a text of several PEM blocks into one string for each certificate, so that a bad one
    // can be reported by its place.
    const QStringList split = splitPemCertificates(pem);
    ASSERT_EQ(split.size(), 2);
    // The bad entry sits between two good ones: the report counts from one, "root #2 of 3", and
    // the root after it must still be taken.
    const auto failure = setTlsTrustRoots({split[0], QStringLiteral("not a certificate"), split[1]});
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->detail, QStringLiteral("root #2 of 3"));
    const QString host = QStringLiteral("127.0.0.1");
    EXPECT_TRUE(NetHooks::vouches({a.cert}, host));
    EXPECT_TRUE(NetHooks::vouches({b.cert}, host));
    // The third certificate shares the others' name but was not given as a root, so it is not
    // vouched for.
    EXPECT_FALSE(NetHooks::vouches({c.cert}, host));
    // Taken in place of the ones before.
    ASSERT_FALSE(setTlsTrustRoots({QString::fromLatin1(c.cert.toPem())}));
    EXPECT_FALSE(NetHooks::vouches({a.cert}, host));
    EXPECT_TRUE(NetHooks::vouches({c.cert}, host));
    // An empty list is valid and clears the roots, so nothing is vouched for any more.
    ASSERT_FALSE(setTlsTrustRoots({}));
    EXPECT_FALSE(NetHooks::vouches({c.cert}, host));
}

// The check itself: the chain, the host it is for, and the roots.
TEST(TrustRoots, AChainEndsAtARootForTheHostsItNames) {
    const auto root = test::makeTestCert();
    const auto other = test::makeTestCert();
    const auto v1 = test::makeTestCert(false);
    // The first row lists the matching root second, so the search must go past a root with the
    // same name and another key. Rows with an empty chain, host or root list must give false,
    // since each of the three is needed.
    const struct {
        const char* name;
        QList<QSslCertificate> chain;
        const char* host;
        QList<QSslCertificate> roots;
        bool ends;
    } cases[] = {
        {"its own root", {root.cert}, "127.0.0.1", {other.cert, root.cert}, true},
        {"another address", {root.cert}, "127.0.0.2", {root.cert}, false},
        {"a name it does not hold", {root.cert}, "example.com", {root.cert}, false},
        {"another root", {root.cert}, "127.0.0.1", {other.cert}, false},
        {"no roots", {root.cert}, "127.0.0.1", {}, false},
        {"no chain", {}, "127.0.0.1", {root.cert}, false},
        {"no host", {root.cert}, "", {root.cert}, false},
        {"a root naming no host", {v1.cert}, "127.0.0.1", {v1.cert}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chainEndsAtRoot(c.chain, QString::fromLatin1(c.host), c.roots), c.ends) << c.name;
}

}  // namespace
}  // namespace zk
