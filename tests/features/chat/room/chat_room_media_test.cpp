// The chat room's media sends over an engine and a media port in memory:
// pictures and files go pending, upload, then send; failed uploads are kept
// for a resend; voice notes on the injected clock; locations. (Cards are the
// composer's: ChatRoomComposerTest.)
#include "features/chat/room/chat_room_controller.h"

#include "core/json.h"
#include "core/translator.h"
#include "features/chat/room/fake_room_engine.h"
#include "features/chat/room/fake_room_media.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

using test::FakeRoomMedia;
using test::msg;

// Both fakes belong to the fixture and outlive the rooms, so work still running when a room closes
// can finish against them.
class ChatRoomMediaTest : public ::testing::Test {
protected:
    std::unique_ptr<ChatRoomController> open() {
        ChatRoomDeps deps;
        deps.engine = &engine;
        deps.mediaSend.media = &media;
        deps.time = time.source();
        deps.toast = [this](const QString& text, bool failed) { toasts << (failed ? QStringLiteral("!") : QString()) + text; };
        deps.timeline.showResult = [this](const Result& r) { toasts << QStringLiteral("!") + r.message(); };
        deps.log = [](const QString&) {};
        auto c = std::make_unique<ChatRoomController>(deps, ChatRoomArgs{1, QStringLiteral("42"), QString()});
        c->onInit();
        return c;
    }
    // Null when the message is no longer listed. A resend or a delete changes the list, so the
    // tests look a message up again instead of keeping the pointer.
    static const ChatMessage* find(const ChatRoomController& c, const QString& id) {
        for (const ChatMessage& m : c.timeline().messages().get())
            if (m.id == id) return &m;
        return nullptr;
    }
    // Builds the expected text of a failed toast through the translator, with the same "!" the
    // toast hook puts in front.
    static QString fail(const QString& key, const QMap<QString, QString>& params = {}) {
        return QStringLiteral("!") + zk::tr(key, params);
    }

    test::ManualTime time{1'800'000'000'000};
    test::FakeRoomEngine engine;
    FakeRoomMedia media;
    QStringList toasts;
};

TEST_F(ChatRoomMediaTest, APickedPictureOrFileShowsPendingUploadsThenSendsWithTheReply) {
    struct Case {
        const char* name;
        int kind;
    };
    for (const Case& k : QList<Case>{{"image", MsgKind::image}, {"file", MsgKind::file}}) {
        engine.direct.clear();
        media.uploads.clear();
        // Each kind starts from a store with one message to answer, so the new bubble is the
        // second in the list.
        engine.stored[QStringLiteral("1:42")] = {msg("5", "42", 1)};
        (k.kind == MsgKind::image ? media.image : media.file) = FakeRoomMedia::draftOf(k.kind, 1000);
        auto c = open();
        c->composer().startReply(*find(*c, QStringLiteral("5")));
        media.uploadGate.closed = true;
        // Started without waiting: the gate holds the upload, and a wait for the end would hang
        // here. The bubble is expected right after the call, so it must be added before the first
        // real suspension.
        if (k.kind == MsgKind::image) c->mediaSend().attachImage(); else c->mediaSend().attachFile();
        ASSERT_EQ(c->timeline().messages().get().size(), 2) << k.name;
        // A copy, because the list entry changes when the upload ends and the checks below compare
        // with the first state.
        const ChatMessage bubble = c->timeline().messages().get().last();
        EXPECT_TRUE(bubble.pending) << k.name;
        EXPECT_EQ(bubble.kind, k.kind) << k.name;
        // The content names the uploaded file, so it stays empty until the upload has given its
        // payload.
        EXPECT_TRUE(bubble.content.isEmpty()) << k.name;
        EXPECT_EQ(bubble.replyto, QStringLiteral("5")) << k.name;
        EXPECT_FALSE(c->composer().replyTo().get()) << k.name;
        EXPECT_TRUE(c->composer().sending().get()) << k.name;
        EXPECT_DOUBLE_EQ(c->mediaSend().uploadProgress().get(), 0.5) << k.name;
        // A reply picked while the upload runs stays for the next message.
        c->composer().startReply(*find(*c, QStringLiteral("5")));
        media.uploadGate.open();
        ASSERT_TRUE(test::spinUntil([&] { return !c->composer().sending().get(); })) << k.name;
        ASSERT_EQ(engine.direct.size(), 1) << k.name;
        // The bubble's id travels as the client id of the send, so the sent message and the bubble
        // are one entry and no second one appears.
        EXPECT_EQ(engine.direct[0].cid, bubble.id) << k.name;
        EXPECT_EQ(engine.direct[0].kind, k.kind) << k.name;
        EXPECT_EQ(engine.direct[0].replyTo, QStringLiteral("5")) << k.name;
        EXPECT_EQ(engine.direct[0].content, QStringLiteral("{\"filekey\":\"f1\",\"key\":\"k\"}")) << k.name;
        EXPECT_EQ(engine.direct[0].extra, QStringLiteral("{\"size\":1000}")) << k.name;
        const ChatMessage* sent = find(*c, bubble.id);
        ASSERT_TRUE(sent) << k.name;
        EXPECT_FALSE(sent->pending || sent->failed) << k.name;
        EXPECT_EQ(sent->content, engine.direct[0].content) << k.name;
        EXPECT_DOUBLE_EQ(c->mediaSend().uploadProgress().get(), 0.0) << k.name;
        // The reply chosen during the upload is still there. The send must take its target at the
        // start and not clear the bar again at the end.
        EXPECT_TRUE(c->composer().replyTo().get()) << k.name;
        c->onClose();
    }
    // A cancelled pick adds nothing.
    media.image.reset();
    // The picker now yields nothing, as when the user cancels: no bubble, no toast, and the
    // sending flag is not left set.
    auto c = open();
    test::await(c->mediaSend().sendImage());
    EXPECT_EQ(c->timeline().messages().get().size(), 1);
    EXPECT_FALSE(c->composer().sending().get());
    EXPECT_TRUE(toasts.isEmpty());
    c->onClose();
}

