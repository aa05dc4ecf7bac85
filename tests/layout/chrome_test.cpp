// The shells' chrome on the kit: the pay tab bar's layouts for two to four
// tabs and its navigation, the pay bar's user slot, and the drawer's faces.
#include "core/feature_gate/feature_gate.h"
#include "core/translator.h"
#include "layout/ui/pay_appbar_widget.h"
#include "layout/ui/pay_bottom_bar_widget.h"
#include "layout/ui/pay_scan_fab.h"
#include "layout_test_env.h"
#include "widgets/avatar_controller.h"
#include "widgets/ui/avatar_widget.h"
#include "widgets/ui/bottom_bar_widget.h"
#include "widgets/ui/drawer_widget.h"
#include "widgets/ui/elided_label.h"
#include "support/chrome_fakes.h"
#include "support/snackbar_recorder.h"
#include "support/test_util.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace zk {
namespace {

// A gate whose server snapshot is whatever `features` holds at each reload.
struct TestGate {
    Json features = Json{{"balance", true}, {"wallet", true}};
    FeatureGate* gate = nullptr;

    TestGate() {
        FeatureGateSources src;
        // The lambda keeps this, so a TestGate must stay where it was built and outlive each
        // reload. The increment comes before the read: the first answer carries rev 1, the next
        // one 2, so no two snapshots share a number.
        src.fetch = [this](QString, qint64) -> QCoro::Task<Result> {
            Json answer = {{"rev", ++rev}, {"features", features}, {"units", Json::object()}};
            co_return Result::fromMap(Json{{"state", 1}, {"value", answer}});
        };
        src.installedBuild = []() -> QCoro::Task<qint64> { co_return 7; };
        src.cache = FeatureCache{[] { return std::optional<Json>(); }, [](const Json&) {}};
        // The registry owns the gate and the member only points at it. The widgets are not handed
        // a gate, so this entry is how they reach it, and it must exist before a bar is built.
        gate = Registry::instance().put(std::make_unique<FeatureGate>(src), {}, true);
        test::await(gate->init());
        test::await(gate->reload());
    }
    void set(bool balance, bool wallet) {
        features = Json{{"balance", balance}, {"wallet", wallet}};
        test::await(gate->reload());
    }
    int rev = 0;
};

// The keys of the bar's items, left half | right half.
QString barKeys(const PayBottomBarWidget& tabs) {
    QStringList left, right;
    const BottomBarWidget* bar = tabs.bar();
    // mid(8) below cuts off "pay_tab_" and section() keeps what follows the last slash, so
    // "pay_tab_scan" gives "scan". The keys keep the order of findChildren, not of their x
    // positions; only the half they land in is measured.
    for (QWidget* w : bar->findChildren<QWidget*>()) {
        if (!w->objectName().startsWith(QLatin1String("pay_tab_")) || w->isHidden()) continue;
        // A key counts as right when its item starts beyond the gap's left edge, so the bar must
        // have been laid out before. An unsplit bar short-circuits here: gap() is not asked and
        // each key goes left.
        const bool onRight = bar->isSplit() && w->mapTo(bar, QPoint(0, 0)).x() > bar->gap()->x();
        (onRight ? right : left) << w->objectName().mid(8).section(QLatin1Char('/'), -1);
    }
    return left.join(QLatin1Char(',')) + (bar->isSplit() ? QStringLiteral("|") + right.join(QLatin1Char(',')) : QString());
}

TEST(PayTabRulesTest, LayoutNavigationAndRouteTests) {
    using L = PayBottomBarWidget::Layout;
    // An even number of tabs leaves a middle for the scan entry, so 2 and 4 split the bar and need
    // no index. With 3 tabs it becomes an item at index 2, between the second and third; with 1 it
    // follows at index 1. Without scan the default layout stays.
    struct LayoutCase {
        int count;
        bool scan;
        L want;
    } layouts[] = {
        {4, true, {true, std::nullopt}}, {3, true, {false, 2}}, {2, true, {true, std::nullopt}},
        {1, true, {false, 1}},           {4, false, {}},        {3, false, {}},
        {2, false, {}},
    };
    for (const auto& c : layouts) EXPECT_EQ(PayBottomBarWidget::layoutOf(c.count, c.scan), c.want) << c.count << c.scan;

    // The query is ignored and the rest compared as a whole path: "/pay/pay_homely" begins like a
    // tab but is none, so leaving it pushes. From one tab to another the entry is replaced, and
    // the tab already shown needs no navigation.
    struct NavCase {
        const char* current;
        const char* target;
        PayTabNav want;
    } navs[] = {
        {"/pay/pay_home", "/pay/pay_wallet", PayTabNav::replace},
        {"/pay/receive", "/pay/pay_wallet", PayTabNav::push},
        {"/pay/pay_wallet", "/pay/pay_wallet", PayTabNav::none},
        {"/pay/pay_wallet?from=x", "/pay/pay_wallet", PayTabNav::none},
        {"/pay/pay_bill?m=1", "/pay/pay_me", PayTabNav::replace},  // a hidden tab still counts
        {"/pay/pay_homely", "/pay/pay_me", PayTabNav::push},
    };
    for (const auto& c : navs) {
        EXPECT_EQ(PayBottomBarWidget::navOf(QString::fromLatin1(c.current), QString::fromLatin1(c.target)), c.want)
            << c.current << " -> " << c.target;
    }
    EXPECT_TRUE(PayBottomBarWidget::onScan(QStringLiteral("/pay/scan")));
    EXPECT_TRUE(PayBottomBarWidget::onScan(QStringLiteral("/pay/scan?mode=pick")));
    EXPECT_FALSE(PayBottomBarWidget::onScan(QStringLiteral("/pay/scanner")));
}

TEST(PayTabBarTest, TwoToFourTabsPlaceTheScanEntry) {
    TestGate gate;
    struct Case {
        bool balance, wallet, scan;
        const char* keys;
        bool centre;
    } cases[] = {
        {true, true, true, "pay_home,pay_bill|pay_wallet,pay_me", true},
        {true, false, true, "pay_home,pay_bill,scan,pay_me", false},
        {false, true, true, "pay_home,pay_wallet,scan,pay_me", false},
        {false, false, true, "pay_home|pay_me", true},
        {true, true, false, "pay_home,pay_bill,pay_wallet,pay_me", false},
        {true, false, false, "pay_home,pay_bill,pay_me", false},
        {false, false, false, "pay_home,pay_me", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        // The switch comes before the widgets are built, so each bar starts from the features of
        // its case. Bar and button die at the end of each round, before the next switch.
        gate.set(c.balance, c.wallet);
        const bool scan = c.scan;
        PayBottomBarWidget tabs([scan] { return scan; });
        PayScanFab fab([scan] { return scan; });
        // Size, show and one event pass give the items their positions, which barKeys compares
        // with the gap.
        tabs.resize(400, 64);
        tabs.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(barKeys(tabs), QString::fromLatin1(c.keys));
        // The test never shows fab, so being unhidden is its own doing. The four-tab and two-tab
        // cases with scan expect it; in the three-tab cases with scan the key sits in the bar
        // instead.
        EXPECT_EQ(!fab.isHidden(), c.centre);
        EXPECT_EQ(fab.button() != nullptr, c.centre);
    }
}

TEST(PayTabBarTest, AFeatureSwitchMovesTheScanEntry) {
    TestGate gate;
    auto* frameParent = new QWidget;
    // An empty predicate leaves the scan entry on offer, as the split bar and the visible button
    // below confirm.
    auto* tabs = new PayBottomBarWidget({});
    auto* fab = new PayScanFab({});
    QWidget* frame = BottomBarWidget::frame(tabs, frameParent, fab);
    frame->resize(400, 100);
    frameParent->show();
    EXPECT_TRUE(tabs->bar()->isSplit());
    EXPECT_FALSE(fab->isHidden());
    const int splitHeight = frame->height();
    // Four tabs become three (home, bill, me), an odd number: scan moves from the centre button
    // into the bar. The widgets are the same ones as before, so they must follow the gate while
    // alive.
    gate.set(true, false);
    QCoreApplication::processEvents();
    EXPECT_FALSE(tabs->bar()->isSplit());
    EXPECT_TRUE(fab->isHidden());
    EXPECT_NE(tabs->findChild<QWidget*>(QStringLiteral("pay_tab_scan")), nullptr);
    EXPECT_LT(frame->height(), splitHeight);  // no notch, no rise
    // EXPECT goes on after a failure and so still reaches this delete; an ASSERT above would
    // return and leak the tree.
    delete frameParent;
}

class ChromeShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::fillKitAccount(session, source);
        QTest::qWait(0);
    }
    test::FakeKitSession& sess() { return *static_cast<test::FakeKitSession*>(session); }
    test::FakeAvatarSource& src() { return *static_cast<test::FakeAvatarSource*>(source); }
    // The account data is stored before signedIn is raised, so whoever reacts to the flag can
    // already read the new sn and name. On a second call the flag is true beforehand, so the
    // avatar reload is asked for explicitly.
    void signIn(const QString& sn, const QString& name) {
        KitAccountInfo info;
        info.sn = sn;
        info.name = name;
        sess().info = info;
        sess().signedIn.set(true);
        kitPorts().avatar->reloadForSession();
    }
    // Any shell other than "/home" is looked up as the guide shell. The result is null when the
    // shell or its drawer is not found, so callers check it. The casts give the two branches a
    // common type.
    DrawerWidget* openDrawer(const QString& shell) {
        f.router->replaceAll(shell);
        QWidget* view = shell == QStringLiteral("/home") ? static_cast<QWidget*>(f.shellView<HomeLayoutView>())
                                                          : static_cast<QWidget*>(f.shellView<GuideLayoutView>());
        auto* drawer = view ? view->findChild<DrawerWidget*>() : nullptr;
        if (drawer) drawer->open();
        return drawer;
    }
    // isVisibleTo(d) asks whether a button would show with the drawer, so the list is right even
    // while the window is not on screen.
    QStringList entries(DrawerWidget* d) {
        QStringList out;
        for (auto* b : d->panel()->findChildren<QAbstractButton*>()) {
            if (b->objectName().startsWith(QLatin1String("drawer_")) && b->isVisibleTo(d))
                out << b->objectName();
        }
        return out;
    }

