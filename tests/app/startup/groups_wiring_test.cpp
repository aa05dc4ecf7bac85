// The group pages as the composed app shows them: the list of the user's
// groups opens a group's page, whose three tabs read and drive the peer's
// group directory; a kick another admin makes reloads the open page; leaving
// a group closes its page and its chat room and leaves other rooms alone;
// the info tab's mute, mention-alert and remark reach the server;
// a group created from the list, with or without friends, opens its chat on
// the conversation list; a group found by its id takes an application.
#include "app/startup/ui/app_composition.h"

#include "core/registry.h"
#include "core/router/router.h"
#include "features/chat/room/chat_rooms.h"
#include "features/chat/groups/group_controller.h"
#include "features/chat/groups/group_entry_controllers.h"
#include "features/chat/groups/group_list_controller.h"
#include "features/chat/groups/ui/group_entry_views.h"
#include "features/chat/groups/ui/group_list_view.h"
#include "features/chat/groups/ui/group_view.h"
#include "features/account/screen_unlock/unlock_controller.h"
#include "peer/apps_peer.h"
#include "peer/im_group_peer.h"
#include "peer/im_http_peer.h"
#include "peer/im_keys_peer.h"
#include "peer/im_peer.h"
#include "routing/app_pages.h"
#include "routing/chat_room.h"
#include "services/account/app_lock/app_lock_service.h"
#include "services/account/auth/auth_service.h"
#include "services/chat/im/group_join.h"
#include "services/chat/im/im_service.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

namespace zk::groups_wiring_test {

// Checks the group pages from both ends: clicks and controller calls in the app are confirmed in
// the peer's group data, and changes made on the peer are awaited in the controllers and widgets.
// installPeer seeds two groups, team and other, before a test composes the window and calls
// signInAndUnlock, which has to succeed before services or routes are used. The router's stack
// decides which page and controller are live, so tests start from replaceAll and wait for the
// controller to be registered. Calls wrapped in test::await can be checked at once, while clicks
// and pushes need spinUntil.
class GroupsWiringTest : public test::ComposedAppTest {
protected:
    // The counts in the tests follow from this seed: team holds 1001 and three others, so 4
    // members, and 1005 waits outside with one request. The user belongs to other through the
    // member list, so that group can be left and joined again.
    void installPeer() override {
        im.install(peer);
        imHttp.install(peer);
        keys.install(peer);
        apps.install(peer);
        groups.install(peer);
        kex.setSessionSn(QStringLiteral("1001"));
        groups.setName(QStringLiteral("1002"), QStringLiteral("Pia"));
        groups.setName(QStringLiteral("1003"), QStringLiteral("Dora"));
        groups.setName(QStringLiteral("1004"), QStringLiteral("Sam"));
        team = groups.addGroup(QStringLiteral("Weekend hikers"), QStringLiteral("1001"),
                               {QStringLiteral("1002"), QStringLiteral("1003"), QStringLiteral("1004")});
        groups.group(team)->notice = QStringLiteral("Meet at the trailhead at eight.");
        groups.addRequest(team, Json{{"kind", 1}, {"sn", "1005"}, {"name", "Nia"}, {"greeting", "Can I join?"},
                                     {"createtime", "2026-12-18 09:30:00"}});
        other = groups.addGroup(QStringLiteral("Book club"), QStringLiteral("1002"), {QStringLiteral("1001")});
        // These friend entries supply the friend_pick_ rows of the form for a new group; the group
        // memberships above do not make anyone a friend.
        for (const auto& [sn, name] : {std::pair{"1002", "Pia"}, std::pair{"1003", "Dora"}, std::pair{"1004", "Sam"}})
            imHttp.putFriend(QStringLiteral("1001"), Json{{"sn", sn}, {"name", name}, {"state", 1}, {"peerstate", 1}});
    }

