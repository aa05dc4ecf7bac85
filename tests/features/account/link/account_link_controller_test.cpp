// The account link page's controller adding a wallet login over scripted
// repositories and a stand-in wallet: the server's challenge signed by the
// source picked, the proof and the link posted, the list read again; a
// signature that fails or is cancelled posts nothing further; a link refused
// with a plan goes through the step-up dialog with the account's wallets.
#include "features/account/link/account_link_controller.h"

#include "core/registry.h"
#include "layout/page_chrome.h"
#include "repositories/account/oauth/oauth_repository.h"
#include "repositories/wallet/login/wallet_login_repository.h"
#include "services/account/step_up/step_up_verifier.h"
#include "services/account/step_up/wallet_sign_source.h"
#include "support/snackbar_recorder.h"
#include "support/test_util.h"

#include <QFutureInterface>
#include <QHash>

#include <qcoro/qcorofuture.h>

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <limits>

namespace zk {
namespace {

const QString kLocal = QStringLiteral("0x9858effd232b4033e47d90003d41ec34ecaeda94");

// The envelope of a successful reply: state 1 with the payload under value. The refusals in these
// tests use state -1.
Json ok(const Json& value) { return Json{{"state", 1}, {"value", value}}; }

// Answers every post from the script of its path (the last entry repeats) and records it.
class ScriptedWalletLogins : public WalletLoginRepository {
public:
    // The base gets no transport. The overridden post answers from memory, so nothing leaves the
    // process.
    ScriptedWalletLogins() : WalletLoginRepository(nullptr) {}
    QCoro::Task<Result> post(QString path, std::optional<Json> data, bool, QList<QByteArray>) override {
        // posts and bodies grow together, so the index of a path in posts is also the index of its
        // body. indexOf gives the first post of that path.
        posts << path;
        bodies << data.value_or(Json());
        QList<Json>& script = replies[path];
        // A path without a script is refused with state -1. With two replies scripted, the first
        // post takes the first one, and the second and later posts get the other, because the last
        // entry is never removed.
        const Json reply = script.isEmpty() ? Json{{"state", -1}} : script.size() > 1 ? script.takeFirst() : script.first();
        co_return Result::fromMap(reply);
    }
    int count(const QString& path) const { return int(posts.count(path)); }
    QHash<QString, QList<Json>> replies;
    QStringList posts;
    QList<Json> bodies;
};

// Gives each post a successful, empty answer, so the page's other sign-in methods play no part in
// the wallet tests.
class NoIdentities : public OAuthRepository {
public:
    NoIdentities() : OAuthRepository(nullptr) {}
    QCoro::Task<Result> post(QString, std::optional<Json>, bool, QList<QByteArray>) override {
        co_return Result::fromMap(ok(Json::object()));
    }
};

// A wallet that signs with what the test sets: a proof text, an error, or a wait on gate.
class StandInSource : public WalletSignSource {
public:
    explicit StandInSource(QString kind) : m_kind(std::move(kind)) {}
    QString kind() const override { return m_kind; }
    QCoro::Task<QString> sign(WalletChallenge challenge) override {
        // Noted before the wait, so a test can count signatures that have started while the gate
        // still holds them.
        nonces << challenge.nonce;
        if (gate) co_await gate->future();
        // A set error wins over the proof, and is raised only after the gate opens.
        if (error) std::rethrow_exception(error);
        co_return proof;
    }
    // The same address as kLocal in mixed case. It holds no nonce, so the one found in the posted
    // proof has to come from the controller.
    QString proof = QStringLiteral(R"({"kind":"proof","address":"0x9858EfFD232B4033E47d90003D41EC34EcaEda94","signature":"0xab"})");
    std::exception_ptr error;
    // Borrowed from the test, which has to keep it alive until the signature has ended. Null means
    // no wait.
    QFutureInterface<void>* gate = nullptr;
    QStringList nonces;

private:
    QString m_kind;
};

// Plays a user who confirms at once: the request is kept for inspection, then the completion runs
// to its end before showValidate returns.
class RecordingVerifier : public StepUpVerifier {
public:
    bool dialogOpen() const override { return false; }
    QCoro::Task<> showValidate(StepUpRequest request, Completion onSuccess) override {
        requests << request;
        auto finishing = onSuccess(Json::object());
        co_await finishing;
    }
    QList<StepUpRequest> requests;
};

class AccountLinkControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A toast is kept as its text and kind in one string, joined by a slash, so one comparison
        // checks both.
        test::onToast([this](const QString& text, int kind) { toasts << text + QLatin1Char('/') + QString::number(kind); });
        wallets.replies[QStringLiteral("/auth/wallet/config")] = {ok(Json{{"enable", true}, {"external", Json::object()}})};
        wallets.replies[QStringLiteral("/wallet-login/list")] = {ok(Json{{"logins", Json::array()}, {"max", 5}})};
        wallets.replies[QStringLiteral("/wallet-login/challenge")] = {ok(Json{{"nonce", "n-1"}, {"statement", "Sign in"}})};
        wallets.replies[QStringLiteral("/wallet-login/prove")] = {ok(Json::object())};
        wallets.replies[QStringLiteral("/wallet-login/link")] = {ok(Json::object())};
    }
    // The controller goes first, while the registry and the fixture members it points to are still
    // intact.
    void TearDown() override {
        controller.reset();
        Registry::instance().clear();
    }

