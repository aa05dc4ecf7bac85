// The IM settings page: the privacy switches against the peer (the bits each
// one posts, a refused change putting the switch back, changes one at a time
// from the confirmed flags), the cache caps and their labels, the connection's
// text while a reconnect closes the socket, and the view with its picture.
#include "core/keep_captures.h"
#include "core/registry.h"
#include "core/translator.h"
#include "features/chat/settings/im_settings_controller.h"
#include "features/chat/settings/ui/im_settings_view.h"
#include "services/files/storage_usage_service.h"
#include "peer/im_privacy_peer.h"
#include "services/chat/im/im_socket_fixture.h"
#include "services/chat/im/pairing_fixture.h"
#include "themes/theme_data.h"
#include "widgets/ui/app_switch.h"
#include "support/english_pack.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace zk {
namespace im_settings_page_test {

using test::await;

using EnglishTexts = ::zk::test::EnglishPack;

// 1024 cubed, so the caps are binary: 2 * kGiB is 2147483648, one more than a signed 32-bit int
// can hold, hence qint64.
constexpr qint64 kGiB = 1073741824;

// The page over the peer's privacy endpoints (the session of account 1001).
class ImSettingsPageTest : public test::PairingFixture {
protected:
    // The base set-up runs first and a fatal failure in it ends this one, so the privacy peer is
    // not installed on a half-built fixture.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(test::PairingFixture::SetUp());
        privacy.install(http);
        Registry::instance().bind<Translator>(&texts);
    }

    // Answers the controller's ports from the fixture's members. A test steers it through cap,
    // pickAnswer, used, unverified and confirmAnswer, and reads back what the ports recorded. The
    // lambdas hold this, so the controller must not outlive the fixture. Whatever the opening load
    // should meet has to be set before the call, because onInit runs in here.
    std::unique_ptr<ImSettingsController> page() {
        ImSettingsDeps deps;
        deps.repo = repo.get();
        deps.toast = [this](const Result& r) { toasts << r.message(); };
        deps.mediaCap = [this] { return cap; };
        // Records the write and applies it, so a later read through mediaCap gives the new cap.
        deps.setMediaCap = [this](qint64 bytes) -> QCoro::Task<> {
            capsSet << bytes;
            cap = bytes;
            co_return;
        };
        // Keeps what the picker was offered, then answers with pickAnswer; left empty, it answers
        // that no cap was picked.
        deps.pickCap = [this](QList<qint64> caps, qint64 current) -> QCoro::Task<std::optional<qint64>> {
            offered = caps;
            shownCap = current;
            const std::optional<qint64> answer = pickAnswer;
            co_return answer;
        };
        deps.go = [this](RouteId id) { opened << id; };
        deps.mediaUsage = [this]() -> QCoro::Task<qint64> {
            // Counted before the throw, so a failed measure counts as well.
            ++measured;
            // Thrown inside a coroutine, the error is held in the task and reaches the controller
            // where it awaits the result.
            if (!used) throw std::runtime_error("no cache");
            co_return qint64(*used);
        };
        deps.clearCache = [this]() -> QCoro::Task<> {
            ++cleared;
            co_return;
        };
        deps.confirm = [this](ConfirmDialogArgs args) -> QCoro::Task<bool> {
            asked << args;
            co_return confirmAnswer;
        };
        deps.conversations = &convs;
        deps.friends = &friends;
        deps.e2eReady = &keysReady;
        deps.unverifiedDevices = [this]() -> QCoro::Task<int> {
            ++counted;
            co_return unverified;
        };
        auto c = std::make_unique<ImSettingsController>(std::move(deps));
        // The first usage measure has already run when this returns: measured reads 1 straight
        // after page().
        c->onInit();
        return c;
    }
    // The switches as the page shows them: find by sn, group adds, receipts, online.
    static QList<bool> shown(const ImSettingsController& c) {
        // The first flag switches a permission on, the other three switch one off, so those are
        // inverted. Flags 0 read as {false, true, true, true}; 19, which is 16 + 2 + 1, reads as
        // {true, true, true, false}, and its bit 2 belongs to none of the four switches.
        return {c.has(ImSettingsController::kFindBySn), !c.has(ImSettingsController::kNoGroupAdd),
                !c.has(ImSettingsController::kNoReceipt), !c.has(ImSettingsController::kHideOnline)};
    }

