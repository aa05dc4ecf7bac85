// The real client against the peer on one port: the key exchange through the
// HTTP port's upgrade hand-over, then sealed requests through the transport.
#include "kex_backed_session.h"

#include "core/net/app_build.h"
#include "core/net/constants.h"
#include "core/net/http_provider.h"
#include "core/net/network_util.h"
#include "core/snackbar_util.h"
#include "crypto/crypto_body_sealer.h"
#include "crypto/crypto_util.h"
#include "peer/default_endpoints.h"
#include "peer/im_http_peer.h"
#include "peer/im_peer.h"
#include "peer/kex_peer.h"
#include "peer/test_peer.h"
#include "support/snackbar_recorder.h"
#include "support/test_util.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <gtest/gtest.h>

#include <memory>

namespace zk::test {

namespace sealed_peer_test_detail {

// Given to the key exchange as its verify hook, so the handshake signature is checked against the
// test peer's key. The arguments come by value because the coroutine may outlive the caller's
// copies.
QCoro::Task<bool> verifyWithPeerKey(QByteArray signedPart, QString signature) {
    auto task = CryptoUtil::verifyForHandshakeWith(std::move(signedPart), std::move(signature), peer::KexPeer::verifyKey());
    const bool ok = co_await task;
    co_return ok;
}

QCoro::Task<DeviceInfo> testDevice() {
    DeviceInfo d;
    // This id comes back as the first part of the device proof the peer records, "dev-7|3".
    d.deviceId = QStringLiteral("dev-7");
    co_return d;
}

// Answers the exchange's network check without looking at the machine.
QCoro::Task<bool> online() { co_return true; }

// Seals like the real sealer, then damages the tag: the peer cannot open it.
class DamagingSealer : public CryptoBodySealer {
public:
    // Only sealing is overridden; opening is inherited, so the client can still read the peer's
    // sealed refusal.
    QCoro::Task<QByteArray> sealData(QByteArray plain, const QByteArray& key, int cipherId) override {
        auto task = CryptoBodySealer::sealData(std::move(plain), key, cipherId);
        QByteArray sealed = co_await task;
        // Flipping one bit always changes the byte, for example 0x41 to 0x40, and leaves the
        // length as it was. The result must not be empty, which holds for sealed data that ends in
        // a tag.
        sealed[sealed.size() - 1] = static_cast<char>(sealed.at(sealed.size() - 1) ^ 0x01);
        co_return sealed;
    }
};

// What the echo handler saw.
struct Seen {
    // Each call overwrites body, blobs and session, while calls adds up; an unchanged count shows
    // that a request was refused before the handler.
    Json body;
    QList<QByteArray> blobs;
    peer::PeerSession session;
    int calls = 0;
};


// Each test gets its own peer, session and provider. No exchange runs in SetUp: the first post
// without a token starts one, so settings on kex such as the sn or the algorithm must be made
// before that post. The provider holds pointers to the session and the sealer and is released
// first in TearDown.
class SealedPeerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The KexPeer does not listen: it is reached only through the HTTP port.
        peer.attachKexPeer(&kex);
        ASSERT_TRUE(peer.listen(0));
        // Port 0 lets the system choose, so the address is known only after listen has succeeded.
        Constants::overrideServer(peer.baseUrl());
        NetworkUtil::setProbe([] { return QList<NetworkUtil::ConnKind>{NetworkUtil::ConnKind::ethernet}; });
        AppBuild::setBuild(217);
        // Toasts arrive here as "kind|text", exchange failures through showFailure as bare text.
        // Both land in one list, so an empty list means that neither was shown.
        test::onToast([this](const QString& text, int kind) { toasts << QStringLiteral("%1|%2").arg(kind).arg(text); });
        KexHooks hooks;
        hooks.verify = verifyWithPeerKey;
        hooks.deviceInfo = testDevice;
        hooks.hasNetwork = online;
        hooks.showFailure = [this](const QString& text) { toasts << text; };
        hooks.timeout = test::kTransportWait;
        hooks.closeWait = std::chrono::milliseconds(8000);
        session.client().setHooks(hooks);
        provider = makeProvider(&sealer);

