// The local wallet login page: a staged wallet that does not reach the login
// flow is discarded and its key wiped on every path; the view's buttons.
#include "core/translator.h"
#include "features/wallet/login/wallet_login_local_controller.h"
#include "features/wallet/login/ui/wallet_login_local_view.h"
#include "features/wallet/login/ui/wallet_sign_step.h"
#include "page_parts/account/step_up/validate_controller.h"
#include "support/manual_time.h"

#include "core/keep_captures.h"
#include "core/kv_box.h"
#include "core/net/http_provider.h"
#include "core/registry.h"
#include "support/test_util.h"
#include "themes/themes.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace zk::test {
namespace wallet_login_local_test_detail {

// Checks the local wallet login from the controller up to its widgets, with no server behind it.
// An attempt takes a number from the recording stash, passes it to a setup coroutine written by
// the test, and either stops there or goes on to a login flow that fails; the stash and the key
// bytes then show what was cleaned up. Signals that the test emits itself hold the coroutines at a
// chosen point, so the busy, signing and loading states can be looked at. The last test drives the
// wallet signing step through a ValidateController whose posts are refused.
class RecordingStash : public WalletPreloginStash {
public:
    QStringList made, discarded;
    QCoro::Task<QString> newStagingSn() override {
        // Pads the running number with zeros to 32 digits, so the first one is "pl", 31 zeros and
        // a 1. It grows with made, so no two attempts share a number.
        const QString sn = QStringLiteral("pl%1").arg(made.size() + 1, 32, 10, QLatin1Char('0'));
        made << sn;
        co_return sn;
    }
    // Appends on every call, so a wallet discarded twice shows up as two entries.
    QCoro::Task<> discard(QString sn) override {
        discarded << sn;
        co_return;
    }
    // Reports failure without recording anything, so no staged wallet can be taken over in these
    // tests.
    QCoro::Task<AdoptOutcome> adopt(WalletPreloginSessionPtr, QString, QString) override {
        co_return AdoptOutcome::failed;
    }
};

// Takes a const reference, so begin() does not detach the array and the bytes looked at are the
// shared ones. It is also true for an empty array, so it proves a wipe only for a key that has a
// length.
bool zeros(const QByteArray& b) {
    return std::all_of(b.begin(), b.end(), [](char c) { return c == 0; });
}

}  // namespace wallet_login_local_test_detail

namespace wll = wallet_login_local_test_detail;

class WalletLoginLocalTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        KvBox::setDirectory(m_dir.path());
        KvBox::open();
        Registry::instance().put(std::make_unique<Themes>(), {}, true);
        // Controllers start with a transport; nothing here posts through it.
        Registry::instance().put(std::make_unique<HttpProvider>(HttpProvider::Collaborators{}));
    }
    // The controller is destroyed while the objects in the registry are still there.
    void TearDown() override {
        controller.reset();
        Registry::instance().clear();
    }
    // setup: what the setup page does with the handoff; answers the session handed back.
    WalletLoginLocalController& open(
        std::function<QCoro::Task<WalletPreloginSessionPtr>(QString, WalletPreloginHandoffPtr)> setup) {
        WalletLoginLocalDeps deps;
        deps.stash = &stash;
        deps.openSetup = std::move(setup);
        deps.say = [this](const QString& text, MessageType) { said << text; };
        deps.flow.say = deps.say;  // the flow has no repository here: its run fails and cleans up
        // This also destroys the controller of an earlier call, so a reference from a previous
        // open() must no longer be used.
        controller = std::make_unique<WalletLoginLocalController>(deps);
        controller->onInit();
        return *controller;
    }
    // A setup page that makes a wallet under the handoff's number with key.
    auto making(QByteArray& key, bool handBack = true, bool other = false) {
        // The key is captured by reference and must outlive the attempt. The slot is filled in
        // each variant; what differs is the answer: the same session, nothing, as when the page is
        // left, or a second session under the same number with its own key.
        return [this, &key, handBack, other](QString mode, WalletPreloginHandoffPtr h) -> QCoro::Task<WalletPreloginSessionPtr> {
            modes << mode;
            h->slot = std::make_shared<WalletPreloginSession>(h->stagingSn, key, QStringLiteral("0xab"));
            if (other) {
                // Kept in the fixture so that the test can still look at the bytes after the
                // session is gone.
                otherKey = QByteArray(32, '\x66');
                co_return std::make_shared<WalletPreloginSession>(h->stagingSn, otherKey, QStringLiteral("0xcd"));
            }
            co_return handBack ? h->slot : nullptr;
        };
    }

    QTemporaryDir m_dir;
    wll::RecordingStash stash;
    std::unique_ptr<WalletLoginLocalController> controller;
    QStringList said, modes;
    QByteArray otherKey;
};