    AccountLinkController& make() {
        AccountLinkDeps d;
        d.oauth = &identities;
        d.wallets = &wallets;
        d.featureOn = [this](const QString& key) { return key == QLatin1String("wallet_login") && featureOn; };
        d.stepUp = [this] { return &verifier; };
        // Any kind other than local gets the external source. The kinds asked for are recorded in
        // order.
        d.signSource = [this](const QString& kind) {
            kinds << kind;
            return kind == QLatin1String("local") ? local : external;
        };
        d.localAddress = [this]() -> QCoro::Task<QString> { co_return QString(localAddress); };  // a copy: QCoro moves a member out
        d.pickAdd = [this](bool local, bool external) -> QCoro::Task<std::optional<QString>> {
            // The flags are written as digits, so a sheet offering both the local and the external
            // wallet is recorded as "1 1". A sheet that never opens leaves no entry.
            sheets << QStringLiteral("%1 %2").arg(local).arg(external);
            co_return picked;
        };
        d.loadCurated = [this]() -> QCoro::Task<> {
            ++curatedLoads;
            co_return;
        };
        // Matches the exact name, and only after loadCurated has run. A name with spaces around it
        // finds a logo only if the controller trims it first.
        d.curatedLogo = [this](const QString& name) {
            // Curated apps are known once their list is read.
            return curatedLoads > 0 && name == QLatin1String("Lumen Wallet") ? QStringLiteral("assets/wallets/lumen.png")
                                                                               : QString();
        };
        d.chrome = &chrome;
        controller = std::make_unique<AccountLinkController>(std::move(d));
        // Configuration and list have been read by the time a test gets the controller, so its
        // checks need no wait of their own.
        test::await(controller->loadWallet());
        return *controller;
    }
    // The list's next reply: the local address linked.
    void linkedAfterwards() {
        // Has to be called before make(): the first load uses up the empty list, and the read
        // after the link then gets the one with the address.
        wallets.replies[QStringLiteral("/wallet-login/list")] = {
            ok(Json{{"logins", Json::array()}, {"max", 5}}),
            ok(Json{{"logins", Json::array({Json{{"address", toStd(kLocal)}, {"source", 1}}})}, {"max", 5}})};
    }

    ScriptedWalletLogins wallets;
    NoIdentities identities;
    RecordingVerifier verifier;
    std::shared_ptr<StandInSource> local = std::make_shared<StandInSource>(QStringLiteral("local"));
    std::shared_ptr<StandInSource> external = std::make_shared<StandInSource>(QStringLiteral("external"));
    QString localAddress = kLocal;
    bool featureOn = true;
    std::optional<QString> picked;
    QStringList kinds, toasts, sheets;
    int curatedLoads = 0;
    ShellChrome chrome;
    // Declared last so that it is destroyed first, since it holds pointers to the members above.
    std::unique_ptr<AccountLinkController> controller;
};

