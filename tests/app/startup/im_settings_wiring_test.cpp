// The IM settings page in the composed app: the IM shell's Settings tab opens
// "/im/settings", whose privacy switches post the account's whole flags to
// the peer (0 -> "1" for finding by sn, then 1 -> "17" for hiding the online
// state); a refused change puts its switch back.
#include "app/startup/ui/app_composition.h"

#include "core/registry.h"
#include "core/router/router.h"
#include "features/chat/settings/im_settings_controller.h"
#include "features/chat/settings/ui/im_settings_view.h"
#include "features/account/screen_unlock/unlock_controller.h"
#include "peer/im_http_peer.h"
#include "peer/im_keys_peer.h"
#include "peer/im_peer.h"
#include "peer/im_privacy_peer.h"
#include "routing/app_pages.h"
#include "services/account/app_lock/app_lock_service.h"
#include "services/account/auth/auth_service.h"
#include "services/chat/im/im_service.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/list_builders.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QScrollArea>

#include <gtest/gtest.h>

namespace zk::im_settings_wiring_test {

// Runs the composed app's window against in-process peers and drives the settings page by clicks,
// as account 1001. The fixture installs the peers and gets past the unlock screen and the sign-in.
// The test then follows each click through three places: the flags the peer was sent, the
// controller's privacyFlags and the switch on screen. Its steps build on each other, since the
// second switch's post includes the flag the first one left set.
class ImSettingsWiringTest : public test::ComposedAppTest {
protected:
    // The key exchange must yield a session of 1001, because signInAndUnlock logs in under that sn
    // and the test reads that account's flags from the peer.
    void installPeer() override {
        im.install(peer);
        imHttp.install(peer);
        keys.install(peer);
        privacy.install(peer);
        kex.setSessionSn(QStringLiteral("1001"));
    }

    // Needs window to be composed already. A failed ASSERT only returns from this method, so the
    // caller wraps it in ASSERT_NO_FATAL_FAILURE to stop the test too.
    void signInAndUnlock() {
        window->show();
        ASSERT_TRUE(test::spinUntil([] { return tryFind<UnlockController>() != nullptr; }, 15000));
        // The unlock screen is dismissed, not answered. It is matched by its class name as a
        // string, so renaming the class would still compile but leave the screen open.
        for (OverlayEntry* e : find<OverlayHost>().entries())
            if (e->content() && e->content()->inherits("zk::UnlockView")) e->finish(false);
        ASSERT_TRUE(test::spinUntil([] { return !tryFind<UnlockController>(); }));
        test::await(find<AppLockService>().setPin(QStringLiteral("2580"), UnlockType::password));
        AuthService& auth = find<AuthService>();
        // The login below passes on the token of this exchange, so the exchange has to succeed
        // first.
        ASSERT_EQ(test::await(auth.keyExchange()).result, KeyExchangeResult::success);
        test::await(auth.login(Json{{"token", toStd(auth.token())}, {"sn", "1001"}}));
    }

    peer::ImPeer im;
    peer::ImKeysPeer keys;
    peer::ImHttpPeer imHttp;
    peer::ImPrivacyPeer privacy;
};

// The number in a switch's name is the flag it sets: 0 | 1 posts "1", then 1 | 16 posts "17". A
// post of "16" would mean the first setting was dropped.
TEST_F(ImSettingsWiringTest, TheSettingsTabOpensThePageWhoseSwitchesPostTheWholeFlags) {
    window = test::await(composeApp({}));
    ASSERT_NE(window, nullptr);
    ASSERT_NO_FATAL_FAILURE(signInAndUnlock());
    Router& router = find<Router>();
    router.replaceAll(routePath(RouteId::imList));
    NavItem* tab = shown<NavItem>(QStringLiteral("im_tab_2"));
    ASSERT_TRUE(tab) << router.currentLocation().toStdString();
    tab->click();
    ASSERT_TRUE(test::spinUntil([&] { return router.currentLocation() == routePath(RouteId::imSettings); }, 5000))
        << router.currentLocation().toStdString();
    ASSERT_TRUE(shown<ImSettingsView>(QStringLiteral("im_settings_view")));
    ImSettingsController& page = find<ImSettingsController>();
    ASSERT_TRUE(test::spinUntil([&] { return page.privacyFlags().get() == 0; }, 10000));

    auto* bySn = shown<AppSwitch>(QStringLiteral("im_privacy_1"));
    ASSERT_TRUE(bySn);
    EXPECT_FALSE(bySn->isChecked());
    bySn->click();
    ASSERT_TRUE(test::spinUntil([&] { return privacy.posted().size() == 1; }, 5000));
    EXPECT_EQ(privacy.posted().first(), QStringLiteral("1"));
    // The peer records a post before the page has its answer. Clicking the next switch before the
    // page holds 1 could post flags without it.
    ASSERT_TRUE(test::spinUntil([&] { return page.privacyFlags().get() == 1; }, 5000));
    // The picture: the privacy block in view, the socket online, no toast of the sign-in over the bar.
    ASSERT_TRUE(test::spinUntil([] { return find<ImService>().socket().isOnline(); }, 15000));
    // Climbs to the nearest enclosing scroll area; if none is found, only the picture is affected.
    if (QWidget* block = shown<QWidget>(QStringLiteral("im_settings_privacy")))
        for (QWidget* w = block->parentWidget(); w; w = w->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(w)) {
                area->ensureWidgetVisible(block, 0, 0);
                break;
            }
    for (QWidget* toast : window->findChildren<QWidget*>(QStringLiteral("snackbar_frame"))) toast->hide();
    QCoreApplication::processEvents();
    window->grab().save(test::shotPath(QStringLiteral("25-im-settings-app")));

    // Hiding the online state, refused: the switch shows the server's flags again.
    privacy.failNextSet = QStringLiteral("im.busy");
    auto* online = shown<AppSwitch>(QStringLiteral("im_privacy_16"));
    ASSERT_TRUE(online);
    // Compared with later instead of a fixed value, so the check holds whichever way the switch
    // displays its flag.
    const bool before = online->isChecked();
    online->click();
    // A refused post is still recorded, so the count reaches 2 while the account's flags stay 1.
    ASSERT_TRUE(test::spinUntil([&] { return privacy.posted().size() == 2; }, 5000));
    EXPECT_EQ(privacy.posted().last(), QStringLiteral("17"));
    EXPECT_EQ(privacy.flags(QStringLiteral("1001")), 1);
    ASSERT_TRUE(test::spinUntil([&] {
        // Looked up afresh on each turn, with no wait of its own, so a rebuilt switch is found
        // too.
        auto* again = shown<AppSwitch>(QStringLiteral("im_privacy_16"), 0);
        return again && again->isChecked() == before && page.privacyFlags().get() == 1;
    }, 5000));
}

}  // namespace zk::im_settings_wiring_test
