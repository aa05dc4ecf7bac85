// The chat room's peer part over an engine in memory: a group's members from
// the store and the server, the direct peer's typing and presence, and the
// read statistics of own group messages.
#include "features/chat/room/chat_room_peer.h"

#include "core/translator.h"
#include "features/chat/room/fake_room_engine.h"
#include "features/chat/room/room_parts.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

using test::msg;
using test::RoomParts;

// Runs the peer part of a room, built by RoomParts, over a fake engine and a clock that moves when
// a test advances it. A test first puts members, stored messages or queued replies into the
// engine, then builds the room, awaits a call on the peer, and reads the peer's state or what the
// engine recorded. Each test gets a fresh fixture, but rooms built within one test share the
// engine, so its state carries over unless the test clears it.
class ChatRoomPeerTest : public ::testing::Test {
protected:
    test::ManualTime time{1'800'000'000'000};
    test::FakeRoomEngine engine;
};

TEST_F(ChatRoomPeerTest, MembersComeFromTheStoreAndPagesUpToTheCap) {
    GroupMember ann;
    ann.sn = QStringLiteral("42");
    ann.nickname = QStringLiteral("Ann");
    {
        // The server's reply only says "unchanged" and carries no list, so the one member found
        // below can only come from the store.
        engine.storedMembers = ImRows::Members{7, {ann}};
        engine.memberReplies.push_back(Result::fromMap(Json{{"state", 1}, {"value", {{"unchanged", true}}}}));
        RoomParts room(engine, time.source(), 2, QStringLiteral("g1"));
        room.open();
        test::await(room.peer->loadMembers());
        // One request, with an empty cursor and the stored epoch 7, which lets the server answer
        // that nothing changed.
        EXPECT_EQ(engine.memberEpochs, (QList<QPair<QString, qint64>>{{QString(), 7}}));
        EXPECT_EQ(room.peer->members().get().size(), 1);
        EXPECT_EQ(room.peer->senderOf(QStringLiteral("42")).label, QStringLiteral("Ann · 42"));
    }
    // The request log and the store are emptied so that the second load starts without an epoch
    // and only its own requests are counted.
    engine.memberEpochs.clear();
    engine.storedMembers = {};
    // Six pages of 1000 distinct members are queued, and each names a next cursor, so the replies
    // never end the load. It has to stop by itself after five requests with 5000 members; the
    // sixth reply stays unused.
    for (int p = 0; p < 6; ++p) {
        Json list = Json::array();
        for (int i = 0; i < 1000; ++i) list.push_back(Json{{"sn", std::to_string(p * 1000 + i)}, {"name", "m"}});
        engine.memberReplies.push_back(
            Result::fromMap(Json{{"state", 1}, {"value", {{"epoch", "9"}, {"list", list}, {"next", std::to_string(p + 1)}}}}));
    }
    RoomParts room(engine, time.source(), 2, QStringLiteral("g1"));
    room.open();
    test::await(room.peer->loadMembers());
    EXPECT_EQ(engine.memberEpochs.size(), 5);
    EXPECT_EQ(room.peer->members().get().size(), 5000);
    // The epoch arrives as the text "9" and is stored as a number, even though the cap cut the
    // list short.
    EXPECT_EQ(engine.storedMembers.epoch, 9);
    // The bubbles learn the new names once, a moment later.
    int refreshes = 0;
    QObject frame;  // dies before the locals the lambdas below write, and ends their connections
    QObject::connect(room.peer.get(), &ChatRoomPeer::namesChanged, &frame, [&] { ++refreshes; });
    // The signal waits for the clock, so nothing is counted before this step. Five loaded pages
    // still give one refresh.
    time.advance(ChatRoomPeer::kNamesRefreshMs);
    EXPECT_EQ(refreshes, 1);
    // A direct chat has none.
    RoomParts direct(engine, time.source());
    // The engine's store is still filled from the group's load, so an empty list here shows that a
    // direct chat doesn't take members from it.
    test::await(direct.peer->loadMembers());
    EXPECT_TRUE(direct.peer->members().get().isEmpty());
}

TEST_F(ChatRoomPeerTest, TypingShowsForFiveSecondsAfterTheLastNotice) {
    RoomParts room(engine, time.source());
    room.open();
    room.peer->watchPeer();
    ChatRoomPeer& p = *room.peer;
    Q_EMIT engine.typing(QStringLiteral("42"));
    EXPECT_TRUE(p.peerTyping().get());
    // The second notice restarts the five seconds: the end moves from 5000 to 8000. At 7999 the
    // peer still types, at 8000 no longer.
    time.advance(3000);
    Q_EMIT engine.typing(QStringLiteral("42"));
    time.advance(4999);
    EXPECT_TRUE(p.peerTyping().get());
    time.advance(1);
    EXPECT_FALSE(p.peerTyping().get());
    // The flag is already off here, so a notice wrongly taken from 43 would show.
    Q_EMIT engine.typing(QStringLiteral("43"));
    EXPECT_FALSE(p.peerTyping().get());
    EXPECT_EQ(engine.presenceLeases, 1);
    room.close();
    EXPECT_EQ(engine.presenceLeases, 0);
    Q_EMIT engine.typing(QStringLiteral("42"));
    EXPECT_FALSE(p.peerTyping().get()) << "closed, it follows nothing";
}