TEST_F(AccountLinkControllerTest, TheLocalWalletSignsTheChallengeAndTheNewLoginIsListed) {
    linkedAfterwards();
    AccountLinkController& c = make();
    EXPECT_TRUE(c.walletAddAllowed());
    EXPECT_TRUE(c.localAddable().get()) << "the device's wallet is not a wallet login yet";
    EXPECT_TRUE(c.externalUsable().get());
    test::await(c.addWalletTask(QStringLiteral("local")));
    EXPECT_EQ(kinds, QStringList{QStringLiteral("local")});
    EXPECT_EQ(local->nonces, QStringList{QStringLiteral("n-1")});
    // The proof as the wallet made it, with the challenge's nonce beside it.
    ASSERT_EQ(wallets.count(QStringLiteral("/wallet-login/prove")), 1);
    // The nonce is the challenge's, while signature and kind come from the wallet's proof text:
    // both end up in one object.
    const Json proved = wallets.bodies[wallets.posts.indexOf(QStringLiteral("/wallet-login/prove"))];
    EXPECT_EQ(proved.value("nonce", ""), "n-1");
    EXPECT_EQ(proved.value("signature", ""), "0xab");
    EXPECT_EQ(proved.value("kind", ""), "proof");
    ASSERT_EQ(wallets.count(QStringLiteral("/wallet-login/link")), 1);
    // The link post carries no proof of its own. The signature went with the prove post before it.
    EXPECT_EQ(wallets.bodies[wallets.posts.indexOf(QStringLiteral("/wallet-login/link"))], Json::object());
    ASSERT_EQ(c.walletRows().get().size(), 1);
    EXPECT_EQ(c.walletRows().get().first().address, kLocal);
    EXPECT_FALSE(c.localAddable().get()) << "now a wallet login";
    EXPECT_FALSE(c.walletBusy().get());
    EXPECT_TRUE(toasts.isEmpty());
}

TEST_F(AccountLinkControllerTest, ASignatureThatDoesNotComePostsNothingFurther) {
    // Cancelling is the user's own choice and stays silent, while a timeout has its own message. A
    // proof that is valid JSON but no object, such as [1], counts as a failed signature just like
    // text that is not JSON.
    const struct {
        const char* name;
        std::exception_ptr error;
        QString proof;
        QString toast;  // "" for none
    } cases[] = {
        {"cancelled", std::make_exception_ptr(WalletSignRejected()), {}, {}},
        {"timed out", std::make_exception_ptr(WalletSignTimeout()), {}, QStringLiteral("wallet_sign_timeout")},
        {"failed", std::make_exception_ptr(WalletSignFailed()), {}, QStringLiteral("wallet_sign_failed")},
        {"not an object", nullptr, QStringLiteral("[1]"), QStringLiteral("wallet_sign_failed")},
        {"not json", nullptr, QStringLiteral("0xab"), QStringLiteral("wallet_sign_failed")},
    };
    // One controller serves all the cases, so a busy flag left set by one of them would block the
    // next.
    AccountLinkController& c = make();
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        toasts.clear();
        external->error = k.error;
        external->proof = k.proof;
        test::await(c.addWalletTask(QStringLiteral("external")));
        EXPECT_EQ(wallets.count(QStringLiteral("/wallet-login/prove")), 0);
        EXPECT_EQ(wallets.count(QStringLiteral("/wallet-login/link")), 0);
        EXPECT_EQ(toasts, k.toast.isEmpty() ? QStringList{}
                                            : QStringList{k.toast + QLatin1Char('/') + QString::number(int(MessageType::fail))});
        EXPECT_FALSE(c.walletBusy().get()) << "the add button comes back";
    }
    // Five cases with one challenge each: every attempt got as far as the wallet, and none reused
    // an earlier nonce request.
    EXPECT_EQ(wallets.count(QStringLiteral("/wallet-login/challenge")), 5);
}

