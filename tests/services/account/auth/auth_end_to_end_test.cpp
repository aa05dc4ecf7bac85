// The session service as the transport's session against the test peer: a
// guest key exchange, a login that moves the session to the account's token,
// sealed requests for the account, a forced sign-out by the server.
#include "services/account/auth/auth_service.h"

#include "routing/boot_state.h"
#include "core/kv_box.h"
#include "core/net/app_build.h"
#include "core/net/constants.h"
#include "core/net/http_provider.h"
#include "core/net/network_util.h"
#include "core/registry.h"
#include "core/snackbar_util.h"
#include "crypto/crypto_body_sealer.h"
#include "crypto/crypto_util.h"
#include "peer/default_endpoints.h"
#include "peer/kex_peer.h"
#include "peer/test_peer.h"
#include "platform/db/sqlite_local_database.h"
#include "platform/secure_store/secure_store.h"
#include "repositories/account/auth/auth_repository.h"
#include "repositories/account/user/user_repository.h"
#include "services/account/auth/accounts_service.h"
#include "services/account/auth/session_hooks.h"
#include "auth_test_device.h"
#include "support/snackbar_recorder.h"
#include "support/test_util.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zk {
namespace {

QCoro::Task<DeviceInfo> e2eDevice() {
    DeviceInfo d;
    d.deviceId = QStringLiteral("dev-e2e");
    co_return d;
}

QCoro::Task<bool> e2eOnline() { co_return true; }

class AuthEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        dev.open();
        peer.attachKexPeer(&kex);
        ASSERT_TRUE(peer.listen(0));
        peer::DefaultEndpoints::install(peer);
        kex.setFreshTokens(true);
        Constants::overrideServer(peer.baseUrl());
        NetworkUtil::setProbe([] { return QList<NetworkUtil::ConnKind>{NetworkUtil::ConnKind::ethernet}; });
        AppBuild::setBuild(217);
        test::onToast([this](const QString& text, int) { toasts << text; });
        Registry::instance().bind<BodySealer>(&sealer);

        auth = Registry::instance().put(dev.makeSession());
        auth->setUiPorts(dev.recordingPorts());
        KexHooks hooks = auth->kex().hooks();  // the compiled-in server key is the peer's
        hooks.deviceInfo = e2eDevice;
        hooks.hasNetwork = e2eOnline;
        hooks.timeout = test::kTransportWait;
        hooks.closeWait = std::chrono::milliseconds(8000);
        auth->kex().setHooks(hooks);
        Registry::instance().bind<SessionGateway>(auth);
        makeTransport();
    }
    // The transport and the repositories over the present session service.
    void makeTransport() {
        provider = Registry::instance().put(std::make_unique<HttpProvider>(HttpProvider::Collaborators{auth, &sealer}));
        provider->setTimeouts(test::kTransportWait, test::kTransportWait);
        auto* users = Registry::instance().put(std::make_unique<UserRepository>(provider));
        auto* authRepo = Registry::instance().put(std::make_unique<AuthRepository>(provider));
        auth->attach(AuthServiceLinks{.users = users, .authRepo = authRepo});
    }
    void TearDown() override {
        Registry::instance().clear();
        dev.close();
    }

    Result post(const QString& path) { return test::await(provider->postApi(path)); }

    // The server's side of a login: the guest session's key now belongs to the
    // account under a new token.
    Json serverLogin(const QString& sn) {
        const QString account = QStringLiteral("acct-") + sn;
        EXPECT_TRUE(peer.sessions().rotate(auth->token(), account));
        EXPECT_TRUE(peer.sessions().bindSn(account, sn));
        return Json{{"token", toStd(account)}, {"sn", toStd(sn)}, {"pro", 1}};
    }

    test::AuthTestDevice dev;
    peer::KexPeer kex;
    peer::TestPeer peer;
    CryptoBodySealer sealer;
    AuthService* auth = nullptr;
    HttpProvider* provider = nullptr;
    QStringList& shells = dev.shells;
    QStringList toasts;
};