        // Registered under the full path, while the tests post "/echo": the client adds "/api/v1".
        // What was seen is stored before the reply is built, and the reply repeats the body with
        // the session's sn and the number of blobs.
        peer.onSealedCall(QStringLiteral("/api/v1/echo"), [this](const peer::SealedCall& call) {
            seen.body = call.body;
            seen.blobs = call.blobs;
            seen.session = call.session;
            ++seen.calls;
            return peer::SealedReply::success(Json{{"echo", call.body},
                                                   {"sn", call.session.sn.toStdString()},
                                                   {"blobs", call.blobs.size()}});
        });
    }
    void TearDown() override { provider.reset(); }

    // The sealer is fixed when a provider is built, so using another one takes a new provider. The
    // session is shared, so its token and key carry over.
    std::unique_ptr<HttpProvider> makeProvider(BodySealer* bodySealer) {
        auto p = std::make_unique<HttpProvider>(HttpProvider::Collaborators{&session, bodySealer});
        p->setTimeouts(test::kTransportWait, test::kTransportWait);
        return p;
    }

    Result post(const QString& path, std::optional<Json> data = std::nullopt, QList<QByteArray> blobs = {}) {
        // No data leaves the packet unset, which is a different request from one with an empty
        // object: it goes out unsealed and the handler sees a null body.
        std::optional<DataPacket> packet;
        if (data) packet = DataPacket(*data);
        // Blocks the test until the coroutine finishes, so the peer's records can be read right
        // after post returns.
        return await(provider->postApi(path, packet, false, blobs));
    }

    peer::KexPeer kex;
    peer::TestPeer peer;
    KexBackedSession session;
    CryptoBodySealer sealer;
    std::unique_ptr<HttpProvider> provider;
    QStringList toasts;
    Seen seen;
};

TEST_F(SealedPeerTest, EveryKeyAgreementIdRunsEndToEndThroughTheHttpPort) {
    struct Case {
        int kexId;
        int cipherId;
        peer::SealedReplyForm form;
    };
    using peer::SealedReplyForm;
    // The cipher and the reply form change together: cipher 1 runs with text replies and cipher 2
    // with binary ones, alternating over the key agreement ids.
    const Case cases[] = {
        {1, 1, SealedReplyForm::text},     {20, 2, SealedReplyForm::binary}, {21, 1, SealedReplyForm::text},
        {22, 2, SealedReplyForm::binary},  {30, 1, SealedReplyForm::text},   {31, 2, SealedReplyForm::binary},
        {32, 1, SealedReplyForm::text},    {100, 2, SealedReplyForm::binary}, {101, 1, SealedReplyForm::text},
        {110, 2, SealedReplyForm::binary},
    };
    // Each exchange gets a token of its own. The session count after the loop relies on this,
    // since a repeated token would not add a session.
    kex.setFreshTokens(true);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kexId);
        session.wipeSession();  // the next call runs a fresh exchange
        kex.setKexAlgoId(c.kexId);
        kex.setCipherId(c.cipherId);
        peer.setSealedReplyForm(c.form);
        // The accented letter is two bytes in UTF-8, which checks the encoding both ways and gives
        // the search in the raw body below something to look for.
        const Json data = {{"id", c.kexId}, {"text", "h\u00e9llo"}};

        const Result r = post(QStringLiteral("/echo"), data);
        ASSERT_TRUE(r.isSuccess()) << r.code().toStdString() << ' ' << r.message().toStdString();
        // The sn is empty because none was set on kex, which makes this a guest session.
        EXPECT_EQ(r.value(), (Json{{"echo", data}, {"sn", ""}, {"blobs", 0}}));

        // The exchange went through the HTTP port to the attached KexPeer.
        ASSERT_EQ(kex.connectionCount(), n + 1);
        // n still counts the finished cases here, so exactly one new connection belongs to this
        // case and last() is its exchange.
        const auto& exchange = kex.exchanges().last();
        EXPECT_EQ(exchange.path, QStringLiteral("/api/v1/KE"));
        EXPECT_EQ(exchange.deviceProof, QStringLiteral("dev-7|3"));
        EXPECT_EQ(session.token(), exchange.token);
        EXPECT_EQ(session.cryptoAlgoId(), c.cipherId);

        // The request travelled sealed under the session the exchange recorded.
        const auto& request = peer.requests().last();
        EXPECT_EQ(request.header("content-type"), "application/octet-stream");
        EXPECT_EQ(request.header("token"), session.token().toUtf8());
        // The bytes of the text as UTF-8: finding them would mean that the body went out unsealed.
        EXPECT_FALSE(request.body.contains("h\xc3\xa9llo"));
        EXPECT_EQ(seen.session.kexAlgoId, c.kexId);
        EXPECT_EQ(seen.session.cipherId, c.cipherId);
        // Both ends hold the same key, compared directly rather than inferred from the reply
        // having opened.
        EXPECT_EQ(seen.session.key, session.sessionKey());
        EXPECT_TRUE(seen.session.guest());
        ++n;
    }
    // One session for every case; the client's wipe does not remove the peer's earlier ones.
    EXPECT_EQ(peer.sessions().size(), n);
    // Only the exchanges reached the HTTP handlers besides the echo calls.
    EXPECT_EQ(peer.countFor(QStringLiteral("/api/v1/echo")), n);
    EXPECT_TRUE(toasts.isEmpty()) << toasts.join(QLatin1Char('\n')).toStdString();
}