    // Types into the line edit inside the field named name.
    void type(const QString& name, const QString& text) {
        auto* field = shown<QWidget>(name);
        ASSERT_TRUE(field) << name.toStdString();
        // The object name belongs to the surrounding field widget, so the actual input has to be
        // found among its children.
        auto* edit = field->findChild<QLineEdit*>();
        ASSERT_TRUE(edit) << name.toStdString();
        edit->setFocus();
        // Sends key events instead of calling setText, so the text takes the path of a user's
        // typing, with textEdited emitted for each character.
        QTest::keyClicks(edit, text);
    }

    // Looks at the service's conversation list as it is now, without waiting. Both convtype 2 and
    // the id must match, so a chat with a single person does not count as the group's.
    bool groupConvListed(const QString& id) const {
        for (const Conversation& c : find<ImService>().conversations().get())
            if (c.convtype == 2 && c.id == id) return true;
        return false;
    }

    // Waits for the socket as well as the sign-in, because later steps depend on pushes such as
    // another admin's kick. Its asserts end this helper alone, hence the wrapped calls in the
    // tests.
    void signInAndUnlock() {
        ASSERT_NO_FATAL_FAILURE(unlockAndSignIn(QStringLiteral("1001")));
        ASSERT_TRUE(test::spinUntil([] { return find<ImService>().socket().isOnline(); }, 15000));
    }

    // Hides the base class's shown, which takes a timeout: this one looks once and returns null at
    // once, so callers put it inside spinUntil. It skips hidden widgets of the same name, for
    // example those of a page lying under the current one, and needs window to be set.
    template <typename W>
    W* shown(const QString& name) const {
        for (W* w : window->findChildren<W*>(name))
            if (w->isVisible()) return w;
        return nullptr;
    }

    void shot(const char* name) {
        // Lets pending layout and paint events run first, so the picture shows the current state.
        // It also means that widgets found before a shot may be gone after it.
        QCoreApplication::processEvents();
        window->grab().save(test::shotPath(QString::fromLatin1(name)));
    }