TEST_F(ChatRoomPeerTest, ThePresenceTitleNamesThePeerAndFollowsTheirState) {
    RoomParts room(engine, time.source());
    room.open();
    room.peer->watchPeer();
    int changes = 0;
    QObject frame;  // dies before the locals the lambdas below write, and ends their connections
    QObject::connect(room.peer.get(), &ChatRoomPeer::presenceChanged, &frame, [&] { ++changes; });
    const QString fallback = room.peer->presenceTitle(QStringLiteral("Room name"));
    EXPECT_TRUE(fallback.startsWith(QStringLiteral("Room name"))) << fallback.toStdString();
    EXPECT_TRUE(room.peer->presenceTitle(QString()).startsWith(QStringLiteral("42")));
    Friend ann;
    ann.sn = QStringLiteral("42");
    ann.name = QStringLiteral("Ann");
    // The friend list and the presence map each raise presenceChanged once, which makes the two
    // changes expected below.
    engine.friendList.set({ann});
    Presence on;
    on.online = true;
    engine.presenceMap.set({{QStringLiteral("42"), on}});
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(room.peer->peerOnline().get()) << "until the room takes it";
    // The signal only announces a change; peerOnline moves when followPresence is called.
    room.peer->followPresence();
    EXPECT_TRUE(room.peer->peerOnline().get());
    EXPECT_TRUE(room.peer->presenceTitle(QStringLiteral("Room name")).startsWith(QStringLiteral("Ann")));
}

TEST_F(ChatRoomPeerTest, ReadStatisticsComeForOwnNumberedGroupMessagesElseATellingToast) {
    // Against the first case, the second lacks a message number and the third is a direct chat;
    // either one is enough to refuse.
    struct Case {
        int type;
        ChatMessage m;
        bool shown;
    } cases[] = {
        {2, msg("5", "me", 5), true},
        {2, msg("local:a", "me", 0), false},
        {1, msg("5", "me", 5), false},
    };
    for (const Case& c : cases) {
        // A new room for each case, so its toast list holds nothing from the case before.
        RoomParts room(engine, time.source(), c.type, c.type == 2 ? QStringLiteral("g1") : QStringLiteral("42"));
        QList<GroupReadStat> shown;
        QObject::connect(room.peer.get(), &ChatRoomPeer::readStatReady, room.peer.get(),
                         [&](const GroupReadStat& stat) { shown << stat; });
        test::await(room.peer->showReadStat(c.m));
        EXPECT_EQ(shown.size(), c.shown ? 1 : 0) << c.type << c.m.id.toStdString();
        EXPECT_EQ(room.toasts, c.shown ? QStringList() : QStringList{"!" + zk::tr(QStringLiteral("chat_read_unavailable"))});
    }
}

TEST_F(ChatRoomPeerTest, TheGroupsStatisticsFollowTheNewestOwnNumberedMessage) {
    // Message 5 is newer but comes from 77, and local:x has no number yet, so the statistics
    // belong to message 4.
    engine.stored[QStringLiteral("2:g1")] = {msg("4", "me", 4), msg("5", "77", 5), msg("local:x", "me", 0)};
    RoomParts room(engine, time.source(), 2, QStringLiteral("g1"));
    room.open();
    test::await(room.peer->refreshReadStat());
    ASSERT_TRUE(room.peer->readStat().get());
    EXPECT_TRUE(room.peer->statBelongsTo(msg("4", "me", 4)));
    EXPECT_FALSE(room.peer->statBelongsTo(msg("5", "77", 5)));
    EXPECT_TRUE(room.peer->canAskReadStat(msg("4", "me", 4)));
    EXPECT_FALSE(room.peer->canAskReadStat(msg("5", "77", 5))) << "another member's";
    EXPECT_FALSE(room.peer->canAskReadStat(msg("local:x", "me", 0))) << "not numbered yet";
    // None left: the statistics go.
    room.timeline->writeMessages({msg("5", "77", 5)});
    // With only 77's message left, the refresh clears the old statistics instead of keeping them,
    // and message 4 no longer matches.
    test::await(room.peer->refreshReadStat());
    EXPECT_FALSE(room.peer->readStat().get());
    EXPECT_FALSE(room.peer->statBelongsTo(msg("4", "me", 4)));
}

}  // namespace
}  // namespace zk
