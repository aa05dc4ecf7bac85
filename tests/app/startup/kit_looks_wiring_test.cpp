// How the kit's pieces look where the composed app puts them: the system
// page's rows seen by a guest share one title font; the more sign-in options
// sheet has the kit's sheet title, centred, with its close button; the account
// settings cards are as wide as their headings; a message card sliding in and
// out never lies over the page's top bar, frame by frame.
#include "app/startup/ui/app_composition.h"

#include "core/registry.h"
#include "core/router/router.h"
#include "core/snackbar_util.h"
#include "features/account/settings/settings_controller.h"
#include "features/system/pages/system_controller.h"
#include "layout/ui/appbar_widget.h"
#include "peer/account_peer.h"
#include "peer/account_settings_peer.h"
#include "peer/auth_peer.h"
#include "routing/app_pages.h"
#include "routing/boot_state.h"
#include "routing/navigation.h"
#include "services/account/auth/auth_service.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_sheet_title.h"
#include "widgets/ui/clamped_label.h"
#include "widgets/ui/overlay/snackbar_card.h"
#include "widgets/ui/top_bar_height.h"

#include <QAbstractAnimation>
#include <QDateTime>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace zk::kit_looks_wiring_test {

// The box of w in the window's coordinates.
QRect inWindow(const QWidget* w) { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); }

// Does nothing unless ZK_TEST_SHOTS is set to a non-empty value, so ordinary runs write no images.
// The three rounds of event processing let layout and paint work settle, including events that an
// earlier round posted, before the window is grabbed. The result of the save is not checked, so a
// failed write does not fail a test.
void shot(QWidget* window, const QString& name) {
    if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    window->grab().save(test::shotPath(name));
}

// Brings up the composed app with nobody signed in. composeSignedOut() has to come first, since it
// sets the window and waits for the boot gate; openSystemPage() then navigates inside that app.
// Both use ASSERT macros, which only return from the helper itself, so callers wrap them in
// ASSERT_NO_FATAL_FAILURE to stop as well.
class GuestLooksTest : public test::ComposedAppTest {
protected:
    void composeSignedOut() {
        window = test::await(composeApp({}));
        ASSERT_NE(window, nullptr);
        window->resize(1000, 1200);
        ASSERT_NO_FATAL_FAILURE(passTheLockSetUp());
        // Navigation waits for the boot gate; the signed-out check after it confirms the state the
        // guest tests depend on.
        ASSERT_TRUE(test::spinUntil([] { return bootState().bootGateReleased; }, 10000));
        ASSERT_FALSE(find<AuthService>().isLoggedIn());
    }
    void openSystemPage() {
        find<Router>().open(QStringLiteral("/main/system"));
        ASSERT_TRUE(shown<QWidget>(QStringLiteral("system_view"), 10000)) << find<Router>().currentLocation().toStdString();
    }
};

TEST_F(GuestLooksTest, TheSystemPageRowsOfAGuestShareOneTitleFont) {
    ASSERT_NO_FATAL_FAILURE(composeSignedOut());
    ASSERT_NO_FATAL_FAILURE(openSystemPage());
    // The rows are taken from the controller's own layout, so a row added later is compared too.
    // The three named keys guard against a list that lacks the rows this test is about.
    const QStringList keys = find<SystemController>().layout().rowKeys();
    // Plain rows and the switch rows other areas put in (the shop's among them).
    for (const char* key : {"sys_languages", "sys_error_report", "sys_shop_no_image"})
        ASSERT_TRUE(keys.contains(QString::fromLatin1(key))) << key;
    shot(window, QStringLiteral("system_guest_rows"));
    QFont first;
    QString firstKey;
    for (const QString& key : keys) {
        SCOPED_TRACE(key.toStdString());
        QWidget* row = shown<QWidget>(key);
        ASSERT_TRUE(row);
        // A row's title label goes by one of two object names, so the second is tried when the
        // first is not found.
        QWidget* title = row->findChild<QWidget*>(QStringLiteral("list_row_title"));
        if (!title) title = row->findChild<QWidget*>(QStringLiteral("app_record_title"));
        ASSERT_TRUE(title) << "no title in the row";
        const QFont f = title->font();
        // Checked on each row on its own, because comparing rows only with one another would also
        // pass if all of them were bold.
        EXPECT_LT(f.weight(), QFont::DemiBold) << "no row is marked: every title is regular";
        // An empty firstKey marks the first pass: that row becomes the reference, and later
        // failures name it.
        if (firstKey.isEmpty()) {
            first = f;
            firstKey = key;
            continue;
        }
        EXPECT_EQ(f.weight(), first.weight()) << "unlike " << firstKey.toStdString();
        EXPECT_DOUBLE_EQ(f.pointSizeF(), first.pointSizeF()) << "unlike " << firstKey.toStdString();
    }
}

