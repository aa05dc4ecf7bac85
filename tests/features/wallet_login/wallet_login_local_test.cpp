// The local wallet login page: a staged wallet that does not reach the login
// flow is discarded and its key wiped on every path; the view's buttons.
#include "features/wallet_login/wallet_login_local_controller.h"
#include "features/wallet_login/ui/wallet_login_local_view.h"

#include "core/kv_box.h"
#include "core/net/http_provider.h"
#include "core/registry.h"
#include "support/test_util.h"
#include "themes/themes.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace zk::test {
namespace wallet_login_local_test_detail {

// The local login controller is run against a stash that only records. Starting it takes a staging
// number, which goes to a scripted setup callback in a handoff; the callback may put a session in
// the slot and may return one. Whatever it does, the number must end up discarded, the key bytes
// zeroed and busy false. The fixture's open() builds the controller around such a callback, and
// making() supplies the usual ones.
class RecordingStash : public WalletPreloginStash {
public:
    QStringList made, discarded;
    QCoro::Task<QString> newStagingSn() override {
        // The count is padded with zeros to 32 digits after "pl". made is never cleared, so
        // numbers do not repeat within a test.
        const QString sn = QStringLiteral("pl%1").arg(made.size() + 1, 32, 10, QLatin1Char('0'));
        made << sn;
        co_return sn;
    }
    QCoro::Task<> discard(QString sn) override {
        discarded << sn;
        co_return;
    }
    QCoro::Task<AdoptOutcome> adopt(WalletPreloginSessionPtr, QString, QString) override {
        co_return AdoptOutcome::failed;
    }
};

// An empty array passes too, so this tells something only about a key that still has its length.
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
        auto* themes = Registry::instance().put(std::make_unique<Themes>(), {}, true);
        // Controllers start with a transport; nothing here posts through it.
        auto* http = Registry::instance().put(std::make_unique<HttpProvider>(HttpProvider::Collaborators{}));
        // ControllerServices is given plain pointers to the themes and the provider, so both have
        // to be registered before it.
        Registry::instance().put(std::make_unique<ControllerServices>(ControllerServices{themes, http}));
    }
    void TearDown() override {
        // The controller goes first, so that it is not left running on services the registry has
        // already destroyed.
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
        // The flow reports into the same list as the controller, so a failure told twice would
        // show up as two entries.
        deps.flow.say = deps.say;  // the flow has no repository here: its run fails and cleans up
        // Assigning here destroys the controller of the previous call, so a reference from an
        // earlier open() must not be used again.
        controller = std::make_unique<WalletLoginLocalController>(deps);
        controller->onInit();
        return *controller;
    }
    // A setup page that makes a wallet under the handoff's number with key.
    auto making(QByteArray& key, bool handBack = true, bool other = false) {
        // key is captured by reference and has to outlive the run; the other arguments are copied.
        return [this, &key, handBack, other](QString mode, WalletPreloginHandoffPtr h) -> QCoro::Task<WalletPreloginSessionPtr> {
            modes << mode;
            // The slot is filled even when nothing is handed back. It is the controller's way to
            // reach, and wipe, a wallet the user made and then left.
            h->slot = std::make_shared<WalletPreloginSession>(h->stagingSn, key, QStringLiteral("0xab"));
            if (other) {
                // The second session has the same staging number but its own key, so there are two
                // keys to wipe and one number to discard. The field keeps a view of the bytes for
                // the check.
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
    // Leaving the page and handing back a foreign session end silently. A setup that throws and a
    // login flow that fails each give one toast.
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
        QByteArray key(32, '\x42');
        // Copies of a QByteArray share one buffer until one of them detaches. A wipe in place
        // therefore shows through view, while a wipe that detached first would clear its own copy
        // and leave these bytes as they were.
        const QByteArray view = key;  // shares the bytes the session holds
        auto setup = making(key, c.handBack, c.other);
        WalletLoginLocalController& ctl =
            c.throws ? open([](QString, WalletPreloginHandoffPtr) -> QCoro::Task<WalletPreloginSessionPtr> {
                throw std::runtime_error("vault broke");
            })
                     : open(setup);
        await(ctl.startTask(QStringLiteral("create")));
        EXPECT_EQ(said, c.said);
        ASSERT_FALSE(stash.made.isEmpty());
        // Discarded once: here, or by the login flow after the hand-over.
        EXPECT_EQ(stash.discarded, QStringList{stash.made.last()});
        // The throwing setup never puts the key into a session, so nothing would have wiped it.
        if (!c.throws) {
            EXPECT_TRUE(wll::zeros(view));
        }
        if (c.other) {
            EXPECT_TRUE(wll::zeros(otherKey));
        }
        EXPECT_FALSE(ctl.busy().get());
    }
}

TEST_F(WalletLoginLocalTest, OneStartAtATimeAndTheViewFollowsBusy) {
    // The gate keeps the first run inside the setup callback until the test emits its signal,
    // which gives time to look at the busy state.
    FlightSignal gate;
    QByteArray key(32, '\x01');
    WalletLoginLocalController& ctl = open([&](QString mode, WalletPreloginHandoffPtr) -> QCoro::Task<WalletPreloginSessionPtr> {
        modes << mode;
        co_await qCoro(&gate, &FlightSignal::done);
        co_return WalletPreloginSessionPtr{};
    });
    WalletLoginLocalView view(ctl);
    auto* import = view.findChild<QPushButton*>(QStringLiteral("wallet-login-import"));
    auto* create = view.findChild<QPushButton*>(QStringLiteral("wallet-login-create"));
    ASSERT_TRUE(import && create);
    ASSERT_TRUE(view.findChild<QWidget*>(QStringLiteral("wallet-login-notice")));

    import->click();
    ASSERT_TRUE(spinUntil([&] { return ctl.busy().get(); }));
    // Both buttons must be off, not just the one clicked, since either would start a run.
    EXPECT_FALSE(import->isEnabled());
    EXPECT_FALSE(create->isEnabled());
    // The call goes past the disabled button straight to the controller, so the refusal has to
    // come from the controller itself.
    ctl.start(QStringLiteral("create"));  // ignored while the first runs
    // A second run that had started by mistake gets the chance to reach the setup callback and add
    // "create" to modes before the gate opens.
    QCoreApplication::processEvents();
    Q_EMIT gate.done();
    ASSERT_TRUE(spinUntil([&] { return !ctl.busy().get(); }));
    EXPECT_EQ(modes, QStringList{"import"});
    EXPECT_TRUE(import->isEnabled());
    // Comparing the whole lists also catches a refused start that had still taken a staging
    // number.
    EXPECT_EQ(stash.discarded, stash.made);
}

}  // namespace zk::test