TEST_F(SealedPeerTest, BlobsAndEmptyRequestsAreOpenedForTheHandler) {
    // Has to come before the first post, whose exchange gives the session its sn.
    kex.setSessionSn(QStringLiteral("10001"));
    // The second blob is empty on purpose: it must keep its place in the list and not be dropped.
    ASSERT_TRUE(post(QStringLiteral("/echo"), Json{{"k", 1}}, {QByteArray("blob-1"), QByteArray()}).isSuccess());
    EXPECT_EQ(seen.body, (Json{{"k", 1}}));
    EXPECT_EQ(seen.blobs, (QList<QByteArray>{QByteArray("blob-1"), QByteArray()}));
    EXPECT_EQ(seen.session.sn, QStringLiteral("10001"));

    const Result empty = post(QStringLiteral("/echo"));
    ASSERT_TRUE(empty.isSuccess());
    // With no data there is nothing to seal, so the body reaches the handler as null and the
    // request keeps the JSON content type.
    EXPECT_TRUE(seen.body.is_null());
    EXPECT_EQ(peer.requests().last().header("content-type"), "application/json; charset=utf-8");
    EXPECT_EQ(session.kexCalls, 1);  // one exchange served both calls

    // A reply with blobs goes out in the binary form with an envelope.
    peer.onSealedCall(QStringLiteral("/api/v1/media"), [](const peer::SealedCall&) {
        peer::SealedReply reply = peer::SealedReply::success(Json{{"n", 2}});
        reply.blobs = {QByteArray("b1"), QByteArray("b2")};
        return reply;
    });
    const Result media = post(QStringLiteral("/media"));
    ASSERT_TRUE(media.isSuccess());
    EXPECT_EQ(media.blobs(), (ByteSlices{QByteArray("b1"), QByteArray("b2")}));
}

TEST_F(SealedPeerTest, RefusedTokensGiveTheirAuthFailureAndEndTheSession) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString code;
        ResponseCode logoutCode;
    };
    // Each arrange leaves the client holding a token that the peer refuses, reached in a different
    // way.
    const std::vector<Case> cases = {
        {"unknown token",
         [this] {
             // With a token already set the client skips the exchange and seals under this key, so
             // the peer meets a token it has not issued.
             session.setForeignSession(QStringLiteral("never-issued"), QByteArray(32, 'k'), 1);
         },
         QStringLiteral("1002"), ResponseCode::invalidToken},
        {"token forgotten by the server",
         [this] {
             // The session was just wiped, so this call runs an exchange and gives the peer a
             // token to forget; the client still keeps its copy.
             ASSERT_TRUE(post(QStringLiteral("/echo"), Json{{"warm", true}}).isSuccess());
             ASSERT_TRUE(peer.sessions().forget(session.token()));
         },
         QStringLiteral("1002"), ResponseCode::invalidToken},
        {"token expired on the server",
         [this] {
             ASSERT_TRUE(post(QStringLiteral("/echo"), Json{{"warm", true}}).isSuccess());
             // The code given to forget becomes the reason for the refusal: 1003 here, 1002 when
             // it is left out.
             ASSERT_TRUE(peer.sessions().forget(session.token(), ResponseCode::expiredToken));
         },
         QStringLiteral("1003"), ResponseCode::expiredToken},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        session.wipeSession();
        // Cleared for every case so that exactly one logout can be expected below.
        session.logouts.clear();
        ASSERT_NO_FATAL_FAILURE(c.arrange());
        // Taken after arrange, whose warm-up call reaches the handler too.
        const int calls = seen.calls;
        const Result r = post(QStringLiteral("/echo"), Json{{"x", 1}});
        EXPECT_TRUE(r.isFailure());
        EXPECT_EQ(r.code(), c.code);
        EXPECT_EQ(seen.calls, calls);  // the handler never ran
        ASSERT_EQ(session.logouts.size(), 1);
        EXPECT_EQ(session.logouts.first(), c.logoutCode);
        // The session's logout wipes the token, so the next case begins with none.
        EXPECT_TRUE(session.token().isEmpty());
    }
    EXPECT_TRUE(toasts.isEmpty()) << toasts.join(QLatin1Char('\n')).toStdString();  // auth failures are not toasted
}