TEST_F(AccountLinkControllerTest, NothingIsAskedWhileOffOrBusyAndAProofTheServerRefusesLinksNothing) {
    // Wallet login off at the server, or the feature off: no challenge.
    for (const bool serverOn : {false, true}) {
        wallets.replies[QStringLiteral("/auth/wallet/config")] = {ok(Json{{"enable", serverOn}})};
        // One switch is off in each pass: first the server's with the feature on, then the feature
        // with the server on. Either alone is enough to stop the add.
        featureOn = !serverOn;
        AccountLinkController& c = make();
        EXPECT_FALSE(c.walletAddAllowed());
        test::await(c.addWalletTask(QStringLiteral("local")));
        EXPECT_EQ(wallets.count(QStringLiteral("/wallet-login/challenge")), 0);
    }
    wallets.replies[QStringLiteral("/auth/wallet/config")] = {ok(Json{{"enable", true}})};
    featureOn = true;
    AccountLinkController& c = make();
    EXPECT_FALSE(c.externalUsable().get()) << "no external settings";
    // One add at a time: a second while the wallet signs is ignored.
    QFutureInterface<void> gate;
    // Started but not finished, so the wallet's signature stays pending until reportFinished
    // below.
    gate.reportStarted();
    local->gate = &gate;
    wallets.replies[QStringLiteral("/wallet-login/prove")] = {Json{{"state", -1}, {"key", "wallet.proof_invalid"}}};
    // Returns while the signature is still waiting, which leaves the controller busy for the
    // second attempt. That one ends without reaching the wallet, so only one nonce is recorded.
    c.onAddWalletLogin(QStringLiteral("local"));
    ASSERT_TRUE(c.walletBusy().get());
    test::await(c.addWalletTask(QStringLiteral("local")));
    EXPECT_EQ(local->nonces.size(), 1);
    gate.reportFinished();
    // The waiting signature resumes through the event loop. Spinning until the controller is idle
    // also ensures that the local gate is no longer in use when the test ends.
    ASSERT_TRUE(test::spinUntil([&] { return !c.walletBusy().get(); }));
    EXPECT_EQ(wallets.count(QStringLiteral("/wallet-login/prove")), 1);
    EXPECT_EQ(wallets.count(QStringLiteral("/wallet-login/link")), 0) << "a refused proof links nothing";
}

TEST_F(AccountLinkControllerTest, ALinkRefusedWithAPlanIsConfirmedWithTheAccountsWallets) {
    const Json plan{{"sn", ""}, {"steps", {{"walletsign", false}}}};
    wallets.replies[QStringLiteral("/wallet-login/list")] = {
        ok(Json{{"logins", Json::array({Json{{"address", toStd(kLocal)}, {"source", 1}}})}, {"max", 5}})};
    wallets.replies[QStringLiteral("/wallet-login/link")] = {Json{{"state", -1}, {"key", "verify.required"}, {"value", plan}}};
    localAddress = kLocal;
    AccountLinkController& c = make();
    EXPECT_FALSE(c.localAddable().get());
    // Taken after the first load, so the later check measures only the read that follows the
    // dialog.
    const int lists = wallets.count(QStringLiteral("/wallet-login/list"));
    // The external wallet is the one being added, yet the step-up request offers every source the
    // account may sign with, not just this one.
    test::await(c.addWalletTask(QStringLiteral("external")));
    ASSERT_EQ(verifier.requests.size(), 1);
    const StepUpRequest& r = verifier.requests.first();
    EXPECT_EQ(r.path, QStringLiteral("/wallet-login/link"));
    EXPECT_EQ(r.data, Json::object());
    EXPECT_EQ(r.type, ValidateType::walletLink);
    // The server's plan reaches the dialog unchanged.
    EXPECT_EQ(r.plan, plan);
    // The local wallet is a wallet login and external wallets are allowed: both may sign.
    ASSERT_EQ(r.walletSign.size(), 2);
    EXPECT_EQ(r.walletSign[0]->kind(), QStringLiteral("local"));
    EXPECT_EQ(r.walletSign[1]->kind(), QStringLiteral("external"));
    EXPECT_TRUE(r.onBusinessError);
    EXPECT_EQ(wallets.count(QStringLiteral("/wallet-login/list")), lists + 1) << "read again after the dialog";
    EXPECT_FALSE(c.walletBusy().get());
}

