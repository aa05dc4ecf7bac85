// Chat media against the test peer's file area and the real media cache
// (SQLite index and file store in a temporary folder): sealed uploads, the
// sender's cached copy, downloads that expire or fail, shared transfers,
// forgetting while a download runs, and the prefetch queue.
#include "../../files/file_peer_fixture.h"

#include "core/kv_box.h"
#include "core/media_cache/media_cache.h"
#include "crypto/crypto_util.h"
#include "platform/db/sqlite_local_database.h"
#include "platform/media/file_media_store.h"
#include "platform/media/media_cache_store.h"
#include "services/chat/im/im_media.h"
#include "services/chat/im/im_media_prefetch.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace zk {
namespace im_media_test {

// The same conversation in its two forms: uploads take the bare id with a type of 1, while cache
// groups and notices use "type:id", here 1 and sn-peer.
const QString kConvId = QStringLiteral("sn-peer");
const QString kConvKey = QStringLiteral("1:sn-peer");
constexpr qint64 kDayMs = 86'400'000;

// A one-colour picture. PNG is lossless, so a different size or colour gives different bytes and a
// test can tell its files apart.
QByteArray png(int w, int h, QColor color = Qt::red) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(color);
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return out;
}

// Joins the chat media service to the peer's file area and to a real cache on disk. KvBox and
// MediaCaches are reached through static calls, so their state outlives a test: SetUp points both
// at this test's folder and TearDown empties them again.
class ImMediaTest : public test::FilePeerFixture {
protected:
    void SetUp() override {
        // The base SetUp comes first because the service and the clock used below belong to it.
        // The NO_FATAL wrapper is needed since an ASSERT that fails inside a called function
        // returns only from that function.
        ASSERT_NO_FATAL_FAILURE(test::FilePeerFixture::SetUp());
        ASSERT_TRUE(tmp.isValid());
        KvBox::closeAll();
        KvBox::setDirectory(tmp.path() + "/boxes");
        db = std::make_unique<SqliteLocalDatabase>(tmp.path() + "/db");
        db->initDb();
        MediaStoreSettings s;
        const QString dir = tmp.path() + "/support";
        QDir().mkpath(dir);
        // Captures the path by value: the local string ends with SetUp, while the store may ask
        // for its directory later.
        s.appDir = [dir] { return dir; };
        store_ = std::make_unique<FileMediaStore>(s);
        // The cache store is built on db and store_, so both must exist before this line, and the
        // caches must be installed before the service first uses them.
        MediaCaches::install(std::make_shared<MediaCacheStore>(*db, *store_));
        MediaCaches::enabled() = true;
        ImMediaDeps deps;
        deps.files = service.get();
        deps.mySn = [this] { return sn; };
        deps.clock = &time.clock;
        // Counts the draws, so a test can prove that a file and its thumbnail each got a key of
        // their own instead of sharing one.
        deps.newKey = [this] {
            keysDrawn++;
            return CryptoUtil::randomNumber(32);
        };
        media = std::make_unique<ImMediaService>(deps);
    }
    // Waits for the caches to go idle before taking anything apart, because copies are still
    // written back after a result has been handed out. Then the service goes, then the caches,
    // then the boxes and last the base fixture, the reverse of SetUp.
    void TearDown() override {
        for (const auto& c : MediaCaches::caches())
            EXPECT_TRUE(test::spinUntil([&] { return c->flights() == 0 && c->runningOps() == 0; }));
        media.reset();
        MediaCaches::reset();
        KvBox::closeAll();
        test::FilePeerFixture::TearDown();
    }