    // The dialog button shown now (a closed dialog's may linger until deleted).
    QAbstractButton* shownButton(const QString& name) const {
        for (auto* b : f.window->findChildren<QAbstractButton*>(name)) {
            if (b->isVisibleTo(f.window.get())) return b;
        }
        return nullptr;
    }

    // Members are destroyed in reverse order: f, with the router and the window, goes first, while
    // the fakes still live.
    std::unique_ptr<test::FakeKitSession> ownSession = std::make_unique<test::FakeKitSession>();
    std::unique_ptr<test::FakeAvatarSource> ownSource = std::make_unique<test::FakeAvatarSource>();
    KitSession* session = ownSession.get();
    AvatarSource* source = ownSource.get();
    test::ShellFixture f;
};

TEST_F(ChromeShellTest, PayBarShowsTheNameAndTheSharedAvatar) {
    // The name holds markup, which QLabel's automatic format could take for rich text, so both the
    // text and the plain format are checked.
    signIn(QStringLiteral("S1"), QStringLiteral("Ann <b>"));
    f.router->open(QStringLiteral("/pay/pay_home"));
    PayAppbarWidget* bar = f.shellView<PayLayoutView>()->appbar();
    auto* name = bar->findChild<QLabel*>(QStringLiteral("pay_appbar_name"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("Ann <b>"));
    EXPECT_EQ(name->textFormat(), Qt::PlainText);
    auto* avatar = bar->findChild<AvatarWidget*>(QStringLiteral("pay_appbar_avatar"));
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(avatar->size(), QSize(32, 32));
    EXPECT_EQ(avatar->editButton(), nullptr);
    // The bar registered no controller of its own: the shared one feeds it.
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::green);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    src().deliver(QStringLiteral("S1"), png);
    EXPECT_EQ(avatar->content(), AvatarContent::picture);
    // An account switch empties every avatar at once.
    signIn(QStringLiteral("S2"), QStringLiteral("Bo"));
    EXPECT_EQ(avatar->content(), AvatarContent::placeholder);
}