TEST_F(GuestLooksTest, TheMoreSignInSheetHasTheKitsCentredTitleAndCloseButton) {
    ASSERT_NO_FATAL_FAILURE(composeSignedOut());
    ASSERT_TRUE(openRoute(RouteId::guideLogin));
    auto* more = enabled<QPushButton>(QStringLiteral("login-more"), 15000);
    ASSERT_TRUE(more);
    more->click();
    // Closing may delete the sheet, so it is held in a QPointer, which the last check of this test
    // can read as null.
    QPointer<QWidget> sheet = shown<QWidget>(QStringLiteral("more_login_sheet"));
    ASSERT_TRUE(sheet);
    auto* title = sheet->findChild<AppSheetTitle*>();
    ASSERT_TRUE(title) << "the sheet's title is the kit's";
    ASSERT_TRUE(test::spinUntil([&] { return title->closeShown() && title->closeButton()->isVisible(); }));
    EXPECT_EQ(title->titleLabel()->text(), zk::tr(QStringLiteral("login_more")));
    shot(window, QStringLiteral("more_login_sheet"));

    // The close button at the sheet's right edge, level with the title.
    const QRect box = inWindow(sheet);
    const QRect close = inWindow(title->closeButton());
    // Both right edges are inclusive pixel positions, so their difference is the gap itself: with
    // the sheet ending at 399, the button must end at 382 or further right.
    EXPECT_LE(box.right() - close.right(), 16 + 1) << "close button at the right edge";
    const QRect label = inWindow(title->titleLabel());
    // Two vertical spans overlap when each starts above the other's end: 10..33 and 12..31 do,
    // 10..20 and 30..50 do not.
    EXPECT_TRUE(close.top() < label.bottom() && label.top() < close.bottom()) << "close button beside the title";
    // The title's text is drawn in the middle of the sheet.
    EXPECT_LE(std::abs(label.center().x() - box.center().x()), 1);
    // A centred label can still hold text drawn off centre, so the label is rendered alone and its
    // pixels are measured. The empty render flags leave out the window background, which would
    // otherwise count as ink across the full width.
    QImage ink(title->titleLabel()->size(), QImage::Format_ARGB32_Premultiplied);
    ink.fill(Qt::transparent);
    title->titleLabel()->render(&ink, {}, {}, QWidget::RenderFlags());
    // The start values are inverted so that a blank image keeps right below left, which the
    // assertion after the scan catches.
    int left = ink.width(), right = -1;
    for (int y = 0; y < ink.height(); ++y)
        for (int x = 0; x < ink.width(); ++x)
            if (qAlpha(ink.pixel(x, y)) > 0) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GE(right, left) << "the title draws its text";
    // For a label 200 wide with ink from 61 to 140, the middle is 201 / 2 = 100, the same as 200 /
    // 2. Three pixels of slack allow for uneven glyph edges and integer division.
    EXPECT_LE(std::abs((left + right) / 2 - ink.width() / 2), 3) << "ink from " << left << " to " << right << " of "
                                                                 << ink.width();

    title->closeButton()->click();
    EXPECT_TRUE(test::spinUntil([&] { return !sheet || !sheet->isVisible(); }));
}

TEST_F(GuestLooksTest, AMessageCardSlidesInAndOutBelowTheTopBar) {
    ASSERT_NO_FATAL_FAILURE(composeSignedOut());
    ASSERT_NO_FATAL_FAILURE(openSystemPage());
    AppbarWidget* bar = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        // Only a visible bar of the standard height is accepted; if several match, the last one
        // found is used.
        for (auto* b : window->findChildren<AppbarWidget*>())
            if (b->isVisible() && b->height() == kTopBarHeight) bar = b;
        return bar != nullptr;
    }));
    BannerOptions o;
    o.durationMs = 600000;  // it stays while the test steps through its slide
    SnackbarUtil::banner(QStringLiteral("See you at eight"), QStringLiteral("Echo"), o);
    QPointer<SnackbarCard> card;
    ASSERT_TRUE(test::spinUntil([&] {
        for (auto* c : window->findChildren<SnackbarCard*>())
            if (c->isVisible() && !c->isDismissing()) card = c;
        return card != nullptr;
    }));
    // The running slide, held and stepped by hand rather than by the clock.
    const auto running = [&]() -> QAbstractAnimation* {
        // Only the card's direct children are searched, so an animation inside one of its child
        // widgets is not taken for the slide. A paused animation is not Running, so null also
        // comes back while a slide is held.
        for (auto* a : card->findChildren<QAbstractAnimation*>(Qt::FindDirectChildrenOnly))
            if (a->state() == QAbstractAnimation::Running) return a;
        return nullptr;
    };
    // Drives one slide from start to end in 10 ms steps, checking the card against the bar at
    // each. The checks that follow a step rely on the last one landing exactly on the duration, as
    // 0, 10, ... 250 does for 250 ms, because reaching the end is what stops the animation.
    const auto step = [&](const char* phase) {
        SCOPED_TRACE(phase);
        QAbstractAnimation* slide = running();
        ASSERT_TRUE(slide) << "the card slides";
        slide->pause();
        // The animation may be destroyed during the loop; the guard then ends it, and the duration
        // was read beforehand.
        const QPointer<QAbstractAnimation> held(slide);
        const int duration = slide->duration();
        bool cut = false;
        for (int t = 0; t <= duration && held; t += 10) {
            slide->setCurrentTime(t);
            ASSERT_TRUE(card);
            const QRect at = inWindow(card);
            EXPECT_FALSE(at.intersects(inWindow(bar))) << "at " << t << " ms the card " << at.top() << ".."
                                                       << at.bottom() << " lies over the bar down to "
                                                       << inWindow(bar).bottom();
            // Remembers whether any frame showed the card at part of its height. Without this, a
            // card that jumped straight to its resting place would pass the overlap check
            // unnoticed.
            cut = cut || (card->height() > 0 && card->height() < card->fullHeight());
        }
        EXPECT_TRUE(cut) << "the slide shows the card in part";
    };
    ASSERT_NO_FATAL_FAILURE(step("in"));
    ASSERT_TRUE(test::spinUntil([&] { return !running(); }));
    // QRect::bottom() is the last row inside the bar, hence the extra 1: a bar covering 0..55 puts
    // the card's top at 55 + 1 + 16 = 72.
    EXPECT_EQ(inWindow(card).top(), inWindow(bar).bottom() + 1 + 16) << "at rest 16 below the bar";
    EXPECT_EQ(card->height(), card->fullHeight());
    card->dismiss();
    ASSERT_NO_FATAL_FAILURE(step("out"));
    EXPECT_TRUE(test::spinUntil([&] {
        // Processing events alone can leave a deleteLater() request pending, so those events are
        // sent explicitly for the QPointer to turn null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !card;
    })) << "the card goes once its slide out ends";
}