    EnglishTexts texts;
    peer::ImPrivacyPeer privacy;
    QStringList toasts;
    qint64 cap = 5 * kGiB;
    QList<qint64> capsSet;
    QList<qint64> offered;
    qint64 shownCap = 0;
    std::optional<qint64> pickAnswer;
    QList<RouteId> opened;
    Rx<ConvList> convs;
    Rx<QList<Friend>> friends;
    // Starts ready; a test about the keys sets it to false before page(), so that turning it true
    // is a real change.
    Rx<bool> keysReady{true};
    int unverified = 0;
    int counted = 0;
    // Empty means that measuring fails, which is how a test starts unless it sets a figure.
    std::optional<qint64> used;
    int measured = 0;
    int cleared = 0;
    QList<ConfirmDialogArgs> asked;
    bool confirmAnswer = false;
};

// The unsigned devices of the account: no notice for none; counted again when
// the keys become ready; the notice's button opens pairing.
TEST_F(ImSettingsPageTest, TheUnverifiedDevicesShowOnlyWhenThereAreAnyAndLeadToPairing) {
    keysReady.set(false);
    auto c = page();
    QWidget window;
    auto* view = new ImSettingsView(*c, &window);
    window.show();
    QApplication::processEvents();
    // A hidden widget is still found as a child, so the name alone proves nothing.
    // isVisibleTo(view) passes over those hidden anywhere below the view.
    const auto notice = [&]() -> QWidget* {
        for (QWidget* w : view->findChildren<QWidget*>(QStringLiteral("im_settings_unverified")))
            if (w->isVisibleTo(view)) return w;
        return nullptr;
    };
    // The devices are counted on opening even while the keys are not ready.
    EXPECT_EQ(counted, 1);
    EXPECT_EQ(c->unverifiedCount().get(), 0);
    EXPECT_FALSE(notice());
    // Set before the keys become ready, because the recount reads this value at the moment it
    // runs.
    unverified = 2;
    keysReady.set(true);
    ASSERT_TRUE(test::spinUntil([&] { return c->unverifiedCount().get() == 2; }));
    EXPECT_EQ(counted, 2);
    // Gives the view a turn of the event loop to bring up the notice for the new count.
    QApplication::processEvents();
    ASSERT_TRUE(notice());
    auto* text = notice()->findChild<QLabel*>(QStringLiteral("app_notice_message"));
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->text().contains(QStringLiteral(": 2."))) << text->text().toStdString();
    auto* pair = notice()->findChild<QPushButton*>(QStringLiteral("im_settings_unverified_pair"));
    ASSERT_TRUE(pair);
    pair->click();
    EXPECT_EQ(opened, QList<RouteId>{RouteId::imDevicePair});
}

