// The picture components: the private tile's buffer and viewer, and the shop
// picture's pending re-check, placeholder and retry over a store whose
// downloads the test answers.
#include "services/shop/media/ui/shop_media_image.h"
#include "services/shop/media/ui/shop_private_image.h"
#include "services/shop/product/ui/shop_product_gallery.h"
#include "services/shop/store/ui/shop_store_logo.h"

#include "core/async_util.h"
#include "core/keep_captures.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <QBuffer>
#include <QGraphicsView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

namespace zk {
namespace shop_image_test {

// The QBuffer writes straight into out, so the PNG is complete once save returns.
QByteArray png(int w = 40, int h = 30) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::blue);
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return out;
}

// An empty array answers false, so a buffer that was merely dropped, or never arrived, cannot pass
// for a wiped one.
bool allZeros(const QByteArray& b) {
    return !b.isEmpty() && std::all_of(b.constBegin(), b.constEnd(), [](char c) { return c == 0; });
}

// The loader answers when the test releases it.
struct HeldLoader {
    // Kept beside the signal because a signal reaches only those already waiting: a load that
    // starts after release() sees the flag and goes straight through.
    bool released = false;
    FlightSignal gate;
    QByteArray bytes;
    int calls = 0;
    // The lambda is a coroutine whose captures live in the closure object, not in the coroutine
    // frame, so the closure has to outlast a load parked at the gate. It also holds this, so the
    // struct must stay in place while a load waits.
    ShopPrivateLoader loader() {
        return keepCaptures([this]() -> QCoro::Task<std::optional<QByteArray>> {
            ++calls;
            while (!released) co_await qCoro(&gate, &FlightSignal::done);
            if (bytes.isEmpty()) throw std::runtime_error("gone");
            co_return bytes;
        });
    }
    void release() {
        // The flag goes up before the signal: a waiter may resume inside the emit and test the
        // flag at once, and finding it false would send it back to wait for a signal that does not
        // come again.
        released = true;
        Q_EMIT gate.done();
    }
};

// Follows one tile from a held load through painting and the viewer to deletion. QByteArray is
// implicitly shared, and an ordinary write through one handle would detach first; zeros seen
// through shared therefore show that the wipe hit the very memory the loader handed over.
TEST(ShopPrivateImageTest, AGoneTileLeavesItsBufferAllZeros) {
    HeldLoader l;
    l.bytes = png();
    const QByteArray shared = l.bytes;  // shares the one buffer the tile is handed
    int shown = 0;
    auto* tile = new ShopPrivateImage({[&] { ++shown; }, l.loader(), 72, "proof", "claim"});
    tile->show();
    EXPECT_FALSE(tile->hasBytes());
    l.release();
    ASSERT_TRUE(test::spinUntil([&] { return tile->hasBytes(); }));
    EXPECT_EQ(tile->bytes().constData(), shared.constData()) << "lent, never copied";
    // Two paints are forced and the count still has to be one: the callback marks the first
    // showing, not each paint.
    tile->repaint();
    tile->repaint();
    EXPECT_TRUE(test::spinUntil([&] { return shown == 1; }));
    ShopPrivateImageViewer* viewer = tile->openViewer();
    ASSERT_TRUE(viewer);
    EXPECT_TRUE(viewer->hasImage());
    // Fitted to the window it covers: the picture spans the view's width.
    const QRect fitted = viewer->view()->mapFromScene(viewer->view()->scene()->itemsBoundingRect()).boundingRect();
    // The PNG is only 40 pixels wide, so left unscaled it would miss this bound in any viewport
    // wider than 45 pixels. For a viewport of 800 the bound is 720, which leaves room for a
    // margin.
    EXPECT_GE(fitted.width(), viewer->view()->viewport()->width() * 9 / 10) << fitted.width();
    EXPECT_EQ(viewer->objectName(), "claim_viewer");
    EXPECT_EQ(viewer->view()->accessibleName(), "proof");
    // The tile has no parent, so it is deleted by hand. Its viewer is still open at this point and
    // must not keep the bytes from being wiped; the viewer pointer is not used again.
    delete tile;
    EXPECT_TRUE(allZeros(shared));
    EXPECT_EQ(l.calls, 1);
}

