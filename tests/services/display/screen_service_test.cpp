/*
 * These tests drive the screen and desktop shell services against a recorded native side. The
 * fixture answers the screen service's channel itself and stores each call as "method=value",
 * while failures reported through the sink are stored as "area|stage|code". Most expectations
 * compare whole lists, so a surplus, missing or reordered message fails the test. The tray tests
 * put FakeTray behind the shell service and read back what reached it.
 */
#include "display_fixture.h"

#include "platform/channels/native_channel.h"
#include "services/display/app_diag_port.h"
#include "services/display/desktop_shell_service.h"
#include "services/display/screen_service.h"
#include "support/test_util.h"

#include <QEvent>
#include <QVariantMap>

namespace zk::display_test {

// Records the channel calls and the diagnostics.
class ScreenTest : public DisplayFixture {
protected:
    // If the base set-up fails fatally, this returns before the handler is registered; googletest
    // then skips the test body but still runs TearDown.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(DisplayFixture::SetUp());
        NativeChannel::registerNativeSide(ScreenService::channelName(),
                                          [this](const QString& method, const QVariant& args) -> QCoro::Task<QVariant> {
                                              const QVariantMap map = args.toMap();
                                              // A QVariantMap is sorted by key, so first() is the
                                              // value of the smallest key. The argument's name is
                                              // not recorded, and the map must not be empty. A
                                              // single argument holding true gives
                                              // "setSecure=true".
                                              calls << method + QLatin1Char('=') + map.first().toString();
                                              co_return QVariant();
                                          });
    }
    void TearDown() override {
        // The handler captures this fixture, so it has to be unregistered before the fixture is
        // destroyed.
        NativeChannel::unregisterNativeSide(ScreenService::channelName());
        DisplayFixture::TearDown();
    }
    // What the services report, as the diagnostics log would get it.
    AppDiagSink sink() {
        // The lambda holds a pointer to the fixture, so a service must not report through it after
        // the fixture is gone.
        return [this](const AppDiagFailure& f) {
            diags << f.area + QLatin1Char('|') + f.stage + QLatin1Char('|') + f.code;
        };
    }
    QStringList calls;
    QStringList diags;
};

// Overlapping holds share one mask. Only the first of the two sends true and only the last release
// sends false, so two holds give two channel calls and not four.
TEST_F(ScreenTest, MaskIsCountedOverHolds) {
    ScreenService screen(hostScreenFacts, {}, sink());
    auto a = screen.holdSecure(QStringLiteral("balance_receive"), [] { return true; });
    auto b = screen.holdSecure(QStringLiteral("entity_doc"), [] { return true; });
    EXPECT_EQ(calls, QStringList{QStringLiteral("setPrivacyMask=true")});
    a->release();
    a->release();  // twice changes nothing
    // Two holds make a count of 2. If the second release of the same hold counted, this would be 0
    // and the mask would drop while b still needs it.
    EXPECT_EQ(screen.maskCount(), 1);
    EXPECT_EQ(screen.secureCount(), 1);
    b->release();
    // This host cannot block screenshots: "setSecure" is never sent.
    EXPECT_EQ(calls, (QStringList{QStringLiteral("setPrivacyMask=true"), QStringLiteral("setPrivacyMask=false")}));
    EXPECT_EQ(screen.secureCount(), 0);
    EXPECT_TRUE(diags.isEmpty());
}

TEST_F(ScreenTest, HoldWithoutMaskAndAHostThatBlocksScreenshots) {
    ScreenService::HostFacts facts;
    facts.canBlockScreenshot = true;
    ScreenService screen(facts, {}, sink());
    // The last argument, false, asks for a hold without the privacy mask. With canBlockScreenshot
    // set, the hold sends setSecure alone, and no setPrivacyMask call may show up in the list.
    auto chat = screen.holdSecure(QStringLiteral("im_chat_room"), [] { return true; }, false);
    EXPECT_EQ(calls, QStringList{QStringLiteral("setSecure=true")});
    chat->release();
    EXPECT_EQ(calls, (QStringList{QStringLiteral("setSecure=true"), QStringLiteral("setSecure=false")}));
}

// A hold can be tied to a QObject instead of a check function. It lives as long as that object,
// and sweep returns how many holds it reclaimed: 0 while the page exists, 1 after it is deleted.
TEST_F(ScreenTest, DeadOwnersAreReclaimedAndReported) {
    ScreenService screen(hostScreenFacts, {}, sink());
    auto* page = new QObject;
    auto hold = screen.holdSecure(QStringLiteral("wallet_secure_scope"), page);
    EXPECT_EQ(screen.sweep(), 0);
    delete page;
    EXPECT_EQ(screen.sweep(), 1);
    EXPECT_TRUE(hold->isReleased());
    EXPECT_EQ(screen.maskCount(), 0);
    EXPECT_EQ(screen.leakRecord(), QStringList{QStringLiteral("wallet_secure_scope")});
    // The tag given to holdSecure becomes the diagnostic code, so the report tells which caller
    // left its hold behind.
    EXPECT_EQ(diags, QStringList{QStringLiteral("native.screen|screen_leak|wallet_secure_scope")});
    EXPECT_EQ(calls.last(), QStringLiteral("setPrivacyMask=false"));
    // Releasing a reclaimed hold changes nothing.
    hold->release();
    EXPECT_EQ(screen.leakRecord().size(), 1);
    EXPECT_EQ(screen.secureCount(), 0);
}

