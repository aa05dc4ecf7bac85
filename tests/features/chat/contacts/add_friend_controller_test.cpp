// Adding a friend against the engine and the peer's directory: what a search
// finds (self, blocked, friend, someone to ask, nobody) and whether it asked
// the server, the source each request carries, and a failed send keeping the form.
#include "features/chat/contacts/add_friend_controller.h"
#include "people_fixture.h"

#include <gtest/gtest.h>

namespace zk::add_friend_controller_test {

// Gives account 1001 one person for each kind of search hit: friend 2001, stranger 2002 and
// blocked 2003, while 9999 stays unknown. Each test builds its controller from deps(), drives it
// through its inputs and awaited tasks, and reads back its observable values along with what the
// fixture recorded.
class AddFriendControllerTest : public test::PeopleFixture {
protected:
    void SetUp() override {
        // A fatal failure in the base SetUp only returns from that function; the macro makes this
        // one stop as well, so nothing below runs on a half-built engine.
        ASSERT_NO_FATAL_FAILURE(PeopleFixture::SetUp());
        directory.addUser("2001", "Friendly");
        directory.befriend("1001", "2001");
        directory.addUser("2002", "Stranger");
        directory.addBlocked("1001", "2003");
        // The directory alone is the server's side. The engine learns of 2001 and 2003 from this
        // sync and the load below, and the searches that must answer without a lookup depend on
        // both.
        syncFriends();
        test::await(service->loadBlocked());
    }
};

TEST_F(AddFriendControllerTest, ASearchTellsWhatTheIdStandsFor) {
    enum Outcome { self, blocked, isFriend, remote, none };
    struct Case {
        const char* text;
        Outcome outcome;
        bool asksServer;
    } cases[] = {
        {"1001", self, false}, {"2003", blocked, false}, {" 2001 ", isFriend, false},
        {"2002", remote, true}, {"9999", none, true},
    };
    // One controller serves every row, so each row also checks that the previous outcome was
    // cleared: after " 2001 " fills found(), searching 2002 has to leave it empty and fill
    // result() instead.
    AddFriendController c(deps(), Json::object());
    c.onInit();
    for (const Case& k : cases) {
        // The recorded calls add up over the rows, so each row compares the difference: 0 when the
        // engine can answer, 1 when the server must.
        const int before = imHttp.callsOf("/im/friend/lookup");
        c.snInput().setText(QString::fromLatin1(k.text));
        test::await(c.searchTask());
        EXPECT_TRUE(c.searched().get()) << k.text;
        EXPECT_EQ(c.isMe().get(), k.outcome == self) << k.text;
        EXPECT_EQ(c.blocked().get(), k.outcome == blocked) << k.text;
        EXPECT_EQ(c.found().get().has_value(), k.outcome == isFriend) << k.text;
        EXPECT_EQ(c.result().get().has_value(), k.outcome == remote) << k.text;
        EXPECT_EQ(imHttp.callsOf("/im/friend/lookup") - before, k.asksServer ? 1 : 0) << k.text;
    }
    // A blank text does nothing, not even a reset.
    c.snInput().setText("   ");
    test::await(c.searchTask());
    // Still true from the search for 9999, which a reset by the blank text would have cleared.
    EXPECT_TRUE(c.searched().get());
}

TEST_F(AddFriendControllerTest, LookupRepliesAreReadStrictly) {
    struct Case {
        Json user;
        bool found;
    } cases[] = {
        {Json{{"sn", "5"}, {"isfriend", "true"}}, true},
        {Json{{"sn", "5"}, {"isfriend", 1}}, true},
    };
    for (const Case& k : cases) {
        const LookupResult r = LookupResult::fromJson(k.user);
        EXPECT_EQ(r.sn, "5");
        EXPECT_FALSE(r.isfriend) << "only the boolean true marks a friend";
    }
    EXPECT_TRUE(LookupResult::fromJson(Json{{"isfriend", true}}).isfriend);
    // Json("text") is a string and not an object; reading it must give an empty sn and must not
    // throw.
    EXPECT_EQ(LookupResult::fromJson(Json("text")).sn, "");
}

TEST_F(AddFriendControllerTest, RequestsCarryTheRouteSourceAndTheTrimmedGreeting) {
    struct Case {
        Json args;
        int source;
    } cases[] = {{Json::object(), 1}, {Json{{"sn", "2002"}, {"source", 3}}, 3}, {Json{{"sn", "2002"}, {"source", 5}}, 5}};
    for (const Case& k : cases) {
        AddFriendController c(deps(), k.args);
        c.onInit();
        // Only the first row has no sn in its route arguments, so it types one; the other rows
        // expect the controller to take it from the arguments.
        if (!k.args.contains("sn")) c.snInput().setText("2002");
        test::await(c.searchTask());
        // Sending needs a result and an idle controller, so wait for both before the greeting is
        // typed and sent.
        ASSERT_TRUE(settle([&] { return c.result().get().has_value() && !c.busy().get(); }));
        c.greetingInput().setText("  hello there  ");
        test::await(c.sendTask());
        EXPECT_TRUE(c.sent().get());
        // Bodies of earlier rows stay recorded, so only the last one belongs to this row.
        const Json body = bodiesOf("/im/friend/request").last();
        EXPECT_EQ(body.value("source", 0), k.source);
        EXPECT_EQ(body.value("sn", ""), "2002");
        EXPECT_EQ(body.value("greeting", ""), "hello there");
    }
    // A refused send keeps the form and the greeting.
    AddFriendController c(deps(), Json{{"sn", "2002"}});
    c.onInit();
    ASSERT_TRUE(settle([&] { return c.result().get().has_value() && !c.busy().get(); }));
    c.greetingInput().setText("again");
    // The key is a part of the path and the value is the message the server refuses with, which
    // must reach the user unchanged.
    imHttp.failNext.insert("friend/request", "friend_request_limit");
    test::await(c.sendTask());
    EXPECT_FALSE(c.sent().get());
    EXPECT_EQ(notices.last(), "friend_request_limit");
    EXPECT_EQ(c.greetingInput().value(), "again");
    EXPECT_TRUE(c.result().get().has_value());
}

TEST_F(AddFriendControllerTest, ChatsOpenInPlaceOfThePage) {
    AddFriendController c(deps(), Json{{"sn", "2001"}});
    c.onInit();
    ASSERT_TRUE(settle([&] { return c.found().get().has_value(); }));
    c.openChat();
    // The same controller moves from a friend to the own account, so openChat() and openSelfChat()
    // each act on the search before them.
    c.snInput().setText("1001");
    test::await(c.searchTask());
    c.openSelfChat();
    ASSERT_EQ(chats.size(), 2);
    EXPECT_EQ(chats[0].id, "2001");
    EXPECT_EQ(chats[0].name, "Friendly");
    EXPECT_EQ(chats[1].id, "1001");
    // The self chat opened here is titled with the text key contacts_me, not with the account's
    // name "Me Myself".
    EXPECT_EQ(chats[1].name, "contacts_me");
}

}  // namespace zk::add_friend_controller_test
