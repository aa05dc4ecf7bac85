// The contact pages in the composed app against the peer's directory: the
// Contacts tab lists Latin and Chinese friends under their letters, a tile
// opens the friend page, its star switch reaches the server, and a remark
// edited there is saved when the app goes to the background and when the
// page is left. Friend requests are accepted, rejected and revoked and a
// blocked contact unblocked through the contacts page, the list syncs when
// pulled, and tags and friend groups are created, set, renamed and deleted
// through the friend page's sheets.
#include "app/startup/ui/app_composition.h"

#include "core/net/app_lifecycle.h"
#include "core/registry.h"
#include "core/router/router.h"
#include "features/chat/contacts/add_friend_controller.h"
#include "features/chat/contacts/contacts_controller.h"
#include "features/chat/contacts/friend_controller.h"
#include "features/chat/contacts/ui/contacts_view.h"
#include "features/chat/contacts/ui/friend_view.h"
#include "features/account/screen_unlock/unlock_controller.h"
#include "layout/im_layout_controller.h"
#include "peer/im_directory_peer.h"
#include "peer/im_http_peer.h"
#include "peer/im_keys_peer.h"
#include "peer/im_peer.h"
#include "routing/app_pages.h"
#include "services/account/app_lock/app_lock_service.h"
#include "services/account/auth/auth_service.h"
#include "services/chat/im/im_service.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/overlay/overlay_host.h"
#include "widgets/ui/pull_refresh.h"

#include <QAbstractScrollArea>
#include <QAbstractButton>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace zk::contacts_wiring_test {

// Runs the composed app, signed in as "1001", against peers that play the chat server. The tests
// act through pages, sheets and controllers, then check two sides: the request bodies the HTTP
// peer recorded, and the lists ImService holds afterwards. Answers arrive through the event loop,
// so a step that depends on an earlier one first waits with spinUntil. The people and requests
// seeded in installPeer fix the counts and numbers the tests wait for, so seed data and
// expectations have to change together.
class ContactsWiringTest : public test::ComposedAppTest {
protected:
    // The session number, the owner of the seeded directory and the account used by
    // signInAndUnlock are all "1001"; change them as one. Eli's request comes on top of the seeded
    // one from 810020, which makes the two that the requests test waits for.
    void installPeer() override {
        im.install(peer);
        imHttp.install(peer);
        directory.install(peer);
        keys.install(peer);
        kex.setSessionSn(QStringLiteral("1001"));
        directory.seedDemo(QStringLiteral("1001"));
        directory.addUser(QStringLiteral("810022"), QStringLiteral("Eli"));
        directory.addRequest(QStringLiteral("1001"), QStringLiteral("810022"), QStringLiteral("Eli here"));
        // Fay gets no request here, because the requests test looks her up and sends her one
        // itself.
        directory.addUser(QStringLiteral("810023"), QStringLiteral("Fay"));
    }

    // Gives a copy of the first request whose number matches, so the result stays usable after the
    // engine replaces its list. It is nullopt when nobody matches, which the pull-to-refresh wait
    // uses as "not synced yet".
    static std::optional<FriendRequest> requestFrom(const QList<FriendRequest>& list, const char* sn) {
        for (const FriendRequest& r : list)
            if (r.sn == QLatin1String(sn)) return r;
        return std::nullopt;
    }

    // Labels and friend groups share the engine's one tags() list, so this finds "Family" as well
    // as "Hiking". The name must match exactly, spaces included.
    static std::optional<FriendTag> tagNamed(const QString& name) {
        for (const FriendTag& t : find<ImService>().tags().get())
            if (t.name == name) return t;
        return std::nullopt;
    }

    // Types a name into the sheet's line edit and presses its create button.
    void createIn(const QString& field, const QString& button, const QString& name) {
        // A failed ASSERT_ leaves only this helper, not the test that called it, so callers wrap
        // the call in ASSERT_NO_FATAL_FAILURE to stop there too.
        auto* edit = shown<QLineEdit>(field);
        ASSERT_TRUE(edit) << field.toStdString();
        // setText replaces what the field held, so a second name typed into the same sheet is not
        // appended to the first.
        edit->setText(name);
        auto* create = shown<QAbstractButton>(button);
        ASSERT_TRUE(create) << button.toStdString();
        create->click();
    }

