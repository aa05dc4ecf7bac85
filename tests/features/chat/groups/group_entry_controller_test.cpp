// Creating a group and finding one by its id, against the test peer's group
// directory: what is sent, which chat opens and how the page answers failures.
#include "features/chat/groups/group_entry_controllers.h"

#include "features/chat/groups/group_fixture.h"

namespace zk {
namespace {

// Runs the two entry pages with callbacks that write to the fixture's lists. The pages are locals
// of the tests, so the fixture that the callbacks point to outlives them.
class GroupEntryTest : public test::GroupFixture {
protected:
    struct Opened {
        QString id;
        QString name;
        // Whether the chat was asked to open over the list: true after creating a group, false
        // when a found group is opened in place of the search page.
        bool overList;
    };

    GroupEntryDeps entryDeps() {
        GroupEntryDeps d;
        d.repo = repo.get();
        d.im = service.get();
        d.openChatInstead = [this](const ChatRoomArgs& a, bool overList) {
            // Checked inside the callback, so it holds for each chat opened in any of these tests.
            EXPECT_EQ(a.convtype, 2);
            opened.append({a.id, a.name, overList});
        };
        d.closePage = [this] { ++closed; };
        d.showResult = [this](const Result& r) { results << r.key(); };
        d.toast = [this](const QString& key, const QMap<QString, QString>& params, bool failed) {
            // Folds a toast into one string: the key, then the parameter n, then "!" for a
            // failure. Three invitations sent give "group_invites_sent3".
            toasts << key + params.value(QStringLiteral("n")) + (failed ? QStringLiteral("!") : QString());
        };
        return d;
    }

    // State 1 is a friend in force; a test passes 2 for one that must not be offered.
    void putFriend(const char* sn, const char* name, int state = 1) {
        imHttp.putFriend(QStringLiteral("1001"), Json{{"sn", sn}, {"name", name}, {"state", state}, {"peerstate", 1}});
    }

    bool hasGroupConv(const QString& id) const {
        for (const Conversation& c : service->conversations().get())
            if (c.convtype == 2 && c.id == id) return true;
        return false;
    }