TEST_F(ChatRoomMediaTest, AFailedUploadIsKeptAndOnlyAnOversizedDraftSaysSo) {
    struct Case {
        const char* name;
        int kind;
        qint64 size;
        FakeRoomMedia::Upload upload;
        // The oversized drafts expect a text that names the limit, 2 for an image and 50 for a
        // file. The two small drafts fail without a toast, whether the upload gives nothing or
        // throws.
        QStringList toasts;
    };
    // 1024 * 1024 bytes, so the image of 3 MiB has 3145728 bytes and the file of 60 MiB has
    // 62914560.
    const qint64 mib = 1048576;
    for (const Case& k : QList<Case>{
             {"image of 3 MiB", MsgKind::image, 3 * mib, FakeRoomMedia::Upload::none,
              {fail(QStringLiteral("msg_too_large"), {{QStringLiteral("n"), QStringLiteral("2")}})}},
             {"file of 60 MiB", MsgKind::file, 60 * mib, FakeRoomMedia::Upload::none,
              {fail(QStringLiteral("msg_too_large"), {{QStringLiteral("n"), QStringLiteral("50")}})}},
             {"refused upload", MsgKind::image, 1000, FakeRoomMedia::Upload::none, {}},
             {"broken upload", MsgKind::file, 1000, FakeRoomMedia::Upload::threw, {}}}) {
        toasts.clear();
        engine.direct.clear();
        media.uploads.clear();
        media.upload_ = k.upload;
        auto c = open();
        // Waits for the whole send. A throwing upload must end in a failed bubble and not come out
        // of the awaited task.
        test::await(c->mediaSend().sendMedia(FakeRoomMedia::draftOf(k.kind, k.size)));
        ASSERT_EQ(c->timeline().messages().get().size(), 1) << k.name;
        const ChatMessage bubble = c->timeline().messages().get().last();
        EXPECT_TRUE(bubble.failed) << k.name;
        EXPECT_FALSE(bubble.pending) << k.name;
        EXPECT_TRUE(engine.direct.isEmpty()) << k.name;
        EXPECT_EQ(toasts, k.toasts) << k.name;
        EXPECT_TRUE(c->mediaSend().keepsFailedMedia(bubble.id)) << k.name;
        EXPECT_FALSE(c->composer().sending().get()) << k.name;
        // The resend uploads the kept draft again under a new bubble.
        media.upload_ = FakeRoomMedia::Upload::payload;
        // Passes the copy taken before, as the resend removes the old bubble from the list.
        test::await(c->resend(bubble));
        EXPECT_FALSE(find(*c, bubble.id)) << k.name;
        ASSERT_EQ(media.uploads.size(), 2) << k.name;
        // The second upload has the full size of the draft, so the bytes themselves were kept and
        // not just a note of the failure.
        EXPECT_EQ(media.uploads[1].bytes.size(), k.size) << k.name;
        ASSERT_EQ(engine.direct.size(), 1) << k.name;
        EXPECT_NE(engine.direct[0].cid, bubble.id) << k.name;
        // The kept draft goes once it has been sent again; otherwise a file of many megabytes
        // would stay in memory under an id that is no longer in the list.
        EXPECT_FALSE(c->mediaSend().keepsFailedMedia(bubble.id)) << k.name;
        c->onClose();
    }
}