// A check that throws counts as "still alive". The sweep reclaims nothing and adds no leak entry,
// but it does report the error under a stage of its own, so a failing check can be told from a
// real leak.
TEST_F(ScreenTest, ThrowingAliveCheckKeepsTheHold) {
    ScreenService screen(hostScreenFacts, {}, sink());
    auto hold = screen.holdSecure(QStringLiteral("entity_doc"), []() -> bool { throw std::runtime_error("boom"); });
    EXPECT_EQ(screen.sweep(), 0);
    EXPECT_FALSE(hold->isReleased());
    EXPECT_TRUE(diags.contains(QStringLiteral("native.screen|screen_alive_err|entity_doc")));
    EXPECT_TRUE(screen.leakRecord().isEmpty());
}

TEST_F(ScreenTest, LeakRecordKeepsTheLast32) {
    ScreenService screen(hostScreenFacts, {}, sink());
    // Each owner is dead from the start, and the test never calls sweep itself. The 33 tags run
    // from t0 to t32; with room for 32 the oldest, t0, drops out and t1 becomes the first.
    for (int i = 0; i < 33; ++i) screen.holdSecure(QStringLiteral("t%1").arg(i), [] { return false; });
    EXPECT_EQ(screen.leakRecord().size(), 32);
    EXPECT_EQ(screen.leakRecord().first(), QStringLiteral("t1"));
    EXPECT_EQ(screen.leakRecord().last(), QStringLiteral("t32"));
    EXPECT_EQ(screen.liveHolds(), 0);
}

TEST_F(ScreenTest, BadgeParts) {
    ScreenService::HostFacts facts;
    facts.badgeSink = BadgeSink::channel;
    ScreenService screen(facts, {}, sink());
    // A negative part is stored as 0, and the resulting total is still sent as "setBadge=0".
    screen.setBadgePart(QStringLiteral("shop"), -4);
    EXPECT_EQ(screen.badgeParts().value(QStringLiteral("shop")), 0);
    // setBadge fills the part named "im", the one left after dropBadgeParts. The total is the sum
    // of the parts: 5 + 2 = 7, then 5 again once "shop" is dropped.
    screen.setBadge(5);
    screen.setBadgePart(QStringLiteral("shop"), 2);
    EXPECT_EQ(screen.badgeTotal(), 7);
    screen.dropBadgeParts();
    EXPECT_EQ(screen.badgeParts().keys(), QStringList{QStringLiteral("im")});
    EXPECT_EQ(calls, (QStringList{QStringLiteral("setBadge=0"), QStringLiteral("setBadge=5"),
                                  QStringLiteral("setBadge=7"), QStringLiteral("setBadge=5")}));
}

// A host without a badge still keeps the total; it just sends nothing. Callers can therefore set a
// badge without asking canBadge first.
TEST_F(ScreenTest, ThisHostSendsNoBadgeAnywhere) {
    ScreenService screen(hostScreenFacts, {}, sink());
    EXPECT_FALSE(screen.canBadge());
    screen.setBadge(3);
    EXPECT_EQ(screen.badgeTotal(), 3);
    EXPECT_TRUE(calls.isEmpty());
}

// A tray that answers without waiting and keeps what it was told: each unread count in order, and
// the autostart flag that later reads return.
class FakeTray : public DesktopTrayApi {
public:
    QCoro::Task<> setUnread(int count) override {
        unread << count;
        co_return;
    }
    QCoro::Task<bool> autostartEnabled() override { co_return autostart; }
    QCoro::Task<bool> setAutostart(bool on) override {
        autostart = on;
        co_return true;
    }
    bool quitting() const override { return quittingFlag; }
    QList<int> unread;
    bool autostart = false;
    bool quittingFlag = false;
};

TEST_F(ScreenTest, TrayBadgeGoesToTheDesktopShell) {
    ScreenService::HostFacts facts;
    facts.badgeSink = BadgeSink::tray;
    std::unique_ptr<DesktopShellService> shell;
    // The service gets a function instead of a pointer and so finds a shell that is created later.
    // The lambda refers to the local shell, which is declared before screen and therefore outlives
    // it.
    ScreenService screen(facts, [&shell] { return shell.get(); }, sink());
    screen.setBadge(3);  // no shell yet: nowhere
    auto tray = std::make_unique<FakeTray>();
    // Taken before the move, because tray is empty afterwards. The pointer stays usable as long as
    // the shell owns the tray.
    FakeTray* fake = tray.get();
    shell = std::make_unique<DesktopShellService>(std::move(tray));
    screen.setBadge(4);
    // The earlier 3 had no shell to go to and is not sent again later, so the list holds 4 alone.
    EXPECT_EQ(fake->unread, QList<int>{4});
    EXPECT_TRUE(calls.isEmpty());
}