    QList<Opened> opened;
    int closed = 0;
};

QStringList snsOf(const QList<Friend>& list) {
    QStringList out;
    for (const Friend& f : list) out << f.sn;
    return out;
}

TEST(GroupNewCandidatesTest, OffersFriendsInForceByNameOrSn) {
    // Names and remarks are read as UTF-8 because one of them is Chinese; an sn is plain digits.
    const auto f = [](const char* sn, const char* name, const char* remark, qint64 state) {
        Friend x;
        x.sn = QString::fromLatin1(sn);
        x.name = QString::fromUtf8(name);
        x.remark = QString::fromUtf8(remark);
        x.state = state;
        return x;
    };
    const QList<Friend> all{f("2001", "Alice", "", 1), f("2002", "Bob", "Bobby", 1), f("2003", "Carol", "", 2),
                            f("3004", "张三", "", 1)};
    struct Case {
        const char* query;
        QStringList expected;
    };
    const Case cases[] = {
        {"", {"2001", "2002", "3004"}},  // a friend not in force is never offered
        {"  ALI ", {"2001"}},
        {"bobby", {"2002"}},  // the remark is the display name
        {"bob", {"2002"}},
        {"300", {"3004"}},  // part of an sn
        {"张", {"3004"}},
        {"carol", {}},
    };
    // The query is trimmed and its case ignored, so "  ALI " finds Alice. It matches any part of
    // the display name or the sn: "300" finds 3004 and not 2001. Carol matches by name but has
    // state 2, so the answer is empty.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(snsOf(GroupNewController::filterCandidates(all, QString::fromUtf8(c.query))), c.expected);
    }
}

TEST_F(GroupEntryTest, CreatesWithAndWithoutFriendsAndOpensTheNewChat) {
    putFriend("1002", "Bob");
    putFriend("1003", "Carol");
    putFriend("1004", "Dan");
    putFriend("1005", "Gone", 2);
    struct Case {
        const char* name;
        QStringList pick;
        // Applied after the picks. "dan" leaves one of the three friends visible, yet all three
        // must be invited.
        const char* hideWith;  // a filter typed after picking
        // Null when no toast is expected, as for a group created without friends.
        const char* toast;
    };
    const Case cases[] = {
        {"  Solo  ", {}, "", nullptr},
        {"Trio", {"1002", "1003", "1004"}, "dan", "group_invites_sent3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        toasts.clear();
        // Both rows use the same peer, and each expects exactly one create request.
        groups.clearCalls();
        GroupNewController page(entryDeps());
        page.onInit();
        // Three of the four friends: the one with state 2 is left out. Waiting also makes sure the
        // list has arrived before the picks.
        ASSERT_TRUE(settle([&] { return page.candidates().size() == 3; }));
        // The name is still empty, which by itself keeps the page from creating.
        EXPECT_FALSE(page.canCreate());
        page.name().setText(QString::fromLatin1(c.name));
        for (const QString& sn : c.pick) page.toggle(sn);
        page.setQuery(QString::fromLatin1(c.hideWith));
        page.create();
        // Set before create() returns, while the request is still under way, so the page can show
        // at once that it is working.
        EXPECT_TRUE(page.creating().get());
        ASSERT_TRUE(settle([&] { return !opened.isEmpty(); }));
        // Already cleared by the time the chat has been opened.
        EXPECT_FALSE(page.creating().get());

        const QList<Json> bodies = groups.bodiesOf(QStringLiteral("/im/group/create"));
        ASSERT_EQ(bodies.size(), 1);
        const QString name = QString::fromLatin1(c.name).trimmed();
        EXPECT_EQ(jsonText(bodies[0]["name"]), name);
        // Must hold before the loop below, which would also pass over a missing value without a
        // word.
        ASSERT_TRUE(bodies[0]["sns"].is_array());  // an empty choice is sent as an empty list
        QStringList sent;
        for (const Json& sn : bodies[0]["sns"]) sent << jsonText(sn);
        EXPECT_EQ(sent, c.pick);  // friends hidden by the filter are still invited

        const QString id = opened[0].id;
        EXPECT_EQ(opened[0].name, name);
        EXPECT_TRUE(opened[0].overList);
        EXPECT_TRUE(hasGroupConv(id));  // listed before the chat opens
        ASSERT_NE(groups.group(id), nullptr);
        // The creator counts too: 1 member for the first row, 4 for the second.
        EXPECT_EQ(groups.group(id)->members.size(), 1 + c.pick.size());
        EXPECT_EQ(toasts, c.toast ? QStringList{QString::fromLatin1(c.toast)} : QStringList());
    }
}

TEST_F(GroupEntryTest, CreationRefusalsKeepTheForm) {
    GroupNewController page(entryDeps());
    page.onInit();
    page.name().setText(QStringLiteral("   "));
    page.create();
    // A blank name is turned away within the call, so the page does not even enter the creating
    // state.
    EXPECT_FALSE(page.creating().get());
    drain();
    EXPECT_EQ(calls("create"), 0);  // a blank name never reaches the server

    page.name().setText(QStringLiteral("Team B"));
    // The pick is kept by sn. No friend was put on the peer here, so it does not depend on the
    // candidates listed.
    page.toggle(QStringLiteral("1002"));
    groups.failNext.insert(QStringLiteral("create"), QStringLiteral("verify.too_many_groups"));
    page.create();
    // creating() turning false is the sign to wait for, as a refusal opens no chat.
    ASSERT_TRUE(settle([&] { return !page.creating().get(); }));
    EXPECT_EQ(results, QStringList{QStringLiteral("verify.too_many_groups")});
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(page.name().value(), QStringLiteral("Team B"));
    // The name and the picks both survive the refusal and canCreate() is true again, so the same
    // form can be sent once more.
    EXPECT_EQ(page.selected().get(), QStringList{QStringLiteral("1002")});
    EXPECT_TRUE(page.canCreate());
}

TEST_F(GroupEntryTest, FindsAGroupThenOpensOrApplies) {
    groups.group(other)->flags |= GroupFlag::searchable;
    const QString open = groups.addGroup(QStringLiteral("Open"), QStringLiteral("1002"));
    groups.group(open)->flags |= GroupFlag::searchable;
    GroupFindController page(entryDeps());
    page.onInit();

    // A member opens the chat in place of the page.
    page.queryInput().setText(QStringLiteral("  ") + other + QStringLiteral(" "));
    page.search();
    // A search that finds nothing ends in this state too, so the result is checked separately.
    ASSERT_TRUE(settle([&] { return page.searched().get() && !page.searching().get(); }));
    ASSERT_TRUE(page.found().get());
    EXPECT_TRUE(page.found().get()->joined);
    EXPECT_EQ(jsonText(groups.bodiesOf(QStringLiteral("/im/group/find")).last()["id"]), other);
    page.open(*page.found().get());
    // Opening a joined group needs no request, so the chat is there as soon as the call returns.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].id, other);
    EXPECT_FALSE(opened[0].overList);

    // A second search clears the shown group at once.
    page.queryInput().setText(open);
    page.search();
    // Read before the event loop turns. If the old group stayed until the answer came, it could be
    // opened or applied to under the new query.
    EXPECT_FALSE(page.found().get().has_value());
    ASSERT_TRUE(settle([&] { return page.found().get().has_value(); }));
    // Not joined, so this group is applied to instead of opened.
    EXPECT_FALSE(page.found().get()->joined);
    page.greetingInput().setText(QStringLiteral("  hello there  "));
    page.apply();
    // The page closes once the application has gone through, and it closes once.
    ASSERT_TRUE(settle([&] { return closed == 1; }));
    // The greeting is trimmed before it is sent, like the query and the group name.
    EXPECT_EQ(jsonText(groups.bodiesOf(QStringLiteral("/im/group/apply/found")).last()["greeting"]),
              QStringLiteral("hello there"));
    EXPECT_NE(groups.member(open, QStringLiteral("1001")), nullptr);
    EXPECT_EQ(toasts, QStringList{QStringLiteral("group_applied")});
    EXPECT_FALSE(page.applying().get());
}

TEST_F(GroupEntryTest, FindFailuresShowTheResultAndFindNothing) {
    GroupFindController page(entryDeps());
    page.onInit();
    page.queryInput().setText(QStringLiteral("  "));
    page.search();
    // Runs whatever the call may have queued, so that a request for the blank query would be
    // counted.
    drain();
    EXPECT_EQ(calls("find"), 0);

    page.queryInput().setText(QStringLiteral("99999"));
    page.search();
    // searched() turns true after a failed search as well. Together with an empty found() it tells
    // "no such group" from "not searched yet".
    ASSERT_TRUE(settle([&] { return page.searched().get() && !page.searching().get(); }));
    EXPECT_FALSE(page.found().get().has_value());
    EXPECT_EQ(results, QStringList{QStringLiteral("verify.group_not_found")});

    // A refused application keeps the page and its greeting.
    const QString open = groups.addGroup(QStringLiteral("Open"), QStringLiteral("1002"));
    groups.group(open)->flags |= GroupFlag::searchable;
    page.queryInput().setText(open);
    page.search();
    ASSERT_TRUE(settle([&] { return page.found().get().has_value(); }));
    // The refusal is keyed by the endpoint's path, slash included.
    groups.failNext.insert(QStringLiteral("apply/found"), QStringLiteral("verify.group_full"));
    page.apply();
    // The first entry is the failed search from above, the second is this refusal.
    ASSERT_TRUE(settle([&] { return results.size() == 2; }));
    EXPECT_EQ(results.last(), QStringLiteral("verify.group_full"));
    EXPECT_EQ(closed, 0);
    EXPECT_FALSE(page.applying().get());
    // The group stays on the page and applying() is off, so the user can apply again without
    // searching.
    EXPECT_TRUE(page.found().get().has_value());
}

}  // namespace
}  // namespace zk
