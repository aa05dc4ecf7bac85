// Wallet-signature login against the test peer: a wallet without an account
// opens one and a known wallet signs in, both with a proof the peer checks
// for real and through the real step-up controller; every way a run ends
// discards the staged wallet (unless adopted) and zero-fills its key.
#include "services/account/step_up/wallet_login_flow.h"

#include "core/keep_captures.h"
#include "core/kv_box.h"
#include "core/net/app_build.h"
#include "core/net/constants.h"
#include "core/net/http_provider.h"
#include "core/net/network_util.h"
#include "core/registry.h"
#include "crypto/crypto_body_sealer.h"
#include "peer/default_endpoints.h"
#include "peer/kex_peer.h"
#include "peer/test_peer.h"
#include "peer/wallet_login_peer.h"
#include "repositories/wallet/login/wallet_login_repository.h"
#include "services/account/auth/auth_test_device.h"
#include "page_parts/account/step_up/validate_controller.h"
#include "services/account/step_up/wallet_test_vault.h"
#include "support/test_util.h"
#include "themes/themes.h"

#include <gtest/gtest.h>

namespace zk::test {
namespace wallet_login_flow_test_detail {

QCoro::Task<DeviceInfo> flowDevice() {
    DeviceInfo d;
    d.deviceId = QStringLiteral("dev-wallet");
    co_return d;
}
QCoro::Task<bool> flowOnline() { co_return true; }

// The pre-login stash as the wallet setup keeps it: numbers it handed out,
// what was discarded, and an adoption that checks the account number.
class FakeStash : public WalletPreloginStash {
public:
    QStringList made, discarded;
    QList<QPair<QString, QString>> adoptions;  // staging number, sn
    AdoptOutcome outcome = AdoptOutcome::adopted;
    int next = 0;
    QCoro::Task<QString> newStagingSn() override {
        const QString sn = QStringLiteral("pl%1").arg(++next, 32, 16, QLatin1Char('0'));
        made << sn;
        co_return sn;
    }
    QCoro::Task<> discard(QString sn) override {
        discarded << sn;
        co_return;
    }
    QCoro::Task<AdoptOutcome> adopt(WalletPreloginSessionPtr session, QString sn, QString) override {
        bool digits = !sn.isEmpty() && sn.size() <= 64;
        for (QChar c : sn) digits = digits && c.isDigit();
        if (!digits) throw WalletArgumentError("account sn");
        adoptions << qMakePair(session->stagingSn(), sn);
        co_return outcome;
    }
};

}  // namespace wallet_login_flow_test_detail

namespace wlf = wallet_login_flow_test_detail;

class WalletLoginFlowTest : public ::testing::Test {
public:  // the case tables set the fixture's knobs
    void SetUp() override {
        dev.open();
        KvBox::open();
        peer.attachKexPeer(&kex);
        ASSERT_TRUE(peer.listen(0));
        peer::DefaultEndpoints::install(peer);
        wallets.attach();
        kex.setFreshTokens(true);
        Constants::overrideServer(peer.baseUrl());
        NetworkUtil::setProbe([] { return QList<NetworkUtil::ConnKind>{NetworkUtil::ConnKind::ethernet}; });
        AppBuild::setBuild(217);
        Registry::instance().bind<BodySealer>(&sealer);
        auth = Registry::instance().put(std::make_unique<AuthService>(
            AuthServiceDeps{[db = dev.db.get()] { return db; }, dev.lock.get(), &dev.routes, &dev.hooks}));
        auth->setUiPorts(dev.recordingPorts());
        KexHooks hooks = auth->kex().hooks();
        hooks.deviceInfo = wlf::flowDevice;
        hooks.hasNetwork = wlf::flowOnline;
        hooks.timeout = test::kTransportWait;
        hooks.closeWait = std::chrono::milliseconds(8000);
        auth->kex().setHooks(hooks);
        Registry::instance().bind<SessionGateway>(auth);
        provider = Registry::instance().put(std::make_unique<HttpProvider>(HttpProvider::Collaborators{auth, &sealer}));
        provider->setTimeouts(test::kTransportWait, test::kTransportWait);
        repo = Registry::instance().put(std::make_unique<WalletLoginRepository>(provider));
        // What the step-up controller starts with.
        Registry::instance().put(std::make_unique<Themes>(), {}, true);
    }
    void TearDown() override {
        Registry::instance().clear();
        dev.close();
    }

