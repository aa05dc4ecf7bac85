// The group page's controller against the peer: rights per role, member
// paging, the busy-guarded operations, removing mode, join requests, leaving,
// the member menus through their sheets, and reloads on the group's system messages.
#include "features/chat/groups/group_controller.h"

#include "core/async_util.h"
#include "core/keep_captures.h"
#include "features/chat/groups/group_fixture.h"
#include "features/chat/groups/ui/group_view.h"

#include <QStackedWidget>
#include <qcoro/qcorosignal.h>

namespace zk {
namespace {

using test::GroupFixture;

// Each row builds a GroupInfo from a role and flags and asks GroupRights for every answer. The
// flag changes one column, edit, and that for a member: role 3 may edit with flags 0 and may not
// with adminOnlyEdit, while roles 1 and 2 edit either way. Managing goes strictly downwards: role
// 1 manages 2 and 3, role 2 manages 3, role 3 manages nobody, and no row manages a role 1 member.
TEST(GroupRightsTest, EachRoleMayDoWhatItsRoleAllows) {
    struct Case {
        // The role is 64 bits wide here so that the out-of-range rows reach GroupRights::of whole.
        // An int field would cut 4294967297 down to 1 before the code under test saw it.
        qint64 role;
        qint64 flags;
        bool owner, admin, approve, edit;
        bool manageOwner, manageAdmin, manageMember;
    };
    const Case cases[] = {
        {1, 0, true, true, true, true, false, true, true},
        {1, GroupFlag::adminOnlyEdit, true, true, true, true, false, true, true},
        {2, 0, false, true, true, true, false, false, true},
        {2, GroupFlag::adminOnlyEdit, false, true, true, true, false, false, true},
        {3, 0, false, false, false, true, false, false, false},
        {3, GroupFlag::adminOnlyEdit, false, false, false, false, false, false, false},
        // A role none of these is an unknown one with a member's rights, never the owner or an
        // admin it would wrap to through int (4294967297 is 1, 4294967298 is 2).
        {4294967297LL, 0, false, false, false, true, false, false, false},
        {4294967298LL, GroupFlag::adminOnlyEdit, false, false, false, false, false, false, false},
        {0, 0, false, false, false, true, false, false, false},
        {-4294967295LL, 0, false, false, false, true, false, false, false},
    };
    // The negative row wraps as well: -4294967295 + 4294967296 is 1, so a cast to int would make
    // that role an owner. Comparing the role at its full width is what keeps it a member.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "role " << c.role << " flags " << c.flags);
        GroupInfo info;
        info.myrole = c.role;
        info.flags = c.flags;
        const GroupRights r = GroupRights::of(info);
        EXPECT_EQ(r.iAmOwner(), c.owner);
        EXPECT_EQ(r.iAmAdmin(), c.admin);
        EXPECT_EQ(r.canApprove(), c.approve);
        EXPECT_EQ(r.canEditInfo(), c.edit);
        const auto member = [](int role) {
            GroupMember m;
            m.role = role;
            return m;
        };
        EXPECT_EQ(r.canManage(member(1)), c.manageOwner);
        EXPECT_EQ(r.canManage(member(2)), c.manageAdmin);
        EXPECT_EQ(r.canManage(member(3)), c.manageMember);
    }
    // Nothing is allowed before the group is loaded.
    const GroupRights none = GroupRights::of(std::nullopt);
    EXPECT_FALSE(none.iAmAdmin() || none.canApprove() || none.canEditInfo());
    EXPECT_FALSE(none.canManage(GroupMember{}));
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class GroupControllerTest : public GroupFixture {};

TEST_F(GroupControllerTest, LoadsTheGroupAndTitlesThePageByNameOrId) {
    auto page = openGroup(team);
    EXPECT_EQ(page->info().get()->name, QStringLiteral("Team"));
    EXPECT_EQ(page->title(), QStringLiteral("Team"));
    // openGroup returns after the info has arrived, so the rights can be read straight away.
    EXPECT_EQ(page->rights().iAmOwner(), true);
    // Members and requests wait for their tabs.
    EXPECT_EQ(calls("members"), 0);
    // The counts are zero because opening a page loads the group alone; ensureMembers() and
    // ensureRequests() start the other two lists.
    EXPECT_EQ(calls("requests"), 0);

    // This edits the peer's own record, which the page does not share. The empty name shows after
    // load() has fetched the group again, and the title then falls back to the id.
    groups.group(team)->name.clear();
    test::await(page->load());
    EXPECT_EQ(page->title(), team);
}

TEST_F(GroupControllerTest, AGroupThatCannotBeLoadedSaysSoInsteadOfLoadingForEver) {
    for (const QString& id : {QString(), QStringLiteral("9999")}) {
        SCOPED_TRACE(id.toStdString());
        // The peer lives through both rounds and its counts add up, so each round compares with
        // the count it started from.
        const int before = groups.callsOf(QStringLiteral("/im/group/info"));
        // The page is built by hand since openGroup waits for an info value, which neither of
        // these ids ever gets.
        GroupController page(groupDeps(), id, QString());
        page.onInit();
        ASSERT_TRUE(settle([&] { return page.loadFailed().get(); }));
        EXPECT_FALSE(page.info().get().has_value());
        EXPECT_TRUE(page.notFound());
        // No id, no request.
        EXPECT_EQ(groups.callsOf(QStringLiteral("/im/group/info")) - before, id.isEmpty() ? 0 : 1);
        page.onClose();
    }
}

// Team has three members and the peer serves two a page, so the lists come as 2 + 1. With an empty
// next cursor the second page ends it after 2 calls. With a trailing empty page a third call is
// needed to learn that nothing follows. With a repeated cursor the page must stop after 2 calls,
// or it would fetch the same rows again without end.
TEST_F(GroupControllerTest, MemberPagingEndsOnAnEmptyPageAnEmptyOrARepeatedCursor) {
    struct Case {
        const char* name;
        bool trailingEmpty;
        bool repeat;
        // The requests the peer must have counted by the end, and below it the members the page
        // must hold, without duplicates.
        int pages;
        int members;
    };
    const Case cases[] = {
        {"empty next", false, false, 2, 3},
        {"empty list", true, false, 3, 3},
        {"repeated cursor", false, true, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        groups.memberPageSize = 2;
        groups.trailingEmptyPage = c.trailingEmpty;
        groups.repeatMemberCursor = c.repeat;
        // The three rows share one peer. Without clearing, the counts would add up and
        // bodies.first() below would be the first row's request.
        groups.clearCalls();
        auto page = openGroup(team);
        page->ensureMembers();
        // Waiting for exactly two members shows that ensureMembers() takes one page and does not
        // run on to the next by itself.
        ASSERT_TRUE(settle([&] { return !page->loadingMembers().get() && page->members().get().size() == 2; }));
        while (!page->membersEnd()) test::await(page->loadMoreMembers());
        // The loop above ends through membersEnd() alone, so a way of ending that the controller
        // missed would keep it posting instead of failing here.
        EXPECT_EQ(calls("members"), c.pages);
        EXPECT_EQ(page->members().get().size(), c.members);
        EXPECT_FALSE(page->moreMembers());
        // Once ended, asking again posts nothing.
        test::await(page->loadMoreMembers());
        EXPECT_EQ(calls("members"), c.pages);
        // The first page sends no cursor, the next ones the last sn received.
        const QList<Json> bodies = groups.bodiesOf(QStringLiteral("/im/group/members"));
        EXPECT_EQ(jsonText(bodies.first()["after"]), QString());
        // A limit of 0 leaves the page size to the server; the peer still answers with its own two
        // per page.
        EXPECT_EQ(bodies.first()["limit"], 0);
    }
}

// The steps run from harmless to final. Transferring comes last of the successful ones because it
// turns the account into a plain member, and the steps before it are the owner's.
TEST_F(GroupControllerTest, MemberActionsPostTheirCallsAndReloadTheGroupAndMembers) {
    // Put into the peer before the page opens, so that one member can be kicked while 1002 and
    // 1003 stay for the other steps.
    groups.group(team)->members.append({QStringLiteral("1004"), QStringLiteral("d"), 3, {}, 0});
    auto page = openGroup(team);
    page->ensureMembers();
    ASSERT_TRUE(settle([&] { return page->members().get().size() == 4; }));
    // Searches the page's present list on each call, so it gives the member as the last reload
    // left it. It returns a copy, which outlives the list being replaced during an awaited action.
    // An sn that is not found gives a default member.
    const auto member = [&](const char* sn) {
        for (const GroupMember& m : page->members().get())
            if (m.sn == QLatin1String(sn)) return m;
        return GroupMember{};
    };
    for (const GroupController::MuteChoice& c : GroupController::kMuteChoices) {
        // Each choice overwrites the mute before it, so the last body and the peer's stored
        // minutes must both equal the value just sent, down to the choice of 0 minutes.
        test::await(page->mute(member("1002"), c.minutes));
        EXPECT_EQ(groups.bodiesOf(QStringLiteral("/im/group/mute")).last()["minutes"], c.minutes);
        EXPECT_EQ(groups.member(team, QStringLiteral("1002"))->mutedMinutes, c.minutes);
    }
    // Taken after the mutes so that their reloads do not count in the comparison below.
    const int infoBefore = calls("info");
    test::await(page->setAdmin(member("1002"), true));
    EXPECT_EQ(groups.member(team, QStringLiteral("1002"))->role, 2);
    // One action costs one fetch of the group. A count of two would mean the reload had been
    // started twice.
    EXPECT_EQ(calls("info"), infoBefore + 1);
    EXPECT_EQ(member("1002").role, 2);  // the members came again with the reload
    test::await(page->setAdmin(member("1002"), false));
    EXPECT_EQ(member("1002").role, 3);

    test::await(page->kick(member("1004")));
    // The peer's member() gives null for an sn that is no longer in the group.
    EXPECT_EQ(groups.member(team, QStringLiteral("1004")), nullptr);
    EXPECT_EQ(page->members().get().size(), 3);
    // The list and the count come from different answers, so both are checked: each went from 4 to
    // 3.
    EXPECT_EQ(page->info().get()->membercount, 3);

    test::await(page->transfer(member("1003")));
    EXPECT_EQ(groups.member(team, QStringLiteral("1003"))->role, 1);
    // The page learns its new role from the reloaded info, where myrole went from 1 to 3, and
    // rights() follows it without the page being opened again.
    EXPECT_EQ(page->info().get()->myrole, 3);
    EXPECT_FALSE(page->rights().canApprove());
    // Successful actions show no result. The empty list here also lets the next check expect
    // exactly one entry.
    EXPECT_TRUE(results.isEmpty());

    // A refused action shows the server's answer and reloads nothing.
    groups.failNext.insert(QStringLiteral("kick"), QStringLiteral("verify.no_permission"));
    // Read again, since the kick and the transfer reloaded the group after infoBefore was taken.
    const int infoNow = calls("info");
    test::await(page->kick(member("1002")));
    EXPECT_EQ(results, QStringList{QStringLiteral("verify.no_permission")});
    EXPECT_EQ(calls("info"), infoNow);
}

TEST_F(GroupControllerTest, ASecondOperationWhileOneRunsSaysBusyAndPostsNothing) {
    auto page = openGroup(team);
    GroupMember m;
    m.sn = QStringLiteral("1002");
    // Not awaited on purpose: the busy state is taken before the call returns, and the answer
    // cannot come until the event loop turns.
    page->muteMember(m, 10);  // in flight until the loop runs
    EXPECT_TRUE(page->busy().get());
    // The member is built by hand with just an sn, as the member list was not loaded. The second
    // call returns after its toast while the mute is still running.
    test::await(page->kick(m));
    EXPECT_EQ(toasts, QStringList{QStringLiteral("im_busy")});
    // The counts are read after the mute has finished. That tells a dropped kick from a queued
    // one, which would be posted once the page is free again.
    ASSERT_TRUE(settle([&] { return !page->busy().get(); }));
    EXPECT_EQ(calls("mute"), 1);
    EXPECT_EQ(calls("kick"), 0);
}

TEST_F(GroupControllerTest, RemovingModePicksManageableMembersAndKicksThemAtOnce) {
    groups.group(team)->members.append({QStringLiteral("1004"), QStringLiteral("d"), 3, {}, 0});
    auto page = openGroup(team);
    page->ensureMembers();
    ASSERT_TRUE(settle([&] { return page->members().get().size() == 4; }));
    // A copy, so the rows keep their places while the page's own list changes.
    const QList<GroupMember> members = page->members().get();

    // With nothing picked the call ends in the toast, before any request.
    test::await(page->removePicked());
    EXPECT_EQ(toasts, QStringList{QStringLiteral("group_remove_none")});

    page->startRemoving();
    for (const GroupMember& m : members) page->toggle(m);  // the owner's own row is skipped
    // Three of the four rows are picked, in the order they were toggled.
    EXPECT_EQ(page->picked().get(), (QStringList{QStringLiteral("1002"), QStringLiteral("1003"), QStringLiteral("1004")}));
    // A second toggle takes the pick back, which leaves 1003 and 1004.
    page->toggle(members[1]);
    EXPECT_EQ(page->picked().get().size(), 2);

    confirmAnswer = false;
    test::await(page->removePicked());
    // Declining keeps the mode and the picks. The next removePicked() relies on it: it removes two
    // members with no new toggle.
    EXPECT_TRUE(page->removing().get());
    EXPECT_EQ(calls("kick-many"), 0);

    confirmAnswer = true;
    test::await(page->removePicked());
    // A removal that went through ends the mode and empties the picks, so a later round starts
    // clean.
    EXPECT_FALSE(page->removing().get());
    EXPECT_TRUE(page->picked().get().isEmpty());
    // Four members less the two picked leaves two, on the peer and, after the reload, on the page.
    EXPECT_EQ(groups.group(team)->members.size(), 2);
    EXPECT_EQ(page->members().get().size(), 2);

    // A refused removal still ends removing mode.
    page->startRemoving();
    // The picked row has to be someone other than the owner. Toggling the owner would pick
    // nothing, and the refusal would not be reached.
    page->toggle(page->members().get().last());
    groups.failNext.insert(QStringLiteral("kick-many"), QStringLiteral("verify.no_permission"));
    test::await(page->removePicked());
    EXPECT_FALSE(page->removing().get());
}

TEST_F(GroupControllerTest, JoinRequestsAreAcceptedRevokedDeletedAndCleared) {
    const QString join = groups.addRequest(team, Json{{"kind", 1}, {"sn", "1005"}, {"name", "e"}});
    const QString invite = groups.addRequest(team, Json{{"kind", 2}, {"sn", "1002"}, {"targetsn", "1006"}});
    const QString old = groups.addRequest(team, Json{{"kind", 1}, {"sn", "1007"}, {"state", 3}});
    auto page = openGroup(team);
    // One of the three counts as pending. The invitation has kind 2, and the old request already
    // carries state 3.
    EXPECT_EQ(page->info().get()->pendingcount, 1);
    page->ensureRequests();
    ASSERT_TRUE(settle([&] { return page->requests().get().size() == 3; }));
    // Looks in the present list on each call, so it follows reloads. A record that is gone gives a
    // default request with an empty id, which the deletion check below uses.
    const auto byId = [&](const QString& id) {
        for (const GroupRequest& r : page->requests().get())
            if (r.id == id) return r;
        return GroupRequest{};
    };

    test::await(page->handleRequest(byId(join), true));
    EXPECT_NE(groups.member(team, QStringLiteral("1005")), nullptr);
    // Accepting moves the request to state 2. The list is reloaded apart from the awaited call, so
    // the test waits for the new state and also for loading to end; otherwise the next step would
    // run into a reload still under way.
    ASSERT_TRUE(settle([&] { return byId(join).state == 2 && !page->loadingRequests().get(); }));
    EXPECT_EQ(page->info().get()->pendingcount, 0);

    // Revoking asks first, and the fixture's confirmation answers yes by default. The title it
    // noted shows which question was put.
    test::await(page->revokeInvite(byId(invite)));
    EXPECT_EQ(asked.last(), zk::tr(QStringLiteral("group_invite_revoke")));
    ASSERT_TRUE(settle([&] { return byId(invite).state == 4 && !page->loadingRequests().get(); }));

    // A pending record is never deleted; a settled one leaves at once without a reload.
    const QString waiting = groups.addRequest(team, Json{{"kind", 1}, {"sn", "1008"}});
    // The request was added behind the page's back, without an event. Until this load
    // byId(waiting) would give a default request, and the refusal to delete would prove nothing.
    test::await(page->loadRequests());
    test::await(page->deleteRecord(byId(waiting)));
    EXPECT_EQ(calls("request/delete"), 0);
    // Taken right before the deletion, so that an equal count afterwards means the row was removed
    // locally.
    const int loads = calls("requests");
    test::await(page->deleteRecord(byId(old)));
    EXPECT_EQ(calls("request/delete"), 1);
    EXPECT_TRUE(byId(old).id.isEmpty());
    EXPECT_EQ(calls("requests"), loads);

    // The accepted request (state 2) and the revoked invitation (state 4) go; the pending one is
    // all that stays.
    test::await(page->clearRequestHistory());
    ASSERT_TRUE(settle([&] { return !page->loadingRequests().get() && page->requests().get().size() == 1; }));
    EXPECT_EQ(page->requests().get().first().id, waiting);

    // An already handled request shows the server's answer.
    GroupRequest gone;
    // The record has left the page's list with the history, so the request is rebuilt from its id.
    // The peer still knows the id and refuses a second answer to it.
    gone.id = join;
    test::await(page->handleRequest(gone, false));
    EXPECT_EQ(results.last(), QStringLiteral("verify.request_handled"));
}

// A tab's first page that does not come says why and is asked for again,
// rather than showing an empty list.
TEST_F(GroupControllerTest, AFirstPageThatFailsSaysWhyAndComesOnTheRetry) {
    groups.addRequest(team, Json{{"kind", 1}, {"sn", "1005"}, {"name", "e"}});
    auto page = openGroup(team);

    groups.failNext.insert(QStringLiteral("members"), QStringLiteral("verify.no_permission"));
    page->ensureMembers();
    // Waiting for the call as well as for loading to end keeps this from passing before the
    // request has gone out.
    ASSERT_TRUE(settle([&] { return calls("members") == 1 && !page->loadingMembers().get(); }));
    EXPECT_EQ(results, QStringList{QStringLiteral("verify.no_permission")});
    EXPECT_TRUE(page->members().get().isEmpty());
    EXPECT_TRUE(page->moreMembers()) << "the tab offers to load again";
    // For members, loading more is also the retry: after a failed first page it starts from the
    // beginning and brings all three. The refusal set above was used up by the first call.
    test::await(page->loadMoreMembers());
    EXPECT_EQ(page->members().get().size(), 3);

    groups.failNext.insert(QStringLiteral("requests"), QStringLiteral("verify.no_permission"));
    page->ensureRequests();
    ASSERT_TRUE(settle([&] { return calls("requests") == 1 && !page->loadingRequests().get(); }));
    EXPECT_EQ(results.size(), 2);
    // An empty list alone could mean a group without requests; this flag is what tells a failure
    // from that.
    EXPECT_TRUE(page->requestsFailed());
    EXPECT_TRUE(page->requests().get().isEmpty());
    // Requests have a retry call of their own, and a success clears the failed flag.
    page->retryRequests();
    ASSERT_TRUE(settle([&] { return page->requests().get().size() == 1 && !page->loadingRequests().get(); }));
    EXPECT_FALSE(page->requestsFailed());
}

// A tab picked while a reload's old content still waits for its deletion
// turns the shown page, not the old one.
TEST_F(GroupControllerTest, ATabPickedRightAfterAReloadShowsOnThePage) {
    groups.addRequest(team, Json{{"kind", 1}, {"sn", "1005"}, {"name", "e"}});
    auto page = openGroup(team);
    GroupView view(*page, GroupViewParts{});
    view.show();
    bool pick = true;
    page->info().changes(&view, [&](const std::optional<GroupInfo>&) {
        // std::exchange hands back the old value and leaves false, so the tab is picked on the
        // first info change and not on later ones. The same variable then proves that a change
        // came at all.
        if (std::exchange(pick, false)) view.selectTab(2);
    });
    // The notice is edited because a successful edit reloads the group, and the new info is what
    // makes the view build its content again.
    test::await(page->updateInfo(std::nullopt, QStringLiteral("New notice"), std::nullopt));
    ASSERT_FALSE(pick) << "the reload came";
    // Nothing in this test asks for requests directly. They load because the view turned to tab 2.
    ASSERT_TRUE(settle([&] { return page->requests().get().size() == 1 && !page->loadingRequests().get(); }));
    // deleteLater() removes a widget when its DeferredDelete event is delivered. Sending those
    // events now clears the replaced content, so that the search below finds just the stack in
    // use.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QList<QStackedWidget*> stacks = view.findChildren<QStackedWidget*>(QStringLiteral("group_tab_stack"));
    ASSERT_EQ(stacks.size(), 1);
    // The visible stack and the view's own index must agree. A pick that reached the old stack
    // would leave this one on another tab.
    EXPECT_EQ(stacks.first()->currentIndex(), 2);
    EXPECT_EQ(view.tabIndex(), 2);
}

TEST_F(GroupControllerTest, TheMemberMenuOffersWhatTheOwnerMayAndRunsThePickOnlyWhileOpen) {
    // The sheets answer from a script and note what they offered.
    QList<std::pair<QString, QStringList>> offered;
    // One answer per sheet, taken from the front. Once the list is empty a sheet answers nullopt,
    // which is a dismissal.
    QList<std::optional<QString>> answers;
    QStringList read;
    FlightSignal shown;  // while held, a sheet stays open until this fires
    bool held = false;
    GroupDeps deps = groupDeps();
    // A coroutine lambda keeps its captures in the lambda object, not in the coroutine's frame.
    // This one reads them again after co_await, so the object must live until then, which is what
    // the wrapper is for.
    deps.sheets.pickAction = keepCaptures([&](QString sheet, QList<GroupSheetEntry> entries) -> QCoro::Task<std::optional<QString>> {
        QStringList names;
        for (const GroupSheetEntry& e : entries) names << e.name;
        offered.append({sheet, names});
        // The sheet has been noted in offered by now, so a test can see that it is open while it
        // waits here.
        if (held) co_await qCoro(&shown, &FlightSignal::done);
        std::optional<QString> answer = answers.isEmpty() ? std::nullopt : answers.takeFirst();
        co_return answer;
    });
    // Needs no wrapper: it does not wait, so it is done with its captures before the call returns.
    deps.sheets.showText = [&](QString title, QString text) -> QCoro::Task<> {
        read << title << text;
        co_return;
    };
    groups.group(team)->notice = QStringLiteral("Lunch at noon");
    // Built by hand because openGroup uses plain groupDeps(), without the scripted sheets.
    auto page = std::make_unique<GroupController>(deps, team, QString());
    page->onInit();
    ASSERT_TRUE(settle([&] { return page->info().get().has_value(); }));
    page->ensureMembers();
    ASSERT_TRUE(settle([&] { return page->members().get().size() == 3; }));
    GroupMember bob;
    for (const GroupMember& m : page->members().get())
        if (m.sn == QLatin1String("1002")) bob = m;

    // Mute, then an hour: the member menu leads to the mute menu, whose pick is posted.
    answers << QStringLiteral("group_mute_member") << QStringLiteral("group_mute_60");
    page->openMemberMenu(bob);
    ASSERT_TRUE(settle([&] { return calls("mute") == 1; }));
    // Two sheets for one pick: choosing to mute opens a second menu, and the request follows that
    // one.
    ASSERT_EQ(offered.size(), 2);
    EXPECT_EQ(offered[0].first, QStringLiteral("group_member_sheet"));
    // What an owner is offered for a plain member, in the order shown.
    EXPECT_EQ(offered[0].second, (QStringList{QStringLiteral("group_set_admin"), QStringLiteral("group_mute_member"),
                                              QStringLiteral("group_transfer"), QStringLiteral("group_kick")}));
    EXPECT_EQ(offered[1].first, QStringLiteral("group_mute_sheet"));
    EXPECT_EQ(offered[1].second, (QStringList{QStringLiteral("group_mute_10"), QStringLiteral("group_mute_60"),
                                              QStringLiteral("group_mute_1440"), QStringLiteral("group_mute_0")}));
    EXPECT_EQ(groups.bodiesOf(QStringLiteral("/im/group/mute")).last()["minutes"], 60);

    // Dismissed: nothing goes.
    page->openMemberMenu(bob);
    // The script is empty, so this third sheet answers with a dismissal.
    ASSERT_TRUE(settle([&] { return offered.size() == 3; }));
    // Gives a wrongly started action the chance to run before the calls are counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(calls("kick"), 0);

    page->readNotice();
    ASSERT_TRUE(settle([&] { return read.size() == 2; }));
    EXPECT_EQ(read, (QStringList{zk::tr(QStringLiteral("group_notice")), QStringLiteral("Lunch at noon")}));

    // The page closed while the menu was open: its pick runs nothing.
    answers << QStringLiteral("group_kick");
    held = true;
    page->openMemberMenu(bob);
    // No waiting is needed: the menu opens its sheet within the call, up to the point where the
    // sheet suspends.
    ASSERT_EQ(offered.size(), 4);
    // The order matters: the page closes first and the sheet answers group_kick afterwards. The
    // controller object still exists, so it is the close that must stop the pick.
    page->onClose();
    Q_EMIT shown.done();
    QCoreApplication::processEvents();
    // A kick would ask before posting, so an empty list shows that the pick was dropped before the
    // question and not merely declined.
    EXPECT_TRUE(asked.isEmpty()) << "no kick confirmation after the close";
    EXPECT_EQ(calls("kick"), 0);
}

TEST_F(GroupControllerTest, AMemberNeverLoadsRequests) {
    // In this group the account is a plain member, so canApprove() is false.
    auto page = openGroup(other);
    EXPECT_FALSE(page->rights().canApprove());
    page->ensureRequests();
    // Called directly as well, since the first load and the paging each have to respect the
    // missing right.
    test::await(page->loadMoreRequests());
    EXPECT_EQ(calls("requests"), 0);
}

TEST_F(GroupControllerTest, AKickPushedByThePeerReloadsThePage) {
    // The peer's events arrive over the socket, so the service must be online before the kick is
    // pushed.
    test::await(service->start());
    ASSERT_TRUE(service->socket().isOnline());
    auto page = openGroup(team);
    page->ensureMembers();
    ASSERT_TRUE(settle([&] { return page->members().get().size() == 3; }));
    const int before = calls("info");
    groups.kickBy(team, QStringLiteral("1001"), QStringLiteral("1003"));
    // Both are waited for because the list and the count come from separate answers and may arrive
    // in either order.
    ASSERT_TRUE(settle([&] { return page->members().get().size() == 2 && page->info().get()->membercount == 2; }));
    // More than before, with no exact number, as an event may cost more than one fetch.
    EXPECT_GT(calls("info"), before);

    // Another group's event, or a plain text of this group, changes nothing.
    const int now = calls("info");
    groups.kickBy(other, QStringLiteral("1002"), QStringLiteral("1004"));
    im.push(QStringLiteral("1001"), Json{{"type", "push"}, {"id", "5"}, {"from", "1002"}, {"group_id", toStd(team)}, {"kind", 1}},
            {QByteArray("{\"ev\":\"hello\"}")});
    // The earlier kick and these two messages make three. Counting before they have all arrived
    // would show no reload merely because nothing had come yet.
    ASSERT_TRUE(settle([&] { return announced.size() >= 3; }));
    // Lets a reload started by those messages reach the peer, so that it would show in the count.
    drain();
    EXPECT_EQ(calls("info"), now);
}

TEST_F(GroupControllerTest, LeavingForgetsTheGroupAndClosesOnlyItsPages) {
    // The conversation is put on the peer and synced, so that there is a local one to forget. Its
    // key is the type and the id, "2:" and the group.
    imHttp.putConversation(QStringLiteral("1001"), conv(2, other));
    test::await(service->syncConversations());
    ASSERT_TRUE(convOf(QStringLiteral("2:") + other).has_value());
    auto page = openGroup(other);
    EXPECT_FALSE(page->rights().iAmOwner());

    // Stays false for the rest of the test. askLeave() stops at the question, while leave() below
    // goes through regardless, so the question belongs to askLeave() alone.
    confirmAnswer = false;
    page->askLeave();
    // askLeave() gives nothing to await, so the queued work is run before the count.
    drain();
    EXPECT_EQ(calls("leave"), 0);

    test::await(page->leave());
    EXPECT_EQ(groups.member(other, QStringLiteral("1001")), nullptr);
    EXPECT_EQ(closedGroups, QStringList{other});
    // The group's conversation goes with it, or the chat list would keep a row for a group the
    // account has left.
    EXPECT_FALSE(convOf(QStringLiteral("2:") + other).has_value());

    // A refused leave (the owner's) touches nothing.
    auto mine = openGroup(team);
    test::await(mine->leave());
    // Still the one entry from before: the owner's pages stay open.
    EXPECT_EQ(closedGroups, QStringList{other});
}

TEST_F(GroupControllerTest, FlagsNicknameAndInviteGoThroughTheServer) {
    auto page = openGroup(team);
    test::await(page->toggleGroupFlag(GroupFlag::needApprove));
    // The posted value is 4, and the next check finds the same flag in the page's info once the
    // call is done.
    EXPECT_EQ(jsonText(groups.bodiesOf(QStringLiteral("/im/group/flags")).last()["flags"]), QStringLiteral("4"));
    EXPECT_TRUE(page->info().get()->hasFlag(GroupFlag::needApprove));

    test::await(page->setMyNickname(QStringLiteral("boss")));
    EXPECT_EQ(page->myNickname(), QStringLiteral("boss"));

    // askInvite() passes on the members it knows, so they are loaded first; the set checked below
    // holds all three, the account itself included.
    page->ensureMembers();
    ASSERT_TRUE(settle([&] { return page->members().get().size() == 3; }));
    // Set before asking, since the fixture's picker answers at once with whatever is here. Its
    // default, nullopt, stands for no choice.
    pickAnswer = QStringList{QStringLiteral("1009")};
    page->askInvite();
    ASSERT_TRUE(settle([&] { return page->members().get().size() == 4; }));
    EXPECT_EQ(leftOut, (QSet<QString>{QStringLiteral("1001"), QStringLiteral("1002"), QStringLiteral("1003")}));

    // The expected payload is built from the peer's current token, so a page holding an outdated
    // token would fail here.
    EXPECT_EQ(test::await(page->qrPayload()), peer::ImGroupPeer::qrPayload(team, groups.group(team)->token));
    // A copy, because the reset changes the token inside the peer's record.
    const QString token = groups.group(team)->token;
    test::await(page->resetQrToken());
    EXPECT_NE(groups.group(team)->token, token);
}

}  // namespace
}  // namespace zk
