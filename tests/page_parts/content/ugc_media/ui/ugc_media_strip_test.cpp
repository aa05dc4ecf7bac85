// The media strip and picture: the grid's cells and players, cells that open
// only through an installed hook, pictures shown only from under the area's
// https media base (never another host or plain http), a picture whose
// address changes mid-load, and one dropped in the turn it was made.
#include "services/content/ugc/ui/ugc_image.h"
#include "services/content/ugc/ui/ugc_media_strip.h"
#include "services/content/ugc/ugc_hooks.h"

#include "peer/object_store.h"
#include "platform/pinning/test_tls_fixture.h"
#include "services/files/url_media_cache.h"
#include "support/manual_time.h"
#include "support/media_fakes.h"
#include "support/test_util.h"
#include "widgets/app_voice_playback.h"
#include "widgets/ui/app_voice_clip.h"

#include <QBuffer>
#include <QImage>
#include <QSslConfiguration>
#include <QToolButton>

#include <gtest/gtest.h>

namespace zk::test {
namespace ugc_media_strip_test {

// A plain square of one colour. Different colours give different bytes, which is how the tests
// tell which file a picture loaded.
QByteArray png(QColor color) {
    QImage img(24, 24, QImage::Format_ARGB32);
    img.fill(color);
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return out;
}

// Media of one kind share a key, such as voice/k, so a test that has to tell two apart by id must
// change one of them.
UgcMedia medium(const QString& kind, const QString& url = {}, const QString& thumb = {}) {
    UgcMedia m;
    m.kind = kind;
    m.key = kind + "/k";
    m.url = url;
    m.thumb = thumb;
    m.w = 100;
    m.h = 100;
    m.sec = 5;
    return m;
}

// Each test gets a new store and new caches, so no picture is a memory hit left by an earlier test
// and the request counts start at zero. Only the certificate is shared by the suite.
class UgcMediaStripTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The suite may be set up again in the same process, as with repeated runs; the check
        // keeps the first certificate and avoids adding another one to the default configuration.
        if (s_cert) return;
        s_cert = new TestCert(makeTestCert());
        // The media host's self-signed certificate is trusted like a deployment root.
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.addCaCertificate(s_cert->cert);
        // Qt applies the default configuration to sockets made afterwards, so this has to happen
        // before the first https connection.
        QSslConfiguration::setDefaultConfiguration(config);
    }
    void SetUp() override {
        ASSERT_TRUE(store.listen(0));
        caches = std::make_unique<UrlMediaCaches>(nullptr, time.source());
    }
    // Registers the bytes under the path and returns the full address, ready to be used as a
    // medium's url. Without a fault argument the file is served normally.
    QString serve(const QString& path, const QByteArray& bytes, const peer::StoreFault& fault = {}) {
        store.servePlain(path, bytes, {}, "image/png", fault);
        return base() + path;
    }
    QString base() const { return store.baseUrl().toString(QUrl::StripTrailingSlash); }
    // Counts what actually reached the store, comparing the whole path. Zero shows that an address
    // was never asked for, which the picture's state alone could not prove.
    int requests(const QString& path) const {
        int n = 0;
        for (const auto& r : store.http().requests())
            if (r.path == path) ++n;
        return n;
    }

    // Kept for the rest of the process, since the default configuration goes on using the
    // certificate between tests.
    static inline TestCert* s_cert = nullptr;
    ManualTime time;
    peer::ObjectStore store;
    std::unique_ptr<UrlMediaCaches> caches;
};

TEST_F(UgcMediaStripTest, OnlyVoiceClipsShowAsPlayersFromTheTop) {
    UgcMedia a = medium("voice", "https://cdn.example/a.m4a");
    UgcMedia b = medium("voice", "https://cdn.example/b.m4a");
    // Without a key the id falls back to the address and the clip's index. The index is 1 although
    // b is third in the list, because the sticker in between yields no clip.
    b.key.clear();
    UgcMediaStrip strip({a, medium("sticker"), b}, "", {});
    // The strip has to get its size before the positions below are read; the height is the one it
    // asks for at 360.
    strip.resize(360, strip.heightForWidth(360));
    strip.show();
    EXPECT_TRUE(strip.cells().isEmpty());
    const QList<AppVoiceClip*> clips = strip.clips();
    ASSERT_EQ(clips.size(), 2);
    EXPECT_EQ(clips[0]->y(), 0) << "no gap above the first player without a grid";
    EXPECT_EQ(clips[1]->y(), clips[0]->height() + UgcMediaStrip::kVoiceGap);
    EXPECT_EQ(clips[0]->id(), "voice/k");
    EXPECT_EQ(clips[1]->id(), "https://cdn.example/b.m4a#1");

    // A strip whose media are all of a kind it does not show counts as empty and takes no height,
    // so a page can leave it in place without a gap.
    UgcMediaStrip none({medium("sticker")}, "", {});
    EXPECT_TRUE(none.isEmptyStrip());
    EXPECT_EQ(none.heightForWidth(360), 0);
}

