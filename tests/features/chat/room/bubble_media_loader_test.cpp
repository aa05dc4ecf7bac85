// The room's loader of what media bubbles show: which files a picture or a
// poster asks for, expired notes and pictures and their retry, one load per
// picture however often it paints, and a load that outlives its page.
#include "features/chat/room/bubble_media_loader.h"

#include "core/translator.h"
#include "features/chat/room/english_texts.h"
#include "features/chat/room/fake_room_engine.h"
#include "features/chat/room/fake_room_media.h"
#include "support/test_util.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace zk {
namespace {

using test::FakeRoomMedia;
using test::msg;
using Load = BubbleMediaLoader::Load;

// Encodes a plain w by h picture to real PNG bytes in memory, so a load that ends in ok has
// something to decode. The buffer writes straight into out and has to be open before save.
QByteArray png(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(60, 120, 220));
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
}

// The length is given in seconds, while the player's positions are in milliseconds: a note of 8
// seconds sought to 0.5 starts at 4000.
Attachment attachment(const QString& fileKey, qint64 seconds = 0) {
    Attachment a;
    a.fileKey = fileKey;
    a.key = QStringLiteral("a2V5");
    a.name = QStringLiteral("a.bin");
    a.size = 9000;
    a.seconds = seconds;
    return a;
}

// Bytes count for the ok state alone. With another state they are dropped, so a table row can pass
// a picture without checking its state first.
ImMediaFetch served(MediaFetchState state, const QByteArray& bytes = {}) {
    if (state != MediaFetchState::ok) return ImMediaFetch::of(state);
    return ImMediaFetch{MediaFetchState::ok, bytes, nullptr};
}

// The media fake belongs to the fixture and each loader is a local of its test, so the fake
// outlives the loaders that hold a pointer to it.
class BubbleMediaLoaderTest : public ::testing::Test {
protected:
    void SetUp() override { english = std::make_unique<test::EnglishTexts>(); }
    void TearDown() override { english.reset(); }
    // Registers the attachment under the message's id in the fake, besides building the message.
    // The content is the same filler for each message; the file key a test expects to see fetched
    // comes from the attachment passed in.
    ChatMessage message(const char* id, int kind, const Attachment& a) {
        ChatMessage m = msg(QString::fromLatin1(id), QStringLiteral("42"), 1, QStringLiteral("{\"filekey\":\"x\"}"));
        m.kind = kind;
        media.attachments.insert(m.id, a);
        return m;
    }

    std::unique_ptr<test::EnglishTexts> english;
    FakeRoomMedia media;
    QStringList toasts;
};

TEST_F(BubbleMediaLoaderTest, APictureAsksForItsThumbnailThenTheFullPictureAndAPosterNeverForTheVideo) {
    // An empty thumbState or fullState puts no answer in the fake for that key. The fetched list
    // is the exact order of requests, and load is the state the bubble settles in.
    struct Case {
        const char* name;
        bool thumb;
        std::optional<MediaFetchState> thumbState;
        std::optional<MediaFetchState> fullState;
        bool poster;
        QStringList fetched;
        Load load;
    };
    const QList<Case> cases{
        {"the thumbnail", true, MediaFetchState::ok, std::nullopt, false, {"t"}, Load::ok},
        {"no thumbnail: the picture", false, std::nullopt, MediaFetchState::ok, false, {"f"}, Load::ok},
        {"the thumbnail gone: the picture", true, MediaFetchState::expired, MediaFetchState::ok, false, {"t", "f"}, Load::ok},
        {"both gone", true, MediaFetchState::expired, MediaFetchState::expired, false, {"t", "f"}, Load::expired},
        {"a failed thumbnail stays failed", true, MediaFetchState::failed, std::nullopt, false, {"t"}, Load::failed},
        {"a poster's thumbnail", true, MediaFetchState::ok, std::nullopt, true, {"t"}, Load::ok},
        {"a poster's thumbnail gone: never the video", true, MediaFetchState::expired, MediaFetchState::ok, true, {"t"},
         Load::expired},
        {"a video without thumbnail keeps its blur", false, std::nullopt, MediaFetchState::ok, true, {}, Load::none},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The fake is shared by the rows, so requests and answers of the previous row have to go
        // before the next one. The loader is built anew per row for the same reason, as the
        // message id is 1 each time.
        media.fetched.clear();
        media.files.clear();
        Attachment a = attachment(QStringLiteral("f"));
        if (k.thumb) {
            a.thumbFileKey = QStringLiteral("t");
            a.thumbKey = QStringLiteral("a2V5");
        }
        // Thumbnail and full picture sit under separate keys, t and f, so the list of requests
        // tells which of them was asked for.
        if (k.thumbState) media.files.insert(QStringLiteral("t"), served(*k.thumbState, png(40, 30)));
        if (k.fullState) media.files.insert(QStringLiteral("f"), served(*k.fullState, png(80, 60)));
        BubbleMediaLoader loader(&media, {});
        const ChatMessage m = message("1", k.poster ? MsgKind::video : MsgKind::image, a);
        // The call that starts a load is also the one that reports its state, as in painting.
        // Asking again in a loop is therefore how the test waits.
        const auto ask = [&] { return k.poster ? loader.loadPoster(m) : loader.loadImage(m); };
        const Load first = ask();
        // With nothing to load there is no later state to wait for, so the very first answer has
        // to be none already.
        if (k.load == Load::none) {
            EXPECT_EQ(first, Load::none);
        } else {
            ASSERT_TRUE(test::spinUntil([&] { return ask() == k.load; }));
        }
        // Compares the whole list, so an extra request made by the repeated asking would show too.
        // In the row of the poster whose thumbnail is gone, f is available with ok, and the list
        // must still hold just t.
        EXPECT_EQ(media.fetched, k.fetched);
        EXPECT_EQ(loader.image(m.id) != nullptr, k.load == Load::ok);
    }
}

