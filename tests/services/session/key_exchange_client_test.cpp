#include "services/session/key_exchange_client.h"

#include "core/net/constants.h"
#include "core/translator.h"
#include "crypto/crypto_util.h"
#include "peer/kex_peer.h"
#include "services/session/hs_frame.h"
#include "support/test_util.h"

#include <QTcpServer>

#include <qcoro/qcorotimer.h>

#include <gtest/gtest.h>

namespace zk {
namespace {

using peer::KexPeer;
using peer::KexPeerMode;

struct RecordingStore : KexSessionStore {
    void adoptTransport(const KexTransport& t) override {
        adopted = t;
        adopted->sessionKey = QByteArray(t.sessionKey.constData(), t.sessionKey.size());
        ++count;
    }
    std::optional<KexTransport> adopted;
    int count = 0;
};

QCoro::Task<bool> verifyWithPeerKey(QByteArray signedPart, QString signature) {
    auto task = CryptoUtil::verifyForHandshakeWith(std::move(signedPart), std::move(signature), KexPeer::verifyKey());
    const bool ok = co_await task;
    co_return ok;
}

// Holds the signature check back, so the overall limit runs out while the server answers.
QCoro::Task<bool> slowVerify(QByteArray signedPart, QString signature) {
    co_await QCoro::sleepFor(std::chrono::milliseconds(300));
    auto task = verifyWithPeerKey(std::move(signedPart), std::move(signature));
    const bool ok = co_await task;
    co_return ok;
}

QCoro::Task<bool> brokenVerify(QByteArray, QString) {
    throw std::runtime_error("verifier unavailable");
    co_return false;
}

QCoro::Task<DeviceInfo> testDevice() {
    DeviceInfo d;
    d.deviceId = QStringLiteral("dev-1");
    co_return d;
}

QCoro::Task<bool> online() { co_return true; }
QCoro::Task<bool> offline() { co_return false; }

class KeyExchangeClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(peer.listen(0));
        Constants::overrideServer(peer.serverUrl());
        KexHooks hooks;
        hooks.verify = verifyWithPeerKey;
        hooks.deviceInfo = testDevice;
        hooks.hasNetwork = online;
        hooks.showFailure = [this](const QString& text) { notices << text; };
        hooks.timeout = test::kTransportWait;
        hooks.closeWait = std::chrono::milliseconds(5000);
        client.setHooks(hooks);
    }
    void TearDown() override { Constants::overrideServer(QUrl()); }

    void setHooks(const std::function<void(KexHooks&)>& edit) {
        KexHooks h = client.hooks();
        edit(h);
        client.setHooks(h);
    }
    KexOutcome exchange() { return test::await(client.keyExchange()); }

    KexPeer peer;
    RecordingStore store;
    KeyExchangeClient client{&store};
    QStringList notices;
};