TEST_F(SealedPeerTest, BodyThatDoesNotOpenIsRefusedAsAPacketError) {
    DamagingSealer damaging;
    provider = makeProvider(&damaging);
    // The exchange itself succeeds, since the damaging sealer only touches request bodies. The
    // peer therefore knows the token and can seal its refusal for the session.
    const Result r = post(QStringLiteral("/echo"), Json{{"x", 1}});
    EXPECT_TRUE(r.isFailure());
    EXPECT_EQ(r.code(), QStringLiteral("9995"));
    EXPECT_EQ(r.key(), QStringLiteral("system.packet_error"));  // the peer's own reply, opened by the client
    EXPECT_EQ(seen.calls, 0);
    // Unlike a refused token, a body that does not open leaves the session alive.
    EXPECT_TRUE(session.logouts.isEmpty());
    EXPECT_EQ(session.kexCalls, 1);
}

TEST_F(SealedPeerTest, RotatedTokenIsAdoptedAndTheOldOneRefused) {
    ASSERT_TRUE(post(QStringLiteral("/echo"), Json{{"n", 1}}).isSuccess());
    const QString old = session.token();
    ASSERT_FALSE(old.isEmpty());

    // Takes effect with the reply, so the next request still travels under the old token and only
    // the one after it carries the new one.
    peer.rotateTokenOnNextReply(QStringLiteral("tok-rotated"));
    ASSERT_TRUE(post(QStringLiteral("/echo"), Json{{"n", 2}}).isSuccess());
    EXPECT_EQ(peer.requests().last().header("token"), old.toUtf8());
    EXPECT_EQ(session.token(), QStringLiteral("tok-rotated"));
    // Adopting a token makes the client ask the session to re-encrypt, once per rotation.
    EXPECT_EQ(session.reencrypts, 1);

    ASSERT_TRUE(post(QStringLiteral("/echo"), Json{{"n", 3}}).isSuccess());
    EXPECT_EQ(peer.requests().last().header("token"), "tok-rotated");
    // The old token stops working at once; there is no time in which both are accepted.
    EXPECT_EQ(peer.sessions().refusal(old), ResponseCode::invalidToken);
    // Rotation changes the token alone: the third call was sealed and served without another
    // exchange.
    EXPECT_EQ(session.kexCalls, 1);
}