    // Looks past the service straight into the index, under the "im" scope and the current
    // account. Empty when the file has no row.
    std::optional<MediaCacheRow> row(const QString& fileKey) const {
        return MediaCaches::port().rowGet(QStringLiteral("im"), sn, fileKey);
    }
    // A chat file on the peer, sealed under a key of the test's own; its message.
    ChatMessage seeded(const QByteArray& plain, int kind = MsgKind::image, qint64 ageMs = 0, QString id = "1001") {
        // The key is drawn here and not through the service's newKey, so keysDrawn stays a count
        // of upload keys alone.
        const QByteArray key = CryptoUtil::randomNumber(32);
        peer::PeerFile f = peer::PeerFile::of(kind == MsgKind::image ? "image" : "video", "sn-peer");
        // The peer's record names the conversation from the sender's side, so it holds sn-me,
        // while the message's convkey below is the reader's view of it, 1:sn-peer.
        f.convid = "sn-me";
        f.convtype = 1;
        // The plain size, not that of the sealed object stored in the next step.
        f.size = plain.size();
        const QString fileKey = files.seed(f, CryptoUtil::sealDataSync(plain, key, 1));
        ChatMessage m;
        m.id = id;
        m.convkey = kConvKey;
        m.fromsn = "sn-peer";
        m.kind = kind;
        m.content = im_media::buildContent({}, fileKey, QString::fromLatin1(key.toBase64()), "image/png", "p.png", 0,
                                           plain.size(), {}, {});
        // Ages the message, not the clock: an ageMs of 6 * kDayMs dates it six days before the
        // manual clock's present. The text is in UTC, so the time zone of the host plays no part.
        m.createtime = time.clock.now().addMSecs(-ageMs).toUTC().toString(Qt::ISODate);
        return m;
    }
    // Dereferences without a check, so it is meant for messages that do carry a file, as those
    // from seeded() do.
    Attachment attachment(const ChatMessage& m) const { return *im_media::attachmentOf(m, sn); }
    // Counts the downloads that reached the object store for one file, matching on the last path
    // segment of its key: for "a/b/c" it looks for "c". A key without a slash is matched whole.
    int gets(const QString& fileKey) const {
        int n = 0;
        for (const auto& r : storeRequests("GET"))
            if (r.path.contains(fileKey.section('/', -1))) ++n;
        return n;
    }

    // Declared first and so destroyed last: members go in reverse order, which closes the database
    // and the store before their folder is deleted.
    QTemporaryDir tmp;
    std::unique_ptr<SqliteLocalDatabase> db;
    std::unique_ptr<FileMediaStore> store_;
    std::unique_ptr<ImMediaService> media;
    QString sn = QStringLiteral("sn-me");
    int keysDrawn = 0;
};

// Follows one picture from draft to message content, to the server's objects, to the cache and
// back through fetch(), then uploads it again to show that equal bytes do not lead to equal
// objects.
TEST_F(ImMediaTest, UploadSealsEachFileUnderItsOwnKeyAndKeepsTheSendersCopy) {
    MediaDraft draft;
    draft.kind = MsgKind::image;
    draft.name = "Photo.PNG";
    draft.bytes = png(64, 48);
    draft.mime = "image/png";
    const im_media::Poster poster = im_media::makeThumbAndBlur(draft.bytes);
    ASSERT_TRUE(poster.bytes);
    draft.poster = *poster.bytes;
    draft.blur = poster.blur;

    const auto payload = test::await(media->upload(draft, kConvId, 1));
    ASSERT_TRUE(payload);
    const Json content = *parseJson(payload->content.toUtf8());
    ASSERT_TRUE(content.contains("thumb"));
    const QString fileKey = jsonText(content["filekey"]);
    const QString thumbFileKey = jsonText(content["thumb"]["filekey"]);
    const QByteArray key = QByteArray::fromBase64(jsonText(content["key"]).toLatin1());
    const QByteArray thumbKey = QByteArray::fromBase64(jsonText(content["thumb"]["key"]).toLatin1());
    // One draw for the picture and one for its thumbnail.
    EXPECT_EQ(keysDrawn, 2);
    EXPECT_EQ(key.size(), 32);
    EXPECT_EQ(thumbKey.size(), 32);
    EXPECT_NE(key, thumbKey);
    // The server holds sealed bytes only, under the caller's key, not the one its presign offered.
    EXPECT_EQ(CryptoUtil::openDataSync(*store.object(fileKey), key), draft.bytes);
    EXPECT_EQ(CryptoUtil::openDataSync(*store.object(thumbFileKey), thumbKey), draft.poster);
    EXPECT_NE(files.files().value(fileKey).contentKey, key);
    EXPECT_EQ(jsonText(content["name"]), "Photo.PNG");
    // The server sees only a neutral name with the lower-cased extension, while the real name
    // travels in the message content.
    EXPECT_EQ(files.files().value(fileKey).name, "file.png");
    // Compared as exact text, so the order of the fields counts too. The size is that of the plain
    // bytes.
    EXPECT_EQ(payload->extra, QStringLiteral(R"({"size":%1,"mime":"image/png"})").arg(draft.bytes.size()));

    // The sealed copies are cached for the conversation, so the sender never downloads them.
    ASSERT_TRUE(test::spinUntil([&] { return row(fileKey) && row(thumbFileKey); }));
    EXPECT_EQ(row(fileKey)->grp, kConvKey);
    // Origin 1 marks a copy kept from an upload; the prefetch test below finds 2 for its own.
    EXPECT_EQ(row(fileKey)->origin, 1);
    EXPECT_TRUE(row(thumbFileKey)->thumb);
    ChatMessage sent;
    sent.id = "local:1";
    sent.convkey = kConvKey;
    sent.kind = MsgKind::image;
    sent.content = payload->content;
    const ImMediaFetch got = test::await(media->fetch(attachment(sent), MsgKind::image));
    EXPECT_EQ(got.state, MediaFetchState::ok);
    EXPECT_EQ(got.bytes, draft.bytes);
    // No presign was asked for, which proves that the bytes came from the cache and not from a
    // transfer.
    EXPECT_EQ(files.imPresigns(fileKey), 0);

    // The same bytes again: another key, other sealed bytes.
    const auto again = test::await(media->upload(draft, kConvId, 1));
    ASSERT_TRUE(again);
    const QString otherKey = jsonText((*parseJson(again->content.toUtf8()))["filekey"]);
    EXPECT_NE(*store.object(otherKey), *store.object(fileKey));
}