    peer::ImPeer im;
    peer::ImKeysPeer keys;
    peer::ImHttpPeer imHttp;
    peer::AppsPeer apps;
    // Holds pointers to im and imHttp, so both must stay declared above it to be built earlier and
    // destroyed later.
    peer::ImGroupPeer groups{&im, &imHttp};
    QString team;
    QString other;
};

// Keeps one group page open throughout, so the page and group pointers stay usable to the end. The
// member count runs 4, then 5 when 1005 is accepted, then 4 when 1003 is kicked.
TEST_F(GroupsWiringTest, TheGroupListOpensAGroupWhoseTabsDriveThePeer) {
    window = test::await(composeApp({}));
    ASSERT_NE(window, nullptr);
    ASSERT_NO_FATAL_FAILURE(signInAndUnlock());
    Router& router = find<Router>();
    router.replaceAll(routePath(RouteId::imGroups));
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>(QStringLiteral("group_row_") + team) != nullptr; }, 5000))
        << router.currentLocation().toStdString();
    EXPECT_TRUE(shown<QWidget>(QStringLiteral("group_row_") + other));

    // The row opens the group's page with its id and name.
    auto* row = shown<AppTapRow>(QStringLiteral("group_row_") + team);
    ASSERT_TRUE(row);
    QTest::mouseClick(row, Qt::LeftButton);
    GroupView* page = nullptr;
    // The assignment inside the condition keeps the page that ended the wait, so no second lookup
    // is needed.
    ASSERT_TRUE(test::spinUntil([&] { return (page = shown<GroupView>(QStringLiteral("group_view"))); }, 20000));
    GroupController* group = tryFind<GroupController>();
    ASSERT_TRUE(group);
    ASSERT_TRUE(test::spinUntil([&] { return group->info().get().has_value(); }, 20000));
    EXPECT_EQ(group->groupId(), team);
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>(QStringLiteral("group_flag_64")) != nullptr; }, 20000));
    EXPECT_TRUE(shown<QWidget>(QStringLiteral("group_disband")));
    shot("groups-01-info");

    // The requests tab first, while nothing else reloads the page: a first page
    // that does not come shows as failed, and its retry brings it.
    groups.failNext.insert(QStringLiteral("requests"), QStringLiteral("verify.no_permission"));
    page->selectTab(2);
    AppErrorState* failed = nullptr;
    ASSERT_TRUE(test::spinUntil([&] { return (failed = shown<AppErrorState>(QStringLiteral("group_req_failed"))); }, 20000))
        << "calls " << groups.callsOf(QStringLiteral("/im/group/requests"));
    // A failed load must not be passed off as an empty list, so the two states may not show
    // together.
    EXPECT_FALSE(shown<QWidget>(QStringLiteral("group_req_none")));
    shot("groups-01-requests-failed");
    ASSERT_TRUE(failed->retryButton());
    failed->retryButton()->click();
    // Also waits for loading to end, so the retry is finished before the next tab is opened.
    ASSERT_TRUE(test::spinUntil([&] { return group->requests().get().size() == 1 && !group->loadingRequests().get(); }, 20000));

    page->selectTab(1);
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>(QStringLiteral("group_member_1004")) != nullptr; }, 20000));
    shot("groups-02-members");

    // Mute minutes and admin go through the page's operations and come back with the reload.
    GroupMember sam;
    // Copies the member out of the list, since the operations below reload it and a reference into
    // it could dangle. The wait for row 1004 above ensures that the entry is there.
    for (const GroupMember& m : group->members().get())
        if (m.sn == QLatin1String("1004")) sam = m;
    test::await(group->mute(sam, 60));
    // Read without a wait, because the awaited call returns after the peer has answered.
    EXPECT_EQ(groups.member(team, QStringLiteral("1004"))->mutedMinutes, 60);
    test::await(group->setAdmin(sam, true));
    // Looks in the controller's list and not at the peer, so this passes only once the reload has
    // brought the new role back. While the list is empty the loop finds nothing and the wait goes
    // on.
    ASSERT_TRUE(test::spinUntil([&] {
        for (const GroupMember& m : group->members().get())
            if (m.sn == QLatin1String("1004")) return m.role == GroupRole::admin;
        return false;
    }, 20000));

    page->selectTab(2);
    ASSERT_TRUE(test::spinUntil([&] { return group->requests().get().size() == 1 && !group->loadingRequests().get(); }, 20000));
    // The request's row is looked up in the turn the list holds it: a reload empties the list between turns.
    QString acceptName;
    ASSERT_TRUE(test::spinUntil([&] {
        const auto requests = group->requests().get();
        // first() on an empty list is not allowed, so a turn that falls within a reload simply
        // counts as not yet.
        if (requests.isEmpty()) return false;
        acceptName = QStringLiteral("group_req_accept_") + requests.first().id;
        return shown<QWidget>(acceptName) != nullptr;
    }, 20000));
    shot("groups-03-requests");
    // Looked up again by name, since shot() ran the event loop and a reload may have replaced the
    // row the wait found.
    auto* accept = shown<QAbstractButton>(acceptName);
    ASSERT_NE(accept, nullptr);

    accept->click();
    ASSERT_TRUE(test::spinUntil([&] { return groups.member(team, QStringLiteral("1005")) != nullptr; }, 20000));
    // The peer's data changes first and the page learns of it by reloading, so the count of 4 + 1
    // = 5 gets its own wait.
    ASSERT_TRUE(test::spinUntil([&] { return group->info().get()->membercount == 5; }, 20000));

    // Another admin's kick reaches the open page over the IM socket.
    groups.kickBy(team, QStringLiteral("1002"), QStringLiteral("1003"));
    // Nothing in the app asks for this change, so the drop from 5 to 4 shows that the push made
    // the open page reload.
    ASSERT_TRUE(test::spinUntil([&] { return group->info().get()->membercount == 4; }, 20000));
    EXPECT_TRUE(test::spinUntil([&] { return shown<QWidget>(QStringLiteral("group_member_1003")) == nullptr; }, 20000));
}

