// The chat room's media send on its own, over the timeline and composer it
// writes into: which reply a new media bubble answers, and what closing drops.
// Its flows through the room (pictures, videos, voice, locations, cards,
// forwards, transfers) are ChatRoomMediaTest, ChatRoomVideoTest,
// ChatRoomForwardTest and ChatRoomTransferTest.
#include "features/chat/room/chat_room_media_send.h"

#include "features/chat/room/fake_room_engine.h"
#include "features/chat/room/fake_room_media.h"
#include "features/chat/room/room_parts.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

using test::FakeRoomMedia;
using test::msg;
using test::RoomParts;

class ChatRoomMediaSendTest : public ::testing::Test {
protected:
    // Nothing but the media port is set, so these tests run the part without the hooks a full room
    // would give it.
    ChatRoomMediaSendDeps deps() {
        ChatRoomMediaSendDeps d;
        d.media = &media;
        return d;
    }

    test::ManualTime time{1'800'000'000'000};
    test::FakeRoomEngine engine;
    FakeRoomMedia media;
};

TEST_F(ChatRoomMediaSendTest, AMediaBubbleTakesTheReplyBarsTargetUnlessGivenItsOwn) {
    struct Case {
        const char* name;
        // No value means "take the reply bar's target". An empty string is a value and means
        // "answers nothing", so the two must not be treated alike.
        std::optional<QString> given;
        QString answers;
        bool barStays;
    };
    for (const Case& k : QList<Case>{{"the bar's", std::nullopt, QStringLiteral("6"), false},
                                      {"its own (a resend)", QStringLiteral("5"), QStringLiteral("5"), true},
                                      {"none of its own", QString(), QString(), true}}) {
        // Seeded in each round, so every case starts from the same two messages. The bar is then
        // put on 6 each time, and 5 can only come from the given target.
        engine.stored[QStringLiteral("1:42")] = {msg("5", "42", 1), msg("6", "42", 2)};
        engine.direct.clear();
        RoomParts room(engine, time.source(), 1, QStringLiteral("42"), deps());
        room.open();
        room.composer->startReply(*room.find(QStringLiteral("6")));
        test::await(room.mediaSend->sendMedia(FakeRoomMedia::draftOf(MsgKind::image, 100), 0, k.given));
        ASSERT_EQ(engine.direct.size(), 1) << k.name;
        EXPECT_EQ(engine.direct[0].replyTo, k.answers) << k.name;
        EXPECT_EQ(room.timeline->messages().get().last().replyto, k.answers) << k.name;
        // The bar is used up only when its target was taken. A resend with a target of its own
        // must leave the reply the user is preparing.
        EXPECT_EQ(room.composer->replyTo().get().has_value(), k.barStays) << k.name;
        EXPECT_FALSE(room.composer->sending().get()) << k.name;
    }
}

TEST_F(ChatRoomMediaSendTest, ClosingDropsWhatAFailedUploadKeptAndStopsPlayback) {
    // The upload yields nothing, so the bubble fails and its draft is kept for a resend.
    media.upload_ = FakeRoomMedia::Upload::none;
    RoomParts room(engine, time.source(), 1, QStringLiteral("42"), deps());
    room.open();
    test::await(room.mediaSend->sendMedia(FakeRoomMedia::draftOf(MsgKind::file, 100, QStringLiteral("a.txt"))));
    const QString id = room.timeline->messages().get().last().id;
    EXPECT_TRUE(room.timeline->messages().get().last().failed);
    EXPECT_TRUE(room.mediaSend->keepsFailedMedia(id));
    room.close();
    EXPECT_FALSE(room.mediaSend->keepsFailedMedia(id));
    // Playback is stopped by a task that close does not wait for, hence the spin.
    EXPECT_TRUE(test::spinUntil([&] { return media.playbackStops == 1; }));
    // Closed, nothing more is picked or sent.
    media.image = FakeRoomMedia::draftOf(MsgKind::image, 100);
    // A picture is ready to be picked, so it is the closed room that stops the send. The one
    // upload counted below is the failed one from before.
    test::await(room.mediaSend->sendImage());
    EXPECT_EQ(media.uploads.size(), 1);
}

}  // namespace
}  // namespace zk