// Runs one switch change per case: load the flags, toggle one bit, then compare the post, the
// switches and what the peer stored.
TEST_F(ImSettingsPageTest, EachSwitchPostsOnlyItsBitAndARefusalPutsTheSwitchBack) {
    // server is what the peer holds at the start and posted the decimal text sent. The post
    // carries the whole flags value with one bit flipped, not the bit alone: from 3, flipping 16
    // sends "19", so bits 1 and 2 are kept.
    const struct {
        const char* name;
        qint64 server;
        qint64 bit;
        const char* fail;
        QList<bool> before;
        QString posted;
        QList<bool> after;
        qint64 stored;
    } cases[] = {
        {"find by sn, from 0", 0, ImSettingsController::kFindBySn, nullptr, {false, true, true, true}, "1",
         {true, true, true, true}, 1},
        {"online off, from 3", 3, ImSettingsController::kHideOnline, nullptr, {true, true, true, true}, "19",
         {true, true, true, false}, 19},
        {"receipts off, refused", 0, ImSettingsController::kNoReceipt, "im.busy", {false, true, true, true}, "8",
         {false, true, true, true}, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        privacy.setFlags(QStringLiteral("1001"), k.server);
        toasts.clear();
        auto c = page();
        // The flags read -1 until they are loaded, so waiting for 0 or more works for a stored 0
        // too.
        ASSERT_TRUE(test::spinUntil([&] { return c->privacyFlags().get() >= 0; }));
        EXPECT_EQ(shown(*c), k.before);
        // Armed after the load and right before the toggle, so the change is what meets the
        // refusal.
        if (k.fail) privacy.failNextSet = QString::fromLatin1(k.fail);
        // The peer's list of posts grows over the cases, so the check is on one more than before.
        const int before = privacy.posted().size();
        await(c->togglePrivacyTask(k.bit));
        ASSERT_EQ(privacy.posted().size(), before + 1);
        EXPECT_EQ(privacy.posted().last(), k.posted);
        EXPECT_EQ(shown(*c), k.after);
        // A refused change reaches the peer as a post but leaves its stored value alone: "8" is
        // posted and 0 stays.
        EXPECT_EQ(privacy.flags(QStringLiteral("1001")), k.stored);
        EXPECT_EQ(toasts.size(), k.fail ? 1 : 0);
    }
}

TEST_F(ImSettingsPageTest, QuickChangesGoOneAtATimeFromTheConfirmedFlags) {
    privacy.setFlags(QStringLiteral("1001"), 0);
    auto c = page();
    ASSERT_TRUE(test::spinUntil([&] { return c->privacyFlags().get() == 0; }));
    // The first is refused; the second is made from what the server holds.
    privacy.failNextSet = QStringLiteral("im.busy");
    // Neither call waits for its answer, so the second change is made while the first is still
    // open.
    c->togglePrivacy(ImSettingsController::kFindBySn);
    c->togglePrivacy(ImSettingsController::kHideOnline);
    EXPECT_EQ(c->privacyFlags().get(), 17);  // both shown at once
    ASSERT_TRUE(test::spinUntil([&] { return privacy.posted().size() == 2; }));
    // The second post starts from the confirmed 0 and gives 0 + 16. Built from the 17 on show, it
    // would have carried the refused bit 1 along.
    EXPECT_EQ(privacy.posted(), (QStringList{"1", "16"}));
    // The refusal takes back bit 1 alone: 17 becomes 16, and the later change stays on show.
    ASSERT_TRUE(test::spinUntil([&] { return c->privacyFlags().get() == 16; }));
    EXPECT_EQ(privacy.flags(QStringLiteral("1001")), 16);
}

TEST_F(ImSettingsPageTest, WithoutTheFlagsThereIsNoPrivacyBlockAndNothingIsPosted) {
    // Set before page(), whose onInit would otherwise load the flags successfully.
    privacy.failLoad = QStringLiteral("im.down");
    auto c = page();
    // Awaiting a load of its own gives the test a point at which a failed load has surely ended.
    await(c->loadPrivacy());
    // Unknown is -1 and not 0, because 0 is a real value with switches to show.
    EXPECT_EQ(c->privacyFlags().get(), -1);
    // With no known flags there is no base to flip a bit in; a post made from a guess would
    // overwrite the other bits the server holds.
    await(c->togglePrivacyTask(ImSettingsController::kFindBySn));
    EXPECT_TRUE(privacy.posted().isEmpty());
    QWidget window;
    auto* view = new ImSettingsView(*c, &window);
    window.show();
    QApplication::processEvents();
    // findChild would return a hidden block too, so this proves that the block is not built at
    // all.
    EXPECT_FALSE(view->findChild<QWidget*>(QStringLiteral("im_settings_privacy")));
}

TEST_F(ImSettingsPageTest, TheCapStepsTheirLabelsAndThePick) {
    const struct {
        qint64 bytes;
        const char* label;
    } labels[] = {{2 * kGiB, "2 GB"}, {5 * kGiB, "5 GB"}, {10 * kGiB, "10 GB"}, {20 * kGiB, "20 GB"}, {50 * kGiB, "50 GB"}};
    // Collected from the label table, so the comparison with caps() also fixes the order, smallest
    // first, and the number of steps.
    QList<qint64> steps;
    for (const auto& l : labels) {
        EXPECT_EQ(ImSettingsController::capText(l.bytes), QString::fromLatin1(l.label));
        steps << l.bytes;
    }
    EXPECT_EQ(ImSettingsController::caps(), steps);
    auto c = page();
    EXPECT_EQ(c->mediaCap().get(), 5 * kGiB);
    // The controller drops a value outside caps() before it gets to the port.
    await(c->setMediaCap(3 * kGiB));  // not a step
    EXPECT_TRUE(capsSet.isEmpty());
    // Picking the cap already in force writes nothing, though the picker has been shown.
    pickAnswer = 5 * kGiB;  // the current one
    await(c->pickCapTask());
    EXPECT_EQ(offered, steps);
    EXPECT_EQ(shownCap, 5 * kGiB);
    EXPECT_TRUE(capsSet.isEmpty());
    pickAnswer = 20 * kGiB;
    await(c->pickCapTask());
    EXPECT_EQ(capsSet, QList<qint64>{20 * kGiB});
    EXPECT_EQ(c->mediaCap().get(), 20 * kGiB);
    c->openPairing();
    c->openBackup();
    EXPECT_EQ(opened, (QList<RouteId>{RouteId::imDevicePair, RouteId::imBackup}));
}

// The media usage is measured when the page opens and again after a new cap;
// a failed measure keeps the figure shown ("—" before the first). Clearing
// the chat data asks first, as a danger, and clears only when confirmed.
TEST_F(ImSettingsPageTest, TheCacheUsageFollowsTheCapAndClearingAsksFirst) {
    // used is still empty here, so the opening measure fails and the figure stays at -1, which
    // usedText shows as a dash.
    auto c = page();
    EXPECT_EQ(measured, 1);
    EXPECT_EQ(c->mediaUsed().get(), -1);
    EXPECT_EQ(ImSettingsController::usedText(c->mediaUsed().get(), c->mediaCap().get()), QStringLiteral("Used — of 5 GB"));
    used = 3 * 1048576;
    // The await covers the new measure as well, so the count and the figure can be read at once: 3
    // * 1048576 is 3145728 bytes.
    await(c->setMediaCap(10 * kGiB));
    EXPECT_EQ(measured, 2);
    EXPECT_EQ(c->mediaUsed().get(), 3 * 1048576);
    EXPECT_EQ(ImSettingsController::usedText(c->mediaUsed().get(), c->mediaCap().get()),
              QStringLiteral("Used ") + StorageUsageService::formatBytes(3 * 1048576) + QStringLiteral(" of 10 GB"));
    // From here measuring fails again, this time with an earlier figure to keep.
    used.reset();
    await(c->loadMediaUsage());
    EXPECT_EQ(c->mediaUsed().get(), 3 * 1048576) << "a failed measure keeps the figure";

    // Both rounds ask, so asked ends with two entries, while cleared adds up to one.
    for (bool yes : {false, true}) {
        confirmAnswer = yes;
        await(c->confirmClearTask());
    }
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0].title, QStringLiteral("Clear chat data"));
    EXPECT_EQ(asked[0].confirmText, QStringLiteral("Clear"));
    EXPECT_TRUE(asked[0].danger);
    EXPECT_EQ(cleared, 1) << "only the confirmed clear runs";
}