TEST_F(BubbleMediaLoaderTest, AnExpiredNoteOrPictureSaysSoAndRetriesOnATap) {
    ChatMessage voice = msg("201", "42", 1, QStringLiteral("{\"filekey\":\"gone\"}"));
    voice.kind = MsgKind::voice;
    media.attachments.insert(voice.id, attachment(QStringLiteral("gone"), 3));
    ChatMessage image = msg("202", "42", 2, QStringLiteral("{\"filekey\":\"gone2\"}"));
    image.kind = MsgKind::image;
    media.attachments.insert(image.id, attachment(QStringLiteral("gone2")));
    media.files.insert(QStringLiteral("gone"), ImMediaFetch::of(MediaFetchState::expired));
    media.files.insert(QStringLiteral("gone2"), ImMediaFetch::of(MediaFetchState::expired));
    BubbleMediaLoader loader(&media, [this](const QString& text, bool) { toasts << text; });
    loader.toggleVoice(voice);
    // The toggle returns before the fetch has ended, so the expired mark appears later and has to
    // be waited for.
    ASSERT_TRUE(test::spinUntil([&] { return loader.voice(voice.id).expired; }));
    EXPECT_TRUE(media.plays.isEmpty());
    // The picture has not been asked for yet, so this one toast comes from the note.
    EXPECT_EQ(toasts, QStringList{zk::tr(QStringLiteral("im_media_expired"))});
    loader.loadImage(image);
    ASSERT_TRUE(test::spinUntil([&] { return loader.loadImage(image) == Load::expired; }));
    // The server has it again: the tile's tap loads it.
    media.files.insert(QStringLiteral("gone2"), ImMediaFetch{MediaFetchState::ok, png(40, 40), nullptr});
    // The answer under gone2 has just been replaced by an ok one. The retry starts the new fetch
    // that finds it, and the loop below then follows the state from there.
    loader.retryImage(image);
    ASSERT_TRUE(test::spinUntil([&] { return loader.loadImage(image) == Load::ok; }));
    // A message without a file draws no tile and loads nothing.
    ChatMessage none = msg("203", "42", 3, QStringLiteral("{}"));
    none.kind = MsgKind::image;
    // Nothing was registered for id 203, so the loader finds no file and answers at once, without
    // a wait.
    EXPECT_EQ(loader.loadImage(none), Load::none);
}

TEST_F(BubbleMediaLoaderTest, APictureLoadsOnceHoweverOftenItPaintsAndOnlyAnExpiredOneRetries) {
    media.files.insert(QStringLiteral("f"), served(MediaFetchState::failed));
    const ChatMessage m = message("1", MsgKind::image, attachment(QStringLiteral("f")));
    BubbleMediaLoader loader(&media, {});
    // Connected before the first load, so the count further down covers the whole load from its
    // start.
    QSignalSpy changed(&loader, &BubbleMediaLoader::changed);
    // Holds the fetch open. Otherwise it could finish between the two paints, and the second would
    // not meet a load in progress.
    media.fetchGate.closed = true;
    EXPECT_EQ(loader.loadImage(m), Load::loading);
    EXPECT_EQ(loader.loadImage(m), Load::loading);
    media.fetchGate.open();
    ASSERT_TRUE(test::spinUntil([&] { return loader.loadImage(m) == Load::failed; }));
    EXPECT_EQ(media.fetched, QStringList{QStringLiteral("f")});
    // Three or more calls to loadImage led to a single signal, whose argument is the id of the
    // message to repaint.
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toString(), m.id);
    // A failure is not retried by a tap: only an expired picture asks the server again.
    loader.retryImage(m);
    // Lets queued work run before the count is taken, so that a wrongly started second fetch has
    // its chance to show up.
    QCoreApplication::processEvents();
    EXPECT_EQ(media.fetched.size(), 1);
}