// Follows each setting in two places, the controller's state and the request bodies the peer
// recorded, so a change that stays local would be noticed.
TEST_F(GroupsWiringTest, TheInfoTabsNotificationSwitchesAndRemarkReachTheServer) {
    window = test::await(composeApp({}));
    ASSERT_NE(window, nullptr);
    ASSERT_NO_FATAL_FAILURE(signInAndUnlock());
    // Flags and remark belong to the conversation and not to the group, so it must be listed
    // before they are changed.
    ASSERT_TRUE(test::spinUntil([&] { return groupConvListed(team); }, 15000));
    ImService& service = find<ImService>();
    Router& router = find<Router>();
    router.replaceAll(routePath(RouteId::imGroups));
    router.open(routePath(RouteId::imGroup), Json{{"id", toStd(team)}, {"name", "Weekend hikers"}});
    ASSERT_TRUE(test::spinUntil([&] { return tryFind<GroupController>() && find<GroupController>().info().get(); }, 20000));
    GroupController& group = find<GroupController>();
    // Collects the flags sent for this group in the order of the calls, leaving out other
    // conversations. It reads the peer's record afresh on each use, so it can serve as a wait
    // condition.
    const auto flagBodies = [&] {
        QStringList out;
        for (const auto& c : imHttp.calls())
            if (c.path == QLatin1String("/im/conv/flags") && jsonText(c.body.value("id", Json())) == team)
                out << jsonText(c.body.value("flags", Json()));
        return out;
    };

    // Muting turns the mention alert on with it (awaited: the engine drops a
    // second change of a conversation's flags while one is on its way); the
    // alert's own switch then turns it off.
    ASSERT_TRUE(test::spinUntil([&] { return shown<QAbstractButton>(QStringLiteral("group_mute_switch")) != nullptr; }, 20000));
    test::await(group.setMuted(true));
    ASSERT_TRUE(group.muted() && group.mentionAlert());
    ASSERT_TRUE(test::spinUntil([&] { return shown<QAbstractButton>(QStringLiteral("group_mention_switch")) != nullptr; }, 20000));
    // Used without a null check because the wait just above found the switch and no event loop
    // turn lies between.
    shown<QAbstractButton>(QStringLiteral("group_mention_switch"))->click();
    ASSERT_TRUE(test::spinUntil([&] { return !group.mentionAlert(); }, 20000));
    EXPECT_TRUE(group.muted());
    ASSERT_TRUE(test::spinUntil([&] { return flagBodies().size() == 3; }, 5000)) << flagBodies().join(',').toStdString();
    // Muting sends 2, the alert that comes with it makes 18, which is 2 + 16, and switching the
    // alert off goes back to 2, so the mute survives. The extra parentheses keep the macro from
    // splitting the braced list at its commas.
    EXPECT_EQ(flagBodies(), (QStringList{QStringLiteral("2"), QStringLiteral("18"), QStringLiteral("2")}));

    // The remark row asks for the text and the conversation comes back with it.
    QWidget* remark = nullptr;
    ASSERT_TRUE(test::spinUntil([&] { return (remark = shown<QWidget>(QStringLiteral("group_remark_row"))); }, 20000));
    QTest::mouseClick(remark, Qt::LeftButton);
    QLineEdit* input = nullptr;
    ASSERT_TRUE(test::spinUntil([&] { return (input = shown<QLineEdit>(QStringLiteral("prompt_dialog_input"))); }, 20000));
    // The spaces around the word are deliberate: both the controller's remark and the body sent
    // must come back as Hikers without them.
    input->setText(QStringLiteral("  Hikers "));
    QAbstractButton* ok = nullptr;
    ASSERT_TRUE(test::spinUntil([&] { return (ok = shown<QAbstractButton>(QStringLiteral("prompt_dialog_ok"))); }, 20000));
    ok->click();
    ASSERT_TRUE(test::spinUntil([&] { return group.myRemark() == QLatin1String("Hikers"); }, 20000));
    QString sent;
    // Runs through all calls and keeps the last remark, so sent stays empty if no such request was
    // made.
    for (const auto& c : imHttp.calls())
        if (c.path == QLatin1String("/im/conv/remark")) sent = jsonText(c.body.value("remark", Json()));
    EXPECT_EQ(sent, QStringLiteral("Hikers"));
    EXPECT_TRUE(std::any_of(service.conversations().get().begin(), service.conversations().get().end(),
                            [&](const Conversation& c) { return c.id == team && c.remark == QLatin1String("Hikers"); }));
}