TEST_F(ChatRoomMediaTest, AnUploadedMessageWhoseSendFailedGoesAgainWithoutUploading) {
    // Here the upload works and the send after it fails, so the bubble already has its content and
    // no draft has to be kept.
    engine.result = SendResult::failed;
    auto c = open();
    test::await(c->mediaSend().sendMedia(FakeRoomMedia::draftOf(MsgKind::image, 10)));
    const ChatMessage bubble = c->timeline().messages().get().last();
    ASSERT_TRUE(bubble.failed);
    ASSERT_FALSE(bubble.content.isEmpty());
    EXPECT_FALSE(c->mediaSend().keepsFailedMedia(bubble.id));
    engine.result = SendResult::sent;
    test::await(c->resend(bubble));
    // Still the first upload: the second try reuses the file that is already there.
    EXPECT_EQ(media.uploads.size(), 1);
    ASSERT_EQ(engine.direct.size(), 2);
    // The same client id as before, unlike the resend of a failed upload, which makes a new
    // bubble. Both tries belong to one message.
    EXPECT_EQ(engine.direct[1].cid, bubble.id);
    EXPECT_EQ(engine.direct[1].content, bubble.content);
    EXPECT_EQ(engine.direct[1].extra, bubble.extra);
    EXPECT_FALSE(find(*c, bubble.id)->failed);
    c->onClose();
}

TEST_F(ChatRoomMediaTest, WhatIsKeptGoesWithADeleteOrTheRoom) {
    media.upload_ = FakeRoomMedia::Upload::none;
    auto c = open();
    test::await(c->mediaSend().sendMedia(FakeRoomMedia::draftOf(MsgKind::file, 10)));
    const ChatMessage first = c->timeline().messages().get().last();
    // Deleting the bubble must also drop its draft, as nothing in the list could lead to it any
    // more.
    test::await(c->deleteLocal(first));
    EXPECT_FALSE(c->mediaSend().keepsFailedMedia(first.id));
    // A room closed while the upload runs keeps nothing.
    media.uploadGate.closed = true;
    c->mediaSend().attachFile();
    media.file = FakeRoomMedia::draftOf(MsgKind::file, 10);
    c->mediaSend().attachFile();
    ASSERT_TRUE(c->composer().sending().get() || media.uploads.size() == 1);
    const QString id = c->timeline().messages().get().last().id;
    c->onClose();
    media.uploadGate.open();
    ASSERT_TRUE(test::spinUntil([&] { return media.uploadGate.waiting == 0; }));
    // The upload still yields nothing, which in an open room would keep the draft. It fails after
    // onClose here, and a closed room must not start keeping drafts again.
    EXPECT_FALSE(c->mediaSend().keepsFailedMedia(id));
}