TEST_F(ChromeShellTest, GuestFaceOffersLoginAndItsEntriesNavigate) {
    DrawerWidget* d = openDrawer(QStringLiteral("/home"));
    ASSERT_NE(d, nullptr);
    EXPECT_NE(d->findChild<QWidget*>(QStringLiteral("drawer_guest_header")), nullptr);
    EXPECT_EQ(d->findChild<QWidget*>(QStringLiteral("drawer_me_header")), nullptr);
    EXPECT_EQ(entries(d), (QStringList{QStringLiteral("drawer_authenticator"), QStringLiteral("drawer_system"),
                                       QStringLiteral("drawer_login")}));
    d->findChild<QAbstractButton*>(QStringLiteral("drawer_login"))->click();
    EXPECT_FALSE(d->isOpen());
    EXPECT_EQ(f.router->currentLocation(), QStringLiteral("/guide/login"));

    // The header is one tap target too.
    d = openDrawer(QStringLiteral("/home"));
    QWidget* header = d->findChild<QWidget*>(QStringLiteral("drawer_guest_header"));
    QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(d->isOpen());
    EXPECT_EQ(f.router->currentLocation(), QStringLiteral("/guide/login"));
}

TEST_F(ChromeShellTest, SignedInFaceFollowsTheProfileAndTheSession) {
    int qrOpened = 0;
    // The opener is set before the drawer is opened, since the QR entry appears only when there is
    // one. It captures qrOpened by reference and may run only during this test.
    findOrPut<ShellParts>().myQrCode = [&](QWidget* context) {
        EXPECT_NE(context, nullptr);
        ++qrOpened;
    };
    signIn(QStringLiteral("S123"), QString());
    DrawerWidget* d = openDrawer(QStringLiteral("/home"));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(sess().refreshes, 1);  // no name yet: opening asks for the profile
    EXPECT_EQ(entries(d), (QStringList{QStringLiteral("drawer_my_qrcode"), QStringLiteral("drawer_authenticator"),
                                       QStringLiteral("drawer_system"), QStringLiteral("drawer_user_settings"),
                                       QStringLiteral("drawer_logout")}));
    auto* name = d->findChild<ElidedLabel*>(QStringLiteral("drawer_name"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->fullText(), zk::tr(QStringLiteral("nick")));
    auto* snText = d->findChild<ElidedLabel*>(QStringLiteral("drawer_sn_text"));
    EXPECT_TRUE(snText->fullText().endsWith(QStringLiteral(": S123")));
    // On screen the row has room for its whole text, not just the copy icon.
    f.window->resize(800, 600);
    f.window->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(snText->isVisible());
    EXPECT_EQ(snText->shownText(), snText->fullText());
    // The row copies the serial number.
    QStringList toasts;
    test::onToast([&](const QString& text, int) { toasts << text; });
    QTest::mouseClick(d->findChild<QWidget*>(QStringLiteral("drawer_sn")), Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("S123"));
    EXPECT_EQ(toasts.size(), 1);
    // The name arrives later: the open drawer shows it.
    KitAccountInfo next = sess().info;
    next.name = QStringLiteral("Cy");
    sess().setProfile(next);
    EXPECT_EQ(name->fullText(), QStringLiteral("Cy"));
    d->close();
    d->open();
    EXPECT_EQ(sess().refreshes, 1);  // a named user is not refreshed

    d->findChild<QAbstractButton*>(QStringLiteral("drawer_my_qrcode"))->click();
    EXPECT_EQ(qrOpened, 1);
    EXPECT_FALSE(d->isOpen());

    // Signing out elsewhere turns the open drawer to the guest face at once.
    d->open();
    sess().signedIn.set(false);
    EXPECT_NE(d->findChild<QWidget*>(QStringLiteral("drawer_guest_header")), nullptr);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // The guest header is there at once, but the old header goes only with its deferred deletion.
    // processEvents does not run deferred deletes here, so they are sent explicitly before the old
    // header is looked for.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(d->findChild<QWidget*>(QStringLiteral("drawer_me_header")), nullptr);
    EXPECT_TRUE(d->isOpen());
}

TEST_F(ChromeShellTest, WithoutAQrOpenerTheEntryIsLeftOut) {
    signIn(QStringLiteral("S1"), QStringLiteral("Ann"));
    DrawerWidget* d = openDrawer(QStringLiteral("/guide"));
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(entries(d).contains(QStringLiteral("drawer_my_qrcode")));
    d->findChild<QAbstractButton*>(QStringLiteral("drawer_user_settings"))->click();
    EXPECT_FALSE(d->isOpen());
    EXPECT_EQ(f.router->currentLocation(), QStringLiteral("/main/settings"));
}

TEST_F(ChromeShellTest, LogoutAsksFirstAndACancelKeepsTheSession) {
    signIn(QStringLiteral("S1"), QStringLiteral("Ann"));
    DrawerWidget* d = openDrawer(QStringLiteral("/home"));
    ASSERT_NE(d, nullptr);
    d->findChild<QAbstractButton*>(QStringLiteral("drawer_logout"))->click();
    QAbstractButton* cancel = nullptr;
    // The dialog may take some event passes to appear. The lambda stores the button as it polls;
    // null counts as not yet, and a failed wait ends the test before the pointer is used.
    ASSERT_TRUE(test::spinUntil([&] { return (cancel = shownButton(QStringLiteral("confirm_dialog_cancel"))); }));
    cancel->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(d->isOpen());
    EXPECT_EQ(sess().logouts, 0);
    d->findChild<QAbstractButton*>(QStringLiteral("drawer_logout"))->click();
    QAbstractButton* ok = nullptr;
    ASSERT_TRUE(test::spinUntil([&] { return (ok = shownButton(QStringLiteral("confirm_dialog_ok"))); }));
    ok->click();
    ASSERT_TRUE(test::spinUntil([&] { return sess().logouts == 1; }));
    EXPECT_FALSE(d->isOpen());
}

TEST(DrawerRulesTest, WidthAndCopy) {
    // The widths fit 84 percent of the window, capped at 320: 300 gives 252 and 100 gives 84,
    // while 382 would give 320.88 and is held at 320.
    struct Case {
        int window, width;
    } cases[] = {{300, 252}, {381, 320}, {382, 320}, {1200, 320}, {0, 0}, {100, 84}};
    for (const auto& c : cases) EXPECT_EQ(DrawerWidget::widthOf(c.window), c.width) << c.window;

    QStringList toasts;
    test::onToast([&](const QString& text, int) { toasts << text; });
    // A known text makes a write visible: an empty serial number must neither touch the clipboard
    // nor raise a toast. The clipboard outlives single tests, so its content cannot be assumed.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    DrawerWidget::copySn(QString());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    EXPECT_TRUE(toasts.isEmpty());
    DrawerWidget::copySn(QStringLiteral("S77"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("S77"));
    EXPECT_EQ(toasts, QStringList{zk::tr(QStringLiteral("copied"))});
}

}  // namespace
}  // namespace zk
