/*
 * Sends requests through the real transport to a fake peer and checks the signature on what
 * arrives there. Each test starts with an enrolled software key and a fixed local clock, so a
 * changed time in a header can only come from the server's time. The signer is used in two ways:
 * the transport asks it for headers, and its own key calls go out through a repository on that
 * same transport. The tests cover the single resend after a clock skew answer, the paths that are
 * signed, and enrolling, replacing and failing to store a key.
 */
#include "services/staff/signing/admin_key_service.h"
#include "staff_signing_doubles.h"

#include "core/net/net_test_doubles.h"
#include "crypto/settle.h"
#include "platform/keys/key_bytes.h"
#include "repositories/account/device/device_repository.h"

#include <QStringList>

namespace zk::test {

namespace staff_signing_transport_test_detail {

const Json kSuccess = {{"state", 1}, {"key", "system.success"}, {"message", "done"}, {"value", {{"n", 5}}}};
constexpr qint64 kLocalMs = 1'700'000'000'000;

// Takes the time as Json so that a test can also send text or numbers that are of no use as a
// time.
Json skewReply(const Json& servertime) {
    return {{"state", -1}, {"key", "sysadmin.device_clock_skew"}, {"message", "clock"},
            {"value", {{"servertime", servertime}}}};
}

// The real signer over a software staff key, installed into the transport.
class StaffSigningTransportTest : public TransportFixture {
protected:
    // The order matters. The key is stored before the signer is made, and the provider takes the
    // signer's pointer. The repository needs the provider, so the signer gets it through a
    // function that looks it up when called; at construction it would still be null. The serial
    // must be set too, because header() signs nothing without one.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TransportFixture::SetUp());
        const AdminKeyEnvironment env{nullptr, storage, [this]() -> AppLockCipher* { return &lock; }};
        NativeAdminKey enrol(env);
        const auto pubText = settle(enrol.generate());
        ASSERT_TRUE(pubText.has_value());
        pub = keybytes::fromBase64(pubText->mid(8));
        // The empty random source selects the built-in one, so nonces differ from request to
        // request.
        signer = std::make_unique<AdminKeyService>(
            std::make_unique<NativeAdminKey>(env), AdminKeyService::RandomSource(), [] { return kLocalMs; },
            [this] { return repo.get(); });
        provider = makeProvider(signer.get());
        repo = std::make_unique<DeviceRepository>(provider.get());
        session.snValue = QStringLiteral("S-77");
    }
    void TearDown() override {
        TransportFixture::TearDown();
    }

    // The header's time and whether its signature covers exactly what the peer received.
    qint64 checkSigned(const peer::PeerRequest& r) {
        const QStringList parts = QString::fromLatin1(r.header("X-Admin-Sig")).split(QLatin1Char('.'));
        EXPECT_EQ(parts.size(), 4);
        // Stops before parts[3] is read; -1 matches none of the expected times.
        if (parts.size() != 4) return -1;
        // Put together from the path, query and body the peer received, not from what the test
        // passed in, so a change made after signing breaks the check. The body is the sealed one,
        // as it travelled.
        const QByteArray msg = QStringList{QStringLiteral("KIVADM1"), session.snValue, QStringLiteral("POST"), r.path,
                                           r.query, parts[1], parts[2],
                                           sodiumB64Url(sodiumSha256(session.tokenValue.toUtf8())),
                                           sodiumB64Url(sodiumSha256(r.body))}
                                   .join(QLatin1Char('\n'))
                                   .toUtf8();
        const QByteArray sig = QByteArray::fromBase64(parts[3].toLatin1(), QByteArray::Base64UrlEncoding);
        EXPECT_TRUE(ed25519Verifies(sig, msg, pub)) << r.path.toStdString();
        return parts[1].toLongLong();
    }