TEST_F(ChatRoomMediaTest, AVoiceNoteRecordsOnTheClockAndStopsItselfAtSixtySeconds) {
    struct Case {
        const char* name;
        qint64 holdMs;
        // Whether the recorder hands over a note at the end. "Too short" and "too small" both get
        // none, yet only the first toasts, so that toast depends on the time held and not on the
        // missing note.
        bool noteMade;
        bool sent;
        QStringList toasts;
    };
    for (const Case& k : QList<Case>{{"normal note", 3200, true, true, {}},
                                      {"too short", 500, false, false, {fail(QStringLiteral("chat_voice_too_short"))}},
                                      {"too small", 2000, false, false, {}},
                                      {"held past the limit", 75000, true, true, {}}}) {
        toasts.clear();
        engine.direct.clear();
        media.uploadSeconds.clear();
        media.stoppedAfter.clear();
        media.note = k.noteMade ? std::optional<MediaDraft>(FakeRoomMedia::draftOf(MsgKind::voice, 4000, "voice.m4a"))
                                : std::nullopt;
        auto c = open();
        test::await(c->mediaSend().startRecord());
        ASSERT_TRUE(c->mediaSend().recording().get()) << k.name;
        // The clock is moved to the limit at most. A hold of 75000 ms is thus played as 60000 ms,
        // where the recording ends by itself and stopRecord is not called.
        time.advance(std::min<qint64>(k.holdMs, 60000));
        if (k.holdMs >= 60000) {
            // The sixtieth tick ends the recording without a release.
            ASSERT_TRUE(test::spinUntil([&] { return !c->mediaSend().recording().get() && !c->composer().sending().get(); })) << k.name;
        } else {
            // Full seconds, rounded down: 3200 ms shows 3 and 500 ms shows 0.
            EXPECT_EQ(c->mediaSend().recordSeconds().get(), int(k.holdMs / 1000)) << k.name;
            test::await(c->mediaSend().stopRecord());
        }
        EXPECT_FALSE(c->mediaSend().recording().get()) << k.name;
        ASSERT_EQ(media.stoppedAfter.size(), 1) << k.name;
        const qint64 elapsed = std::min<qint64>(k.holdMs, 60000);
        // The recorder is told the time held in milliseconds: 3200 for the normal note and 60000
        // for the one held past the limit.
        EXPECT_EQ(media.stoppedAfter[0], elapsed) << k.name;
        EXPECT_EQ(engine.direct.size(), k.sent ? 1 : 0) << k.name;
        if (k.sent) {
            EXPECT_EQ(engine.direct[0].kind, MsgKind::voice) << k.name;
            // The upload gets the length in full seconds, so 3200 ms becomes 3 and the capped note
            // 60.
            EXPECT_EQ(media.uploadSeconds, QList<int>{int(elapsed / 1000)}) << k.name;
        }
        EXPECT_EQ(toasts, k.toasts) << k.name;
        c->onClose();
    }
}

TEST_F(ChatRoomMediaTest, ARefusedMicrophoneSaysSoAndACancelledNoteSendsNothing) {
    media.micGranted = false;
    auto c = open();
    test::await(c->mediaSend().startRecord());
    EXPECT_FALSE(c->mediaSend().recording().get());
    EXPECT_EQ(toasts, QStringList{fail(QStringLiteral("chat_mic_denied"))});
    media.micGranted = true;
    media.note = FakeRoomMedia::draftOf(MsgKind::voice, 4000);
    // Recording again in the same room works, so the refusal before has left no state behind that
    // blocks it.
    test::await(c->mediaSend().startRecord());
    time.advance(3000);
    test::await(c->mediaSend().cancelRecord());
    // The button's release can still come after a cancel. It must find no recording and do
    // nothing, even though a note is ready to be handed over.
    test::await(c->mediaSend().stopRecord());
    EXPECT_EQ(media.cancels, 1);
    EXPECT_TRUE(media.stoppedAfter.isEmpty());
    EXPECT_TRUE(engine.direct.isEmpty());
    // Closing the room while recording throws the recording away and stops playback.
    test::await(c->mediaSend().startRecord());
    // Closing starts the cancel and the playback stop without waiting for them. The recording flag
    // falls at once, while the two port calls are waited for below; the second cancel is this one.
    c->onClose();
    EXPECT_FALSE(c->mediaSend().recording().get());
    ASSERT_TRUE(test::spinUntil([&] { return media.cancels == 2 && media.playbackStops == 1; }));
}

