/*
 * Runs the trust and passkey services against a scripted peer, with faked signing keys in one
 * fixture and a faked host channel in the other. A typical test registers a sealed reply for an
 * endpoint, awaits a service call, then checks the result, the stored state, the requests the peer
 * received and the toasts. Both fixtures build a repository over the shared provider and a service
 * over that repository, and drop them in reverse order. A registered reply stays in force until
 * the path is registered again, so tests change the server's behaviour midway by calling peer.on a
 * second time.
 */
#include "device_trust_fakes.h"
#include "repositories/account/device/device_repository.h"
#include "services/account/device_trust/passkey_service.h"
#include "services/account/device_trust/trust_device_service.h"

#include <QVariantMap>

#include <vector>

namespace zk::test {

namespace device_trust_test_detail {

// State 1 marks a reply as successful; the failure constants below carry -1 instead.
Json success(const Json& value) { return Json{{"state", 1}, {"value", value}}; }

// The fake keys let a test choose the key state and the public key directly, so each branch of
// ensureTrusted can be reached without a key store.
class TrustServiceTest : public TransportFixture {
protected:
    void SetUp() override {
        // A fatal failure in the base only returns from the base, so it is checked here before
        // provider is used.
        ASSERT_NO_FATAL_FAILURE(TransportFixture::SetUp());
        session.loggedIn = true;
        repo = std::make_unique<DeviceRepository>(provider.get());
        service = std::make_unique<TrustDeviceService>(&keys, repo.get(), &session);
    }
    void TearDown() override {
        // The service holds raw pointers to the repository, the keys and the session, so it goes
        // first, and the repository goes before the base fixture is torn down.
        service.reset();
        repo.reset();
        TransportFixture::TearDown();
    }

    // Replaces the reply set earlier for this path, which lets one test take the service through
    // several outcomes.
    void answerTrust(const Json& reply) {
        peer.on(QStringLiteral("/api/v1/device/trust-request"), sealedJsonReply(reply));
    }
    TrustState ensure(bool afterFallback = false) { return zk::test::await(service->ensureTrusted(afterFallback)); }
    // Counts since the last peer.clearRequests, so a test that primes the state first has to clear
    // before it counts.
    int trustRequests() const { return peer.countFor(QStringLiteral("/api/v1/device/trust-request")); }