    void signInAndUnlock() {
        unlockAndSignIn(QStringLiteral("1001"));
    }

    // Collects the bodies sent to exactly this path, in the order the peer lists its calls. The
    // list covers the whole test so far, so a second save is awaited as size 2, not 1.
    QList<Json> bodiesOf(const QString& path) const {
        QList<Json> out;
        for (const auto& c : imHttp.calls())
            if (c.path == path) out << c.body;
        return out;
    }

    peer::ImPeer im;
    peer::ImKeysPeer keys;
    peer::ImHttpPeer imHttp;
    // Holds on to imHttp from construction, so it has to be declared after it: members are built
    // in declaration order.
    peer::ImDirectoryPeer directory{imHttp};
};

TEST_F(ContactsWiringTest, TheContactsTabIndexesFriendsAndTheFriendPageSavesItsEdits) {
    window = test::await(composeApp({}));
    ASSERT_NE(window, nullptr);
    ASSERT_NO_FATAL_FAILURE(signInAndUnlock());
    ImService& service = find<ImService>();
    // Friends arrive some time after sign-in. Waiting for the full list matters because the index
    // keys and the lookup of 810003 below both depend on it.
    ASSERT_TRUE(test::spinUntil([&] { return service.friends().get().size() >= 11; }, 15000));

    Router& router = find<Router>();
    router.replaceAll(routePath(RouteId::imContacts));
    ContactsView* page = shown<ContactsView>(QStringLiteral("contacts_page"));
    ASSERT_TRUE(page) << router.currentLocation().toStdString();
    ContactsController* contacts = tryFind<ContactsController>();
    ASSERT_TRUE(contacts);
    // Kept outside the lambda so that the checks below read the same keys the last poll saw. The
    // seven awaited are the star, the letters B, L, X, Y and Z, and "#".
    QStringList keysShown;
    ASSERT_TRUE(test::spinUntil([&] {
        keysShown = ContactIndex::orderedKeys(contacts->sections().get());
        return keysShown.size() >= 7;
    }, 5000));
    // Only the two ends are checked for position; the letters between them are checked for
    // presence.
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
    // The remark edits below go through this controller, so it must belong to the contact just
    // opened.
    ASSERT_EQ(controller->sn(), "810003");
    QCoreApplication::processEvents();
    friendPage->window()->grab().save(test::shotPath(QStringLiteral("21-friend-page")));

    // The star switch sends the whole flag value.
    auto* star = shown<QAbstractButton>(QStringLiteral("friend_flag_1"));
    ASSERT_TRUE(star);
    star->click();
    ASSERT_TRUE(test::spinUntil([&] { return bodiesOf("/im/friend/flags").size() == 1; }, 5000));
    // The flags travel as text, hence the comparison with "1" as a string.
    EXPECT_EQ(bodiesOf("/im/friend/flags").at(0).value("flags", ""), "1");

    // Edits are saved when the app goes to the background, and again on leaving.
    controller->remarkInput().setText(QStringLiteral("三哥"));
    // No save button is pressed: the change to paused alone has to send the edited remark.
    find<AppLifecycle>().stateChange(AppLifecycle::State::paused);
    ASSERT_TRUE(test::spinUntil([&] { return bodiesOf("/im/friend/remark").size() == 1; }, 5000));
    EXPECT_EQ(bodiesOf("/im/friend/remark").at(0).value("remark", ""), "三哥");
    // The peer having the request does not mean the controller has handled the answer. The second
    // edit waits until saving is over, so the two saves stay distinct and the count goes from 1 to
    // 2.
    ASSERT_TRUE(test::spinUntil([&] { return !controller->saving().get(); }, 5000));
    controller->remarkInput().setText(QStringLiteral("三哥哥"));
    controller->chrome().goBack(routePath(RouteId::imContacts));
    ASSERT_TRUE(test::spinUntil([&] { return bodiesOf("/im/friend/remark").size() == 2; }, 5000));
    // Leaving may take the page's controller with it, so the result is read from the peer and the
    // engine instead.
    ASSERT_TRUE(test::spinUntil([&] { return service.friendBySN("810003")->remark == "三哥哥"; }, 5000));
}