TEST_F(SealedPeerTest, TokenRotatedOnAFailureIsAdoptedSoTheNextCallGoesThrough) {
    // Runs the exchange first, so every case below starts with a live token to replace.
    ASSERT_TRUE(post(QStringLiteral("/echo"), Json{{"n", 1}}).isSuccess());
    struct Case {
        const char* name;
        peer::SealedReply reply;
        QString code;
    };
    // The base reply. The two copies differ from it in one field each, so a difference in outcome
    // comes from that field.
    const peer::SealedReply low =
        peer::SealedReply::failure(ResponseCode::customError, QStringLiteral("balance.low"), QStringLiteral("too low"));
    peer::SealedReply busy = low;
    // With this status the client reports 9998 instead of the 1000 carried in the reply.
    busy.status = 503;
    peer::SealedReply plain = low;
    plain.plain = true;
    const std::vector<Case> cases = {
        {"503", busy, QStringLiteral("9998")},
        {"plain failure", plain, QStringLiteral("1000")},
        {"sealed failure", low, QStringLiteral("1000")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Registered again for each case under the same path, replacing the previous reply.
        // Capturing c by reference works because cases outlives every post made here.
        peer.onSealedCall(QStringLiteral("/api/v1/flaky"), [&c](const peer::SealedCall&) { return c.reply; });
        const QString old = session.token();
        // Spaces become dashes to make a token fit for a header: "plain failure" gives
        // "tok-plain-failure".
        const QString next = QStringLiteral("tok-%1").arg(QString::fromLatin1(c.name).replace(QLatin1Char(' '), u'-'));
        peer.rotateTokenOnNextReply(next);
        const Result r = post(QStringLiteral("/flaky"));
        EXPECT_TRUE(r.isFailure());
        EXPECT_EQ(r.code(), c.code);
        // The new token must be taken from a failed reply too. Otherwise the client would keep the
        // old one, which the peer now refuses, and the next call would end the session.
        EXPECT_EQ(session.token(), next);
        EXPECT_EQ(peer.sessions().refusal(old), ResponseCode::invalidToken);

        // The next call carries the new token and is served.
        const Result after = post(QStringLiteral("/echo"), Json{{"n", 2}});
        EXPECT_TRUE(after.isSuccess()) << after.code().toStdString();
        EXPECT_EQ(peer.requests().last().header("token"), next.toUtf8());
    }
    EXPECT_TRUE(session.logouts.isEmpty());
    // All three rotations ran on the session from the first call, each case starting from the
    // token the one before it left.
    EXPECT_EQ(session.kexCalls, 1);
}

TEST_F(SealedPeerTest, PlainRawdataSuccessIsReadWithinASession) {
    peer.onSealedCall(QStringLiteral("/api/v1/plain"), [](const peer::SealedCall&) {
        peer::SealedReply reply = peer::SealedReply::success(Json{{"v", 7}});
        // The answer goes out readable although the session has a key, so the client must accept
        // an unsealed success here.
        reply.plain = true;
        return reply;
    });
    const Result r = post(QStringLiteral("/plain"));
    ASSERT_TRUE(r.isSuccess()) << r.code().toStdString();
    EXPECT_EQ(r.key(), QStringLiteral("system.success"));
    EXPECT_EQ(r.value(), (Json{{"v", 7}}));
    EXPECT_EQ(peer.requests().last().header("token"), session.token().toUtf8());
}

TEST_F(SealedPeerTest, DefaultEndpointsAnswerSealedForTheSession) {
    // The fixture installs only the echo handler, so the default endpoints are added here.
    peer::DefaultEndpoints::install(peer);
    kex.setSessionSn(QStringLiteral("10001"));
    struct Case {
        const char* path;
        bool success;
        QString code;
        std::optional<Json> value;
    };
    // A nullopt value means that the result must carry none, as for the unknown path; an empty
    // object or array is a value and has to match as such.
    const std::vector<Case> cases = {
        {"/user/my", true, "", peer::DefaultEndpoints::profileFor(QStringLiteral("10001"))},
        {"/device/approvals", true, "", Json{{"trusted", false}, {"list", Json::array()}}},
        {"/device/sessions", true, "", Json::array()},
        {"/device/records", true, "", Json::array()},
        {"/device/trusted", true, "", Json{{"list", Json::array()}}},
        {"/verify/devicecode/capable", true, "", Json::object()},
        {"/nowhere/at-all", false, "9994", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const Result r = post(QString::fromLatin1(c.path));
        EXPECT_EQ(r.isSuccess(), c.success);
        EXPECT_EQ(r.code(), c.code);
        EXPECT_EQ(r.value(), c.value);
    }
    // Only what no handler took is noted as not served (composed tests fail on it).
    EXPECT_EQ(peer.unserved(), QStringList{QStringLiteral("/api/v1/nowhere/at-all")});
    // Checked against a lower bound only, as the value moves with the clock: 1'600'000'000'000 ms
    // falls in September 2020.
    const Result time = post(QStringLiteral("/open/server-time"));
    ASSERT_TRUE(time.isSuccess());
    EXPECT_GT(time.value()->get<qint64>(), 1'600'000'000'000LL);

    // A guest session has no profile.
    ASSERT_TRUE(peer.sessions().bindSn(session.token(), QString()));
    // Binding an empty sn turned the live session into a guest under the same token, so the
    // refusal is 1100 and not a token error, and no new exchange is needed.
    const Result guest = post(QStringLiteral("/user/my"), std::nullopt);
    EXPECT_EQ(guest.code(), QStringLiteral("1100"));
    EXPECT_EQ(session.kexCalls, 1);
}

// A group of the socket peer is the member list of "/im/group/members" when
// none was set for it: its first member owns it, names come from the profiles.
TEST_F(SealedPeerTest, GroupMembersComeFromTheSocketPeersGroups) {
    peer::ImPeer im;
    peer::ImHttpPeer imHttp;
    im.install(peer);
    imHttp.install(peer);
    // Links the two peers: without it the HTTP side would not know of groups set on the socket
    // side. It keeps a pointer, so im must outlive the calls.
    imHttp.groupsOf(&im);
    kex.setSessionSn(QStringLiteral("10001"));
    // Order matters: the first member becomes the owner with role 1, the other gets role 3.
    im.setGroup(QStringLiteral("g7"), {QStringLiteral("10001"), QStringLiteral("10002")});
    const Result r = post(QStringLiteral("/im/group/members"), Json{{"id", "g7"}, {"after", ""}, {"limit", 0}, {"epoch", 0}});
    ASSERT_TRUE(r.isSuccess()) << r.message().toStdString();
    const Json list = r.value()->value("list", Json::array());
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]["sn"], "10001");
    EXPECT_EQ(list[0]["role"], 1);
    EXPECT_EQ(list[1]["sn"], "10002");
    EXPECT_EQ(list[1]["role"], 3);
    EXPECT_EQ(list[1]["name"], "Test User 10002");
    // The default "x" makes an absent "next" fail, so the reply must state the empty cursor
    // itself.
    EXPECT_EQ(r.value()->value("next", Json("x")), "");
    // A group neither peer knows has no members.
    const Result none = post(QStringLiteral("/im/group/members"), Json{{"id", "g8"}});
    ASSERT_TRUE(none.isSuccess());
    // An unknown group is a success without a list, not an error, and the path still counts as
    // served.
    EXPECT_FALSE(none.value()->contains("list"));
    EXPECT_TRUE(peer.unserved().isEmpty());
}