// Two limits of an upload: a file over the size limit is refused before anything is sent, and a
// conversation cleared during an upload gets no cached copy although the upload itself succeeds.
TEST_F(ImMediaTest, UploadRefusesOversizedFilesAndCachesNothingAfterAClear) {
    MediaDraft big;
    big.kind = MsgKind::image;
    big.name = "big.png";
    // One byte more than 2 MiB (2 * 1024 * 1024 = 2097152).
    big.bytes = QByteArray(2097153, 'x');
    EXPECT_FALSE(test::await(media->upload(big, kConvId, 1)));
    EXPECT_TRUE(storeRequests("PUT").isEmpty());

    MediaDraft voice;
    voice.kind = MsgKind::voice;
    voice.name = "voice.m4a";
    voice.mime = "audio/mp4";
    voice.bytes = QByteArray(4096, 'v');
    // A QCoro task starts running when it is called, so the upload is already under way, up to its
    // first suspension, when the next line clears the conversation.
    QCoro::Task<std::optional<MediaPayload>> running = media->upload(voice, kConvId, 1);
    media->forgetConv(kConvKey);  // cleared while the upload runs
    const auto payload = test::await(std::move(running));
    ASSERT_TRUE(payload) << "the message can still be sent";
    // The draft sets no duration, so the content leaves the field out.
    EXPECT_FALSE(payload->content.contains("seconds"));
    const QString fileKey = jsonText((*parseJson(payload->content.toUtf8()))["filekey"]);
    // A later upload's copy is kept; the cleared one's never was.
    const auto later = test::await(media->upload(voice, kConvId, 1));
    ASSERT_TRUE(later);
    const QString laterKey = jsonText((*parseJson(later->content.toUtf8()))["filekey"]);
    // Waiting for the later copy first gives the check below its meaning: by then a copy of the
    // earlier upload would have had time to appear.
    ASSERT_TRUE(test::spinUntil([&] { return row(laterKey).has_value(); }));
    EXPECT_FALSE(row(fileKey));
}

// One server answer and the state a fetch must report for it. Without a script the peer serves the
// file normally.
struct GoneCase {
    const char* name;
    std::optional<peer::ImFileScript> script;
    qint64 ageMs;
    MediaFetchState want;
};

// A missing file counts as expired at any age, here 0. A denial depends on the message's age: at 6
// days it is a plain failure, at 8 days it means expired. Only an expiry is remembered in the
// cache.
TEST_F(ImMediaTest, DownloadsExpireFailOrRefuseAsTheServerAnswers) {
    const GoneCase cases[] = {
        {"not found, fresh", peer::ImFileScript::gone, 0, MediaFetchState::expired},
        {"denied at 6 days", peer::ImFileScript::denied, 6 * kDayMs, MediaFetchState::failed},
        {"denied at 8 days", peer::ImFileScript::denied, 8 * kDayMs, MediaFetchState::expired},
        {"marked public", peer::ImFileScript::markedPublic, 0, MediaFetchState::failed},
        {"served", std::nullopt, 0, MediaFetchState::ok},
    };
    int n = 0;
    for (const GoneCase& c : cases) {
        SCOPED_TRACE(c.name);
        // n gives each case its own colour and, two lines down, its own message id (2000 to 2004),
        // so no case can be answered from an earlier one's cache entry.
        const QByteArray plain = png(8, 8, QColor(n * 40, 0, 0));
        const ChatMessage m = seeded(plain, MsgKind::image, c.ageMs, QString::number(2000 + n++));
        const Attachment a = attachment(m);
        if (c.script) files.scriptIm(a.fileKey, *c.script);
        const ImMediaFetch r = test::await(media->fetch(a, MsgKind::image));
        EXPECT_EQ(r.state, c.want);
        EXPECT_EQ(r.bytes.has_value(), c.want == MediaFetchState::ok);
        if (c.want == MediaFetchState::ok) EXPECT_EQ(*r.bytes, plain);
        const std::optional<MediaCacheRow> entry = row(a.fileKey);
        if (c.want == MediaFetchState::expired) {
            ASSERT_TRUE(entry);
            EXPECT_EQ(entry->state, 1) << "remembered as gone";
            // Takes the count before fetching again: the remembered state must answer the second
            // fetch without asking the server.
            const int presigns = files.imPresigns(a.fileKey);
            EXPECT_EQ(test::await(media->fetch(a, MsgKind::image)).state, MediaFetchState::expired);
            EXPECT_EQ(files.imPresigns(a.fileKey), presigns) << "no second transfer";
        } else if (c.want == MediaFetchState::failed) {
            EXPECT_FALSE(entry) << "nothing cached";
        }
    }
}

