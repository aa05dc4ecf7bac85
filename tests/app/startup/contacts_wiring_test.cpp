// The contact pages in the composed app against the peer's directory: the
// Contacts tab lists Latin and Chinese friends under their letters, a tile
// opens the friend page, its star switch reaches the server, and a remark
// edited there is saved when the app goes to the background and when the
// page is left.
#include "app/startup/ui/app_composition.h"

#include "core/net/app_lifecycle.h"
#include "core/registry.h"
#include "core/router/router.h"
#include "features/contacts/contacts_controller.h"
#include "features/contacts/friend_controller.h"
#include "features/contacts/ui/contacts_view.h"
#include "features/contacts/ui/friend_view.h"
#include "features/screen_unlock/unlock_controller.h"
#include "layout/im_layout_controller.h"
#include "peer/im_directory_peer.h"
#include "peer/im_http_peer.h"
#include "peer/im_keys_peer.h"
#include "peer/im_peer.h"
#include "routing/app_pages.h"
#include "services/app_lock/app_lock_service.h"
#include "services/auth/auth_service.h"
#include "services/im/im_service.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QAbstractButton>

#include <gtest/gtest.h>

namespace zk::contacts_wiring_test {

class ContactsWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        im.install(peer);
        imHttp.install(peer);
        directory.install(peer);
        keys.install(peer);
        kex.setSessionSn(QStringLiteral("1001"));
        directory.seedDemo(QStringLiteral("1001"));
    }

    void signInAndUnlock() {
        window->show();
        ASSERT_TRUE(test::spinUntil([] { return tryFind<UnlockController>() != nullptr; }, 15000));
        for (OverlayEntry* e : find<OverlayHost>().entries())
            if (e->content() && e->content()->inherits("zk::UnlockView")) e->finish(false);
        ASSERT_TRUE(test::spinUntil([] { return !tryFind<UnlockController>(); }));
        test::await(find<AppLockService>().setPin(QStringLiteral("2580"), UnlockType::password));
        AuthService& auth = find<AuthService>();
        ASSERT_EQ(test::await(auth.keyExchange()).result, KeyExchangeResult::success);
        test::await(auth.login(Json{{"token", toStd(auth.token())}, {"sn", "1001"}}));
    }

    QList<Json> bodiesOf(const QString& path) const {
        QList<Json> out;
        for (const auto& c : imHttp.calls())
            if (c.path == path) out << c.body;
        return out;
    }

    peer::ImPeer im;
    peer::ImKeysPeer keys;
    peer::ImHttpPeer imHttp;
    peer::ImDirectoryPeer directory{imHttp};
};

TEST_F(ContactsWiringTest, TheContactsTabIndexesFriendsAndTheFriendPageSavesItsEdits) {
    window = test::await(composeApp({}));
    ASSERT_NE(window, nullptr);
    signInAndUnlock();
    ImService& service = find<ImService>();
    ASSERT_TRUE(test::spinUntil([&] { return service.friends().get().size() >= 11; }, 15000));

    Router& router = find<Router>();
    router.replaceAll(routePath(RouteId::imContacts));
    ContactsView* page = shown<ContactsView>(QStringLiteral("contacts_page"));
    ASSERT_TRUE(page) << router.currentLocation().toStdString();
    ContactsController* contacts = tryFind<ContactsController>();
    ASSERT_TRUE(contacts);
    QStringList keysShown;
    ASSERT_TRUE(test::spinUntil([&] {
        keysShown = ContactIndex::orderedKeys(contacts->sections().get());
        return keysShown.size() >= 7;
    }, 5000));
    EXPECT_EQ(keysShown.first(), "★");
    EXPECT_EQ(keysShown.last(), "#");
    for (const char* letter : {"B", "L", "X", "Y", "Z"}) EXPECT_TRUE(keysShown.contains(letter)) << letter;
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("contacts_tile_810003")));  // 张三
    QCoreApplication::processEvents();
    page->window()->grab().save(test::shotPath(QStringLiteral("20-contacts")));

    // A tile opens the friend page of its contact.
    contacts->openFriend(*service.friendBySN(QStringLiteral("810003")));
    FriendView* friendPage = shown<FriendView>(QStringLiteral("friend_page"));
    ASSERT_TRUE(friendPage) << router.currentLocation().toStdString();
    FriendController* controller = tryFind<FriendController>();
    ASSERT_TRUE(controller);
    ASSERT_EQ(controller->sn(), "810003");
    QCoreApplication::processEvents();
    friendPage->window()->grab().save(test::shotPath(QStringLiteral("21-friend-page")));

    // The star switch sends the whole flag value.
    auto* star = shown<QAbstractButton>(QStringLiteral("friend_flag_1"));
    ASSERT_TRUE(star);
    star->click();
    ASSERT_TRUE(test::spinUntil([&] { return bodiesOf("/im/friend/flags").size() == 1; }, 5000));
    EXPECT_EQ(bodiesOf("/im/friend/flags").at(0).value("flags", ""), "1");

    // Edits are saved when the app goes to the background, and again on leaving.
    controller->remarkInput().setText(QStringLiteral("三哥"));
    find<AppLifecycle>().stateChange(AppLifecycle::State::paused);
    ASSERT_TRUE(test::spinUntil([&] { return bodiesOf("/im/friend/remark").size() == 1; }, 5000));
    EXPECT_EQ(bodiesOf("/im/friend/remark").at(0).value("remark", ""), "三哥");
    ASSERT_TRUE(test::spinUntil([&] { return !controller->saving().get(); }, 5000));
    controller->remarkInput().setText(QStringLiteral("三哥哥"));
    controller->chrome().goBack(routePath(RouteId::imContacts));
    ASSERT_TRUE(test::spinUntil([&] { return bodiesOf("/im/friend/remark").size() == 2; }, 5000));
    ASSERT_TRUE(test::spinUntil([&] { return service.friendBySN("810003")->remark == "三哥哥"; }, 5000));
}

}  // namespace zk::contacts_wiring_test