    FakeSignKeys keys;
    std::unique_ptr<DeviceRepository> repo;
    std::unique_ptr<TrustDeviceService> service;
};

// The id inside the value decides between the two successes: a filled id is a claim that still
// waits, an empty one means the device is trusted already.
const Json kPendingReply = success(Json{{"id", "claim-9"}});
const Json kTrustedReply = success(Json{{"id", ""}});
// The same refusal comes in two shapes. Here the name is in the code field and there is no key
// field; in the next constant the name is in the key field while the code holds a number as text.
// Both must lead to needFallback.
const Json kNoPrimaryByCode =
    Json{{"state", -1}, {"code", "verify.no_primary_device"}, {"message", "no primary device"}};
const Json kNoPrimaryByKey =
    Json{{"state", -1}, {"key", "verify.no_primary_device"}, {"code", "4031"}, {"message", "no primary device"}};
// Has the same shape as the refusal by key but another name, so it shows that the name selects the
// fallback and not merely the failed state.
const Json kOtherFailure = Json{{"state", -1}, {"key", "system.busy"}, {"code", "5000"}, {"message", "busy"}};


// Both the value returned by ensureTrusted and the observable state are compared, since callers
// may use either one.
TEST_F(TrustServiceTest, TrustRequestOutcomesSetTheState) {
    struct Case {
        const char* name;
        Json reply;
        TrustState expected;
    };
    const std::vector<Case> cases{
        {"an id waits for approval", kPendingReply, TrustState::pending},
        {"an empty id is trusted at once", kTrustedReply, TrustState::trusted},
        {"no value is trusted at once", Json{{"state", 1}}, TrustState::trusted},
        {"no primary device, in the code", kNoPrimaryByCode, TrustState::needFallback},
        {"no primary device, in the key", kNoPrimaryByKey, TrustState::needFallback},
        {"any other failure", kOtherFailure, TrustState::failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new service starts from unknown, so the outcome of one case cannot influence the next.
        // The fake keys are shared by all cases and go on collecting calls.
        service = std::make_unique<TrustDeviceService>(&keys, repo.get(), &session);
        peer.clearRequests();
        toasts.clear();
        answerTrust(c.reply);
        EXPECT_EQ(ensure(), c.expected);
        EXPECT_EQ(service->state().get(), c.expected);
        ASSERT_EQ(trustRequests(), 1);
        // The body holds the public key and nothing else; comparing the whole object also catches
        // an added field.
        EXPECT_EQ(requestBody(peer.requests().last()), (Json{{"publickey", "ed25519:UFVC"}}));
        EXPECT_TRUE(toasts.isEmpty()) << toasts.join(';').toStdString();  // silent, and no grant message from unknown
    }
    // The calls add up over the loop, so the first two belong to the first case. They show the
    // order: the key state is asked first, then the key is fetched or made, both for the signed-in
    // account.
    EXPECT_EQ(keys.calls.mid(0, 2), (QStringList{"state:sn-1", "ensure:sn-1"}));
}

// The second reply has an empty id, which must not overwrite claim-9 although the state moves on.
TEST_F(TrustServiceTest, PendingTrustKeepsTheClaimId) {
    answerTrust(kPendingReply);
    ensure();
    EXPECT_EQ(service->claimId().get(), QStringLiteral("claim-9"));
    answerTrust(kTrustedReply);
    ensure();
    EXPECT_EQ(service->claimId().get(), QStringLiteral("claim-9"));  // kept until a later id replaces it
}

// Goes through the checks made ahead of the network. The state is primed to trusted first, so that
// a kept state can be told from one that was set anew; requests are cleared after that, so the
// final count of 0 covers the four later calls.
TEST_F(TrustServiceTest, KeyStoreAndSessionDecideBeforeAnyRequest) {
    answerTrust(kTrustedReply);
    ensure();
    ASSERT_EQ(service->state().get(), TrustState::trusted);
    peer.clearRequests();

    keys.keyState = SignKeyState::unavailable;  // app lock closed: nothing changes
    EXPECT_EQ(ensure(), TrustState::trusted);
    EXPECT_EQ(service->state().get(), TrustState::trusted);

    session.loggedIn = false;  // signed out: unknown, the stored state kept
    // The key is made usable again, so being signed out is the one reason left for the unknown
    // result.
    keys.keyState = SignKeyState::software;
    EXPECT_EQ(ensure(), TrustState::unknown);
    EXPECT_EQ(service->state().get(), TrustState::trusted);
    session.loggedIn = true;

    // A key that exists but cannot be read differs from having none: the result is keyLost, and no
    // new key is requested from the server's side.
    keys.keyState = SignKeyState::unreadable;
    EXPECT_EQ(ensure(), TrustState::keyLost);

    keys.keyState = SignKeyState::none;  // a key is made when there is none ...
    keys.publicKey.clear();              // ... but this host can make none
    EXPECT_EQ(ensure(), TrustState::unsupported);
    EXPECT_EQ(trustRequests(), 0);
}

// Each case primes a state with one call, then makes a second call that ends in trusted and looks
// for the message. Pending and needFallback count as improved by themselves; failed does so only
// when the call says it follows a fallback; trusted and unsupported give no message even then.
TEST_F(TrustServiceTest, GrantMessageOnlyWhenTheStandingImproved) {
    struct Case {
        const char* name;
        Json prime;           // the reply that sets the state before
        bool primeNoKey;      // or: no key, so the state before is unsupported
        bool afterFallback;
        bool toast;
    };
    const std::vector<Case> cases{
        {"trusted again at session start", kTrustedReply, false, false, false},
        {"pending, then trusted", kPendingReply, false, false, true},
        {"needing a fallback, then trusted", kNoPrimaryByCode, false, false, true},
        {"failed, then trusted", kOtherFailure, false, false, false},
        {"failed, then trusted after a fallback", kOtherFailure, false, true, true},
        {"trusted, after a fallback", kTrustedReply, false, true, false},
        {"unsupported, then trusted after a fallback", Json(), true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service = std::make_unique<TrustDeviceService>(&keys, repo.get(), &session);
        // An empty public key makes the priming call end in unsupported, as the service then has
        // nothing to file. The prime reply of that case is left unused.
        keys.publicKey = c.primeNoKey ? QString() : QStringLiteral("ed25519:UFVC");
        if (!c.primeNoKey) answerTrust(c.prime);
        ensure();
        keys.publicKey = QStringLiteral("ed25519:UFVC");
        // Drops what the priming call may have shown, so the comparison below covers the second
        // call alone.
        toasts.clear();
        answerTrust(kTrustedReply);
        EXPECT_EQ(ensure(c.afterFallback), TrustState::trusted);
        EXPECT_EQ(toasts, c.toast ? QStringList{"1|trust_self_granted"} : QStringList{});
    }

    // From unknown, only after a fallback.
    service = std::make_unique<TrustDeviceService>(&keys, repo.get(), &session);
    // The trusted reply and the public key from the last case are still set, so the new service
    // goes from unknown straight to trusted.
    toasts.clear();
    ensure(true);
    EXPECT_EQ(toasts, QStringList{"1|trust_self_granted"});
}

// The first call stores trusted. The second gets a failure that would normally store failed, but
// the epoch changed in between, so the reply is dropped and trusted stays.
TEST_F(TrustServiceTest, AReplyForAnEndedSessionDecidesNothing) {
    answerTrust(kTrustedReply);
    ensure();
    peer.on(QStringLiteral("/api/v1/device/trust-request"), [this](const peer::PeerRequest&) {
        // Raised inside the handler, so the change falls after the service has sent the request
        // and before it sees the reply.
        ++session.epoch;  // the user switched accounts while the request was out
        return sealedJsonReply(kOtherFailure);
    });
    ensure();
    EXPECT_EQ(service->state().get(), TrustState::trusted);
}

TEST_F(TrustServiceTest, TrustedDevicesClaimAndCancel) {
    // Trusted devices: maps of "list" only; any failure gives an empty list.
    peer.on(QStringLiteral("/api/v1/device/trusted"),
            sealedJsonReply(success(Json::parse(R"({"list":[{"deviceid":"d1","brand":"Acme","model":"X1",
                "lastseen":"2024-05-01 10:20:30","current":true},7,{"deviceid":"d2","platform":"linux"}]})"))));
    // The list has three entries, and the bare 7 is skipped because it is not a map, which leaves
    // two. The first is shown by brand and model, and its time loses the seconds; the second has
    // neither brand nor model and is shown by its platform.
    const auto devices = zk::test::await(service->trustedDevices());
    ASSERT_EQ(devices.size(), 2);
    EXPECT_EQ(devices[0].display(), QStringLiteral("Acme X1"));
    EXPECT_EQ(devices[0].lastseen, QStringLiteral("2024-05-01 10:20"));
    EXPECT_TRUE(devices[0].current);
    EXPECT_EQ(devices[1].display(), QStringLiteral("linux"));
    // A successful reply whose value is an array instead of a map holding a list also gives an
    // empty result.
    peer.on(QStringLiteral("/api/v1/device/trusted"), sealedJsonReply(success(Json::array())));
    EXPECT_TRUE(zk::test::await(service->trustedDevices()).isEmpty());
    peer.on(QStringLiteral("/api/v1/device/trusted"), sealedJsonReply(kOtherFailure));
    EXPECT_TRUE(zk::test::await(service->trustedDevices()).isEmpty());

    // Claim status: silent; the effect time without seconds.
    toasts.clear();
    peer.on(QStringLiteral("/api/v1/device/trust-claim-status"),
            sealedJsonReply(success(Json::parse(R"({"deviceid":"d9","ip":"10.0.0.7",
                "effecttime":"2024-05-02 08:00:59","createtime":"2024-05-01 08:00:59"})"))));
    const auto claim = zk::test::await(service->claimStatus());
    ASSERT_TRUE(claim);
    EXPECT_EQ(claim->ip, QStringLiteral("10.0.0.7"));
    // Taken from the effect time and not from the creation time, which is a day earlier. The
    // seconds are cut and not rounded: 08:00:59 becomes 08:00.
    EXPECT_EQ(claim->t, QStringLiteral("2024-05-02 08:00"));
    peer.on(QStringLiteral("/api/v1/device/trust-claim-status"), sealedJsonReply(kOtherFailure));
    EXPECT_FALSE(zk::test::await(service->claimStatus()));
    EXPECT_TRUE(toasts.isEmpty());

    // Cancel: true only on success.
    peer.on(QStringLiteral("/api/v1/device/trust-claim-cancel"), sealedJsonReply(Json{{"state", 1}}));
    EXPECT_TRUE(zk::test::await(service->cancelClaim()));
    peer.on(QStringLiteral("/api/v1/device/trust-claim-cancel"), sealedJsonReply(kOtherFailure));
    EXPECT_FALSE(zk::test::await(service->cancelClaim()));

    // The claim's key is the active account's, made when missing.
    EXPECT_EQ(zk::test::await(service->claimPublicKey()), QStringLiteral("ed25519:UFVC"));
    EXPECT_EQ(keys.calls.last(), QStringLiteral("ensure:sn-1"));
    session.loggedIn = false;
    // Signed out there is no account to ask a key for, so the answer is empty although the fake
    // still has one.
    EXPECT_EQ(zk::test::await(service->claimPublicKey()), QString());
}

// ---- passkeys

class PasskeyServiceTest : public TransportFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TransportFixture::SetUp());
        session.loggedIn = true;
        repo = std::make_unique<DeviceRepository>(provider.get());
        service = std::make_unique<PasskeyService>(repo.get());
    }
    void TearDown() override {
        // The handler is registered by channel name outside the fixture, and some handlers hold
        // references to a test's locals, so it must be gone before the next test.
        NativeChannel::unregisterNativeSide(QString::fromLatin1(PasskeyChannel::kName));
        service.reset();
        repo.reset();
        TransportFixture::TearDown();
    }
    void nativeSide(NativeChannel::Handler handler) {
        NativeChannel::registerNativeSide(QString::fromLatin1(PasskeyChannel::kName), std::move(handler));
    }

    std::unique_ptr<DeviceRepository> repo;
    std::unique_ptr<PasskeyService> service;
};

// No handler is registered, which is how a host without passkey support looks: platformReady gives
// false and create gives no value.
TEST_F(PasskeyServiceTest, WithoutAHostSideThereAreNoPasskeysAndNoError) {
    EXPECT_FALSE(zk::test::await(service->platformReady()));
    EXPECT_FALSE(zk::test::await(service->create(Json{{"challenge", "abc"}})));
}

// Only a boolean true counts as ready. In the last case the value would be true, but the handler
// throws before it gets there, and the error has to become false and not reach the caller.
TEST_F(PasskeyServiceTest, HostAnswersAreReadStrictly) {
    struct Case {
        const char* name;
        QVariant supported;
        bool throws;
        bool ready;
    };
    const std::vector<Case> cases{
        {"true", QVariant(true), false, true},
        {"false", QVariant(false), false, false},
        {"null", QVariant(), false, false},
        {"a channel error", QVariant(true), true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        nativeSide([c](const QString& method, const QVariant&) -> QCoro::Task<QVariant> {
            if (c.throws) throw PlatformChannelError(QStringLiteral("busy"));
            if (method != QStringLiteral("isSupported")) co_return QVariant();
            co_return std::as_const(c.supported);
        });
        EXPECT_EQ(zk::test::await(service->platformReady()), c.ready);
    }
}

TEST_F(PasskeyServiceTest, CreatePassesTheOptionsAndTheResponseThrough) {
    QVariant seen;
    QString answer = QStringLiteral("{\"id\":\"cred-1\"}");
    bool fail = false;
    // The locals are captured by reference, so setting fail further down changes the handler
    // without registering it again.
    nativeSide([&](const QString& method, const QVariant& args) -> QCoro::Task<QVariant> {
        if (method != QStringLiteral("create")) co_return QVariant();
        seen = args;
        if (fail) throw PlatformChannelError(QStringLiteral("cancelled"));
        co_return answer;
    });
    // The number in big is 2^53 + 1, which a double cannot hold and would round to
    // 9007199254740992. It comes through intact only if integers stay integers on the way from
    // Json to QVariant.
    const Json options = Json::parse(R"({"challenge":"Y2g","rp":{"id":"zemko"},"timeout":60000,
        "pubKeyCredParams":[{"type":"public-key","alg":-7}],"big":9007199254740993})");
    EXPECT_EQ(zk::test::await(service->create(options)), answer);
    const QVariantMap args = seen.toMap();
    // The options travel as one nested map under a single key, not spread over the arguments.
    ASSERT_EQ(args.keys(), QStringList{"options"});
    const QVariantMap sent = args.value(QStringLiteral("options")).toMap();
    EXPECT_EQ(sent.value(QStringLiteral("challenge")).toString(), QStringLiteral("Y2g"));
    EXPECT_EQ(sent.value(QStringLiteral("rp")).toMap().value(QStringLiteral("id")).toString(), QStringLiteral("zemko"));
    EXPECT_EQ(sent.value(QStringLiteral("pubKeyCredParams")).toList().first().toMap().value(QStringLiteral("alg")).toInt(), -7);
    EXPECT_EQ(sent.value(QStringLiteral("big")).toLongLong(), 9007199254740993LL);  // 64-bit kept

    fail = true;
    // A throwing channel gives an empty result, the same as a host that has no answer.
    EXPECT_FALSE(zk::test::await(service->create(options)));
}

TEST_F(PasskeyServiceTest, ServerEndpoints) {
    // Availability: only the JSON true; a failure counts as not offered.
    for (const auto& [reply, expected] : std::vector<std::pair<Json, bool>>{
             {success(Json{{"available", true}}), true},
             {success(Json{{"available", "true"}}), false},
             {success(Json{{"available", true}}), true},
             {kOtherFailure, false}}) {
        peer.on(QStringLiteral("/api/v1/passkey/available"), sealedJsonReply(reply));
        zk::test::await(service->refreshServerState());
        EXPECT_EQ(service->serverAvailable().get(), expected) << reply.dump();
    }

    peer.on(QStringLiteral("/api/v1/passkey/list"), sealedJsonReply(success(Json::parse(R"({"list":[
        {"id":"p1","name":"Laptop","synced":true,"lastused_ms":0,"lastused":"2024-03-04 05:06:07"},
        {"id":"p2","name":"Key","synced":"true"},
        {"name":"Old","synced":1,"createtime":"2023-01-01 00:00:00"},
        "junk"]})"))));
    // Four entries go in and three come out, because the plain string is skipped. For the first, a
    // millisecond time of 0 counts as absent and the text time is used, cut to minutes. Synced
    // needs the JSON true, so neither the text "true" nor the number 1 sets it. The third has no
    // id and only a creation time, which does not stand in for the last use.
    const auto keys = zk::test::await(service->list());
    ASSERT_EQ(keys.size(), 3);
    EXPECT_EQ(keys[0], (PasskeyInfo{"p1", "Laptop", true, "2024-03-04 05:06"}));
    EXPECT_FALSE(keys[1].synced);
    EXPECT_FALSE(keys[2].synced);
    EXPECT_EQ(keys[2].id, QString());
    EXPECT_EQ(keys[2].t, QString());
    peer.on(QStringLiteral("/api/v1/passkey/list"), sealedJsonReply(kOtherFailure));
    EXPECT_TRUE(zk::test::await(service->list()).isEmpty());

    peer.on(QStringLiteral("/api/v1/passkey/register/begin"), sealedJsonReply(success(Json{{"challenge", "Y2g"}})));
    const Result begun = zk::test::await(service->registerBegin(QStringLiteral("Laptop")));
    ASSERT_TRUE(begun.isSuccess());
    EXPECT_EQ(*begun.value(), (Json{{"challenge", "Y2g"}}));
    EXPECT_EQ(requestBody(peer.requests().last()), (Json{{"name", "Laptop"}}));

    peer.on(QStringLiteral("/api/v1/passkey/register/finish"), sealedJsonReply(Json{{"state", 1}}));
    EXPECT_TRUE(zk::test::await(service->registerFinish(QStringLiteral("Laptop"), QStringLiteral("resp"))).isSuccess());
    EXPECT_EQ(requestBody(peer.requests().last()), (Json{{"name", "Laptop"}, {"response", "resp"}}));

    // No reply is registered for the delete path, so the peer's fallback answers. The request is
    // recorded all the same, which allows its path and body to be checked.
    const Result removed = zk::test::await(service->remove(QStringLiteral("p1")));
    EXPECT_TRUE(removed.isFailure());  // the fallback's failure reaches the caller
    EXPECT_EQ(peer.requests().last().path, QStringLiteral("/api/v1/passkey/delete"));
    EXPECT_EQ(requestBody(peer.requests().last()), (Json{{"id", "p1"}}));
}

// 1714558800000 ms is 2024-05-01 10:20:00 UTC. It wins over the text time from 1999, and the basis
// is in UTC so that the result does not depend on the machine's zone.
TEST(PasskeyInfoTest, LastUsedPrefersTheMillisecondTime) {
    TimeBasis basis{QDateTime::fromMSecsSinceEpoch(0, QTimeZone::utc()), QTimeZone::utc()};
    const auto p = PasskeyInfo::fromJson(Json{{"lastused_ms", 1714558800000LL}, {"lastused", "1999-01-01 00:00:00"}}, basis);
    EXPECT_EQ(p.t, QStringLiteral("2024-05-01 10:20"));
}

}  // namespace device_trust_test_detail

}  // namespace zk::test