TEST_F(UgcMediaStripTest, VoiceClipsPlayOnlyFromUnderTheHttpsMediaBase) {
    const QString mediaBase = "https://media.example/u";
    // Shared between the test and the players: the factory copies the pointer into each player it
    // makes, so the log stays readable whichever of them is gone.
    auto log = std::make_shared<FakeClipPlayer::Log>();
    // Declared before the strips, which get a plain pointer to it through the ports.
    AppVoicePlayback playback([log] { return std::make_unique<FakeClipPlayer>(log); }, nullptr);
    UgcMediaStripPorts ports;
    ports.playback = &playback;
    // A relative address is joined to the base, and an absolute one passes only if it lies under
    // it. The last row starts with the base as text, but its two steps up lead to /etc/passwd on
    // that host, outside /u. Each medium also has the key voice/k, and a refused address is not
    // replaced by it.
    const struct {
        const char* url;
        QString loads;  // empty: nothing reaches the player
    } cases[] = {
        {"ugc_voice/7-ab", "load https://media.example/u/ugc_voice/7-ab"},
        {"https://media.example/u/v/2.m4a", "load https://media.example/u/v/2.m4a"},
        {"/dev/zero", "load https://media.example/u/dev/zero"},  // a key under the base, never a local path
        {"file:///dev/zero", ""},
        {"file:///home/reader/.ssh/id_ed25519", ""},
        {"https://cdn.example/a.m4a", ""},
        {"http://media.example/u/v/2.m4a", ""},
        {"https://media.example/u/../../etc/passwd", ""},
    };
    for (const auto& c : cases) {
        // The log is shared by all rows, so a load from the row before would otherwise count for
        // this one.
        log->calls.clear();
        UgcMediaStrip strip({medium("voice", c.url)}, mediaBase, ports);
        ASSERT_EQ(strip.clips().size(), 1);
        auto* button = strip.clips()[0]->findChild<QToolButton*>();
        ASSERT_NE(button, nullptr);
        button->click();
        // The load may reach the player only after the click has returned, so an expected one is
        // waited for.
        ASSERT_TRUE(spinUntil([&] { return !c.loads.isEmpty() ? log->calls.contains(c.loads) : true; })) << c.url;
        // Joining all load lines makes a second load fail the check just as a wrong one does.
        EXPECT_EQ(log->calls.filter("load").join(','), c.loads) << c.url;
        // Ends this row's playback while its strip still exists, as one playback object serves all
        // rows.
        await(playback.release());
    }
}

