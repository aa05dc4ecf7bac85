// The media draft against the file peer: voice clips go up as one file each
// and travel with their waveform; pictures go up through the kit's uploads
// under the capabilities' limits; a failed upload retries into the same
// block; a draft disposed during an upload stays as it was.
#include "services/content/ugc/ugc_media_draft.h"

#include "../../../services/files/file_peer_fixture.h"

#include "services/files/kit_media_ports.h"
#include "support/block_fakes.h"

#include <QBuffer>
#include <QImage>

namespace zk::test {
namespace ugc_media_draft_test {

// Encodes a 40 by 30 picture of one colour into JPEG bytes in memory, so the picture test needs no
// files on disk.
QByteArray jpeg(QColor color) {
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(color);
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPEG");
    return out;
}

// The one level fills all 64 entries of the wave as well as the bytes. A test can therefore tell
// from the wave alone which clip it came from: clip(7, 200) must give 64 times 200, clip(2, 9) 64
// times 9.
AppVoiceDraft clip(int seconds, int level) {
    AppVoiceDraft d;
    d.bytes = QByteArray(900, char(level));
    d.seconds = seconds;
    d.wave = std::vector<int>(64, level);
    return d;
}

// The draft keeps callbacks into this fixture and raw pointers to its service and platform, so it
// must not outlive them. Tests steer it through caps, voiceOn and the peer's switches, and read
// the outcome from its blocks, from changes and from the files the peer holds.
class UgcMediaDraftTest : public FilePeerFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(FilePeerFixture::SetUp());
        // This comes before makeDraft, which looks up BlockUploads in the registry once and keeps
        // the pointer.
        registerKitMediaPorts(Registry::instance(), {service.get(), nullptr, time.source()});
        // A limit is written as count, bytes, seconds: two pictures of at most 1048576 bytes each,
        // and below one voice clip of 30 seconds with no byte figure.
        caps.media.insert("image", {2, 1 << 20, 0});
        caps.media.insert("voice", {1, 0, 30});
        draft = makeDraft();
    }
    void TearDown() override {
        // The draft goes first because it still points at the uploads found in the registry and at
        // the base fixture's service, which the next two lines take down.
        draft.reset();
        Registry::instance().clear();
        FilePeerFixture::TearDown();
    }
    std::unique_ptr<UgcMediaDraft> makeDraft() {
        UgcMediaDraftDeps deps;
        deps.files = service.get();
        deps.blocks.uploads = Registry::instance().tryFind<BlockUploads>();
        deps.blocks.platform = &platform;
        // The limits and the voice switch are handed over as functions, so the draft reads their
        // value at the time it asks, not the one at its creation.
        deps.voiceSupported = [this] { return voiceOn; };
        return std::make_unique<UgcMediaDraft>([this] { return caps; }, [this] { ++changes; }, deps);
    }
    // Gives null for a key the peer does not hold, so tests assert on the result before they read
    // through it. The pointer leads into the peer's own container and is meant for use at once,
    // not across another upload.
    const peer::PeerFile* fileOf(const QString& key) const {
        auto it = files.files().find(key);
        return it == files.files().end() ? nullptr : &it.value();
    }

    UgcCaps caps;
    FakeBlockPlatform platform;
    bool voiceOn = true;
    int changes = 0;
    std::unique_ptr<UgcMediaDraft> draft;
};