// The stack is list, team's room, other's room, other's page. Leaving other must take out the
// upper two, so the depth goes from 4 to 2 with a chat room on top.
TEST_F(GroupsWiringTest, LeavingClosesOnlyThatGroupsPageAndChatRoom) {
    window = test::await(composeApp({}));
    ASSERT_NE(window, nullptr);
    ASSERT_NO_FATAL_FAILURE(signInAndUnlock());
    Router& router = find<Router>();
    router.replaceAll(routePath(RouteId::imList));
    // Another group's room, then this group's room and page, above the list.
    router.open(routePath(RouteId::imChat), ChatRoomArgs{2, team, QStringLiteral("Weekend hikers")});
    router.open(routePath(RouteId::imChat), ChatRoomArgs{2, other, QStringLiteral("Book club")});
    router.open(routePath(RouteId::imGroup), Json{{"id", toStd(other)}});
    ASSERT_TRUE(test::spinUntil([&] { return router.depth() == 4 && tryFind<GroupController>(); }, 20000));
    GroupController* group = tryFind<GroupController>();
    ASSERT_TRUE(test::spinUntil([&] { return group->info().get().has_value(); }, 20000));
    // Both groups have pages of the same kind, so this makes sure the controller found is the one
    // for the group about to be left.
    ASSERT_EQ(group->groupId(), other);

    // Leaving closes the page this controller serves, so group is not used after this line.
    test::await(group->leave());
    ASSERT_TRUE(test::spinUntil([&] { return router.depth() == 2; }, 5000)) << router.currentLocation().toStdString();
    EXPECT_EQ(router.top()->path, routePath(RouteId::imChat));
    EXPECT_EQ(groups.member(other, QStringLiteral("1001")), nullptr);

    // Joining back by the group's code.
    GroupCardJoin& join = find<GroupCardJoin>();
    // Takes the token from the peer's group as it stands after the leave. Being awaited, the join
    // can be checked in the next line without spinning.
    EXPECT_TRUE(test::await(join.apply(other, groups.group(other)->token)));
    EXPECT_NE(groups.member(other, QStringLiteral("1001")), nullptr);
}