TEST_F(UgcMediaStripTest, CellsOpenOnlyThroughTheHookOfTheirKind) {
    const QString mediaBase = "https://media.example/u";
    // Four media but three cells, as the voice clip becomes a player. The order matters below: the
    // video comes first, so cell indexes and picture indexes differ by one.
    const QList<UgcMedia> media = {medium("video", "https://cdn.example/v.mp4", "ugc_thumb/v.jpg"),
                                   medium("image", "https://media.example/u/1.jpg", "ugc_thumb/1.jpg"),
                                   medium("image", "https://cdn.example/2.jpg"), medium("voice")};

    UgcMediaStrip bare(media, mediaBase, {});
    ASSERT_EQ(bare.cells().size(), 3);
    for (UgcMediaCell* c : bare.cells()) EXPECT_FALSE(c->tappable()) << c->objectName().toStdString();

    struct Opened {
        QStringList urls, thumbs;
        // Starts at -1 so that a hook that was never called is not mistaken for one called with
        // the first picture.
        int initial = -1;
        QString video, cover, base;
    } got;
    UgcHooks hooks;
    hooks.ugcImagesHook = [&](QWidget*, QStringList urls, QStringList thumbs, int initial) {
        got.urls = urls;
        got.thumbs = thumbs;
        got.initial = initial;
    };
    UgcMediaStrip imagesOnly(media, mediaBase, ugcMediaStripPorts(hooks, nullptr));
    EXPECT_FALSE(imagesOnly.cells()[0]->tappable()) << "no video hook, the video does not react";
    EXPECT_TRUE(imagesOnly.cells()[1]->tappable());

    // Set only after imagesOnly was built; the next strip gets new ports, made from the hooks as
    // they are now.
    hooks.ugcVideoHook = [&](QWidget*, QString url, QString cover, QString base) {
        got.video = url;
        got.cover = cover;
        got.base = base;
    };
    UgcMediaStrip strip(media, mediaBase, ugcMediaStripPorts(hooks, nullptr));
    ASSERT_EQ(strip.cells().size(), 3);
    EXPECT_EQ(strip.cells()[2]->objectName(), "ugc-media-2");
    // The third cell is the second picture, so the hook gets 2 - 1 = 1, an index into the lists it
    // receives and not into the cells.
    strip.cells()[2]->tap();
    EXPECT_EQ(got.initial, 1) << "the video in front is not counted";
    // The picture on the other host keeps its place in both lists, so the index still points at
    // the right entry.
    EXPECT_EQ(got.urls, QStringList({"https://media.example/u/1.jpg", ""})) << "nothing from another host";
    EXPECT_EQ(got.thumbs, QStringList({"https://media.example/u/ugc_thumb/1.jpg", ""}));
    strip.cells()[0]->tap();
    // The video hook gets address and cover just as the medium has them, with the base next to
    // them for resolving; the picture hook gets addresses that are already resolved.
    EXPECT_EQ(got.video, "https://cdn.example/v.mp4");
    EXPECT_EQ(got.cover, "ugc_thumb/v.jpg");
    EXPECT_EQ(got.base, mediaBase);
}

// A review's pictures come from under the area's https base, named by key or
// by address; one on another host or over plain http is never asked for.
TEST_F(UgcMediaStripTest, PicturesLoadOnlyFromUnderTheHttpsMediaBase) {
    const QByteArray thumb = png(Qt::red);
    const QByteArray full = png(Qt::blue);
    // Both servers use the same trusted certificate, so the tracker would answer as readily as the
    // media host. Only its origin sets it apart.
    TlsFileServer media(*s_cert);
    TlsFileServer tracker(*s_cert);
    media.serve("/ugc/ugc_thumb/7-a.png", thumb);
    media.serve("/ugc/full/8.png", full);
    tracker.serve("/p.png", png(Qt::black));
    // The path begins with /ugc as the allowed ones do, so a check of the path alone would let
    // this picture through.
    const QString plain = serve("/ugc/plain.png", png(Qt::green));
    const QString mediaBase = media.origin() + "/ugc";
    UgcMediaStripPorts ports;
    ports.caches = caches.get();
    UgcMediaStrip strip({medium("image", "", "ugc_thumb/7-a.png"), medium("image", mediaBase + "/full/8.png"),
                         medium("video"), medium("image", tracker.origin() + "/p.png"),
                         medium("image", "", tracker.origin() + "/p.png"), medium("image", plain)},
                        mediaBase, ports);
    const QList<UgcMediaCell*> cells = strip.cells();
    ASSERT_EQ(cells.size(), 6);
    ASSERT_NE(cells[0]->image(), nullptr);
    // Checked before anything has loaded: the address is settled when the cell is built.
    EXPECT_EQ(cells[0]->image()->args().url, mediaBase + "/ugc_thumb/7-a.png");
    ASSERT_NE(cells[1]->image(), nullptr);
    EXPECT_EQ(cells[1]->image()->args().url, mediaBase + "/full/8.png") << "an image without a preview shows itself";
    EXPECT_EQ(cells[2]->image(), nullptr) << "a video without a cover shows the placeholder";
    for (int i = 3; i < 6; ++i) EXPECT_EQ(cells[i]->image(), nullptr) << "cell " << i << ": the placeholder";
    ASSERT_TRUE(spinUntil([&] { return cells[0]->image()->state() == UgcImage::State::shown; }, 30000));
    EXPECT_EQ(cells[0]->image()->bytes(), thumb);
    ASSERT_TRUE(spinUntil([&] { return cells[1]->image()->state() == UgcImage::State::shown; }, 30000));
    EXPECT_EQ(cells[1]->image()->bytes(), full);
    // Counted after both allowed pictures have arrived, by which time the event loop has run long
    // enough for a stray request to show.
    EXPECT_EQ(tracker.hits("/p.png"), 0);
    EXPECT_EQ(requests("/ugc/plain.png"), 0);
}

