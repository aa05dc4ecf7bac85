// The friend page against the engine and the peer's directory: flag toggles
// send the whole value once at a time, the remark is saved on pop and in the
// background and stays pending when a save fails, the own account changes
// nothing, block and delete take the direct chat away, and tags and friend
// groups are created, set, renamed and deleted.
#include "features/chat/contacts/friend_controller.h"
#include "people_fixture.h"

#include <gtest/gtest.h>

namespace zk::friend_controller_test {

// Opens friend pages for account 1001. A test fills the directory, calls open(), waits with
// friendLoaded(), and only then acts on the page; the requests sent, the notices and the page
// closings recorded by the fixture show the effect.
class FriendControllerTest : public test::PeopleFixture {
protected:
    // Returns as soon as onInit() has run, when the friend may not be loaded yet. The page holds
    // pointers and callbacks into the fixture, so the caller's unique_ptr must release it before
    // the fixture goes.
    std::unique_ptr<FriendController> open(const QString& sn) {
        auto c = std::make_unique<FriendController>(deps(), sn);
        c->onInit();
        return c;
    }
    // Assert this before using friendValue().get()->, because dereferencing an empty optional is
    // undefined.
    bool friendLoaded(FriendController& c) {
        return settle([&] { return c.friendValue().get().has_value(); });
    }
};

TEST_F(FriendControllerTest, FlagTogglesSendTheWholeValueOneAtATime) {
    directory.addUser("2001", "Ann");
    // Starts with two bits set that the test never toggles; they must come through every change,
    // since the server receives the whole value and not a difference.
    directory.befriend("1001", "2001", 0x120);
    auto c = open("2001");
    ASSERT_TRUE(friendLoaded(*c));
    c->toggleFlag(FriendFlag::starred);
    c->toggleFlag(FriendFlag::hidden);  // dropped: a change is in flight
    // Waits for both the end of the change and the new value: 0x120 with the star bit 0x1 is
    // 0x121. Had the second toggle been sent, its bit would show here.
    ASSERT_TRUE(settle([&] { return !c->flagBusy().get() && c->friendValue().get()->flags == 0x121; }));
    c->toggleFlag(FriendFlag::starred);
    ASSERT_TRUE(settle([&] { return !c->flagBusy().get() && c->friendValue().get()->flags == 0x120; }));
    QStringList sent;
    for (const Json& b : bodiesOf("/im/friend/flags")) sent << jsonText(b.value("flags", Json()));
    // 289 is 0x121 and 288 is 0x120. Just two entries also prove that the dropped toggle never
    // reached the server.
    EXPECT_EQ(sent, (QStringList{"289", "288"}));
    // A refused change shows the server's result; the switch keeps the engine's value.
    imHttp.failNext.insert("friend/flags", "friend_flags_refused");
    c->toggleFlag(FriendFlag::invisible);
    ASSERT_TRUE(settle([&] { return notices.contains("friend_flags_refused") && !c->flagBusy().get(); }));
    EXPECT_EQ(c->friendValue().get()->flags, 0x120);
}

TEST_F(FriendControllerTest, RemarkEditsSurviveServerChangesAndFailedSaves) {
    directory.addUser("2001", "Ann");
    directory.befriend("1001", "2001", 0, "Annie");
    auto c = open("2001");
    ASSERT_TRUE(friendLoaded(*c));
    EXPECT_EQ(c->remarkInput().value(), "Annie");
    // The outer spaces stay in the input while editing and are cut only from what is sent, as the
    // later checks show.
    c->remarkInput().setText("  Ann B  ");
    EXPECT_TRUE(c->dirty().get());

    // A remark changed elsewhere does not overwrite the edit.
    directory.befriend("1001", "2001", 0, "Other");
    // Brings the new remark into the engine, so the page has a real change to hold against the
    // unsaved edit.
    syncFriends();
    ASSERT_TRUE(settle([&] { return c->friendValue().get()->remark == "Other"; }));
    EXPECT_EQ(c->remarkInput().value(), "  Ann B  ");
    EXPECT_TRUE(c->dirty().get());

    // The background save fails: the edit stays pending and the next save sends it again.
    imHttp.failNext.insert("friend/remark", "server_busy");
    c->flushPending();
    // A refused call is recorded too, so the body alone does not mean the save is over; saving()
    // must also have ended before dirty() says anything.
    ASSERT_TRUE(settle([&] { return bodiesOf("/im/friend/remark").size() == 1 && !c->saving().get(); }));
    EXPECT_TRUE(c->dirty().get());
    // The earlier failure was used up by the background save, so the direct save needs its own.
    imHttp.failNext.insert("friend/remark", "server_busy");
    EXPECT_FALSE(test::await(c->saveRemark()));
    EXPECT_TRUE(c->dirty().get());
    EXPECT_TRUE(test::await(c->saveRemark()));
    EXPECT_FALSE(c->dirty().get());
    const QList<Json> bodies = bodiesOf("/im/friend/remark");
    // Two refused saves and the one that succeeded.
    ASSERT_EQ(bodies.size(), 3);
    EXPECT_EQ(bodies.last().value("remark", ""), "Ann B");
    EXPECT_EQ(c->friendValue().get()->remark, "Ann B");

    // A save under way keeps a second one from sending.
    c->remarkInput().setText("Ann C");
    c->flushPending();
    EXPECT_TRUE(c->saving().get());
    // Reports success although it sends nothing itself: the count below goes from 3 to 4, for the
    // flush alone.
    EXPECT_TRUE(test::await(c->saveRemark()));
    ASSERT_TRUE(settle([&] { return !c->saving().get(); }));
    EXPECT_EQ(bodiesOf("/im/friend/remark").size(), 4);
    EXPECT_FALSE(c->dirty().get());
}

TEST_F(FriendControllerTest, TheOwnAccountChangesNothing) {
    auto c = open("1001");
    ASSERT_TRUE(friendLoaded(*c));
    EXPECT_TRUE(c->isSelf());
    c->remarkInput().setText("me");
    c->flushPending();
    EXPECT_FALSE(test::await(c->saveRemark()));
    c->toggleFlag(FriendFlag::starred);
    c->block();
    c->remove();
    EXPECT_FALSE(test::await(c->saveGroup("1")));
    EXPECT_FALSE(test::await(c->saveLabels({"1"})));
    // Seven calls are made above and six notices are expected, so exactly one of them stays
    // silent; making every call tell the user would break this line.
    EXPECT_EQ(notices, QStringList(6, "friend_self_no_op"));
    // The notices alone would not show a request that went out anyway, so the recorded paths are
    // checked as well.
    for (const auto& call : imHttp.calls()) EXPECT_FALSE(call.path.startsWith("/im/friend/remark") || call.path == "/im/friend/flags" ||
                                                         call.path == "/im/friend/block" || call.path == "/im/friend/delete")
        << call.path.toStdString();
}

TEST_F(FriendControllerTest, BlockAndDeleteTakeTheDirectChatAway) {
    struct Case {
        bool block;
        const char* path;
    } cases[] = {{true, "/im/friend/block"}, {false, "/im/friend/delete"}};
    for (const Case& k : cases) {
        // Each row needs its own friend, because the row before ends the friendship it works on.
        const QString who = k.block ? "2001" : "2002";
        directory.addUser(who, "Pal");
        directory.befriend("1001", who);
        imHttp.putConversation("1001", Json{{"convtype", 1}, {"id", toStd(who)}, {"name", "Pal"}});
        test::await(service->syncConversations());
        // The conversation must be in the engine before the page acts, or its absence later would
        // prove nothing. The key is the conversation type and the id, such as "1:2001".
        ASSERT_TRUE(settle([&] { return keys().contains("1:" + who); }));
        auto c = open(who);
        ASSERT_TRUE(friendLoaded(*c));
        EXPECT_TRUE(c->hasDirectConv());
        // The fixture keeps counting over both rows, so start each from zero.
        closes = 0;
        // Both ask through the fixture's confirm, which answers yes until the test changes it
        // below.
        if (k.block) c->confirmBlock(); else c->confirmRemove();
        // The page closing is the only thing waited for; the checks after it read at once, so the
        // chat and the friend must be gone by then.
        ASSERT_TRUE(settle([&] { return closes == 1; })) << k.path;
        EXPECT_EQ(bodiesOf(k.path).size(), 1);
        EXPECT_FALSE(keys().contains("1:" + who));
        EXPECT_FALSE(service->friendBySN(who).has_value());
        bool listedBlocked = false;
        for (const Friend& f : service->blocked().get()) listedBlocked |= f.sn == who;
        // Both ways end the friendship, but only blocking puts the person on the blacklist.
        EXPECT_EQ(listedBlocked, k.block);
    }
    // Refused: nothing is sent.
    answer = false;
    directory.befriend("1001", "2003");
    auto c = open("2003");
    ASSERT_TRUE(friendLoaded(*c));
    c->confirmRemove();
    test::await(service->syncFriends());
    // The one call is from the delete row above; a delete of 2003 would make it two.
    EXPECT_EQ(bodiesOf("/im/friend/delete").size(), 1);
}

TEST_F(FriendControllerTest, BurnDurationLabels) {
    struct Case {
        int seconds;
        const char* key;
        int n;
    } cases[] = {{10, "burn_secs", 10}, {30, "burn_secs", 30}, {300, "burn_mins", 5},
                 {3600, "burn_hours", 1}, {7200, "burn_hours", 2}, {86400, "burn_days", 1}};
    for (const Case& k : cases) {
        const auto [key, n] = FriendController::labelOf(k.seconds);
        EXPECT_EQ(key, k.key) << k.seconds;
        EXPECT_EQ(n, k.n) << k.seconds;
    }
}

TEST_F(FriendControllerTest, TagsAndFriendGroupsAreCreatedSetRenamedAndDeleted) {
    directory.addUser("2001", "Ann");
    directory.befriend("1001", "2001");
    auto c = open("2001");
    ASSERT_TRUE(friendLoaded(*c));
    // The first argument tells the two kinds apart: 1 makes a tag, of which a friend can have
    // several, and 2 a friend group, of which he has one.
    EXPECT_FALSE(test::await(c->newTag(1, "   ")).has_value());
    EXPECT_TRUE(bodiesOf("/im/friend/tag/create").isEmpty()) << "a blank name sends nothing";

    const std::optional<FriendTag> work = test::await(c->newTag(1, " Work "));
    ASSERT_TRUE(work);
    EXPECT_EQ(work->name, "Work");
    const std::optional<FriendTag> gym = test::await(c->newTag(1, "Gym"));
    ASSERT_TRUE(gym);
    // Takes the complete list of tag ids in one call.
    EXPECT_TRUE(test::await(c->saveLabels({work->id, gym->id})));
    test::await(service->loadTags());
    EXPECT_EQ(c->myLabels().size(), 2);
    EXPECT_TRUE(test::await(c->renameTag(work->id, "Office")));
    // Checks for an empty list first, as at(0) on one is not allowed. "Work" was made first and is
    // expected to stay first after its new name.
    ASSERT_TRUE(settle([&] { return !c->myLabels().isEmpty() && c->myLabels().at(0).name == "Office"; }));

    const std::optional<FriendTag> family = test::await(c->newTag(2, "Family"));
    ASSERT_TRUE(family);
    EXPECT_TRUE(test::await(c->saveGroup(family->id)));
    ASSERT_TRUE(settle([&] { return c->myGroup() && c->myGroup()->name == "Family"; }));
    EXPECT_EQ(c->myLabels().size(), 2) << "a friend group is never one of the tags";

    // Deleting the friend's group leaves it in none.
    EXPECT_TRUE(test::await(c->deleteTag(family->id)));
    ASSERT_TRUE(settle([&] { return !c->myGroup(); }));

    // A refused change shows the one failure notice.
    imHttp.failNext.insert("friend/tag/update", "nope");
    EXPECT_FALSE(test::await(c->renameTag(gym->id, "Run")));
    // The server's own message "nope" is replaced by a fixed key, unlike the flag change, which
    // passes the server's message on.
    EXPECT_EQ(notices.last(), "friend_tag_failed");

    // The rename prompt starts from the current name; blanks or a cancel send nothing.
    const qsizetype updates = bodiesOf("/im/friend/tag/update").size();
    // An optional without a value stands for a cancelled prompt, the second one for a name of
    // blanks only.
    for (const std::optional<QString>& typed : {std::optional<QString>(), std::optional<QString>(QStringLiteral("   "))}) {
        promptAnswer = typed;
        c->askRenameTag(*gym);
        ASSERT_TRUE(settle([&] { return !prompted.isEmpty(); }));
        // The fixture notes each prompt as its starting text and maximum length, so "Gym/20"
        // checks both. Taking it out lets the next round wait for its own prompt.
        EXPECT_EQ(prompted.takeFirst(), "Gym/20");
        drain();
    }
    EXPECT_EQ(bodiesOf("/im/friend/tag/update").size(), updates);
    // The blanks around the name are cut before it is sent.
    promptAnswer = QStringLiteral(" Run ");
    c->askRenameTag(*gym);
    ASSERT_TRUE(settle([&] { return bodiesOf("/im/friend/tag/update").size() == updates + 1; }));
    EXPECT_EQ(bodiesOf("/im/friend/tag/update").last().value("name", ""), "Run");
}

}  // namespace zk::friend_controller_test