TEST_F(BubbleMediaLoaderTest, ALoadThatOutlivesItsPageChangesNothing) {
    media.files.insert(QStringLiteral("f"), served(MediaFetchState::ok, png(20, 20)));
    media.files.insert(QStringLiteral("v"), served(MediaFetchState::ok, QByteArray(900, 'a')));
    const ChatMessage image = message("1", MsgKind::image, attachment(QStringLiteral("f")));
    const ChatMessage voice = message("2", MsgKind::voice, attachment(QStringLiteral("v"), 4));
    media.fetchGate.closed = true;
    {
        // The inner scope is the life of the page: the loader is destroyed at its end, while both
        // fetches still wait at the gate.
        BubbleMediaLoader loader(&media, [this](const QString& text, bool) { toasts << text; });
        loader.loadImage(image);
        loader.toggleVoice(voice);
        EXPECT_TRUE(loader.voice(voice.id).loading);
        // Proves that both fetches are under way when the loader goes. Without it the test could
        // pass with nothing left to outlive the page.
        ASSERT_EQ(media.fetchGate.waiting, 2);
    }
    media.fetchGate.open();
    // Both fetches must have passed the gate, and the events after them must have run, before the
    // absence of plays and toasts means anything.
    ASSERT_TRUE(test::spinUntil([&] { return media.fetchGate.waiting == 0; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(media.plays.isEmpty()) << "a note whose page closed does not start";
    EXPECT_TRUE(toasts.isEmpty());
}

TEST_F(BubbleMediaLoaderTest, ANotePlaysSeeksAndStopsAndItsProgressNamesEveryRowToRepaint) {
    media.files.insert(QStringLiteral("v"), served(MediaFetchState::ok, QByteArray(900, 'a')));
    const ChatMessage voice = message("1", MsgKind::voice, attachment(QStringLiteral("v"), 8));
    // Uses the same file as the first note but has its own id, since playing state and progress
    // are kept per message.
    const ChatMessage other = message("2", MsgKind::voice, attachment(QStringLiteral("v"), 8));
    BubbleMediaLoader loader(&media, {});
    // Not playing: a seek starts the note there.
    loader.seekVoice(voice, 0.5);
    // The file has to be fetched before the note can start. The start position is the fraction of
    // the length: 0.5 of 8 seconds is 4000 ms.
    ASSERT_TRUE(test::spinUntil([&] { return media.plays.size() == 1; }));
    EXPECT_EQ(media.plays[0], std::make_pair(voice.id, qint64(4000)));
    ASSERT_TRUE(loader.isPlaying(voice.id));
    // Playing: a seek moves it.
    loader.seekVoice(voice, 0.25);
    // The file is already there, so the move is seen without waiting: 0.25 of 8 seconds is 2000
    // ms.
    ASSERT_EQ(media.seeks.size(), 1);
    EXPECT_EQ(media.seeks[0], std::make_pair(voice.id, qint64(2000)));
    // Connected after the start, so signals from loading and starting the note stay out of the
    // count.
    QSignalSpy changed(&loader, &BubbleMediaLoader::changed);
    media.emitProgress(VoiceProgress{false, voice.id, 3000, 8000});
    media.emitProgress(VoiceProgress{false, other.id, 100, 8000});
    EXPECT_EQ(loader.voice(voice.id).positionMs, 3000);
    // The other note started: the first one's row repaints too.
    ASSERT_EQ(changed.size(), 3);
    EXPECT_EQ(changed[1][0].toString(), voice.id);
    EXPECT_EQ(changed[2][0].toString(), other.id);
    // Tells the fake which note is playing. Toggling that same note then stops it.
    media.playing = other.id;
    loader.toggleVoice(other);
    ASSERT_TRUE(test::spinUntil([&] { return media.playbackStops == 1; }));
}

}  // namespace
}  // namespace zk