TEST_F(UgcMediaStripTest, ANewAddressDropsTheLoadOfTheOldOne) {
    const QByteArray slowBytes = png(Qt::green);
    const QByteArray fastBytes = png(Qt::yellow);
    // The stalled headers keep this load open while the picture is given its new address.
    const QString slow = serve("/slow.png", slowBytes, peer::StoreFault::headerStall(400));
    const QString fast = serve("/fast.png", fastBytes);
    UgcImage image(caches.get(), {slow}, nullptr, time.source());
    // The request must have reached the store before the address changes; otherwise there would be
    // no running load to drop.
    ASSERT_TRUE(spinUntil([&] { return requests("/slow.png") == 1; }, 30000));
    image.setArgs({fast});
    ASSERT_TRUE(spinUntil([&] { return image.state() == UgcImage::State::shown; }, 30000));
    EXPECT_EQ(image.bytes(), fastBytes);

    // Another picture of the old address loads it to the end; the first keeps the new one.
    UgcImage other(caches.get(), {slow}, nullptr, time.source());
    ASSERT_TRUE(spinUntil([&] { return other.state() == UgcImage::State::shown; }, 30000));
    EXPECT_EQ(other.bytes(), slowBytes);
    // Gives a late delivery to the first picture its chance to run before the picture is checked
    // again.
    QCoreApplication::processEvents();
    EXPECT_EQ(image.bytes(), fastBytes);
    EXPECT_EQ(image.args().url, fast);

    // A memory hit shows at once; a refused load leaves the not-available mark.
    UgcImage hit(caches.get(), {fast}, nullptr, time.source());
    // There is no waiting on purpose: the state has to be right as soon as the constructor
    // returns.
    EXPECT_EQ(hit.state(), UgcImage::State::shown);
    // Nothing is served under this path, so the store refuses it and the picture ends as broken
    // instead of loading for ever.
    UgcImage missing(caches.get(), {base() + "/none.png"}, nullptr, time.source());
    ASSERT_TRUE(spinUntil([&] { return missing.state() == UgcImage::State::broken; }, 30000));
    EXPECT_EQ(UgcImage(caches.get(), {""}).state(), UgcImage::State::broken);
}

// The disk layer under the caches, recording what is asked of it.
class RecordingDisk : public UrlDiskLayer {
public:
    QStringList asked;
    // Stores nothing, so each call passes through to fill. A picture that appears without another
    // entry in asked must therefore come from the caches above this layer.
    QCoro::Task<std::optional<QByteArray>> get(QString, QString url, Fill fill, Validate, DownloadCancel cancel) override {
        // Noted before the first suspension, so the address is on record even while fill is still
        // running or if it fails.
        asked << url;
        FetchResult got = co_await fill(std::move(cancel));
        co_return std::move(got.bytes);
    }
    QCoro::Task<> clear(QString) override { co_return; }
};

// A row made only to be measured is dropped in the turn it was made: its pictures ask for
// nothing. A picture that stays loads; made again while its bytes and picture are held, it
// shows at once.
TEST_F(UgcMediaStripTest, APictureDroppedInTheTurnItWasMadeAsksForNothing) {
    // Declared before the caches, which keep a pointer to it.
    RecordingDisk disk;
    UrlMediaCaches own(&disk, time.source());
    const QString dropped = serve("/dropped.png", png(Qt::green));
    const QString kept = serve("/kept.png", png(Qt::red));
    // Made and deleted without going back to the event loop. A constructor that started its load
    // at once would leave this address in asked.
    delete new UgcImage(&own, {dropped}, nullptr, time.source());
    UgcImage image(&own, {kept}, nullptr, time.source());
    ASSERT_TRUE(spinUntil([&] { return image.state() == UgcImage::State::shown; }, 30000));
    // Comparing the joined list fails on any extra entry as well as on a missing one.
    EXPECT_EQ(disk.asked.join(' ').toStdString(), kept.toStdString());
    EXPECT_EQ(requests("/dropped.png"), 0);
    // The first picture is still alive here and keeps its bytes held, so this one shows without a
    // wait and the disk is not asked a second time.
    UgcImage again(&own, {kept}, nullptr, time.source());
    EXPECT_EQ(again.state(), UgcImage::State::shown);
    EXPECT_EQ(disk.asked.size(), 1);
}

}  // namespace ugc_media_strip_test
}  // namespace zk::test