TEST_F(AccountLinkControllerTest, TheLimitIsTheListsWholeNumberAndAtItTheSheetStaysShut) {
    Json three = Json::array();
    for (const char* a : {"0x01", "0x02", "0x03"}) three.push_back(Json{{"address", a}, {"source", 2}});
    // Three logins are listed in each case. A max of 3 is reached, while the text "3" or no max at
    // all falls back to 5, which leaves room. 4294967297 is 2^32 + 1, so its low 32 bits alone
    // would read as 1 and wrongly close the sheet.
    const struct {
        Json max;
        int limit;
        bool atLimit;
    } cases[] = {{3, 3, true},
                 {"3", 5, false},
                 {nullptr, 5, false},
                 // Past int's range: a large limit, never the 1 or 2 a wrapped number would give.
                 {4294967297LL, std::numeric_limits<int>::max(), false},
                 {Json(18446744073709551614ULL), std::numeric_limits<int>::max(), false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.max.dump());
        Json list{{"logins", three}};
        // The null case leaves max out of the reply altogether instead of sending a null.
        if (!k.max.is_null()) list["max"] = k.max;
        wallets.replies[QStringLiteral("/wallet-login/list")] = {ok(list)};
        sheets.clear();
        AccountLinkController& c = make();
        EXPECT_EQ(c.walletMax().get(), k.limit);
        EXPECT_EQ(c.walletAtLimit(), k.atLimit);
        test::await(c.pickAddTask());
        // Below the limit both choices are offered: the local address is not among the three
        // listed, and external settings are present.
        EXPECT_EQ(sheets, k.atLimit ? QStringList{} : QStringList{QStringLiteral("1 1")});
    }
    // A sheet closed without a pick asks for no challenge.
    EXPECT_EQ(wallets.count(QStringLiteral("/wallet-login/challenge")), 0);
}

// A row signed by a curated wallet app shows that app's logo; the list is read only when a row needs it.
TEST_F(AccountLinkControllerTest, AnExternalWalletLoginOfACuratedAppShowsItsLogo) {
    // The name matches a curated app, but the row has source 1, so the list is not read for it.
    wallets.replies[QStringLiteral("/wallet-login/list")] = {
        ok(Json{{"logins", Json::array({Json{{"address", toStd(kLocal)}, {"source", 1}, {"wallet", "Lumen Wallet"}}})}})};
    make();
    EXPECT_EQ(curatedLoads, 0) << "this device's wallet needs no app list";

    Json rows = Json::array();
    rows.push_back(Json{{"address", toStd(kLocal)}, {"source", 1}, {"wallet", "Lumen Wallet"}});
    rows.push_back(Json{{"address", "0x01"}, {"source", 2}, {"wallet", " Lumen Wallet "}});
    rows.push_back(Json{{"address", "0x02"}, {"source", 2}, {"wallet", "  "}});
    rows.push_back(Json{{"address", "0x03"}, {"source", 3}, {"wallet", "Lumen Wallet"}});
    rows.push_back(Json{{"address", "0x04"}, {"source", 2}, {"wallet", "Some Other Wallet"}});
    wallets.replies[QStringLiteral("/wallet-login/list")] = {ok(Json{{"logins", rows}})};
    AccountLinkController& c = make();
    // One read covers all five rows, though several of them need it.
    EXPECT_EQ(curatedLoads, 1);
    QStringList logos;
    for (const WalletLoginRow& r : c.walletRows().get()) logos << c.walletLogo(r);
    // In row order: source 1 gets no logo even with a matching name, the padded name is trimmed
    // and matches, the blank one has nothing to look up, source 3 matches like source 2, and an
    // unlisted app has no logo.
    EXPECT_EQ(logos, (QStringList{QString(), QStringLiteral("assets/wallets/lumen.png"), QString(),
                                  QStringLiteral("assets/wallets/lumen.png"), QString()}));
}

}  // namespace
}  // namespace zk