// The page is deleted with deleteLater, so it still exists when the navigator signals. A sweep
// made directly in the signal would find it alive and reclaim nothing, so the observer has to
// sweep later.
TEST_F(ScreenTest, ObserverSweepsAfterThePageLeaves) {
    auto* screen = Registry::instance().put(
        std::make_unique<ScreenService>(hostScreenFacts, ScreenService::ShellSource{}, sink()), {}, true);
    auto* page = new QObject;
    auto hold = screen->holdSecure(QStringLiteral("admin_shop_qr"), page);
    ScreenHoldObserver observer(screen);
    RxNotifier navigator;  // stands in for a navigator's "page left" signal
    observer.follow(&navigator, &RxNotifier::changed);
    page->deleteLater();
    Q_EMIT navigator.changed();
    EXPECT_FALSE(hold->isReleased());  // the page is still there at the pop
    EXPECT_TRUE(test::spinUntil([&] {
        // Deferred deletes wait for the right event loop level, so the test delivers them by hand
        // on each turn. Once the page is really gone, a later sweep can release the hold.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return hold->isReleased();
    }));
    EXPECT_EQ(screen->leakRecord(), QStringList{QStringLiteral("admin_shop_qr")});
}

using DesktopShellTest = ScreenTest;

// With no tray the shell answers false to every question, and setAutostart(true) gives false
// because nothing was changed. The last call has no expectation: it only has to finish.
TEST_F(DesktopShellTest, FallbacksWithoutTray) {
    DesktopShellService* shell = Registry::instance().put(std::make_unique<DesktopShellService>(), {}, true);
    EXPECT_FALSE(shell->quitting());
    EXPECT_FALSE(test::await(shell->autostartEnabled()));
    EXPECT_FALSE(test::await(shell->setAutostart(true)));
    test::await(shell->setUnread(3));
}

TEST_F(DesktopShellTest, TrayAnswers) {
    auto tray = std::make_unique<FakeTray>();
    FakeTray* fake = tray.get();
    DesktopShellService* shell = Registry::instance().put(std::make_unique<DesktopShellService>(std::move(tray)), {}, true);
    EXPECT_TRUE(test::await(shell->setAutostart(true)));
    EXPECT_TRUE(test::await(shell->autostartEnabled()));
    // Changed after the shell was built, which shows that quitting() asks the tray each time and
    // keeps no earlier answer.
    fake->quittingFlag = true;
    EXPECT_TRUE(shell->quitting());
}

// desktopDiag maps its inputs to fixed names, so free text given as name or code does not reach
// the log.
TEST_F(DesktopShellTest, DiagnosticsCarryOnlyFixedNames) {
    struct Case {
        const char* what;
        const char* code;
        const char* recorded;  // area|stage|code
        // Whether the error text is passed on to the failure. In the rows where it is false, the
        // recorded code is a fixed word that does not depend on the code given.
        bool passesError;
    };
    // "on" stays "on", while "yes" becomes "off". A code that the stage does not take, such as
    // "secret", is left blank, and an unknown name is recorded as "other".
    const std::vector<Case> cases{
        {"tray_unavailable", "", "native.desktop|tray_unavailable|no_tray", false},
        {"tray_lost", "", "native.desktop|tray_lost|watcher_gone", false},
        {"notify_failed", "x", "native.desktop|notify_failed|notify_null", false},
        {"host_wait", "", "native.desktop|host_wait|timeout", false},
        {"autostart_set", "on", "native.desktop|autostart_set|on", true},
        {"autostart_set", "yes", "native.desktop|autostart_set|off", true},
        {"close_db", "secret", "native.desktop|close_db|", true},
        {"channel_screen", "", "native.desktop|channel|", true},
        {"user@example.com", "", "native.desktop|other|", true},
    };
    QStringList errors;
    const AppDiagSink sink = [&](const AppDiagFailure& f) {
        diags << f.area + QLatin1Char('|') + f.stage + QLatin1Char('|') + f.code;
        errors << f.error;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each row, so the comparison below also proves that one call makes exactly
        // one report.
        diags.clear();
        errors.clear();
        desktopDiag(sink, QString::fromUtf8(c.what), QString::fromUtf8(c.code), QStringLiteral("err"));
        EXPECT_EQ(diags, QStringList{QString::fromUtf8(c.recorded)});
        EXPECT_EQ(errors.first(), c.passesError ? QStringLiteral("err") : QString());
    }
}

}  // namespace zk::display_test