    // The flow with recording hooks; the dialog is the real controller posting
    // through the repository and signing with the first offered source.
    WalletLoginHooks hooks() {
        WalletLoginHooks h;
        h.repo = repo;
        h.stash = &stash;
        h.vault = &vault;
        h.openValidate = keepCaptures([this](StepUpRequest request, StepUpCompletion onFinish) -> QCoro::Task<> {
            ++dialogs;
            if (closeDialog) co_return;  // the person closes it
            if (scriptedFinal) {
                auto finishing = onFinish(*scriptedFinal);
                co_await finishing;
                co_return;
            }
            ValidateArgs args;
            args.apiPath = request.path;
            args.baseParams = request.data;
            args.sbsv = SbsvInfo::fromJson(request.plan);
            args.validType = request.type;
            args.walletSign = WalletSignSources(request.walletSign.begin(), request.walletSign.end());
            std::optional<Json> value;
            args.onFinish = [&value](const Json& v) { value = v; };
            StepUpPorts ports;
            ports.post = [this](QString path, Json body) { return repo->begin(path, body); };
            ports.toast = [](const QString&, MessageType) {};
            ports.time = time.source();
            ValidateController controller(args, ports);
            try {
                controller.onInit();
            } catch (const std::exception& e) {
                ADD_FAILURE() << e.what();
                throw;
            }
            auto signing = controller.submitWalletSignTask(request.walletSign.first());
            co_await signing;
            if (value) {
                auto finishing = onFinish(*value);
                co_await finishing;
            }
        });
        h.makeKey = [this](QString name) -> QCoro::Task<QString> {
            keysMade << name;
            co_return QStringLiteral("PUB-") + name;
        };
        h.bindKey = [this](QString name, QString sn) -> QCoro::Task<> {
            keysBound << name + QLatin1Char('>') + sn;
            co_return;
        };
        h.dropKey = [this](QString name) -> QCoro::Task<> {
            keysDropped << name;
            co_return;
        };
        h.confirmRegister = [this](QString address) -> QCoro::Task<bool> {
            confirmAsked << address;
            co_return confirmAnswer;
        };
        h.completeLogin = keepCaptures([this](Json reply) -> QCoro::Task<> {
            said << QStringLiteral("(login)");
            if (failLogin) throw std::runtime_error("session refused");
            if (fakeLogin) co_return;
            auto login = auth->login(reply);
            co_await login;
        });
        h.registerAddresses = [this](QString sn, WalletUnlock unlock) -> QCoro::Task<> {
            registeredFor << sn;
            EXPECT_FALSE(unlock.key.isEmpty());
            co_return;
        };
        h.say = [this](const QString& text, MessageType) { said << text; };
        return h;
    }
    WalletPreloginSessionPtr staged(const QByteArray& key = QByteArray(32, '\x11')) {
        const QString sn = await(stash.newStagingSn());
        return std::make_shared<WalletPreloginSession>(sn, key, vault.address);
    }
    // The staged wallet went away and its key bytes are zeros.
    void expectCleared(const WalletPreloginSessionPtr& s, const QByteArray& keyView, bool discarded = true) {
        EXPECT_TRUE(s->wiped());
        EXPECT_TRUE(std::all_of(keyView.begin(), keyView.end(), [](char c) { return c == 0; }));
        EXPECT_EQ(stash.discarded.contains(s->stagingSn()), discarded);
    }

    AuthTestDevice dev;
    peer::KexPeer kex;
    peer::TestPeer peer;
    peer::WalletLoginPeer wallets{peer};
    CryptoBodySealer sealer;
    AuthService* auth = nullptr;
    HttpProvider* provider = nullptr;
    WalletLoginRepository* repo = nullptr;
    ManualTime time;
    KeyVault vault;
    wlf::FakeStash stash;