TEST_F(ChatRoomMediaTest, ALocationIsLocatedOnceAndSentWithItsAddressWhenThereIsOne) {
    struct Case {
        const char* name;
        std::optional<ReverseAddress> address;
        // The exact text of the content, so the order of the keys and the form of the numbers
        // count. The double space in the address becomes one, and without an address both addr and
        // src are left out.
        QString body;
    };
    for (const Case& k : QList<Case>{
             {"with address", ReverseAddress{QStringLiteral("1 Bund  Road"), QStringLiteral("© OSM")},
              QStringLiteral("{\"lat\":31.2,\"lng\":121.5,\"acc\":12,\"addr\":\"1 Bund Road\",\"src\":\"osm\"}")},
             {"no address", std::nullopt, QStringLiteral("{\"lat\":31.2,\"lng\":121.5,\"acc\":12}")}}) {
        engine.direct.clear();
        media.locates = 0;
        media.address = k.address;
        auto c = open();
        media.locateGate.closed = true;
        c->mediaSend().shareLocation();
        // A second tap while the first is still locating must not start another search or send a
        // second message; the locate count stays at 1.
        c->mediaSend().shareLocation();
        EXPECT_TRUE(c->mediaSend().locating().get()) << k.name;
        media.locateGate.open();
        // Waits for the end of the sending flag as well as for the message, because the room is
        // closed right after the checks.
        ASSERT_TRUE(test::spinUntil([&] { return engine.direct.size() == 1 && !c->composer().sending().get(); })) << k.name;
        EXPECT_EQ(media.locates, 1) << k.name;
        EXPECT_FALSE(c->mediaSend().locating().get()) << k.name;
        EXPECT_EQ(engine.direct[0].kind, MsgKind::location) << k.name;
        EXPECT_EQ(engine.direct[0].content, k.body) << k.name;
        c->onClose();
    }
}

TEST_F(ChatRoomMediaTest, ALocationFailureSaysWhyAndSendsNothing) {
    struct Case {
        const char* name;
        // Called in place of the device's position and made to throw. The two known reasons have
        // texts of their own, and any other exception gets the general one.
        std::function<RoomPosition()> position;
        QString toast;
    };
    for (const Case& k : QList<Case>{
             {"service off", [] () -> RoomPosition { throw LocationException(LocationFailReason::serviceOff); },
              fail(QStringLiteral("location_service_off"))},
             {"denied", [] () -> RoomPosition { throw LocationException(LocationFailReason::denied); },
              fail(QStringLiteral("location_denied"))},
             {"other", [] () -> RoomPosition { throw std::runtime_error("gps"); },
              fail(QStringLiteral("chat_location_failed"))}}) {
        toasts.clear();
        media.position = k.position;
        auto c = open();
        test::await(c->mediaSend().sendLocation());
        // The flag has to fall on the error path too; if it stayed set, the next tap would be
        // taken for a search still running.
        EXPECT_FALSE(c->mediaSend().locating().get()) << k.name;
        // The bubble is not added before the position is known, so a failed search leaves no
        // failed message behind.
        EXPECT_TRUE(c->timeline().messages().get().isEmpty()) << k.name;
        EXPECT_EQ(toasts, QStringList{k.toast}) << k.name;
        c->onClose();
    }
    EXPECT_TRUE(engine.direct.isEmpty());
}

TEST_F(ChatRoomMediaTest, ALocationFoundAfterTheRoomClosedIsStillSentAndStored) {
    struct Case {
        const char* name;
        SendResult result;
        bool failedStored;
    };
    for (const Case& k : QList<Case>{{"sent", SendResult::sent, false}, {"failed", SendResult::failed, true}}) {
        engine.direct.clear();
        // Emptied for each case, so the one stored message below is the one sent in this round.
        engine.stored.clear();
        engine.result = k.result;
        auto c = open();
        media.locateGate.closed = true;
        c->mediaSend().shareLocation();
        c->onClose();
        // The controller is gone while the search still waits at the gate. What runs after it must
        // not touch the controller and has to work with the engine and the media port alone.
        c.reset();
        media.locateGate.open();
        ASSERT_TRUE(test::spinUntil([&] { return engine.direct.size() == 1; })) << k.name;
        // The size is tested first, so the element is read only when it exists. The wait covers
        // the failed flag too, so it does not matter whether the flag is written with the message
        // or after it.
        ASSERT_TRUE(test::spinUntil([&] { return engine.stored[QStringLiteral("1:42")].size() == 1 &&
                                                 engine.stored[QStringLiteral("1:42")][0].failed == k.failedStored; }))
            << k.name;
        const ChatMessage stored = engine.stored[QStringLiteral("1:42")][0];
        // Stored under the client id it was sent with, so the next visit shows the same message
        // and, if it failed, can send it again.
        EXPECT_EQ(stored.id, engine.direct[0].cid) << k.name;
        EXPECT_EQ(stored.kind, MsgKind::location) << k.name;
    }
}

}  // namespace
}  // namespace zk