// Both cases run in one signed-in app, so each one rebuilds the stack first and does not depend on
// where the last one ended.
TEST_F(GroupsWiringTest, CreatingFromTheListOpensTheNewChatWithAndWithoutFriends) {
    window = test::await(composeApp({}));
    ASSERT_NE(window, nullptr);
    ASSERT_NO_FATAL_FAILURE(signInAndUnlock());
    Router& router = find<Router>();
    struct Case {
        const char* name;
        QStringList pick;
    };
    // The first case expects 1 + 2 = 3 members and the second 1 + 0 = 1, the creator being counted
    // without being picked.
    const Case cases[] = {{"Trail crew", {QStringLiteral("1002"), QStringLiteral("1004")}}, {"Just me", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        router.replaceAll(routePath(RouteId::imList));
        router.open(routePath(RouteId::imGroups));
        ASSERT_TRUE(test::spinUntil([] { return tryFind<GroupListController>() != nullptr; }, 20000));
        find<GroupListController>().create();
        // Row 1003 is not picked in either case; its presence shows that the friends have loaded,
        // so the rows clicked below can be used without a null check.
        ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>(QStringLiteral("friend_pick_1003")) != nullptr; }, 20000));
        ASSERT_NO_FATAL_FAILURE(type(QStringLiteral("group_new_name"), QString::fromLatin1(c.name)));
        for (const QString& sn : c.pick) shown<QAbstractButton>(QStringLiteral("friend_pick_") + sn)->click();
        auto* create = shown<QAbstractButton>(QStringLiteral("group_new_create"));
        ASSERT_TRUE(create);
        // The button is enabled in response to the form's input, and a click on a disabled button
        // would do nothing.
        ASSERT_TRUE(test::spinUntil([&] { return create->isEnabled(); }));
        // Taken in the case with picks alone, so the second case does not overwrite it with a form
        // that has none.
        if (!c.pick.isEmpty()) shot("groups-04-new");
        create->click();

        QString id;
        // The peer chooses the new group's id, so it is read from the arguments of the chat on
        // top. The path is compared first, because other pages carry different arguments.
        ASSERT_TRUE(test::spinUntil([&] {
            const RoutePage* top = router.top();
            if (!top || top->path != routePath(RouteId::imChat)) return false;
            const ChatRoomArgs args = chatRoomArgsOf(top->arguments, top->query);
            id = args.id;
            return args.convtype == 2 && !id.isEmpty();
        }, 5000)) << router.currentLocation().toStdString();
        ASSERT_NE(groups.group(id), nullptr);
        EXPECT_EQ(groups.group(id)->name, QString::fromLatin1(c.name));
        EXPECT_EQ(groups.group(id)->members.size(), 1 + c.pick.size());
        // Not awaited: once the chat is open, its conversation must already be in the list.
        EXPECT_TRUE(groupConvListed(id));
        // Back from the new chat lands on the conversation list, not on the form.
        ASSERT_EQ(router.depth(), 4);
        // From the bottom the stack now reads list, groups, list, chat, so index 2, where the form
        // stood, holds the conversation list. The depth check above keeps the index in range.
        EXPECT_EQ(router.stack()[2]->path, routePath(RouteId::imList));
    }
}

// The user is in neither argument of addGroup, so the membership found at the end can only come
// from the application.
TEST_F(GroupsWiringTest, FindingAGroupByItsIdTakesAnApplication) {
    const QString open = groups.addGroup(QStringLiteral("City cyclists"), QStringLiteral("1002"),
                                         {QStringLiteral("1003"), QStringLiteral("1004")});
    // Added with OR so that the flags the group already has are kept.
    groups.group(open)->flags |= GroupFlag::searchable;
    window = test::await(composeApp({}));
    ASSERT_NE(window, nullptr);
    ASSERT_NO_FATAL_FAILURE(signInAndUnlock());
    Router& router = find<Router>();
    router.replaceAll(routePath(RouteId::imGroups));
    ASSERT_TRUE(test::spinUntil([] { return tryFind<GroupListController>() != nullptr; }, 20000));
    find<GroupListController>().joinByFind();
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>(QStringLiteral("group_find_query")) != nullptr; }, 20000));
    ASSERT_NO_FATAL_FAILURE(type(QStringLiteral("group_find_query"), open));
    shown<QAbstractButton>(QStringLiteral("group_find_search"))->click();
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>(QStringLiteral("group_find_apply")) != nullptr; }, 20000));
    auto* greeting = shown<QWidget>(QStringLiteral("group_find_greeting"));
    ASSERT_TRUE(greeting);
    // Set through the controller's input and not typed; the widget above is just checked to be on
    // the page.
    find<GroupFindController>().greetingInput().setText(QStringLiteral("Hi, I ride every weekend"));
    shot("groups-05-find");
    shown<QAbstractButton>(QStringLiteral("group_find_apply"))->click();
    // Nobody accepts the request in this test, so the peer lets the applicant in as soon as the
    // application arrives.
    ASSERT_TRUE(test::spinUntil([&] { return groups.member(open, QStringLiteral("1001")) != nullptr; }, 20000));
    EXPECT_TRUE(test::spinUntil([&] { return router.top() && router.top()->path == routePath(RouteId::imGroups); }, 5000))
        << router.currentLocation().toStdString();
    // last() needs at least one recorded body, which the membership awaited above guarantees.
    EXPECT_EQ(jsonText(groups.bodiesOf(QStringLiteral("/im/group/apply/found")).last()["greeting"]),
              QStringLiteral("Hi, I ride every weekend"));
}

}  // namespace zk::groups_wiring_test
