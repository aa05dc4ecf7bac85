// The contacts page against the engine and the peer's directory: the quiet
// period of the keyword, the own account among the friends, and the request
// and blacklist actions with their outcomes.
#include "features/chat/contacts/contacts_controller.h"
#include "people_fixture.h"

#include <gtest/gtest.h>

namespace zk::contacts_controller_test {

// Needs no setup beyond the shared fixture: each test puts its own people, requests and blocks
// into the directory for account 1001, then waits with settle() until the controller shows them.
class ContactsControllerTest : public test::PeopleFixture {};

// Flattens the sections into one list of sns in display order, so a test can check the number and
// the people without knowing the letters.
QStringList snsOf(const ContactSections& sections) {
    QStringList out;
    for (const auto& s : sections)
        for (const Friend& f : s.second) out << f.sn;
    return out;
}

TEST_F(ContactsControllerTest, TheKeywordTakesEffectOnceAfterTheQuietPeriod) {
    directory.addUser("2001", "张三");
    directory.addUser("2002", "Zed");
    directory.befriend("1001", "2001");
    directory.befriend("1001", "2002");
    ContactsController c(deps());
    c.onInit();
    // Two friends and the own account make three.
    ASSERT_TRUE(settle([&] { return snsOf(c.sections().get()).size() == 3; }));
    EXPECT_TRUE(snsOf(c.sections().get()).contains("1001")) << "the own account is listed";
    int rebuilt = 0;
    // Counting starts after the first list has arrived, so only rebuilds caused by the keyword are
    // counted.
    c.sections().changes(&c, [&](const ContactSections&) { ++rebuilt; });
    c.setKeyword("z");
    c.setKeyword("zs");
    // One millisecond short of the period, so nothing may happen yet. The next setKeyword() must
    // start the wait again; otherwise the old wait would end 1 ms into the next advance.
    time.advance(ContactsController::kKeywordQuietMs - 1);
    EXPECT_EQ(rebuilt, 0);
    c.setKeyword("zsx");
    c.setKeyword("zs");
    time.advance(ContactsController::kKeywordQuietMs);
    // Four keywords were set but only the last one is applied, and in a single rebuild.
    EXPECT_EQ(rebuilt, 1);
    // "zs" is the abbreviation of 张三; it matches neither "Zed" nor the own account.
    EXPECT_EQ(snsOf(c.sections().get()), QStringList{"2001"});
    // Closing within the quiet period drops the change.
    c.setKeyword("zed");
    c.onClose();
    // Twice the period, so a timer that outlived onClose() would certainly have fired and set
    // "zed".
    time.advance(ContactsController::kKeywordQuietMs * 2);
    EXPECT_EQ(c.keyword().get(), "zs");
}

TEST_F(ContactsControllerTest, RequestActionsChangeTheListsAsTheServerAnswers) {
    directory.addUser("3001", "Ann");
    directory.addUser("3002", "Bo");
    const QString annId = directory.addRequest("1001", "3001", "hi");
    directory.addRequest("1001", "3002", {});
    directory.addBlocked("1001", "3009");
    ContactsController c(deps());
    c.onInit();
    ASSERT_TRUE(settle([&] { return c.pendingCount() == 2; }));

    // Accept: gone at once, the friend listed after the sync.
    c.accept(c.requests().get().at(0));
    ASSERT_TRUE(settle([&] { return c.pendingCount() == 1; }));
    // A separate wait, because the request leaves the list before the sync brings the new friend.
    ASSERT_TRUE(settle([&] { return snsOf(c.sections().get()).contains("3001"); }));
    EXPECT_EQ(bodiesOf("/im/friend/accept").value(0).value("id", ""), annId.toStdString());

    // A refused reject keeps the request and shows the server's message.
    imHttp.failNext.insert("friend/reject", "friend_request_busy");
    c.reject(c.requests().get().at(0));
    ASSERT_TRUE(settle([&] { return notices.size() == 1; }));
    EXPECT_EQ(notices.last(), "friend_request_busy");
    EXPECT_EQ(c.pendingCount(), 1);
    c.reject(c.requests().get().at(0));
    ASSERT_TRUE(settle([&] { return c.pendingCount() == 0; }));

    // Revoke and unblock run through the engine, their outcomes shown.
    directory.addUser("3003", "Cy");
    // Sent through the repo and not the page, which leaves the page to load it: openRequests()
    // fetches the sent requests and the blacklist.
    ASSERT_TRUE(test::await(repo->sendRequest("3003", "hello", 1)).isSuccess());
    c.openRequests();
    ASSERT_TRUE(settle([&] { return c.sentRequests().get().size() == 1 && c.blocked().get().size() == 1; }));
    // Must be a copy: the list is empty after the first revoke, and the second one needs the same
    // request again.
    const FriendRequest sent = c.sentRequests().get().at(0);
    c.revoke(sent);
    ASSERT_TRUE(settle([&] { return c.sentRequests().get().isEmpty(); }));
    c.revoke(sent);  // already withdrawn: the server refuses
    ASSERT_TRUE(settle([&] { return notices.size() == 2; }));
    EXPECT_EQ(notices.last(), "contacts_revoke_failed");
    c.unblock(c.blocked().get().at(0));
    ASSERT_TRUE(settle([&] { return notices.size() == 3; }));
    EXPECT_EQ(notices.last(), "contacts_unblocked");
    // Read without waiting, so the entry must be gone by the time the notice is shown.
    EXPECT_TRUE(c.blocked().get().isEmpty());
}

TEST_F(ContactsControllerTest, TilesOpenTheFriendPageOrTheSelfChat) {
    directory.addUser("4001", "Dee");
    directory.befriend("1001", "4001");
    ContactsController c(deps());
    c.onInit();
    ASSERT_TRUE(settle([&] { return snsOf(c.sections().get()).size() == 2; }));
    // Activates every tile, the own account's included: 4001 must open the friend page and 1001
    // the self chat, each exactly once.
    for (const auto& s : c.sections().get())
        for (const Friend& f : s.second) c.activate(f);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].first, RouteId::imFriend);
    EXPECT_EQ(opened[0].second.value("sn", ""), "4001");
    ASSERT_EQ(chats.size(), 1);
    EXPECT_EQ(chats[0].id, "1001");
    EXPECT_EQ(chats[0].name, "Me Myself");
}

}  // namespace zk::contacts_controller_test