    std::shared_ptr<MemoryKeyStorage> storage = std::make_shared<MemoryKeyStorage>();
    PrefixAppLock lock;
    // The key checkSigned() verifies with. A test that enrols another key must set this again
    // first.
    QByteArray pub;
    std::unique_ptr<AdminKeyService> signer;
    std::unique_ptr<DeviceRepository> repo;
};

// The skew answer carries the server's time; the transport adopts it, signs again and resends, at
// most once per call.
TEST_F(StaffSigningTransportTest, ClockSkewIsResentOnceWithAFreshSignature) {
    const qint64 serverMs = kLocalMs + 600'000;
    int calls = 0;
    peer.on(QStringLiteral("/api/v1/admin/users"), [&](const peer::PeerRequest&) {
        // Skew on the first call, success on the next, so the caller sees only the success.
        return ++calls == 1 ? sealedJsonReply(skewReply(serverMs)) : sealedJsonReply(kSuccess);
    });
    EXPECT_TRUE(post(QStringLiteral("/admin/users"), Json{{"page", 1}}).isSuccess());
    ASSERT_EQ(peer.requests().size(), 2);
    const auto& first = peer.requests()[0];
    const auto& second = peer.requests()[1];
    EXPECT_EQ(checkSigned(first), kLocalMs);
    // The local clock is fixed, so this time is kLocalMs plus the adopted 600 000 ms.
    EXPECT_EQ(checkSigned(second), serverMs);
    EXPECT_NE(first.header("X-Admin-Sig"), second.header("X-Admin-Sig"));
    // The resend carries the same sealed bytes; only the signature is new.
    EXPECT_EQ(first.body, second.body);
    EXPECT_EQ(signer->clockOffset(), 600'000);

    // A second skew answer goes back to the caller unchanged.
    peer.clearRequests();
    // Each request now gets the skew answer, so a transport without a limit would go on sending.
    peer.on(QStringLiteral("/api/v1/admin/users"), sealedJsonReply(skewReply(serverMs + 5'000)));
    const Result again = post(QStringLiteral("/admin/users"), std::nullopt, true);
    EXPECT_EQ(again.key(), QStringLiteral("sysadmin.device_clock_skew"));
    // One request and one resend. The resend is signed with the newer time, which shows that the
    // second offset replaced the first.
    ASSERT_EQ(peer.requests().size(), 2);
    EXPECT_EQ(checkSigned(peer.requests()[1]), serverMs + 5'000);

    // A skew answer without a usable server time is not resent.
    for (const Json& unusable : {Json(0), Json("later"), Json(-1)}) {
        // 0, a word and a negative number are refused by adoptServerTime(), and without a new time
        // a resend would fail in the same way.
        peer.clearRequests();
        peer.on(QStringLiteral("/api/v1/admin/users"), sealedJsonReply(skewReply(unusable)));
        EXPECT_EQ(post(QStringLiteral("/admin/users"), std::nullopt, true).key(),
                  QStringLiteral("sysadmin.device_clock_skew"));
        EXPECT_EQ(peer.requests().size(), 1);
    }
}

TEST_F(StaffSigningTransportTest, OnlyStaffPathsAreSignedAndOnlyWithAKey) {
    peer.setFallback([](const peer::PeerRequest&) { return sealedJsonReply(kSuccess); });
    post(QStringLiteral("/device/staff-key/status"), Json::object(), true);
    post(QStringLiteral("/file/commit"), Json::object(), true);
    // The query is split off the path before signing: checkSigned() expects x=1 on a line of its
    // own.
    post(QStringLiteral("/admin/a?x=1"), std::nullopt, true);
    ASSERT_EQ(peer.requests().size(), 3);
    EXPECT_FALSE(peer.requests()[0].hasHeader("X-Admin-Sig"));
    checkSigned(peer.requests()[1]);
    checkSigned(peer.requests()[2]);

    // The app lock closed: sent unsigned, signed again once it opens.
    peer.clearRequests();
    // A closed lock does not hold the request back, and it does not count as a missing key, so the
    // next request is signed again without enrolling.
    lock.open = false;
    post(QStringLiteral("/admin/a"), std::nullopt, true);
    lock.open = true;
    post(QStringLiteral("/admin/a"), std::nullopt, true);
    ASSERT_EQ(peer.requests().size(), 2);
    EXPECT_FALSE(peer.requests()[0].hasHeader("X-Admin-Sig"));
    EXPECT_TRUE(peer.requests()[1].hasHeader("X-Admin-Sig"));
}

TEST_F(StaffSigningTransportTest, ApplyEnrolsAndClearsTheNoKeyFlag) {
    peer.setFallback([](const peer::PeerRequest&) { return sealedJsonReply(kSuccess); });
    // Drops the key from SetUp; the post that follows finds none and sets the flag.
    storage->items.clear();
    post(QStringLiteral("/admin/a"), std::nullopt, true);
    EXPECT_TRUE(signer->noKey());

    // apply() makes a key, as none is stored, and sends it for approval. The flag has to be
    // cleared before that request, or it would go out unsigned.
    EXPECT_TRUE(await(signer->apply()).isSuccess());
    EXPECT_FALSE(signer->noKey());
    const auto& request = peer.requests().last();
    EXPECT_EQ(request.path, QStringLiteral("/api/v1/device/staff-key/request"));
    // Signed with the key being enrolled.
    const auto local = settle(signer->localKey());
    EXPECT_TRUE(local.pub.startsWith(QLatin1String("ed25519:")));
    EXPECT_EQ(local.kind, AdminKeyKind::software);
    EXPECT_FALSE(local.persisted);
    // The key from SetUp is gone, so the check needs the new one.
    pub = keybytes::fromBase64(local.pub.mid(8));
    checkSigned(request);
    const Json sent = parseJson(FakeSealer::open(request.body, FakeSession::kKey)).value_or(Json());
    EXPECT_EQ(sent.value("pubkey", std::string()), local.pub.toStdString());
    // The software kind travels as the number 2. The fallbacks 0 and true differ from the expected
    // values, so a field left out fails the test too.
    EXPECT_EQ(sent.value("kind", 0), 2);
    EXPECT_EQ(sent.value("persisted", true), false);

    // regenerate replaces the key; a closed lock makes it fail without a request.
    peer.clearRequests();
    EXPECT_TRUE(await(signer->regenerate()).isSuccess());
    EXPECT_NE(settle(signer->localKey()).pub, local.pub);
    ASSERT_EQ(peer.requests().size(), 1);
    // With the lock closed a new key could not be sealed, so regenerate() stops before it sends;
    // the count stays at 1.
    lock.open = false;
    const Result blocked = await(signer->regenerate());
    EXPECT_TRUE(blocked.isFailure());
    EXPECT_EQ(blocked.message(), QStringLiteral("staff_key_unavailable"));
    EXPECT_EQ(peer.requests().size(), 1);
}

// Separates the two sources of failure: a refusal by the server keeps the server's key, while a
// local failure has only a message.
TEST_F(StaffSigningTransportTest, KeyCallsAndTheirFailures) {
    const Json refused = {{"state", -1}, {"key", "device.refused"}, {"message", "refused"}};
    peer.setFallback([&](const peer::PeerRequest&) { return sealedJsonReply(refused); });

    // status is silent, cancel is not; both send an empty map.
    EXPECT_EQ(await(signer->status()).key(), QStringLiteral("device.refused"));
    // Checked before cancel() is called, so the one toast counted below belongs to cancel().
    EXPECT_TRUE(toasts.isEmpty());
    await(signer->cancel());
    EXPECT_EQ(toasts.size(), 1);
    ASSERT_EQ(peer.requests().size(), 2);
    EXPECT_EQ(peer.requests()[0].path, QStringLiteral("/api/v1/device/staff-key/status"));
    EXPECT_EQ(peer.requests()[1].path, QStringLiteral("/api/v1/device/staff-key/cancel"));
    for (const auto& r : peer.requests()) {
        // Compared as an optional, so a body that cannot be parsed does not pass for an empty map.
        EXPECT_EQ(parseJson(FakeSealer::open(r.body, FakeSession::kKey)), std::optional<Json>(Json::object()));
        EXPECT_FALSE(r.hasHeader("X-Admin-Sig"));
    }

    // A key that cannot be stored is a failure of its own, with nothing sent.
    peer.clearRequests();
    // Without a stored key apply() has to make one, and that is where the failing write is met.
    storage->items.clear();
    storage->failWrites = true;
    const Result failed = await(signer->apply());
    EXPECT_TRUE(failed.isFailure());
    // Both are empty because no server answered; callers can tell this case by the message alone.
    EXPECT_TRUE(failed.key().isEmpty() && failed.code().isEmpty());
    EXPECT_EQ(failed.message(), QStringLiteral("staff_key_gen_failed"));
    EXPECT_TRUE(peer.requests().isEmpty());
}

// Everything below /api/v1/admin/ is signed, while the file and staff-key paths must match in
// full: /file/commit signs, /file/commit/ with a slash at the end does not. The match starts at
// the front, so "admin" further along in a path has no effect.
TEST_F(StaffSigningTransportTest, StaffPathRule) {
    struct Case {
        const char* path;
        bool signs;
    };
    for (const Case& c : {Case{"/api/v1/admin/", true}, Case{"/api/v1/admin/users/9", true},
                          Case{"/api/v1/file/presign-upload", true}, Case{"/api/v1/file/commit", true},
                          Case{"/api/v1/file/delete", true}, Case{"/api/v1/device/staff-key/request", true},
                          Case{"/api/v1/file/commit/", false}, Case{"/api/v1/file/list", false},
                          Case{"/api/v1/device/staff-key/status", false}, Case{"/api/v1/admin", false},
                          Case{"/api/v1/user/admin/x", false}}) {
        EXPECT_EQ(signer->needsSign(QString::fromLatin1(c.path)), c.signs) << c.path;
    }
}

}  // namespace staff_signing_transport_test_detail

}  // namespace zk::test
