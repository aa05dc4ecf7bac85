// The WalletConnect client's HTTP filter: which calls reach the sender below
// it, which are answered locally, which are refused (redirects included), and
// the host's core fetching the verification key through it.
#include "peer/test_peer.h"
#include "peer/wc_relay_peer.h"
#include "platform/secure_store/secure_store.h"
#include "services/wallet/ext/wc/wc_host.h"
#include "services/wallet/ext/wc/wc_http.h"
#include "services/wallet/ext/wc/wc_store.h"
#include "services/wallet/ext/wc/wc_vault.h"
#include "services/wallet/ext/wc/wc_wire.h"
#include "support/test_util.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zk {
namespace wc_http_test {

// Used both to configure the filter and as the expected refused host, so the two cannot drift
// apart. Names under .test are reserved and do not belong to a real service.
const QString kVerify = QStringLiteral("verify.zemko.test");
const QString kEvents = QStringLiteral("pulse.zemko.test");
const QString kPush = QStringLiteral("echo.zemko.test");

// Returned by value, so the last test can point relayUrl at its local relay without touching the
// others.
WcNetworkHosts hosts() {
    WcNetworkHosts h;
    h.relayUrl = QStringLiteral("wss://relay.zemko.test");
    h.verifyHost = kVerify;
    h.eventsHost = kEvents;
    h.pushHost = kPush;
    return h;
}

// Answers every request with the programmed status and headers, and notes it.
class FakeSender : public WcHttpSender {
public:
    // The request is noted before it is moved into the response; the other way round, the list
    // would hold a moved-from request. The answer is built from the fields as they stand at the
    // call, so a test can reprogram the sender between calls.
    QCoro::Task<WcHttpResponse> send(WcHttpRequest request) override {
        seen.append(request);
        WcHttpResponse r;
        r.status = status;
        r.headers = headers;
        r.body = body;
        r.request = std::move(request);
        co_return r;
    }
    // Only notes the call. The sender goes on answering afterwards, which lets the last test hand
    // one sender to several hosts in turn.
    void close() override { closed = true; }
    int status = 200;
    WcHttpHeaders headers;
    QByteArray body = "ok";
    QList<WcHttpRequest> seen;
    bool closed = false;
};

struct Outcome {
    // Set when an answer came back, whether from the sender or made up by the filter. A refused
    // call leaves it empty and fills the host instead.
    std::optional<int> status;
    QString blocked;  // the refused host; "" when not refused
};

// Takes a callable and not a finished task, so a refusal is caught whether it is thrown while the
// call is made or while it is awaited. Other exceptions pass through and fail the test.
template <typename Call>
Outcome outcomeOf(Call&& call) {
    Outcome out;
    try {
        out.status = test::await(call()).status;
    } catch (const WcBlockedHost& e) {
        out.blocked = e.host();
    }
    return out;
}

TEST(WcHttpTest, TheFilterLetsOnlyVerificationGetsOutAndRefusesRedirects) {
    struct Case {
        const char* name;
        const char* method;
        const char* url;
        // What the sender below would say. In rows that never reach it this stays 200, so an
        // expected 202 or 404 there can only be the filter's own answer.
        int innerStatus;
        WcHttpHeaders innerHeaders;
        std::optional<int> status;  // the answer; none: refused
        // For a redirect this is the host named by an absolute Location. With no Location, or with
        // just a path, it is the host that was asked.
        QString blocked;
        bool reachesInner;
    };
    // The redirect rows reach the sender and are refused afterwards, since the status is known
    // only once the answer is in. 399 and 400 mark the upper edge of the redirect range, and a
    // redirect is refused even when it stays on the same host. Both spellings of the Location
    // header must be found.
    const QList<Case> cases = {
        {"verify get, port 443 named", "GET", "https://verify.zemko.test:443/v3/public-key", 200, {}, 200, {}, true},
        {"verify get, no port", "GET", "https://verify.zemko.test/attestation/1", 200, {}, 200, {}, true},
        {"verify get, answer 404 passes", "GET", "https://verify.zemko.test/x", 404, {}, 404, {}, true},
        {"verify get, port 8443", "GET", "https://verify.zemko.test:8443/x", 200, {}, std::nullopt, kVerify, false},
        {"verify post", "POST", "https://verify.zemko.test/x", 200, {}, std::nullopt, kVerify, false},
        {"verify delete", "DELETE", "https://verify.zemko.test/x", 200, {}, std::nullopt, kVerify, false},
        {"analytics post", "POST", "https://pulse.zemko.test/e", 200, {}, 202, {}, false},
        {"analytics get", "GET", "https://pulse.zemko.test/e", 200, {}, 202, {}, false},
        {"push post", "POST", "https://echo.zemko.test/clients", 200, {}, 404, {}, false},
        {"push head", "HEAD", "https://echo.zemko.test/clients", 200, {}, 404, {}, false},
        {"plain http", "GET", "http://verify.zemko.test/x", 200, {}, std::nullopt, kVerify, false},
        {"user info", "GET", "https://me:pw@verify.zemko.test/x", 200, {}, std::nullopt, kVerify, false},
        {"another host", "GET", "https://example.com/x", 200, {}, std::nullopt, QStringLiteral("example.com"), false},
        {"302 to another host", "GET", "https://verify.zemko.test/x", 302, {{"Location", "https://evil.example/k"}},
         std::nullopt, QStringLiteral("evil.example"), true},
        {"302 without location", "GET", "https://verify.zemko.test/x", 302, {}, std::nullopt, kVerify, true},
        {"301 to a path", "GET", "https://verify.zemko.test/x", 301, {{"location", "/elsewhere"}}, std::nullopt, kVerify, true},
        {"307 to the same host", "GET", "https://verify.zemko.test/x", 307, {{"location", "https://verify.zemko.test/y"}},
         std::nullopt, kVerify, true},
        {"399 counts as a redirect", "GET", "https://verify.zemko.test/x", 399, {}, std::nullopt, kVerify, true},
        {"400 is an answer", "GET", "https://verify.zemko.test/x", 400, {}, 400, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new sender for each row, so the count of requests starts from zero.
        auto inner = std::make_shared<FakeSender>();
        inner->status = c.innerStatus;
        inner->headers = c.innerHeaders;
        WcZoneHttpClient zone(inner, hosts());
        WcHttpRequest request;
        request.method = c.method;
        request.url = QUrl(QString::fromLatin1(c.url));
        const Outcome got = outcomeOf([&] { return zone.send(request); });
        EXPECT_EQ(got.status, c.status);
        EXPECT_EQ(got.blocked, c.blocked);
        EXPECT_EQ(inner->seen.size(), c.reachesInner ? 1 : 0) << "no traffic for a call answered or refused here";

        // The zone's own verbs and the verification's client judge the same way.
        inner->seen.clear();
        const QByteArray method(c.method);
        // Rows with DELETE and HEAD are covered by send() above; the verbs exercised here are
        // get() and post().
        if (method == "GET" || method == "POST") {
            const Outcome verb = outcomeOf([&] {
                return method == "GET" ? zone.get(request.url) : zone.post(request.url, "{}");
            });
            EXPECT_EQ(verb.status, c.status);
            EXPECT_EQ(verb.blocked, c.blocked);
        }
        if (method == "GET") {
            // Built on the bare sender and not on the zone, so the refusals show that this client
            // applies the filter itself.
            WcHttpClient client(inner, hosts());
            const Outcome viaGet = outcomeOf([&] { return client.get(request.url); });
            EXPECT_EQ(viaGet.status, c.status);
            EXPECT_EQ(viaGet.blocked, c.blocked);
        }
    }
    // The text of the refusal names the host.
    EXPECT_STREQ(WcBlockedHost(QStringLiteral("evil.example")).what(), "WcBlockedHost(evil.example)");
    // A local answer carries its request and an empty body; closing reaches the sender.
    auto inner = std::make_shared<FakeSender>();
    WcZoneHttpClient zone(inner, hosts());
    // The sender would have answered 200 with the body "ok", so a 202 with an empty body shows
    // that the call never got that far.
    const WcHttpResponse fake = test::await(zone.post(QUrl(QStringLiteral("https://pulse.zemko.test/e")), "{\"a\":1}"));
    EXPECT_EQ(fake.status, 202);
    EXPECT_TRUE(fake.body.isEmpty());
    EXPECT_EQ(fake.request.url.host(), kEvents);
    EXPECT_EQ(fake.request.body, QByteArray("{\"a\":1}"));
    zone.close();
    EXPECT_TRUE(inner->closed);
}

// The sender over Qt's network stack hands a redirect back instead of following it.
TEST(WcHttpTest, TheNetworkSenderNeverFollowsARedirect) {
    // A real server on the local machine, needed because the behaviour under test belongs to Qt's
    // network stack and a fake sender would not show it.
    peer::TestPeer target;
    ASSERT_TRUE(target.listen());
    peer::PeerReply moved;
    moved.status = 302;
    moved.headers = {{"Location", target.baseUrl().toString().toUtf8() + "/landing"}};
    target.on(QStringLiteral("/moved"), moved);
    // The target of the redirect is given a good answer, so a client that followed it would
    // succeed and leave a request for this path in the peer's list.
    target.on(QStringLiteral("/landing"), peer::PeerReply::json("{}"));
    auto sender = std::make_shared<WcNetworkSender>();
    WcHttpRequest request;
    request.url = QUrl(target.baseUrl().toString() + QStringLiteral("/moved"));
    const WcHttpResponse r = test::await(sender->send(request));
    EXPECT_EQ(r.status, 302);
    EXPECT_FALSE(r.header("location").isEmpty());
    try {
        test::await(wcSendNoRedirect(sender, request));
        ADD_FAILURE() << "a redirect is refused";
    } catch (const WcBlockedHost& e) {
        EXPECT_EQ(e.host(), QStringLiteral("127.0.0.1"));
    }
    for (const peer::PeerRequest& seen : target.requests()) EXPECT_NE(seen.path, QStringLiteral("/landing"));
    // A closed sender sends nothing more.
    sender->close();
    // Closing is final for the network sender: a later send fails with an error of its own type
    // and not with a blocked host.
    EXPECT_THROW(test::await(sender->send(request)), WcHttpError);
}

TEST(WcHttpTest, VerifyKeyAnswers) {
    // 32 bytes come to 43 characters in unpadded URL-style Base64. The same text serves as both
    // coordinates, so a replace() of x in the list below alters the two together.
    const QByteArray x = QByteArray(32, '\x11').toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    // The members "ext" and "key_ops" are optional: the last test sends a key without them and it
    // is accepted.
    const QByteArray good = "{\"publicKey\":{\"kty\":\"EC\",\"crv\":\"P-256\",\"x\":\"" + x + "\",\"y\":\"" + x +
                            "\",\"ext\":true,\"key_ops\":[\"verify\"]},\"expiresAt\":1900000000}";
    const std::optional<WcVerifyKey> key = wcParseVerifyKey(good);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->expiresAt, 1900000000);
    EXPECT_EQ(key->publicKey["crv"], "P-256");
    // The last two entries look at the coordinates. Cut to 40 characters they decode to only 30
    // bytes; with 42 characters and a "+" the length is right, but "+" is not in the URL alphabet.
    // An expiry has to be a number and not negative.
    for (const QByteArray& bad : {
             QByteArray(), QByteArray("[]"), QByteArray("{\"publicKey\":{}}"),
             QByteArray(good).replace("P-256", "P-384"), QByteArray(good).replace("\"EC\"", "\"RSA\""),
             QByteArray(good).replace("1900000000", "\"soon\""), QByteArray(good).replace("1900000000", "-5"),
             QByteArray(good).replace(x, x.left(40)), QByteArray(good).replace(x, x.left(42) + "+"),
         })
        EXPECT_FALSE(wcParseVerifyKey(bad)) << bad.toStdString();
}

// The host's core fetches the verification service's key through the host's filter at its
// start and keeps it in its store; a redirect of that fetch is refused and nothing is kept.
TEST(WcHttpTest, TheHostsCoreFetchesTheVerifyKeyThroughTheFilter) {
    // Declared first so that it is destroyed last, after the hosts and the vault that use its
    // path.
    QTemporaryDir dir;
    // One vault serves all the hosts below. The keyring's memory store lives inside it, so a later
    // host of account "V1" can read what an earlier one wrote.
    auto vault = std::make_shared<FileWcVault>(std::make_shared<KeyringWcDekStore>(std::make_shared<MemorySecureStore>()),
                                               dir.path());
    peer::WcRelayPeer relay;
    ASSERT_TRUE(relay.listen());
    auto inner = std::make_shared<FakeSender>();
    const QByteArray x = QByteArray(32, '\x22').toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    // Counted from the present time, as the last part of the test needs a key that has not expired
    // yet.
    const qint64 expires = QDateTime::currentSecsSinceEpoch() + 86400;
    inner->body = "{\"publicKey\":{\"kty\":\"EC\",\"crv\":\"P-256\",\"x\":\"" + x + "\",\"y\":\"" + x + "\"},\"expiresAt\":" +
                  QByteArray::number(expires) + "}";
    WcHostConfig config;
    config.projectId = QStringLiteral("p1");
    config.hosts = hosts();
    config.hosts.relayUrl = relay.url();
    config.reconnectDelay = std::chrono::milliseconds(0);
    // Each host gets the same sender, so its list of requests runs across restarts and can show
    // that a later start asked for nothing.
    config.httpSender = [inner] { return inner; };

    // A redirect first: refused, nothing kept, the client runs regardless.
    inner->status = 302;
    inner->headers = {{"location", "https://keys.elsewhere.test/k"}};
    auto host = std::make_unique<WcHost>(config, QStringLiteral("V1"), vault);
    // The start must succeed although the key fetch is refused: a missing verification key does
    // not keep the client from running.
    ASSERT_TRUE(test::await(host->start(true)));
    // The fetch is not awaited by the test, so it waits here until the request has been seen
    // before looking at it.
    ASSERT_TRUE(test::spinUntil([&] { return inner->seen.size() == 1; }));
    EXPECT_EQ(inner->seen[0].method, QByteArray("GET"));
    EXPECT_EQ(inner->seen[0].url.toString(), QStringLiteral("https://verify.zemko.test/v3/public-key"));
    // Asking for the key directly brings the refusal to the caller, with the redirect's target as
    // the host.
    try {
        test::await(host->core()->verifyPublicKey());
        ADD_FAILURE() << "the redirect is refused";
    } catch (const WcBlockedHost& e) {
        EXPECT_EQ(e.host(), QStringLiteral("keys.elsewhere.test"));
    }
    EXPECT_TRUE(host->core()->store().storage().get(QLatin1String(kWcVerifyKeyKey)).is_null());
    ASSERT_TRUE(host->http());
    EXPECT_THROW(test::await(host->http()->post(QUrl(QStringLiteral("https://example.com/")), "{}")), WcBlockedHost);
    // Disposal is awaited before the host is replaced below, so two hosts never work on the
    // account's store at once.
    test::await(host->dispose());
    EXPECT_TRUE(inner->closed) << "the host closes its client as it goes";

    // The service answers: the key is kept, and a later start of the account does not ask again.
    inner->status = 200;
    inner->headers.clear();
    // Forgets the redirected requests, so the count of 1 further down belongs to this second host
    // alone.
    inner->seen.clear();
    host = std::make_unique<WcHost>(config, QStringLiteral("V1"), vault);
    ASSERT_TRUE(test::await(host->start(false)));
    // Waits for the stored object and not for the request, because the request is noted before the
    // answer has been parsed and kept.
    ASSERT_TRUE(test::spinUntil([&] {
        return host->core()->store().storage().get(QLatin1String(kWcVerifyKeyKey)).is_object();
    }));
    const Json kept = host->core()->store().storage().get(QLatin1String(kWcVerifyKeyKey));
    EXPECT_EQ(kept["expiresAt"], expires);
    EXPECT_EQ(kept["publicKey"]["x"], x.toStdString());
    EXPECT_EQ(inner->seen.size(), 1);
    test::await(host->dispose());
    // A third host on the same vault. The sender would still answer, so only the unchanged request
    // count shows that the key came from the store.
    host = std::make_unique<WcHost>(config, QStringLiteral("V1"), vault);
    ASSERT_TRUE(test::await(host->start(false)));
    // Returns the public key itself, with "x" at the top level, while the stored record holds it
    // under "publicKey" next to the expiry.
    EXPECT_EQ(test::await(host->core()->verifyPublicKey())["x"], x.toStdString());
    EXPECT_EQ(inner->seen.size(), 1) << "the kept key serves until it expires";
    test::await(host->dispose());
}

}  // namespace wc_http_test
}  // namespace zk