TEST_F(ContactsWiringTest, RequestsBlacklistAndPullToRefreshGoThroughTheContactsPage) {
    window = test::await(composeApp({}));
    ASSERT_NE(window, nullptr);
    ASSERT_NO_FATAL_FAILURE(signInAndUnlock());
    ImService& service = find<ImService>();
    Router& router = find<Router>();
    router.replaceAll(routePath(RouteId::imContacts));
    ContactsController* contacts = tryFind<ContactsController>();
    ASSERT_TRUE(contacts);
    ASSERT_TRUE(test::spinUntil([&] { return service.requests().get().size() == 2; }, 15000));

    // Accepted: a friend; rejected: gone without one.
    contacts->accept(*requestFrom(service.requests().get(), "810020"));
    ASSERT_TRUE(test::spinUntil([&] { return service.friendBySN(QStringLiteral("810020")).has_value(); }, 5000));
    contacts->reject(*requestFrom(service.requests().get(), "810022"));
    // Empty means both have gone: the accepted 810020 as well as the rejected 810022.
    ASSERT_TRUE(test::spinUntil([&] { return service.requests().get().isEmpty(); }, 5000));
    EXPECT_FALSE(service.friendBySN(QStringLiteral("810022")).has_value());
    EXPECT_EQ(bodiesOf("/im/friend/reject").size(), 1);

    // A request sent from the add-friend page, then revoked from the requests sheet.
    router.open(routePath(RouteId::imAddFriend), Json{{"sn", "810023"}, {"source", 1}});
    // Checks that the controller exists before calling find for it, then waits for the looked-up
    // person, whom send() needs.
    ASSERT_TRUE(test::spinUntil([] { return tryFind<AddFriendController>() && find<AddFriendController>().result().get(); }, 5000));
    find<AddFriendController>().send();
    ASSERT_TRUE(test::spinUntil([] { return find<AddFriendController>().sent().get(); }, 5000));
    ASSERT_EQ(directory.sentOf(QStringLiteral("1001")).size(), 1);
    router.back();
    ASSERT_TRUE(test::spinUntil([&] { return tryFind<ContactsController>() != nullptr; }, 5000));
    // Looked up again after coming back, since the contacts page may have a new controller and the
    // earlier pointer could be stale.
    contacts = tryFind<ContactsController>();
    contacts->openRequests();
    // Both lists must be filled before going on: revoke and unblock below take first() of them,
    // which needs a list that is not empty.
    ASSERT_TRUE(test::spinUntil([&] {
        return service.sentRequests().get().size() == 1 && service.blocked().get().size() == 1;
    }, 5000));
    contacts->revoke(service.sentRequests().get().first());
    // The server drops the request first and the engine's list follows, so each side gets its own
    // wait.
    ASSERT_TRUE(test::spinUntil([&] { return directory.sentOf(QStringLiteral("1001")).isEmpty(); }, 5000));
    ASSERT_TRUE(test::spinUntil([&] { return service.sentRequests().get().isEmpty(); }, 5000));

    // Unblocked: off the blacklist on the server and in the engine.
    contacts->unblock(service.blocked().get().first());
    ASSERT_TRUE(test::spinUntil([&] { return service.blocked().get().isEmpty(); }, 5000));
    EXPECT_EQ(bodiesOf("/im/friend/unblock").at(0).value("sn", ""), "810021");

    // Pulling the list down syncs friends and incoming requests again.
    auto* list = shown<QAbstractScrollArea>(QStringLiteral("contacts_list"));
    ASSERT_TRUE(list);
    auto* pull = list->findChild<PullRefresh*>();
    ASSERT_TRUE(pull);
    // Added on the peer only, after the engine's request list was seen empty, so Gus can show up
    // through the sync that the pull starts.
    directory.addUser(QStringLiteral("810024"), QStringLiteral("Gus"));
    directory.addRequest(QStringLiteral("1001"), QStringLiteral("810024"), QStringLiteral("Gus here"));
    pull->trigger();
    ASSERT_TRUE(test::spinUntil([&] { return requestFrom(service.requests().get(), "810024").has_value(); }, 5000));
    ASSERT_TRUE(test::spinUntil([&] { return !pull->busy(); }, 5000));
}