TEST_F(WalletLoginLocalTest, EveryAttemptEndsWithTheStagedWalletGone) {
    struct Case {
        const char* name;
        bool handBack;
        bool other;
        bool throws;
        QStringList said;
    };
    // Leaving the page or getting a foreign session back ends without a message. A setup that
    // throws and a login flow that fails both say "wallet_login_failed", once each.
    const Case cases[] = {
        {"left the setup page", false, false, false, {}},
        {"handed back another session", true, true, false, {}},
        {"setup failed", true, false, true, {"wallet_login_failed"}},
        {"handed to the login flow", true, false, false, {"wallet_login_failed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        said.clear();
        stash.discarded.clear();
        // Made anew for each case, because the bytes of the one before may have been wiped.
        QByteArray key(32, '\x42');
        // The wipe has to happen in place to be seen here. If it detached first, it would clear a
        // private copy, and view would still hold 0x42.
        const QByteArray view = key;  // shares the bytes the session holds
        auto setup = making(key, c.handBack, c.other);
        WalletLoginLocalController& ctl =
            c.throws ? open([](QString, WalletPreloginHandoffPtr) -> QCoro::Task<WalletPreloginSessionPtr> {
                // The body has no co_await or co_return, so this is an ordinary function: the
                // exception leaves the call itself, before any task exists to be awaited.
                throw std::runtime_error("vault broke");
            })
                     : open(setup);
        await(ctl.startTask(QStringLiteral("create")));
        EXPECT_EQ(said, c.said);
        // made is not cleared between the cases, unlike discarded, so last() is the number of this
        // attempt. It needs at least one entry.
        ASSERT_FALSE(stash.made.isEmpty());
        // Discarded once: here, or by the login flow after the hand-over.
        EXPECT_EQ(stash.discarded, QStringList{stash.made.last()});
        // The throwing setup never made a session with this key, so there is nothing to wipe and
        // view keeps its bytes.
        if (!c.throws) {
            EXPECT_TRUE(wll::zeros(view));
        }
        if (c.other) {
            // Both keys must go: the one left in the slot, checked above, and the one of the
            // session that was handed back in its place.
            EXPECT_TRUE(wll::zeros(otherKey));
        }
        EXPECT_FALSE(ctl.busy().get());
    }
}

TEST_F(WalletLoginLocalTest, OneStartAtATimeAndTheViewFollowsBusy) {
    FlightSignal gate;
    QByteArray key(32, '\x01');
    // The captures belong to the closure and not to the coroutine frame, so the closure has to
    // stay alive across the co_await inside.
    WalletLoginLocalController& ctl = open(keepCaptures([&](QString mode, WalletPreloginHandoffPtr) -> QCoro::Task<WalletPreloginSessionPtr> {
        modes << mode;
        // Keeps the setup open until the test emits done, which gives it time to look at the busy
        // state.
        co_await qCoro(&gate, &FlightSignal::done);
        co_return WalletPreloginSessionPtr{};
    }));
    WalletLoginLocalView view(ctl);
    auto* import = view.findChild<QPushButton*>(QStringLiteral("wallet-login-import"));
    auto* create = view.findChild<QPushButton*>(QStringLiteral("wallet-login-create"));
    ASSERT_TRUE(import && create);
    ASSERT_TRUE(view.findChild<QWidget*>(QStringLiteral("wallet-login-notice")));
    view.resize(420, 360);
    view.grab().save(shotPath(QStringLiteral("wallet_login_local")));

    import->click();
    ASSERT_TRUE(spinUntil([&] { return ctl.busy().get(); }));
    EXPECT_FALSE(import->isEnabled());
    EXPECT_FALSE(create->isEnabled());
    ctl.start(QStringLiteral("create"));  // ignored while the first runs
    // Gives a second start that was wrongly accepted the chance to run before the gate opens; it
    // would add "create" to modes.
    QCoreApplication::processEvents();
    Q_EMIT gate.done();
    ASSERT_TRUE(spinUntil([&] { return !ctl.busy().get(); }));
    EXPECT_EQ(modes, QStringList{"import"});
    EXPECT_TRUE(import->isEnabled());
    // Holds for exactly one staged number, discarded once. A second start or a double clean-up
    // would make the lists differ.
    EXPECT_EQ(stash.discarded, stash.made);
}

class NamedSource : public WalletSignSource {
public:
    explicit NamedSource(QString kind) : m_kind(std::move(kind)) {}
    QString kind() const override { return m_kind; }
    QCoro::Task<QString> sign(WalletChallenge) override {
        ++signs;
        // Signing lasts until the test emits done on this source's own gate, so one source can be
        // finished while another is left alone.
        co_await qCoro(&gate, &FlightSignal::done);
        co_return QStringLiteral("{proof}");
    }
    FlightSignal gate;
    int signs = 0;

private:
    QString m_kind;
};

TEST_F(WalletLoginLocalTest, WalletStepShowsSourcesStatesAndSigns) {
    ManualTime time;
    // Builds a controller whose wallet step is the one still open: the other steps are marked true
    // and walletsign false. Sources can be given directly, or left out so that the loader has to
    // fetch them.
    const auto makeController = [&](std::optional<WalletSignSources> given, WalletSignState::Loader loader) {
        ValidateArgs args;
        args.apiPath = QStringLiteral("/wallet-login/prove");
        args.baseParams = Json{{"account", "a"}};
        Json steps{{"captcha", true},   {"devicesign", true}, {"loginpwd", true}, {"tradingpwd", true},
                   {"emailcode", true}, {"mobilecode", true}, {"totpcode", true}, {"walletsign", false}};
        args.sbsv = SbsvInfo::fromJson(Json{{"walletchallenge", {{"nonce", "n"}}}, {"steps", steps}});
        args.validType = ValidateType::walletLink;
        args.walletSign = std::move(given);
        args.walletSignLoader = std::move(loader);
        StepUpPorts ports;
        // Each post is refused, so a finished signature ends in the step's error state instead of
        // completing the verification.
        ports.post = [](QString, Json) -> QCoro::Task<Result> {
            co_return Result::fromMap(Json{{"state", -1}, {"key", "verify.x"}, {"code", 1}, {"message", "no"}});
        };
        ports.signedInSn = [] { return QStringLiteral("5"); };
        ports.hashPassword = [](QString t, QString) -> QCoro::Task<QString> { co_return t; };
        ports.toast = [](const QString&, MessageType) {};
        ports.time = time.source();
        auto c = std::make_unique<ValidateController>(args, ports);
        c->onInit();
        return c;
    };
    {
        SCOPED_TRACE("two sources: the first filled; all disabled and a notice while signing");
        auto local = std::make_shared<NamedSource>(QStringLiteral("local"));
        auto external = std::make_shared<NamedSource>(QStringLiteral("external"));
        auto c = makeController(WalletSignSources{local, external}, {});
        WalletSignStep step(*c);
        auto* first = step.findChild<QPushButton*>(QStringLiteral("wallet_sign_local"));
        auto* second = step.findChild<QPushButton*>(QStringLiteral("wallet_sign_external"));
        ASSERT_TRUE(first && second);
        EXPECT_EQ(first->property("variant").toString(), QStringLiteral("filled"));
        EXPECT_EQ(second->property("variant").toString(), QStringLiteral("outlined"));
        // The labels are the buttons' own text, drawn in the skin's button colours.
        EXPECT_EQ(first->text(), zk::tr(QStringLiteral("wallet_sign_local")));
        EXPECT_EQ(second->text(), zk::tr(QStringLiteral("wallet_sign_external")));
        step.resize(360, 140);
        step.grab().save(shotPath(QStringLiteral("wallet_sign_step")));
        second->click();
        ASSERT_TRUE(spinUntil([&] { return step.findChild<QWidget*>(QStringLiteral("wallet_sign_signing")) != nullptr; }));
        // The buttons are looked up again rather than reached through first and second, since the
        // step may replace its widgets when the state changes.
        EXPECT_FALSE(step.findChild<QPushButton*>(QStringLiteral("wallet_sign_local"))->isEnabled());
        EXPECT_FALSE(step.findChild<QPushButton*>(QStringLiteral("wallet_sign_external"))->isEnabled());
        // Completes the signature. The proof is then posted and refused, which brings up the error
        // and enables the buttons again.
        Q_EMIT external->gate.done();
        ASSERT_TRUE(spinUntil([&] { return step.findChild<QWidget*>(QStringLiteral("wallet_sign_error")) != nullptr; }));
        EXPECT_TRUE(step.findChild<QPushButton*>(QStringLiteral("wallet_sign_local"))->isEnabled());
        EXPECT_EQ(external->signs, 1);
    }
    {
        SCOPED_TRACE("loading, then failed with retry, then no source");
        FlightSignal loaded;
        bool fail = true;
        auto c = makeController(std::nullopt, keepCaptures([&]() -> QCoro::Task<WalletSignSources> {
            co_await qCoro(&loaded, &FlightSignal::done);
            // fail is read after the wait, so its value when done is emitted decides how that load
            // ends.
            if (fail) throw WalletSignSourcesUnavailable();
            co_return WalletSignSources{};
        }));
        WalletSignStep step(*c);
        EXPECT_TRUE(step.findChild<QWidget*>(QStringLiteral("wallet_sign_loading")));
        Q_EMIT loaded.done();
        ASSERT_TRUE(spinUntil([&] { return step.findChild<QWidget*>(QStringLiteral("wallet_sign_load_failed")) != nullptr; }));
        // Changed before the retry, so the second load answers an empty list, which must show as
        // no source and not as a failure.
        fail = false;
        auto* retry = step.findChild<QPushButton*>(QStringLiteral("wallet_sign_retry"));
        ASSERT_TRUE(retry);
        retry->click();
        // A signal without a listener is lost, so the click must already have brought the loader
        // to its wait when this is emitted.
        Q_EMIT loaded.done();
        ASSERT_TRUE(spinUntil([&] { return step.findChild<QWidget*>(QStringLiteral("wallet_sign_none")) != nullptr; }));
    }
}

}  // namespace zk::test
