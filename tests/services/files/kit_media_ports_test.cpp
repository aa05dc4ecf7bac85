// The kit's media interfaces as the file pipeline fills them: uploads through
// the file service against the test peer, bank logos through the bank-logo
// cache from the peer's object store, and the stored volume choice.
#include "services/files/kit_media_ports.h"

#include "file_peer_fixture.h"

#include "core/kv_box.h"
#include "services/files/url_media_cache.h"
#include "widgets/bank_logo.h"
#include "widgets/block_media_services.h"
#include "widgets/video_player_port.h"

#include <QTemporaryDir>

namespace zk::test {
namespace kit_media_ports_test {

// Registers the ports in the process-wide registry and lets the tests look them up by interface.
// The cancel polling runs on the fixture's manual clock.
class KitMediaPortsTest : public FilePeerFixture {
protected:
    void SetUp() override {
        // A failed ASSERT in the base returns from the base's SetUp only; without this check the
        // code below would go on with an empty service.
        ASSERT_NO_FATAL_FAILURE(FilePeerFixture::SetUp());
        // Boxes are closed before the directory changes, so that none stays open on an earlier
        // test's path.
        KvBox::closeAll();
        KvBox::setDirectory(boxes.path());
        caches = std::make_unique<UrlMediaCaches>(nullptr, time.source());
        registerKitMediaPorts(Registry::instance(), {service.get(), &caches->bankLogos(), time.source()});
    }
    void TearDown() override {
        // The registered ports were given the service and the bank-logo cache, so they go first.
        // The boxes are closed while their temporary directory still exists, and the base frees
        // the service last.
        Registry::instance().clear();
        caches.reset();
        KvBox::closeAll();
        FilePeerFixture::TearDown();
    }
    QTemporaryDir boxes;
    std::unique_ptr<UrlMediaCaches> caches;
};

TEST_F(KitMediaPortsTest, UploadsGiveTheStoredFileKey) {
    BlockUploads* uploads = tryFind<BlockUploads>();
    ASSERT_NE(uploads, nullptr);
    QList<double> progress;
    const auto key =
        await(uploads->upload(pattern(3000), "image/png", "a.png", "ugc", [&](double f) { progress << f; }));
    ASSERT_TRUE(key);
    EXPECT_TRUE(files.files().contains(*key));
    EXPECT_EQ(progress.last(), 1.0);

    const auto scoped =
        await(uploads->uploadScoped(false, pattern(2000), "image/png", {{"storeId", "s-1"}}, "b.png", "ugc", {}));
    ASSERT_TRUE(scoped);
    EXPECT_TRUE(files.files().contains(*scoped));
    EXPECT_NE(*scoped, *key);

    // Without a file service there is nothing to upload with.
    service.reset();
    EXPECT_EQ(await(uploads->upload(pattern(10), "image/png", "c.png", "ugc", {})), std::nullopt);
}

TEST_F(KitMediaPortsTest, BankLogosComeFromTheBankLogoCache) {
    BankLogoSource* logos = tryFind<BankLogoSource>();
    ASSERT_NE(logos, nullptr);
    // Eight leading bytes and 64 of filler, 72 in all; the test compares them and draws nothing.
    const QByteArray png = QByteArray::fromHex("89504e470d0a1a0a") + QByteArray(64, 'p');
    store.servePlain("/logos/b.png", png, {}, "image/png");
    QUrl u = store.baseUrl();
    u.setPath("/logos/b.png");
    const QString url = u.toString();

    // Cancelled before the load starts, so the load must give none and must leave nothing in
    // memory either.
    auto cancelled = std::make_shared<BankLogoCancel>();
    cancelled->cancel();
    EXPECT_EQ(await(logos->load(url, cancelled)), std::nullopt);
    EXPECT_EQ(logos->memory(url), std::nullopt);

    EXPECT_EQ(await(logos->load(url, std::make_shared<BankLogoCancel>())), png);
    EXPECT_EQ(logos->memory(url), png) << "held by the shared bank-logo cache";
    EXPECT_EQ(caches->bankLogos().memory(url), png);
}

TEST_F(KitMediaPortsTest, ALogoDownloadStopsWhenItsLastCallerCancels) {
    BankLogoSource* logos = tryFind<BankLogoSource>();
    ASSERT_NE(logos, nullptr);
    const QByteArray png = QByteArray::fromHex("89504e470d0a1a0a") + QByteArray(64, 'p');
    // Serving a path again replaces what it returns while the address stays the same, which the
    // last step relies on.
    auto serve = [&](const QString& path, const QByteArray& bytes, const peer::StoreFault& fault) {
        store.servePlain(path, bytes, {}, "image/png", fault);
        QUrl u = store.baseUrl();
        u.setPath(path);
        return u.toString();
    };
    auto hits = [&](const QString& path) {
        int n = 0;
        for (const auto& r : store.http().requests()) n += r.path == path ? 1 : 0;
        return n;
    };
    // The context object ties the callback to this struct: once it is destroyed, a late result is
    // no longer written into it.
    struct Waiting {
        QObject ctx;
        bool done = false;
        std::optional<QByteArray> bytes;
    };
    // Starts a load without waiting for it, which leaves the test free to cancel in the middle.
    auto start = [](Waiting& w, QCoro::Task<std::optional<QByteArray>> t) {
        QCoro::connect(std::move(t), &w.ctx, [&w](std::optional<QByteArray> b) {
            w.done = true;
            w.bytes = std::move(b);
        });
    };

    // One caller of two cancels: it gets none, the other still gets the logo from the one download.
    const QString shared = serve("/logos/shared.png", png, peer::StoreFault::bodyStall(200));
    Waiting a, b;
    auto cancelA = std::make_shared<BankLogoCancel>();
    start(a, logos->load(shared, cancelA));
    start(b, logos->load(shared, std::make_shared<BankLogoCancel>()));
    // Without this wait the cancel could come before the request had reached the store.
    ASSERT_TRUE(spinUntil([&] { return hits("/logos/shared.png") == 1; }));
    cancelA->cancel();
    // Cancelling only sets a flag that is polled on the manual clock, so the waiting caller
    // notices nothing until time moves by one poll interval.
    time.advance(kBankLogoCancelPollMs);
    ASSERT_TRUE(spinUntil([&] { return a.done; }));
    EXPECT_EQ(a.bytes, std::nullopt);
    ASSERT_TRUE(spinUntil([&] { return b.done; }));
    EXPECT_EQ(b.bytes, png);
    EXPECT_EQ(hits("/logos/shared.png"), 1);

    // The only caller cancels: the download stops, so a later load fetches afresh.
    const QString slow = serve("/logos/slow.png", png, peer::StoreFault::headerStall(600'000));
    Waiting c;
    auto cancelC = std::make_shared<BankLogoCancel>();
    start(c, logos->load(slow, cancelC));
    ASSERT_TRUE(spinUntil([&] { return hits("/logos/slow.png") == 1; }));
    cancelC->cancel();
    time.advance(kBankLogoCancelPollMs);
    ASSERT_TRUE(spinUntil([&] { return c.done; }));
    EXPECT_EQ(c.bytes, std::nullopt);
    // Different bytes on the same path: getting them, with a second hit, proves that the later
    // load neither joined the stopped download nor found a cached result.
    const QByteArray other = png + "2";
    serve("/logos/slow.png", other, {});
    EXPECT_EQ(await(logos->load(slow, std::make_shared<BankLogoCancel>())), other);
    EXPECT_EQ(hits("/logos/slow.png"), 2);
}

}  // namespace kit_media_ports_test
}  // namespace zk::test