TEST_F(ImSettingsPageTest, TheViewShowsTheSectionsAndLooksRight) {
    privacy.setFlags(QStringLiteral("1001"), 3);
    const ThemeData& theme = themeDataOf(Skins::light);
    // The style sheet belongs to the whole application, so it is kept here and put back at the end
    // for later tests.
    const QString oldSheet = qApp->styleSheet();
    QApplication::setPalette(theme.palette);
    qApp->setStyleSheet(theme.styleSheet);
    Conversation a;
    a.id = QStringLiteral("1002");
    a.unread = 2;
    Conversation b;
    b.id = QStringLiteral("1003");
    b.unread = 1;
    convs.set({a, b});
    auto c = page();
    ASSERT_TRUE(test::spinUntil([&] { return c->privacyFlags().get() == 3; }));
    QWidget window;
    // A fixed size keeps the picture's dimensions the same from run to run.
    window.resize(440, 1400);
    window.setAutoFillBackground(true);
    auto* view = new ImSettingsView(*c, &window);
    view->resize(window.size());
    window.show();
    QApplication::processEvents();
    auto shownWidget = [&](const QString& name) -> QWidget* {
        for (QWidget* w : view->findChildren<QWidget*>(name))
            if (w->isVisibleTo(view)) return w;
        return nullptr;
    };
    ASSERT_TRUE(shownWidget(QStringLiteral("im_settings_privacy")));
    // The object name ends in the switch's bit, 16 for hiding the online state. Flags 3 do not
    // hold it, so the switch is on.
    auto* online = qobject_cast<AppSwitch*>(shownWidget(QStringLiteral("im_privacy_16")));
    ASSERT_TRUE(online);
    EXPECT_TRUE(online->isChecked());
    // This local hides the fixture's cap for the rest of the test.
    auto* cap = qobject_cast<QLabel*>(shownWidget(QStringLiteral("im_media_cap_value")));
    ASSERT_TRUE(cap);
    EXPECT_EQ(cap->text(), QStringLiteral("5 GB"));
    EXPECT_TRUE(shownWidget(QStringLiteral("im_clear_cache")));
    ASSERT_TRUE(test::spinUntil([&] {
        for (QLabel* l : view->findChildren<QLabel*>())
            if (l->isVisibleTo(view) && l->text() == QStringLiteral("Used — of 5 GB")) return true;
        return false;
    })) << "the cap row tells the usage";
    // Taken before the refused change, so the picture shows the page in its loaded state.
    window.grab().save(test::shotPath(QStringLiteral("im_settings")));
    // A refused change: the switch is back where it was.
    privacy.failNextSet = QStringLiteral("im.busy");
    online->click();
    // The toast is the sign that the refusal has arrived; before it the switch may still show the
    // new position.
    ASSERT_TRUE(test::spinUntil([&] { return !toasts.isEmpty(); }));
    QApplication::processEvents();
    // Looked up afresh, so the check holds even if the view has replaced the switch since the
    // click.
    auto* again = qobject_cast<AppSwitch*>(shownWidget(QStringLiteral("im_privacy_16")));
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->isChecked());
    qApp->setStyleSheet(oldSheet);
}