QString tokenOf(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

TEST_F(KeyExchangeClientTest, EveryKeyAgreementIdRunsEndToEnd) {
    const int ids[] = {1, 20, 21, 22, 30, 31, 32, 100, 101, 110};
    int n = 0;
    for (int id : ids) {
        SCOPED_TRACE(id);
        const int cipher = (n % 2) ? 2 : 1;
        peer.setKexAlgoId(id);
        peer.setCipherId(cipher);
        peer.setPassAlgoId(3);
        peer.setHashAlgoId(4);
        const KexOutcome out = exchange();
        ASSERT_EQ(out.result, KeyExchangeResult::success) << kexOutcomeText(out).toStdString();
        EXPECT_FALSE(out.failure);
        ASSERT_EQ(store.count, n + 1);
        const auto& seen = peer.exchanges().at(n);
        EXPECT_EQ(seen.path, QStringLiteral("/api/v1/KE"));
        // The order of the query matters to the server: dt, lang, tz, tz_offset.
        EXPECT_TRUE(seen.query.startsWith(QStringLiteral("dt=3&lang=en_US&tz"))) << seen.query.toStdString();
        EXPECT_TRUE(seen.query.contains(QStringLiteral("&tz_offset=")));
        EXPECT_EQ(seen.deviceProof, QStringLiteral("dev-1|3"));
        EXPECT_EQ(store.adopted->sessionKey.size(), 32);
        EXPECT_EQ(store.adopted->sessionKey, seen.sessionKey);
        EXPECT_EQ(store.adopted->token, tokenOf("peer-token-0001"));
        EXPECT_EQ(store.adopted->kexAlgoId, id);
        EXPECT_EQ(store.adopted->handshakeSignAlgoId, 102);
        EXPECT_EQ(store.adopted->cryptoAlgoId, cipher);
        EXPECT_EQ(store.adopted->passAlgoId, 3);
        EXPECT_EQ(store.adopted->hashAlgoId, 4);
        ++n;
    }
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(KeyExchangeClientTest, CompiledInKeyVerifiesTheTestServer) {
    if (CryptoUtil::handshakeKey() != KexPeer::verifyKey()) GTEST_SKIP() << "deployment with another server key";
    setHooks([](KexHooks& h) { h.verify = nullptr; });  // the default check
    EXPECT_EQ(exchange().result, KeyExchangeResult::success);
    peer.setMode(KexPeerMode::badSignature);
    EXPECT_EQ(exchange().result, KeyExchangeResult::rejected);
}

struct MisbehaviourCase {
    const char* name;
    KexPeerMode mode;
    KeyExchangeResult result;
    const char* code;  // failure code prefix; "" for none
    std::optional<NetFailKind> kind;
    QString notice;    // "" for none
};

TEST_F(KeyExchangeClientTest, ServerMisbehaviourGivesItsOutcome) {
    const MisbehaviourCase cases[] = {
        {"bad signature", KexPeerMode::badSignature, KeyExchangeResult::rejected, "ke_verify:false", NetFailKind::security,
         zk::tr(QStringLiteral("network_pin_failed"))},
        {"ERR| text", KexPeerMode::errorText, KeyExchangeResult::rejected, "", std::nullopt, QStringLiteral("server busy")},
        {"other text", KexPeerMode::plainText, KeyExchangeResult::rejected, "", std::nullopt, QString()},
        {"truncated KE", KexPeerMode::truncatedKe, KeyExchangeResult::failed, "ke_closed", NetFailKind::network, QString()},
        {"close after KE", KexPeerMode::closeAfterKe, KeyExchangeResult::failed, "ke_closed", NetFailKind::network, QString()},
        {"short server value", KexPeerMode::shortServerValue, KeyExchangeResult::failed, "ke_kem:KexPeerDataError",
         NetFailKind::protocol, QString()},
        {"payload does not open", KexPeerMode::badPayload, KeyExchangeResult::failed, "hs_parse:", NetFailKind::protocol,
         QString()},
        {"truncated HS", KexPeerMode::truncatedHs, KeyExchangeResult::failed, "ke_closed", NetFailKind::network, QString()},
        {"HS before KE", KexPeerMode::hsBeforeKe, KeyExchangeResult::success, "", std::nullopt, QString()},
        {"second KE frame", KexPeerMode::twoKeFrames, KeyExchangeResult::success, "", std::nullopt, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        notices.clear();
        store = RecordingStore();
        peer.setMode(c.mode);
        const KexOutcome out = exchange();
        EXPECT_EQ(out.result, c.result) << kexOutcomeText(out).toStdString();
        if (*c.code) {
            ASSERT_TRUE(out.failure);
            EXPECT_TRUE(out.failure->code.startsWith(QLatin1String(c.code))) << out.failure->code.toStdString();
            EXPECT_EQ(out.failure->kind, *c.kind);
        } else {
            EXPECT_FALSE(out.failure);
        }
        EXPECT_EQ(notices, c.notice.isEmpty() ? QStringList() : QStringList{c.notice});
        EXPECT_EQ(store.count, c.result == KeyExchangeResult::success ? 1 : 0);
        if (c.result == KeyExchangeResult::success) EXPECT_EQ(store.adopted->sessionKey, peer.exchanges().last().sessionKey);
    }
}

TEST_F(KeyExchangeClientTest, EmptyPayloadAndNoTokenStillSucceedWithEmptyToken) {
    peer.setPayload({});
    peer.setToken({});
    const KexOutcome out = exchange();
    ASSERT_EQ(out.result, KeyExchangeResult::success);
    EXPECT_TRUE(store.adopted->token.isEmpty());
    EXPECT_EQ(store.adopted->sessionKey.size(), 32);
}

TEST_F(KeyExchangeClientTest, SilentServerRunsIntoTheTimeLimit) {
    peer.setMode(KexPeerMode::silent);
    setHooks([](KexHooks& h) { h.timeout = std::chrono::milliseconds(200); });
    const quint64 gen = client.kexGeneration();
    const KexOutcome out = exchange();
    EXPECT_EQ(out.result, KeyExchangeResult::failed);
    ASSERT_TRUE(out.failure);
    EXPECT_EQ(*out.failure, (NetFailure{NetStage::keTimeout, NetFailKind::network, QStringLiteral("ke_timeout")}));
    EXPECT_EQ(client.kexGeneration(), gen + 1);
    EXPECT_FALSE(client.running());
}

TEST_F(KeyExchangeClientTest, LateServerAnswerAfterTheLimitAdoptsNothing) {
    setHooks([](KexHooks& h) {
        h.timeout = std::chrono::milliseconds(100);
        h.verify = slowVerify;
    });
    const KexOutcome out = exchange();
    ASSERT_TRUE(out.failure);
    EXPECT_EQ(out.failure->code, QStringLiteral("ke_timeout"));
    // The run goes on, the server answers, and the run ends stale and closes.
    ASSERT_TRUE(test::spinUntil([&] { return !peer.exchanges().isEmpty() && peer.exchanges().first().hsSent; }));
    ASSERT_TRUE(test::spinUntil([&] { return peer.openConnections() == 0; }));
    EXPECT_EQ(store.count, 0);
}

TEST_F(KeyExchangeClientTest, SessionChangeDuringTheExchangeEndsStale) {
    const std::function<void()> changes[] = {[this] { client.advanceEpoch(); }, [this] { client.invalidateKex(); }};
    for (const auto& change : changes) {
        store = RecordingStore();
        peer.setBeforeHs(change);
        const KexOutcome out = exchange();
        EXPECT_EQ(out.result, KeyExchangeResult::stale);
        EXPECT_FALSE(out.failure);
        EXPECT_EQ(store.count, 0);
    }
    EXPECT_EQ(client.advanceEpoch(), 1u);
}

TEST_F(KeyExchangeClientTest, ConcurrentCallersShareOneExchange) {
    auto first = client.keyExchange();
    auto second = client.keyExchange();
    const KexOutcome a = test::await(std::move(first));
    const KexOutcome b = test::await(std::move(second));
    EXPECT_EQ(a.result, KeyExchangeResult::success);
    EXPECT_EQ(b.result, KeyExchangeResult::success);
    EXPECT_EQ(peer.connectionCount(), 1);
    EXPECT_EQ(store.count, 1);
    // Finished: the next call opens a new socket.
    EXPECT_EQ(exchange().result, KeyExchangeResult::success);
    EXPECT_EQ(peer.connectionCount(), 2);
}

TEST_F(KeyExchangeClientTest, NoNetworkIsRejectedWithoutASocket) {
    setHooks([](KexHooks& h) { h.hasNetwork = offline; });
    const KexOutcome out = exchange();
    EXPECT_EQ(out.result, KeyExchangeResult::rejected);
    EXPECT_FALSE(out.failure);
    EXPECT_EQ(notices, QStringList{zk::tr(QStringLiteral("network_unavailable"))});
    EXPECT_EQ(peer.connectionCount(), 0);
}

TEST_F(KeyExchangeClientTest, RefusedConnectionFailsAtConnect) {
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    QUrl closed = peer.serverUrl();
    closed.setPort(probe.serverPort());
    probe.close();
    Constants::overrideServer(closed);
    const KexOutcome out = exchange();
    EXPECT_EQ(out.result, KeyExchangeResult::failed);
    ASSERT_TRUE(out.failure);
    EXPECT_EQ(out.failure->code, QStringLiteral("ke_connect:SocketException"));
    EXPECT_EQ(out.failure->kind, NetFailKind::network);
}

TEST_F(KeyExchangeClientTest, MissingDeviceSourceIsALocalError) {
    setHooks([](KexHooks& h) { h.deviceInfo = nullptr; });
    const KexOutcome out = exchange();
    EXPECT_EQ(out.result, KeyExchangeResult::localError);
    ASSERT_TRUE(out.failure);
    EXPECT_EQ(out.failure->code, QStringLiteral("ke_connect:StateError"));
}

TEST_F(KeyExchangeClientTest, BrokenSignatureCheckIsALocalError) {
    setHooks([](KexHooks& h) { h.verify = brokenVerify; });
    const KexOutcome out = exchange();
    EXPECT_EQ(out.result, KeyExchangeResult::localError);
    ASSERT_TRUE(out.failure);
    EXPECT_TRUE(out.failure->code.startsWith(QLatin1String("ke_verify:"))) << out.failure->code.toStdString();
    EXPECT_EQ(out.failure->kind, NetFailKind::local);
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_EQ(store.count, 0);
}

TEST(KexFrames, ParseHsFrame) {
    struct Case {
        QByteArray bytes;
        bool parses;
        QByteArray payload;
        QByteArray token;
    };
    const Case cases[] = {
        {QByteArray("HS\x00", 3), false, {}, {}},
        {QByteArray("HS\x00\x00", 4), true, {}, {}},
        {QByteArray("HS\x00\x02" "abTOK", 9), true, "ab", "TOK"},
        {QByteArray("HS\x00\x05" "ab", 6), false, {}, {}},
        {QByteArray("KE\x00\x00", 4), false, {}, {}},
    };
    for (const auto& c : cases) {
        const auto f = parseHsFrame(c.bytes);
        ASSERT_EQ(f.has_value(), c.parses) << c.bytes.toHex().toStdString();
        if (!f) continue;
        EXPECT_EQ(f->payload, c.payload);
        EXPECT_EQ(f->tokenBytes, c.token);
    }
    EXPECT_EQ((HsFrame{{}, QByteArray("\xfb\xff", 2)}).token(), QStringLiteral("-_8"));
}

TEST(KexFrames, OutcomeText) {
    EXPECT_EQ(kexOutcomeText({KeyExchangeResult::stale, std::nullopt}), QStringLiteral("KexOutcome(stale, null)"));
    EXPECT_EQ(kexOutcomeText({KeyExchangeResult::failed, NetFailure{NetStage::keClosed, NetFailKind::network, "ke_closed"}}),
              QStringLiteral("KexOutcome(failed, NetFailure(network, ke_closed))"));
}

}  // namespace
}  // namespace zk