TEST_F(AuthEndToEndTest, EveryKeyAgreementIdSealsRequestsOfTheSession) {
    for (int id : {1, 20, 21, 22, 30, 31, 32, 100, 101, 110}) {
        SCOPED_TRACE(id);
        auth->wipeSession();  // the next request runs a fresh exchange
        kex.setKexAlgoId(id);
        kex.setCipherId(id % 2 ? 1 : 2);
        const Result r = post(QStringLiteral("/open/server-time"));
        ASSERT_TRUE(r.isSuccess()) << r.code().toStdString() << ' ' << r.message().toStdString();
        EXPECT_EQ(auth->userSafe().kexAlgoId, id);
        EXPECT_EQ(auth->cryptoAlgoId(), id % 2 ? 1 : 2);
        const auto session = peer.sessions().find(auth->token());
        ASSERT_TRUE(session.has_value());
        EXPECT_EQ(session->key, auth->sessionKey());
    }
    EXPECT_FALSE(auth->loggedIn().get());
    EXPECT_TRUE(toasts.isEmpty()) << toasts.join(QLatin1Char('\n')).toStdString();
}

TEST_F(AuthEndToEndTest, LoginRestartAndForcedSignOut) {
    ASSERT_TRUE(post(QStringLiteral("/open/server-time")).isSuccess());  // guest exchange
    test::await(auth->login(serverLogin(QStringLiteral("10001"))));
    ASSERT_TRUE(auth->loggedIn().get());
    EXPECT_EQ(shells.last(), QStringLiteral("/home"));

    // Requests now run as the account; its profile comes back sealed.
    EXPECT_TRUE(test::await(auth->refreshMy()));
    EXPECT_EQ(auth->userSafe().name, peer::DefaultEndpoints::profileFor(QStringLiteral("10001"))["name"].get<std::string>().c_str());
    EXPECT_EQ(auth->profileRevision().get(), 1);

    // A restart opens the saved session without a new exchange.
    const int exchanges = kex.connectionCount();
    Registry::instance().remove<AuthService>({}, true);
    auth = Registry::instance().put(dev.makeSession());
    auth->setUiPorts(dev.recordingPorts());
    Registry::instance().bind<SessionGateway>(auth);
    makeTransport();
    // What the landing does once the lock opens: the active account's saved record resumed.
    const std::optional<Json> row = test::await(auth->readSaved(AuthService::activeSn()));
    ASSERT_TRUE(row.has_value());
    ASSERT_TRUE(test::await(auth->resume(test::await(auth->unsealSaved(*row)), true)));
    ASSERT_TRUE(auth->loggedIn().get());
    ASSERT_TRUE(post(QStringLiteral("/user/my")).isSuccess());
    EXPECT_EQ(kex.connectionCount(), exchanges);

    // The server drops the session: the next request signs the user out.
    peer.sessions().forget(auth->token());
    const Result refused = post(QStringLiteral("/user/my"));
    EXPECT_FALSE(refused.isSuccess());
    EXPECT_FALSE(auth->loggedIn().get());
    EXPECT_EQ(shells.last(), QStringLiteral("/guide/login"));
    EXPECT_EQ(AccountsService(auth, nullptr, nullptr).accounts().size(), 1);
    EXPECT_TRUE(dev.failures.isEmpty()) << dev.failures.join(QLatin1Char('\n')).toStdString();
}

TEST_F(AuthEndToEndTest, AProfileEditMadeWhileTheAccountIsReadIsNotUndoneByTheReply) {
    ASSERT_TRUE(post(QStringLiteral("/open/server-time")).isSuccess());
    test::await(auth->login(serverLogin(QStringLiteral("10001"))));
    ASSERT_TRUE(auth->loggedIn().get());
    // The first read is answered with the name the server held when it came in; the edit is
    // saved on the server and in the app before that answer arrives.
    Json held = peer::DefaultEndpoints::profileFor(QStringLiteral("10001"));
    int reads = 0;
    peer.onSealed(QStringLiteral("/api/v1/user/my"), [&](const Json&, const peer::PeerSession&) {
        const Json answer = held;
        if (++reads == 1) {
            held["name"] = "Mei Tan";
            auth->userSafe().name = QStringLiteral("Mei Tan");
            auth->profileChanged();
        }
        return answer;
    });
    EXPECT_TRUE(test::await(auth->refreshMy()));
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(auth->userSafe().name, QStringLiteral("Mei Tan"));
}

TEST_F(AuthEndToEndTest, ExchangeOverTakenByLoginIsStale) {
    kex.setBeforeHs([this] {
        auth->advanceEpoch();
        auth->invalidateKex();
    });
    const KexOutcome outcome = test::await(auth->keyExchange());
    EXPECT_EQ(outcome.result, KeyExchangeResult::stale);
    EXPECT_TRUE(auth->sessionKey().isEmpty());
}

}  // namespace
}  // namespace zk