// The first tile is deleted before its load is answered and was never shown, so the load must
// begin in the constructor and what it receives has to be wiped without the tile's help.
TEST(ShopPrivateImageTest, BytesArrivingAfterTheTileWentAreWipedAndFailuresShowTheIcon) {
    HeldLoader l;
    l.bytes = png();
    const QByteArray shared = l.bytes;
    auto* tile = new ShopPrivateImage({{}, l.loader(), 64, "proof", "late"});
    delete tile;
    l.release();
    EXPECT_TRUE(test::spinUntil([&] { return allZeros(shared); }));

    HeldLoader failing;  // no bytes: the loader throws
    ShopPrivateImage broken({{}, failing.loader(), 64, "proof", "bad"});
    broken.show();
    failing.release();
    ASSERT_TRUE(test::spinUntil([&] { return broken.failed(); }));
    // Child names are the tile's prefix plus a fixed suffix: bad gives bad_failed here, as claim
    // gave claim_viewer above.
    auto* icon = broken.findChild<QLabel*>("bad_failed");
    ASSERT_TRUE(icon);
    EXPECT_TRUE(icon->isVisible());
    EXPECT_EQ(broken.openViewer(), nullptr) << "a tap does nothing without bytes";
}

TEST(ShopPrivateImageTest, BytesThatAreNoPictureFailAsALostDownloadDoes) {
    // A tile that neither shows nor fails keeps its caller waiting for good.
    struct Case {
        const char* name;
        QByteArray bytes;  // empty: the loader throws
    } cases[] = {
        {"no bytes", {}},
        {"bytes that are no picture", QByteArray("not a picture at all")},
        {"a picture cut short", png().left(40)},
    };
    // A PNG opens with an 8 byte signature and a 25 byte header chunk, so the 40 bytes of the last
    // case still announce a size but hold no pixels. It takes real decoding, not a look at the
    // header, to refuse them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeldLoader l;
        l.bytes = c.bytes;
        const QByteArray shared = l.bytes;
        int failed = 0, shown = 0;
        ShopPrivateImageArgs a;
        a.onShown = [&] { ++shown; };
        a.loader = l.loader();
        a.keyPrefix = QStringLiteral("doc");
        a.onFailed = [&] { ++failed; };
        ShopPrivateImage tile(std::move(a));
        tile.show();
        l.release();
        ASSERT_TRUE(test::spinUntil([&] { return tile.failed(); }));
        EXPECT_EQ(failed, 1);
        auto* icon = tile.findChild<QLabel*>("doc_failed");
        ASSERT_TRUE(icon);
        EXPECT_TRUE(icon->isVisible());
        EXPECT_FALSE(tile.hasBytes());
        EXPECT_EQ(tile.openViewer(), nullptr);
        // Gives a stray shown callback its chance to run before the count is read.
        tile.repaint();
        QCoreApplication::processEvents();
        EXPECT_EQ(shown, 0);
        // c.bytes shares the same buffer and is zeroed along with it, but a wipe in place keeps
        // the length, so isEmpty() still tells whether there was anything to wipe.
        if (!c.bytes.isEmpty()) EXPECT_TRUE(allZeros(shared)) << "what came is not kept";
    }
}

TEST(KycImageProvidersTest, ThePageAndViewerDecodersCapTheLongerSideAndWipeZeroesInPlace) {
    struct Case {
        int w, h;
        QSize page, viewer;
    } cases[] = {
        {4000, 2000, {1600, 800}, {2048, 1024}},
        {1200, 3000, {640, 1600}, {819, 2048}},
        {800, 600, {800, 600}, {800, 600}},  // never scaled up
    };
    // The longer side is cut to 1600 for the page and 2048 for the viewer, and the other side
    // follows in proportion: 1200 x 3000 gives 1200 * 1600 / 3000 = 640 and 1200 * 2048 / 3000 =
    // 819.2, taken as 819.
    for (const Case& c : cases) {
        QByteArray bytes = png(c.w, c.h);
        const auto providers = kycImageProviders(bytes);
        EXPECT_EQ(providers[0].decode().size(), c.page) << c.w << "x" << c.h;
        EXPECT_EQ(providers[1].decode().size(), c.viewer) << c.w << "x" << c.h;
        EXPECT_EQ(providers, kycImageProviders(bytes)) << "the same buffer and caps give the same providers";
        // Taken before the wipe to keep hold of the buffer: bytes itself ends up empty, so the
        // zeros can only be seen through a second handle.
        const QByteArray shared = bytes;
        wipeKycImage(bytes);
        EXPECT_TRUE(bytes.isEmpty());
        EXPECT_TRUE(allZeros(shared));
    }
    QByteArray junk("not a picture");
    EXPECT_TRUE(kycImageProviders(junk)[0].decode().isNull());
}