TEST_F(ContactsWiringTest, TagsAndFriendGroupsAreCreatedSetRenamedAndDeletedFromTheFriendPage) {
    window = test::await(composeApp({}));
    ASSERT_NE(window, nullptr);
    ASSERT_NO_FATAL_FAILURE(signInAndUnlock());
    ImService& service = find<ImService>();
    ASSERT_TRUE(test::spinUntil([&] { return service.friendBySN(QStringLiteral("810001")).has_value(); }, 15000));
    Router& router = find<Router>();
    router.replaceAll(routePath(RouteId::imContacts));
    router.open(routePath(RouteId::imFriend), Json{{"sn", "810001"}});
    ASSERT_TRUE(test::spinUntil([&] { return shown<FriendView>(QStringLiteral("friend_page")) != nullptr; }, 5000));
    FriendView* page = shown<FriendView>(QStringLiteral("friend_page"));
    FriendController& controller = find<FriendController>();

    // A friend group made in the group picker takes the friend at once.
    page->openGroupPicker();
    ASSERT_NO_FATAL_FAILURE(createIn(QStringLiteral("friend_group_new_name"), QStringLiteral("friend_group_new"),
                                     QStringLiteral("Family")));
    ASSERT_TRUE(test::spinUntil([&] { return tagNamed(QStringLiteral("Family")).has_value(); }, 5000));
    const FriendTag family = *tagNamed(QStringLiteral("Family"));
    // A group is compared by id, and the optional is tested first because the friend has no group
    // until the answer is in.
    ASSERT_TRUE(test::spinUntil([&] { return controller.myGroup() && controller.myGroup()->id == family.id; }, 5000));

    // Tags made in the manage sheet, one set on the friend.
    AppFormSheet* manage = page->openTagManager(FriendTag::kLabel);
    // "Family" already exists at this point, yet the sheet shows its empty state: it was opened
    // for labels, and a group does not count as one.
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>(QStringLiteral("friend_manage_none")) != nullptr; }, 5000));
    ASSERT_NO_FATAL_FAILURE(createIn(QStringLiteral("friend_manage_new_name"), QStringLiteral("friend_manage_new"),
                                     QStringLiteral("Hiking")));
    // The same field and button serve the next name, so the first tag has to exist before the
    // second is typed.
    ASSERT_TRUE(test::spinUntil([&] { return tagNamed(QStringLiteral("Hiking")).has_value(); }, 5000));
    ASSERT_NO_FATAL_FAILURE(createIn(QStringLiteral("friend_manage_new_name"), QStringLiteral("friend_manage_new"),
                                     QStringLiteral("Work")));
    ASSERT_TRUE(test::spinUntil([&] { return tagNamed(QStringLiteral("Work")).has_value(); }, 5000));
    const FriendTag hiking = *tagNamed(QStringLiteral("Hiking"));
    const FriendTag work = *tagNamed(QStringLiteral("Work"));
    // The engine knowing a tag does not mean its row is built yet. Once the row for "Work" is
    // there, the look for "Family" below can use a timeout of 0 and still mean something.
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>(QStringLiteral("friend_manage_") + work.id) != nullptr; }, 5000));
    EXPECT_FALSE(shown<QWidget>(QStringLiteral("friend_manage_") + family.id, 0));  // a group is no tag
    QCoreApplication::processEvents();
    page->window()->grab().save(test::shotPath(QStringLiteral("22-friend-tags-manage")));
    manage->finish();

    // "Work" is left out, so exactly one label is expected on the friend although two exist.
    controller.chooseLabels({hiking.id});
    ASSERT_TRUE(test::spinUntil([&] {
        const QList<FriendTag> mine = controller.myLabels();
        return mine.size() == 1 && mine.first().id == hiking.id;
    }, 5000));

    // Renamed and deleted: the lists follow the server.
    test::await(controller.renameTag(hiking.id, QStringLiteral("  Trails ")));
    ASSERT_TRUE(test::spinUntil([&] { return tagNamed(QStringLiteral("Trails")).has_value(); }, 5000));
    test::await(controller.deleteTag(family.id));
    // Nobody takes the friend out of the group; deleting the group itself has to clear it.
    ASSERT_TRUE(test::spinUntil([&] { return !controller.myGroup().has_value(); }, 5000));
    EXPECT_FALSE(tagNamed(QStringLiteral("Family")));
    EXPECT_EQ(bodiesOf("/im/friend/tag/update").at(0).value("name", ""), "Trails");
}

}  // namespace zk::contacts_wiring_test