TEST_F(ImMediaTest, TwoViewersShareOneTransferAndAHeldEntryReleasesOnce) {
    const QByteArray plain = png(16, 16);
    const Attachment a = attachment(seeded(plain));
    // Holds back the response headers, so the transfer is still open when the second viewer asks
    // and there is something to join.
    store.setFault(a.fileKey, peer::StoreFault::headerStall(300));
    ImFetchOptions hold;
    hold.hold = true;
    // Both calls are made before either is awaited. Awaiting the first at once would let it
    // finish, and the second would then test the cache and not the sharing.
    QCoro::Task<ImMediaFetch> first = media->fetch(a, MsgKind::image, hold);
    QCoro::Task<ImMediaFetch> second = media->fetch(a, MsgKind::image);
    ImMediaFetch one = test::await(std::move(first));
    const ImMediaFetch two = test::await(std::move(second));
    EXPECT_EQ(one.state, MediaFetchState::ok);
    EXPECT_EQ(two.state, MediaFetchState::ok);
    EXPECT_EQ(two.bytes, plain);
    EXPECT_EQ(files.imPresigns(a.fileKey), 1);
    EXPECT_EQ(gets(a.fileKey), 1);
    ASSERT_TRUE(one.lease);
    // Only the first viewer asked to hold, so the lease seen here is its own.
    EXPECT_TRUE(MediaCaches::caches().first()->leased(a.fileKey, sn));
    one.release();
    // The second call must change nothing: a release that counted twice could take away another
    // holder's lease.
    one.release();
    EXPECT_FALSE(MediaCaches::caches().first()->leased(a.fileKey, sn));
    // Served from memory afterwards, also when forced.
    ImFetchOptions force;
    force.force = true;
    int progress = 0;
    force.onProgress = [&](double) { ++progress; };
    EXPECT_EQ(test::await(media->fetch(a, MsgKind::image, force)).bytes, plain);
    // Progress belongs to a transfer, so zero calls, together with the unchanged GET count, show
    // that even a forced fetch stayed in memory.
    EXPECT_EQ(progress, 0);
    EXPECT_EQ(gets(a.fileKey), 1);
}

// Recalls a message in the middle of its download, for a picture and for a video. The waiting
// caller must get cancelled, and neither the index nor memory may keep the file.
TEST_F(ImMediaTest, ARecallWhileDownloadingCancelsAndLeavesNoEntry) {
    for (int kind : {MsgKind::image, MsgKind::video}) {
        SCOPED_TRACE(kind);
        const ChatMessage m = seeded(QByteArray(40000, char('a' + kind)), kind, 0, QString::number(3000 + kind));
        const Attachment a = attachment(m);
        // The body stalls after the request has arrived, which leaves a window in which the
        // download is certainly running.
        store.setFault(a.fileKey, peer::StoreFault::bodyStall(1500));
        QList<ImMediaGone> notices;
        QObject frame;  // dies before the locals the lambdas below write, and ends their connections
        QMetaObject::Connection c =
            QObject::connect(media.get(), &ImMediaService::gone, &frame, [&](const ImMediaGone& g) { notices << g; });
        QCoro::Task<ImMediaFetch> running = media->fetch(a, kind);
        // Without this wait the recall could come before the request was sent, and the test would
        // no longer cover a running download.
        ASSERT_TRUE(test::spinUntil([&] { return gets(a.fileKey) == 1; }));
        media->forgetMessage(m, {});
        QObject::disconnect(c);
        // Checked with no wait in between, so the notice has to be emitted before forgetMessage
        // returns.
        ASSERT_EQ(notices.size(), 1);
        EXPECT_TRUE(notices[0].hits(sn, kConvKey, m.id));
        EXPECT_EQ(test::await(std::move(running)).state, MediaFetchState::cancelled);
        EXPECT_TRUE(test::spinUntil([&] { return !row(a.fileKey); }));
        EXPECT_FALSE(media->inMemory(a));
    }
}