class Signing : public ShopMediaSignCalls {
public:
    QCoro::Task<Json> signProducts(Json, bool, bool) override {
        ++calls;
        co_return Json::object();
    }
    QCoro::Task<Json> signCatalog(QString, QString, QStringList) override { co_return Json::object(); }
    int calls = 0;
};

class ShopMediaImageTest : public ::testing::Test {
protected:
    // The signer comes first because the store is given a raw pointer to it.
    void SetUp() override {
        signer = std::make_unique<ShopMediaSigner>(&signing, time.source());
        ShopMediaStoreDeps d;
        d.signer = signer.get();
        d.fetch = [this](QString url, DownloadCancel, qint64) -> QCoro::Task<FetchResult> {
            fetched << url;
            if (!serve) co_return FetchResult::of(FetchStatus::notFound);
            FetchResult r = FetchResult::of(FetchStatus::ok);
            r.bytes = picture;
            r.httpStatus = 200;
            co_return r;
        };
        d.account = [] { return QString(); };
        // No cache can be had here, so a picture comes either through fetch or from what is
        // already held in memory.
        d.cacheOf = [](const QString&) -> std::shared_ptr<MediaCache> { throw std::runtime_error("none"); };
        store = std::make_unique<ShopMediaStore>(std::move(d));
    }
    ShopMediaImageArgs args(std::optional<ShopMedia> media) {
        ShopMediaImageArgs a;
        a.media = std::move(media);
        a.name = "  Durian";
        a.size = 64;
        a.merchantid = "7";
        a.productid = "42";
        a.ports = {signer.get(), store.get(), time.source()};
        a.onResult = [this](bool shown) { results << shown; };
        return a;
    }
    // The full and the thumbnail URL differ, so the fetched list tells which of the two was asked
    // for.
    static ShopMedia cover(bool pending = false) {
        ShopMedia m;
        m.k = "c1";
        m.url = "https://obj.example/c1";
        m.thUrl = "https://obj.example/c1t";
        m.pending = pending;
        return m;
    }

    // Members are destroyed in reverse order: the store goes before the signer it points to, and
    // the signer before the signing calls and the clock it was built with.
    test::ManualTime time;
    Signing signing;
    std::unique_ptr<ShopMediaSigner> signer;
    std::unique_ptr<ShopMediaStore> store;
    QStringList fetched;
    QList<bool> results;
    bool serve = true;
    const QByteArray picture = png();
};