// The connection row over a real socket against the peer.
class ImSettingsConnTest : public test::ImSocketFixture {};

TEST_F(ImSettingsConnTest, AReconnectShowsWhyTheSocketClosedUntilItIsOnlineAgain) {
    EnglishTexts texts;
    Registry::instance().bind<Translator>(&texts);
    // Online ignores the reason, even one left over from an earlier close. In the other states a
    // reason goes in brackets, and an empty one adds no brackets.
    const struct {
        ImConnState state;
        const char* reason;
        const char* text;
    } cases[] = {
        {ImConnState::online, "", "Connected"},
        {ImConnState::online, "pong timeout", "Connected"},
        {ImConnState::idle, "closed by us", "Not connected (closed by us)"},
        {ImConnState::offline, "", "Disconnected"},
        {ImConnState::connecting, "handshake", "Connecting… (handshake)"},
    };
    for (const auto& k : cases)
        EXPECT_EQ(ImSettingsController::connTextOf(k.state, QString::fromUtf8(k.reason)), QString::fromUtf8(k.text));

    // Declared before the deps and the controller, so it is destroyed after them; they point into
    // its state and reason.
    std::unique_ptr<ImSocket> socket = online();
    ImSocket* s = socket.get();
    ImSettingsDeps deps;
    deps.connState = &s->state();
    deps.connReason = &s->reason();
    // A lambda's captures live in the closure and not in the coroutine's frame. This one suspends
    // in connect(), so s has to stay reachable until it resumes.
    deps.reconnect = keepCaptures([s]() -> QCoro::Task<> {
        s->close();
        co_await s->connect();
    });
    ImSettingsController c(std::move(deps));
    c.onInit();
    EXPECT_EQ(c.connText().get(), QStringLiteral("Connected"));
    // The closed state is over by the time the reconnect ends, so the texts are gathered as they
    // change; the last one alone would not show it.
    QStringList seen;
    c.connText().changes(&c, [&](const QString& t) { seen << t; });
    await(c.deps().reconnect());
    EXPECT_TRUE(settle([&] { return s->isOnline(); }));
    EXPECT_TRUE(seen.contains(QStringLiteral("Not connected (closed by us)"))) << seen.join(" | ").toStdString();
    EXPECT_EQ(c.connText().get(), QStringLiteral("Connected"));
}

}  // namespace im_settings_page_test
}  // namespace zk