// Covers the limit of two running jobs, the reasons for which schedule() returns no job, and the
// cancelling of a job that has not started.
TEST_F(ImMediaTest, PrefetchRunsTwoAtATimeAndSkipsWhatItShouldNot) {
    ImPrefetchDeps deps;
    deps.media = media.get();
    deps.muted = [](const QString& convKey) { return convKey == "1:muted"; };
    // Local to the test, so it is gone before TearDown resets the media service it was given a
    // pointer to.
    ImMediaPrefetcher prefetch(deps);
    QList<ChatMessage> images;
    for (int i = 0; i < 3; ++i) {
        images << seeded(png(4, 4, QColor(0, i * 50, 0)), MsgKind::image, 0, QString::number(4000 + i));
        // Slow headers keep the first two jobs running long enough to see the third still waiting.
        store.setFault(attachment(images.last()).fileKey, peer::StoreFault::headerStall(400));
    }
    QList<ImMediaPrefetcher::JobPtr> jobs;
    for (const ChatMessage& m : images) jobs << prefetch.schedule(m);
    for (const auto& j : jobs) ASSERT_TRUE(j);
    EXPECT_EQ(prefetch.runningCount(), 0) << "the queue runs after the caller's step";
    ASSERT_TRUE(test::spinUntil([&] { return prefetch.runningCount() == 2; }));
    EXPECT_EQ(prefetch.queued(), 1);
    for (const auto& j : jobs) EXPECT_EQ(test::await(j->done.wait()), MediaFetchState::ok);
    for (const ChatMessage& m : images) {
        // Written back after the result is handed over.
        ASSERT_TRUE(test::spinUntil([&] { return row(attachment(m).fileKey).has_value(); }));
        EXPECT_EQ(row(attachment(m).fileKey)->origin, 2);
    }
    EXPECT_FALSE(prefetch.schedule(images[0])) << "already fetched";

    // Each of these messages differs from an acceptable one in a single respect: a video, older
    // than the age limit, sent by the account itself, or in a muted conversation. The six-day-old
    // picture passes, so the limit lies between 6 and 8 days.
    ChatMessage video = seeded(QByteArray(100, 'v'), MsgKind::video, 0, "4100");
    ChatMessage old = seeded(png(4, 4), MsgKind::image, 8 * kDayMs, "4101");
    ChatMessage recent = seeded(png(5, 4), MsgKind::image, 6 * kDayMs, "4102");
    ChatMessage own = seeded(png(6, 4), MsgKind::image, 0, "4103");
    own.fromsn = sn;
    ChatMessage muted = seeded(png(7, 4), MsgKind::image, 0, "4104");
    muted.convkey = "1:muted";
    EXPECT_FALSE(prefetch.schedule(video));
    EXPECT_FALSE(prefetch.schedule(old));
    EXPECT_FALSE(prefetch.schedule(own));
    EXPECT_FALSE(prefetch.schedule(muted));
    EXPECT_TRUE(prefetch.schedule(recent));

    // A queued job cancelled completes with none at once.
    ChatMessage a = seeded(png(9, 4), MsgKind::image, 0, "4200");
    ChatMessage b = seeded(png(9, 5), MsgKind::image, 0, "4201");
    ChatMessage c = seeded(png(9, 6), MsgKind::image, 0, "4202");
    // All three are scheduled and the last is cancelled without returning to the event loop. As
    // jobs start only after the caller's step, jc is certain to be still in the queue.
    auto ja = prefetch.schedule(a), jb = prefetch.schedule(b), jc = prefetch.schedule(c);
    prefetch.cancel(jc);
    EXPECT_TRUE(jc->done.completed());
    EXPECT_EQ(test::await(jc->done.wait()), std::nullopt);
    // Lets the remaining two finish while the prefetcher and the peer still exist.
    test::await(ja->done.wait());
    test::await(jb->done.wait());
}

}  // namespace im_media_test
}  // namespace zk