TEST_F(ShopMediaImageTest, APendingPictureLooksAgainAfterTenSecondsOnTheClock) {
    int timeouts = 0;
    ShopMediaImageArgs a = args(cover(true));
    a.onPendingTimeout = [&] { ++timeouts; };
    ShopMediaImage image(a);
    image.show();
    EXPECT_EQ(image.state(), ShopMediaImage::State::pending);
    EXPECT_TRUE(image.findChild<QLabel*>("shop_media_pending")->isVisible());
    time.advance(9'999);
    EXPECT_EQ(timeouts, 0);
    EXPECT_TRUE(fetched.isEmpty());
    // The last millisecond of the ten seconds. The reference is still marked pending, so it is the
    // timeout alone that makes the widget try the download.
    time.advance(1);
    EXPECT_EQ(timeouts, 1);
    ASSERT_TRUE(test::spinUntil([&] { return image.state() == ShopMediaImage::State::shown; }));
    EXPECT_EQ(fetched, QStringList({"https://obj.example/c1t"})) << "the reference's own thumbnail URL";

    // Without a pending action no re-check is armed.
    ShopMedia other = cover(true);
    other.k = "c2";
    ShopMediaImage idle(args(other));
    time.advance(60'000);
    EXPECT_EQ(idle.state(), ShopMediaImage::State::pending);
}

TEST_F(ShopMediaImageTest, FailedLoadsOfferARetryAndSameConfigurationsKeepThePicture) {
    serve = false;
    ShopMediaImage image(args(cover()));
    image.show();
    ASSERT_TRUE(test::spinUntil([&] { return image.state() == ShopMediaImage::State::failed; }));
    auto* retry = image.findChild<QToolButton*>("shop_media_retry");
    ASSERT_TRUE(retry);
    EXPECT_TRUE(retry->isVisible());
    EXPECT_TRUE(test::spinUntil([&] { return results == QList<bool>{false}; }));
    serve = true;
    retry->click();
    ASSERT_TRUE(test::spinUntil([&] { return image.state() == ShopMediaImage::State::shown; }));
    // The count runs from the start of the test, so the failed first load and the retry together
    // cost one signing call.
    EXPECT_EQ(signing.calls, 1) << "the retry forces a signature first";
    EXPECT_FALSE(retry->isVisible());

    fetched.clear();
    image.setArgs(args(cover()));
    // Read without spinning: with an equal configuration setArgs must not fall back to a loading
    // state even for a moment.
    EXPECT_EQ(image.state(), ShopMediaImage::State::shown);
    ShopMedia moved = cover();
    moved.url = "https://obj.example/c1?v=2";
    image.setArgs(args(moved));  // a changed URL loads again; the thumbnail is in memory
    EXPECT_EQ(image.state(), ShopMediaImage::State::shown);

    EXPECT_EQ(ShopMediaImage::letterOf("  Durian"), "D");
    EXPECT_EQ(ShopMediaImage::letterOf("   "), "");
    ShopMediaImage none(args(std::nullopt));
    EXPECT_EQ(none.state(), ShopMediaImage::State::none);
    // The widget was never shown, so isVisible() would be false in any case; isVisibleTo asks
    // whether the button would appear if its parent did.
    EXPECT_FALSE(none.findChild<QToolButton*>("shop_media_retry")->isVisibleTo(&none));
}

TEST_F(ShopMediaImageTest, GalleryPagesThroughItsItemsWithABadgeOnlyForMoreThanOne) {
    const auto gallery = [this](QList<ShopMedia> media) {
        ShopProductGalleryArgs g;
        g.media = std::move(media);
        g.name = "Durian";
        g.ports = {signer.get(), store.get(), time.source()};
        return std::make_unique<ShopProductGallery>(std::move(g));
    };
    auto none = gallery({});
    EXPECT_EQ(none->findChild<ShopMediaImage*>()->args().media, std::nullopt) << "the placeholder fills the square";
    EXPECT_FALSE(none->findChild<QLabel*>("shop_gallery_index")->isVisibleTo(none.get()));
    auto one = gallery({cover()});
    EXPECT_FALSE(one->findChild<QLabel*>("shop_gallery_index")->isVisibleTo(one.get()));
    EXPECT_EQ(one->findChildren<ShopMediaImage*>().size(), 1);

    ShopMedia video = cover();
    video.k = "v1";
    video.t = 2;
    auto three = gallery({cover(), cover(), video});
    EXPECT_TRUE(three->findChild<QLabel*>("shop_gallery_index")->isVisibleTo(three.get()));
    EXPECT_EQ(three->badgeText(), "1 / 3");
    // Three presses for two steps: the index goes 0, 1, 2 and then stays. sendEvent delivers
    // straight to the widget, so it needs neither focus nor a window on screen.
    for (int i = 0; i < 3; ++i) {
        QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
        QCoreApplication::sendEvent(three.get(), &right);
    }
    EXPECT_EQ(three->index(), 2) << "the last page stays the last";
    EXPECT_EQ(three->findChild<QLabel*>("shop_gallery_index")->text(), "3 / 3");
    // The checks below rely on findChildren returning the pages in the order of the media, with
    // pages[2] as the video. All three pages exist at once, not just the current one.
    const QList<ShopMediaImage*> pages = three->findChildren<ShopMediaImage*>();
    ASSERT_EQ(pages.size(), 3);
    EXPECT_TRUE(pages[0]->args().full) << "a picture loads its full form";
    EXPECT_FALSE(pages[2]->args().full) << "a video shows its thumbnail";
    EXPECT_EQ(three->heightForWidth(300), 300);
}

TEST_F(ShopMediaImageTest, AStoreLogoShowsItsPictureOrElseTheIconOfItsName) {
    ShopStoreLogoArgs a;
    a.name = "Kopi Kampung";
    a.merchantid = "7";
    a.size = 32;
    a.ports = {signer.get(), store.get(), time.source()};
    // With no logo set, the widget has to fall back to a child of its own instead of staying
    // blank.
    ShopStoreLogo letter(a);
    EXPECT_FALSE(letter.showsLogo());
    EXPECT_NE(letter.findChild<QWidget*>(), nullptr);
    a.logo = cover();
    ShopStoreLogo logo(a);
    EXPECT_TRUE(logo.showsLogo());
    ASSERT_NE(logo.findChild<ShopMediaImage*>(), nullptr);
    EXPECT_EQ(logo.findChild<ShopMediaImage*>()->owner().merchantid, "7") << "owned by its merchant";
    EXPECT_EQ(logo.size(), QSize(32, 32));
}

}  // namespace shop_image_test
}  // namespace zk