TEST_F(UgcMediaDraftTest, AVoiceClipGoesUpAsOneFileAndTravelsWithItsWave) {
    QList<double> progress;
    await(draft->addVoice(clip(7, 200)));
    ASSERT_EQ(draft->items().get().size(), 1);
    const AppEditBlockPtr block = draft->items().get().first();
    EXPECT_EQ(block->kind, "voice");
    EXPECT_EQ(block->state().get(), AppMediaState::done);
    EXPECT_DOUBLE_EQ(block->progress().get(), 1.0);
    EXPECT_EQ(changes, 2) << "once when added, once when stored";
    const peer::PeerFile* stored = fileOf(block->key);
    ASSERT_NE(stored, nullptr);
    EXPECT_TRUE(stored->committed);
    EXPECT_EQ(stored->name, "voice.m4a");
    EXPECT_EQ(stored->sort, "ugc_voice");
    EXPECT_EQ(stored->contenttype, "audio/mp4");

    const QList<UgcMedia> media = draft->toMedia();
    ASSERT_EQ(media.size(), 1);
    EXPECT_EQ(media[0].kind, "voice");
    EXPECT_EQ(media[0].sec, 7);
    EXPECT_EQ(media[0].wave, QList<int>(64, 200));
    // The request is compared as whole text. A field added, renamed or moved breaks this, and so
    // would a url, size or preview sent along with a voice clip.
    EXPECT_EQ(QString::fromStdString(media[0].toRequest().dump()),
              QStringLiteral("{\"kind\":\"voice\",\"key\":\"%1\",\"sec\":7,\"wave\":[%2]}")
                  .arg(block->key, QStringList(64, "200").join(',')));

    // The voice maximum is reached: nothing is added and the limit is told.
    toasts.clear();
    // One clip is held and the maximum is one, so none is left: the call ends without a new block
    // and with a single toast.
    await(draft->addVoice(clip(3, 10)));
    EXPECT_EQ(draft->items().get().size(), 1);
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_TRUE(toasts[0].endsWith("ugc_media_too_many")) << toasts[0].toStdString();

    // A removed clip's levels go with it; the next clip has its own.
    draft->remove(block);
    EXPECT_TRUE(draft->isEmpty());
    // The levels are found by block number, not on the block itself. The test still holds the
    // removed block, so it can ask with the old number and must get nothing.
    EXPECT_TRUE(draft->waveOf(block->number).isEmpty());
    await(draft->addVoice(clip(2, 9)));
    ASSERT_EQ(draft->toMedia().size(), 1);
    EXPECT_EQ(draft->toMedia()[0].wave, QList<int>(64, 9));
    // Numbers are not reused after a removal; otherwise a lookup with the old block's number would
    // find the new clip's levels.
    EXPECT_NE(draft->items().get().first()->number, block->number);
}

TEST_F(UgcMediaDraftTest, AFailedVoiceUploadRetriesIntoTheSameBlock) {
    // Set before the upload begins, so the block is added first and fails afterwards. That
    // explains the single change counted below.
    files.failPresign = true;
    await(draft->addVoice(clip(4, 50)));
    ASSERT_EQ(draft->items().get().size(), 1);
    const AppEditBlockPtr block = draft->items().get().first();
    EXPECT_EQ(block->state().get(), AppMediaState::failed);
    EXPECT_EQ(changes, 1) << "a failure does not report a change";
    // Busy covers failed blocks as well as running ones: it turns false only after the retry has
    // succeeded.
    EXPECT_TRUE(draft->busy());
    EXPECT_TRUE(draft->failed());
    EXPECT_TRUE(draft->toMedia().isEmpty()) << "a failed block is never sent";

    files.failPresign = false;
    ASSERT_TRUE(block->retry);
    // The retry hands back no task to await, so the test spins until the block's state says done.
    // It watches the same block pointer, which shows that no second block takes its place.
    block->retry();
    ASSERT_TRUE(spinUntil([&] { return block->state().get() == AppMediaState::done; }, 30000));
    EXPECT_EQ(draft->items().get().size(), 1);
    EXPECT_FALSE(draft->busy());
    ASSERT_NE(fileOf(block->key), nullptr);
    EXPECT_EQ(draft->toMedia().size(), 1);

    // Without a file service there is nothing to upload with.
    UgcMediaDraftDeps none;
    none.voiceSupported = [] { return true; };
    // The change callback is left empty too, and adding a clip has to get by without it. The clip
    // is still accepted as a block, since voice is supported, and only then fails.
    UgcMediaDraft offline([this] { return caps; }, {}, none);
    await(offline.addVoice(clip(4, 50)));
    EXPECT_EQ(offline.items().get().first()->state().get(), AppMediaState::failed);
}

TEST_F(UgcMediaDraftTest, ADraftDisposedDuringAnUploadStaysAsItWas) {
    // The task is kept instead of awaited. The call runs up to its first wait before it returns,
    // so the block is already in the list while its upload is still open.
    QCoro::Task<> running = draft->addVoice(clip(5, 80));
    ASSERT_EQ(draft->items().get().size(), 1);
    const AppEditBlockPtr block = draft->items().get().first();
    draft->dispose();
    // The upload is run to its end after the disposal. Its result must touch neither the block nor
    // the counter: the key stays empty, the state stays uploading, and the one change is that of
    // the adding.
    await(std::move(running));
    EXPECT_EQ(block->state().get(), AppMediaState::uploading);
    EXPECT_TRUE(block->key.isEmpty());
    EXPECT_EQ(changes, 1);
}