    int dialogs = 0;
    bool closeDialog = false;
    std::optional<Json> scriptedFinal;
    bool confirmAnswer = true;
    bool failLogin = false;
    bool fakeLogin = false;  // the completion only records
    QStringList keysMade, keysBound, keysDropped, confirmAsked, registeredFor, said;
};

TEST_F(WalletLoginFlowTest, NewWalletOpensAnAccountThenSignsInAgain) {
    WalletLoginFlow flow(hooks());
    QByteArray key(32, '\x11');
    auto session = staged(key);
    await(flow.runLocal(session));

    // The peer checked the signature, the person confirmed, the account was made.
    ASSERT_EQ(wallets.registered(), 1);
    EXPECT_EQ(wallets.proofsRefused(), 0);
    const QString sn = wallets.snOf(vault.address);
    ASSERT_FALSE(sn.isEmpty());
    EXPECT_EQ(confirmAsked, QStringList{vault.address});
    ASSERT_EQ(keysMade.size(), 1);
    EXPECT_EQ(keysBound, QStringList{keysMade[0] + QLatin1Char('>') + sn});
    EXPECT_TRUE(keysDropped.isEmpty());
    EXPECT_EQ(said, (QStringList{"(login)", "wallet_login_new_account"}));
    // Signed in as the account under its token; the staged wallet adopted into it.
    EXPECT_TRUE(auth->loggedIn().get());
    EXPECT_EQ(auth->userSafe().sn, sn);
    ASSERT_TRUE(peer.sessions().find(auth->token()).has_value());
    EXPECT_EQ(peer.sessions().find(auth->token())->sn, sn);
    EXPECT_EQ(stash.adoptions, (QList<QPair<QString, QString>>{{session->stagingSn(), sn}}));
    EXPECT_EQ(registeredFor, QStringList{sn});
    expectCleared(session, key, false);
    EXPECT_FALSE(flow.running());

    // The account's wallet-login rows now list the wallet; the local source is offered.
    WalletSignDeps deps;
    deps.repo = repo;
    deps.vault = &vault;
    deps.signedInSn = [sn] { return sn; };
    deps.make = [](const QString& kind) {
        return std::make_shared<ExternalWalletSignSource>(nullptr);  // a stand-in per kind
    };
    const WalletSignSources sources = await(wallet_sign::loadAccountSources(deps));
    EXPECT_EQ(sources.size(), 2);  // local (its address is a row) and external (allowed by the config)

    // A second wallet made before login signs in the same account.
    await(auth->logout(std::nullopt));
    ASSERT_FALSE(auth->loggedIn().get());
    said.clear();
    stash.outcome = AdoptOutcome::differentWallet;
    QByteArray key2(32, '\x22');
    auto again = staged(key2);
    await(flow.runLocal(again));
    EXPECT_EQ(wallets.registered(), 1);
    EXPECT_TRUE(auth->loggedIn().get());
    EXPECT_EQ(auth->userSafe().sn, sn);
    EXPECT_EQ(said, (QStringList{"(login)", "wallet_login_conflict"}));
    // The adoption disposed of the staged wallet; the flow did not discard it.
    expectCleared(again, key2, false);
}

TEST_F(WalletLoginFlowTest, EveryEarlyEndDiscardsTheStagedWalletAndWipesTheKey) {
    struct Case {
        const char* name;
        std::function<void(WalletLoginFlowTest&)> setup;
        QStringList said;
        int dialogs;
    };
    const Case cases[] = {
        {"start without handle", [](WalletLoginFlowTest& t) { t.wallets.startWithoutHandle = true; }, {}, 0},
        {"login request without a plan", [](WalletLoginFlowTest& t) { t.wallets.loginWithoutPlan = true; }, {}, 0},
        // Only a refusal carrying a plan opens the dialog; a success or a map that
        // reads as no plan ends the run with a message of its own.
        {"login request answered with a success",
         [](WalletLoginFlowTest& t) { t.wallets.firstLoginReply = Json{{"state", 1}, {"key", "system.success"}, {"value", Json::object()}}; },
         {"signin_reply_unreadable"}, 0},
        {"login request with an unreadable plan",
         [](WalletLoginFlowTest& t) {
             t.wallets.firstLoginReply = Json{{"state", -1}, {"key", "verify.required"}, {"code", 1000}, {"value", {{"steps", 7}}}};
         },
         {"signin_reply_unreadable"}, 0},
        {"dialog closed", [](WalletLoginFlowTest& t) { t.closeDialog = true; }, {}, 1},
        {"confirm without token",
         [](WalletLoginFlowTest& t) { t.scriptedFinal = Json{{"walletmode", "confirm"}, {"confirm", ""}, {"address", "0xab"}}; },
         {"wallet_login_failed"}, 1},
        {"registration declined", [](WalletLoginFlowTest& t) { t.confirmAnswer = false; }, {}, 1},
        {"registration refused", [](WalletLoginFlowTest& t) { t.wallets.refuseRegister = true; }, {}, 1},
        {"final reply without sn",
         [](WalletLoginFlowTest& t) {
             t.scriptedFinal = Json{{"token", "x"}};
             t.fakeLogin = true;
         },
         {"(login)", "wallet_login_failed"}, 1},
        {"session refused", [](WalletLoginFlowTest& t) {
             t.failLogin = true;
         }, {"(login)", "wallet_login_failed"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wallets.startWithoutHandle = wallets.loginWithoutPlan = wallets.refuseRegister = false;
        wallets.firstLoginReply.reset();
        closeDialog = failLogin = fakeLogin = false;
        confirmAnswer = true;
        scriptedFinal.reset();
        dialogs = 0;
        said.clear();
        keysMade.clear();
        keysDropped.clear();
        c.setup(*this);
        WalletLoginFlow flow(hooks());
        QByteArray key(32, '\x33');
        auto session = staged(key);
        const int registeredBefore = wallets.registered();
        await(flow.runLocal(session));
        EXPECT_EQ(said, c.said);
        EXPECT_EQ(dialogs, c.dialogs);
        EXPECT_FALSE(flow.running());
        expectCleared(session, key);
        // A key made for a registration that did not happen is removed again.
        EXPECT_EQ(keysDropped, keysMade);
        if (QString::fromLatin1(c.name) == QLatin1String("registration declined")) {
            EXPECT_TRUE(keysMade.isEmpty());
        }
        if (QString::fromLatin1(c.name) == QLatin1String("registration refused")) {
            EXPECT_EQ(keysMade.size(), 1);
            EXPECT_EQ(wallets.registered(), registeredBefore);
        }
        if (QString::fromLatin1(c.name) == QLatin1String("session refused")) {
            EXPECT_EQ(keysMade.size(), 1);
        }
    }
}

TEST_F(WalletLoginFlowTest, SecondRunWhileOneIsGoingDropsItsWallet) {
    closeDialog = true;
    auto h = hooks();
    WalletLoginFlow* flowPtr = nullptr;
    WalletPreloginSessionPtr second;
    QByteArray key2(32, '\x44');
    h.openValidate = keepCaptures([&](StepUpRequest, StepUpCompletion) -> QCoro::Task<> {
        ++dialogs;
        // While the first run waits in its dialog another wallet comes in.
        second = staged(key2);
        auto running = flowPtr->runLocal(second);
        co_await running;
        EXPECT_TRUE(flowPtr->running());
    });
    WalletLoginFlow flow(h);
    flowPtr = &flow;
    QByteArray key(32, '\x55');
    auto first = staged(key);
    await(flow.runLocal(first));
    ASSERT_TRUE(second);
    expectCleared(second, key2);
    expectCleared(first, key);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(stash.discarded, (QStringList{second->stagingSn(), first->stagingSn()}));
}

}  // namespace zk::test