TEST_F(SealedPeerTest, TokenlessRequestsKeepThePlainHandlers) {
    peer::DefaultEndpoints::install(peer);
    // Posts go out directly, past the provider, so they carry no token and start no exchange.
    QNetworkAccessManager nam;
    auto postRaw = [&](const QString& path) {
        QNetworkRequest request(peer.baseUrl().resolved(QUrl(path)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json; charset=utf-8"));
        std::unique_ptr<QNetworkReply> reply(nam.post(request, QByteArray()));
        // The reply arrives through the event loop, which has to run here before the body can be
        // read.
        EXPECT_TRUE(spinUntil([&] { return reply->isFinished(); }));
        return parseJson(reply->readAll()).value_or(Json());
    };
    const Json time = postRaw(QStringLiteral("/api/v1/open/server-time"));
    // In the plain form encdata stays empty and the whole answer sits in rawdata.
    EXPECT_EQ(time["encdata"], "");
    EXPECT_EQ(time["rawdata"]["state"], 1);
    EXPECT_TRUE(time["rawdata"]["value"].is_number());

    // A sealed-only path without a token: refused, in the plain form.
    const Json my = postRaw(QStringLiteral("/api/v1/user/my"));
    EXPECT_EQ(my["encdata"], "");
    // No token at all gives 1001, apart from the 1002 and 1003 that a refused token gets.
    EXPECT_EQ(my["rawdata"]["code"], 1001);
    EXPECT_EQ(kex.connectionCount(), 0);
}

}  // namespace sealed_peer_test_detail

}  // namespace zk::test