TEST_F(UgcMediaDraftTest, PicturesGoUpThroughTheKitWithinTheImageAllowance) {
    // The platform hands over three pictures in one pick against an allowance of two, so the draft
    // itself has to drop one.
    platform.picks = {{jpeg(Qt::red), jpeg(Qt::green), jpeg(Qt::blue)}};
    await(draft->addImages());
    ASSERT_EQ(draft->countOf("image"), 2) << "at most the image maximum";
    EXPECT_EQ(draft->leftOf("image"), 0);
    // Adding returns once the blocks are in, while their uploads may still run; the keys are read
    // only after the draft is idle.
    ASSERT_TRUE(spinUntil([&] { return !draft->busy(); }, 30000));
    const QList<UgcMedia> media = draft->toMedia();
    ASSERT_EQ(media.size(), 2);
    for (const UgcMedia& m : media) {
        EXPECT_EQ(m.kind, "image");
        EXPECT_EQ(m.url, "");
        EXPECT_EQ(m.w, 800);
        EXPECT_EQ(m.h, 600);
        // Each picture leaves two stored files, the picture and its preview, told apart by their
        // sort.
        ASSERT_NE(fileOf(m.key), nullptr);
        ASSERT_NE(fileOf(m.thumb), nullptr);
        EXPECT_EQ(fileOf(m.key)->sort, "ugc_image");
        EXPECT_EQ(fileOf(m.thumb)->sort, "ugc_thumb");
    }
    // The byte limit has to reach the platform's picker too: the 1 << 20 set in caps comes back
    // here as maxBytes.
    ASSERT_FALSE(platform.pickOptions.isEmpty());
    EXPECT_TRUE(platform.pickOptions[0].multiple);
    EXPECT_EQ(platform.pickOptions[0].maxBytes, 1 << 20);

    // The server lost them: both show their retry and none is sent.
    draft->markFailed();
    EXPECT_TRUE(draft->failed());
    EXPECT_TRUE(draft->toMedia().isEmpty());
}

TEST_F(UgcMediaDraftTest, EditsLeaveUnfinishedBlocksAlone) {
    AppEditMedia upl;
    upl.state = AppMediaState::uploading;
    const AppEditBlockPtr uploading = AppEditBlock::media("img", upl);
    // The arguments after the kind are key, preview, width and height; a video adds its cover and
    // its seconds. The video below has an empty preview, so its thumb can come only from the
    // cover.
    const AppEditBlockPtr done = draft->editing().mediaBlock("img", "ugc_image/1", "ugc_thumb/1", 10, 20);
    const AppEditBlockPtr video = draft->editing().mediaBlock("video", "ugc_video/2", "", 16, 9, "ugc_thumb/2", 12);
    // The first block was built by hand with no upload behind it, so it stays uploading for the
    // whole test.
    draft->editing().appendBlocks({uploading, done, video});

    const QList<UgcMedia> media = draft->toMedia();
    ASSERT_EQ(media.size(), 2) << "the uploading block is skipped";
    EXPECT_EQ(media[0].thumb, "ugc_thumb/1");
    EXPECT_EQ(media[1].kind, "video");
    EXPECT_EQ(media[1].thumb, "ugc_thumb/2") << "a video's preview is its cover";
    EXPECT_EQ(media[1].sec, 12);

    struct Move {
        int from, to;
    };
    // With three blocks the valid places are 0 to 2. A move to the same place, from or to -1, or
    // from or to 3 must leave the order alone and report nothing.
    for (const Move& m : QList<Move>{{1, 1}, {-1, 0}, {0, -1}, {3, 0}, {0, 3}}) {
        changes = 0;
        draft->move(m.from, m.to);
        EXPECT_EQ(changes, 0) << m.from << "->" << m.to;
        EXPECT_EQ(draft->items().get(), QList<AppEditBlockPtr>({uploading, done, video}));
    }
    // The video is taken out of place 2 and put in front; the other two shift back by one and keep
    // their order.
    draft->move(2, 0);
    EXPECT_EQ(draft->items().get(), QList<AppEditBlockPtr>({video, uploading, done}));
    EXPECT_EQ(changes, 1);

    // Only finished blocks turn to failed. One still uploading has no stored file that could be
    // lost, so its state is left to its own upload.
    draft->markFailed();
    EXPECT_EQ(uploading->state().get(), AppMediaState::uploading);
    EXPECT_EQ(done->state().get(), AppMediaState::failed);
    EXPECT_EQ(video->state().get(), AppMediaState::failed);
}

}  // namespace ugc_media_draft_test
}  // namespace zk::test