constexpr const char* kPassword = "Secret#123";

// Supplies a peer that already knows one account. installPeer() registers it with a verifier
// derived from the password, and the sn it gets back is shared by the key exchange and the test's
// sign-in.
class SettingsLooksTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        const QString verifier = test::await(peer::AccountPeer::verifierOf(QString::fromLatin1(kPassword)));
        sn = accounts.addAccount(QStringLiteral("meitan"), verifier);
        kex.setSessionSn(sn);
        accounts.install(peer);
        settings.install(peer);
    }

    // The declaration order matters: accounts is built from plans, and settings from both, and
    // members are initialised from top to bottom and destroyed in reverse.
    peer::AuthPeer plans{[] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::AccountPeer accounts{plans};
    peer::AccountSettingsPeer settings{accounts, plans, [] { return QDateTime::currentMSecsSinceEpoch(); }};
    QString sn;
};

// The left and right edges of w in the window.
std::pair<int, int> edges(const QWidget* w) {
    const QRect r = inWindow(w);
    return {r.left(), r.right()};
}

TEST_F(SettingsLooksTest, TheCardsAreAsWideAsTheirHeadings) {
    composeSignedIn(sn);
    // composeSignedIn() may fail fatally inside itself, which does not end this test, so the
    // failure is looked up here before the window is used.
    if (HasFatalFailure()) return;
    window->resize(1000, 1200);
    // Each page is paired with the object names its view, headings and cards go by, since the
    // pages do not all use the same ones.
    const struct {
        RouteId page;
        const char* view;
        const char* heading;
        const char* card;
    } cases[] = {
        {RouteId::mainSettings, "settings_view", "app_form_section", "list_group_card"},
        {RouteId::mainProfile, "profile_view", "settings_page_title", "settings_page_card"},
        {RouteId::mainAntiphish, "antiphish_view", "settings_page_title", "settings_page_card"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.view);
        find<Router>().open(routePath(c.page));
        QWidget* view = shown<QWidget>(QString::fromLatin1(c.view), 10000);
        ASSERT_TRUE(view);
        QList<QWidget*> headings, cards;
        // The lists are rebuilt on each poll, so widgets replaced while the page loads leave no
        // stale pointers or duplicates. Waiting for at least one of each keeps the loops below
        // from passing on empty lists.
        ASSERT_TRUE(test::spinUntil([&] {
            headings.clear();
            cards.clear();
            for (QWidget* w : view->findChildren<QWidget*>(QString::fromLatin1(c.heading)))
                if (w->isVisible()) headings << w;
            for (QWidget* w : view->findChildren<QWidget*>(QString::fromLatin1(c.card)))
                if (w->isVisible()) cards << w;
            return !headings.isEmpty() && !cards.isEmpty();
        }, 10000));
        shot(window, QStringLiteral("cards_under_headings_") + QString::fromLatin1(c.view));
        // The first heading sets the reference, and both edges must match it exactly: against
        // {100, 899}, a card at {100, 898} fails.
        const auto want = edges(headings.first());
        for (QWidget* h : headings) EXPECT_EQ(edges(h), want) << "the headings line up";
        for (QWidget* card : cards) EXPECT_EQ(edges(card), want) << "a card as wide as its heading";
    }
}

}  // namespace zk::kit_looks_wiring_test
