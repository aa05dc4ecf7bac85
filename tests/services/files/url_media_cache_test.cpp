/*
 * Tests the in-memory URL image cache against a local HTTP server, a map in place of the disk
 * layer and a clock moved by hand. A load goes from memory to the disk layer, which calls back
 * into the cache's download when it holds nothing; a memory-only load skips the disk layer. The
 * tests count server requests and disk reads to see which of these steps answered. They cover
 * shared downloads and cancelling, refused answers, expiry and clearing, the reuse of connections,
 * and the settings of the ready-made caches.
 */
#include "services/files/url_media_cache.h"

#include "peer/object_store.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace zk::test {
namespace {

// The result is n + 8 bytes long. The tests use different values of n so that a comparison also
// shows which picture came back.
QByteArray png(int n = 200) { return QByteArray::fromHex("89504e470d0a1a0a") + QByteArray(n, 'p'); }

// The media cache's part as the URL cache sees it: a map per partition, filled
// through the cache's own download.
class MapDisk : public UrlDiskLayer {
public:
    // A held entry is returned without calling fill or valid. Otherwise the bytes are kept only if
    // the download succeeded, has a body and passes valid; in every other case the map stays as it
    // was and the caller gets nullopt. The strings are taken by value because the coroutine can
    // suspend in fill after the caller's own arguments are gone.
    QCoro::Task<std::optional<QByteArray>> get(QString partition, QString url, Fill fill, Validate valid,
                                               DownloadCancel cancel) override {
        // Counted before the possible throw, so failed calls are included.
        ++gets;
        if (fails) throw std::runtime_error("index unavailable");
        const QString key = partition + '|' + url;
        if (held.contains(key)) co_return held.value(key);
        FetchResult r = co_await fill(cancel);
        if (r.status != FetchStatus::ok || !r.bytes || !valid(*r.bytes)) co_return std::nullopt;
        // Stored before the move in the next line, which leaves r.bytes without its contents.
        held.insert(key, *r.bytes);
        co_return std::move(r.bytes);
    }
    QCoro::Task<> clear(QString partition) override {
        // The separator is part of the prefix, so clearing "news" leaves the keys of "news_full"
        // alone. erase() returns the next entry, hence the step forward only when nothing was
        // erased.
        for (auto it = held.begin(); it != held.end();) it = it.key().startsWith(partition + '|') ? held.erase(it) : ++it;
        co_return;
    }
    QHash<QString, QByteArray> held;
    int gets = 0;
    bool fails = false;
};

class UrlMediaCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(store.listen(0));
    }
    // Serving a path again replaces its earlier answer, which lets a test repair a stalled
    // address.
    QString serve(const QString& path, const QByteArray& bytes, const QByteArray& type = "image/png",
                  const peer::StoreFault& fault = {}) {
        store.servePlain(path, bytes, {}, type, fault);
        QUrl u = store.baseUrl();
        u.setPath(path);
        return u.toString();
    }
    // Compares the end of the URL with the request path, so no path in a test may be the tail of
    // another one.
    int hits(const QString& url) const {
        int n = 0;
        for (const auto& r : store.http().requests())
            if (url.endsWith(r.path)) ++n;
        return n;
    }
    // Icons expire from memory after a day (86,400,000 ms) and a failed address is remembered for
    // 300 seconds.
    UrlMediaCacheConfig icons() {
        return {"shop_icon", 86'400'000, 4 << 20, 1 << 20, {"image/png", "image/jpeg", "image/webp"}, std::nullopt,
                300'000, true};
    }
    // Pictures have no age limit and failed addresses are not remembered. The 20 MB size limit is
    // the one the refusal cases step over by a byte or more.
    UrlMediaCacheConfig pictures() {
        return {"news", std::nullopt, 24 << 20, 20 << 20, {"image/png", "image/jpeg", "image/webp", "image/gif"}, 51'200,
                std::nullopt, false};
    }
    // The flag is needed beside the bytes because a finished load can also give nullopt.
    struct Waiting {
        QObject ctx;
        bool done = false;
        std::optional<QByteArray> bytes;
    };
    // Starts the load without blocking, so several can overlap. The callback writes through a
    // reference to w, which must therefore stay at its address; w.ctx ties the callback to the
    // life of w.
    void start(Waiting& w, QCoro::Task<std::optional<QByteArray>> t) {
        QCoro::connect(std::move(t), &w.ctx, [&w](std::optional<QByteArray> b) {
            w.done = true;
            w.bytes = b;
        });
    }

    ManualTime time;
    peer::ObjectStore store;
    MapDisk disk;
    // Holds the address of disk, so it has to stay declared after it.
    UrlMediaCaches caches{&disk};
};

TEST_F(UrlMediaCacheTest, OneDownloadPerUrlWithPerCallerCancel) {
    UrlMediaCache cache(pictures(), time.source(), &caches);
    // The stalled body keeps the download open long enough for all three loads to overlap.
    const QString url = serve("/news/a.png", png(4000), "image/png", peer::StoreFault::bodyStall(30));
    Waiting a, b, c;
    DownloadCancel cancelB;
    start(a, cache.load(url, DownloadCancel()));
    start(b, cache.load(url, cancelB));
    start(c, cache.load(url, DownloadCancel(), false));  // memory-only loads fly apart
    // Ends the wait of b alone. The download goes on for a, which shares it.
    cancelB.cancel();
    ASSERT_TRUE(spinUntil([&] { return b.done; }));
    EXPECT_EQ(b.bytes, std::nullopt);
    ASSERT_TRUE(spinUntil([&] { return a.done && c.done; }));
    EXPECT_EQ(a.bytes, png(4000));
    EXPECT_EQ(c.bytes, png(4000));
    EXPECT_EQ(hits(url), 2);  // one through the disk layer, one memory-only
    EXPECT_EQ(disk.gets, 1);
    // Now in memory: no request.
    EXPECT_EQ(cache.memory(url), png(4000));
    EXPECT_EQ(await(cache.load(url, DownloadCancel())), png(4000));
    EXPECT_EQ(hits(url), 2);

    // The last waiting caller's cancel stops the download; a new load starts afresh.
    const QString slow = serve("/news/slow.png", png(4000), "image/png", peer::StoreFault::headerStall(600'000));
    Waiting d;
    DownloadCancel cancelD;
    start(d, cache.load(slow, cancelD));
    // Waits until the server has seen the request, so the cancel meets a running download and not
    // one that has yet to start.
    ASSERT_TRUE(spinUntil([&] { return hits(slow) == 1; }));
    cancelD.cancel();
    ASSERT_TRUE(spinUntil([&] { return d.done; }));
    EXPECT_EQ(d.bytes, std::nullopt);
    store.servePlain("/news/slow.png", png(10), {}, "image/png");
    EXPECT_EQ(await(cache.load(slow, DownloadCancel())), png(10));
}

TEST_F(UrlMediaCacheTest, RefusalsGiveNone) {
    UrlMediaCache cache(pictures(), time.source(), &caches);
    const struct {
        const char* name;
        QByteArray bytes;
        QByteArray type;
        peer::StoreFault fault;
    } cases[] = {
        {"redirect", png(), "image/png", peer::StoreFault::error(302)},
        {"not found", png(), "image/png", peer::StoreFault::error(404)},
        {"html", png(), "text/html", {}},
        {"octets not a picture", QByteArray(300, 'x'), "application/octet-stream", {}},
        {"empty", QByteArray(), "image/png", {}},
        {"announced too large", png(100), "image/png", peer::StoreFault::announcing((20 << 20) + 1)},
        {"no length, too large", png((20 << 20) + 1), "image/png", peer::StoreFault::unsized()},
    };
    // Each case gets a path of its own, so no case can be answered with what an earlier one left
    // in memory or in the map.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString url = serve(QStringLiteral("/r/%1.png").arg(++n), c.bytes, c.type, c.fault);
        EXPECT_EQ(await(cache.load(url, DownloadCancel())), std::nullopt);
    }
    // The content decides here: the same general type was refused above when the body did not
    // start like a picture.
    EXPECT_EQ(await(cache.load(serve("/r/ok", png(), "application/octet-stream"), DownloadCancel())), png());
    // A local file address gives nothing, even where the file exists.
    EXPECT_EQ(await(cache.load("file:///etc/hostname", DownloadCancel())), std::nullopt);
    // Without a disk layer, or when it fails, the download goes on without it.
    disk.fails = true;
    // The exception from the map does not reach the caller. A new path is used, so the bytes can
    // only come from the server.
    EXPECT_EQ(await(cache.load(serve("/r/nodisk.png", png(7)), DownloadCancel())), png(7));
}

TEST_F(UrlMediaCacheTest, MissesMaxAgeAndMemoryGenerations) {
    UrlMediaCache cache(icons(), time.source(), &caches);
    const QString missing = serve("/i/missing.png", {}, "image/png", peer::StoreFault::error(404));
    EXPECT_EQ(await(cache.load(missing, DownloadCancel())), std::nullopt);
    EXPECT_EQ(await(cache.load(missing, DownloadCancel())), std::nullopt);
    EXPECT_EQ(hits(missing), 1);  // remembered for 300 s
    // A remembered miss is over at exactly 300,000 ms, so this load asks the server again. The age
    // limit below treats its end differently and still holds at the exact value.
    time.clock.advance(300'000);
    EXPECT_EQ(await(cache.load(missing, DownloadCancel())), std::nullopt);
    EXPECT_EQ(hits(missing), 2);

    const QString icon = serve("/i/icon.png", png(50));
    EXPECT_EQ(await(cache.load(icon, DownloadCancel())), png(50));
    time.clock.advance(86'400'000);
    EXPECT_EQ(cache.memory(icon), png(50));  // exactly a day old
    // One millisecond past the day, and the entry no longer counts.
    time.clock.advance(1);
    EXPECT_EQ(cache.memory(icon), std::nullopt);
    const int diskGets = disk.gets;
    EXPECT_EQ(await(cache.load(icon, DownloadCancel())), png(50));
    EXPECT_EQ(disk.gets, diskGets + 1);
    EXPECT_EQ(hits(icon), 1);  // served by the disk layer

    // clearMemory while a load runs: the callers get the bytes, memory does not keep them.
    const QString late = serve("/i/late.png", png(60), "image/png", peer::StoreFault::bodyStall(30));
    Waiting w;
    start(w, cache.load(late, DownloadCancel()));
    // The stalled body means the load is still under way here. Its result belongs to the memory
    // from before the clear and must not be put into the new one.
    cache.clearMemory();
    ASSERT_TRUE(spinUntil([&] { return w.done; }));
    EXPECT_EQ(w.bytes, png(60));
    EXPECT_EQ(cache.memory(late), std::nullopt);

    // The account hook drops memory-only images and keeps the disk-backed ones.
    const QString temp = serve("/i/temp.png", png(70));
    EXPECT_EQ(await(cache.load(temp, DownloadCancel(), false)), png(70));
    // clearMemory() above dropped the icon too, so this load brings it back into memory from the
    // disk layer, ready for the account change.
    EXPECT_EQ(await(cache.load(icon, DownloadCancel())), png(50));
    caches.forAccount("sn-a");
    EXPECT_EQ(cache.memory(temp), std::nullopt);
    EXPECT_EQ(cache.memory(icon), png(50));
    // The cache joined the set through the pointer given to its constructor, which is how
    // forAccount() reached it.
    EXPECT_TRUE(caches.all().contains(&cache));
}

// Pictures over HTTP/1.1 that keep their connections open, counting the connections.
class KeepAlivePictures : public QObject {
public:
    explicit KeepAlivePictures(QByteArray body) : m_body(std::move(body)) {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // Takes every connection that is waiting, as several may have come in by the time this
            // runs.
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                ++connections;
                s->setParent(this);
                // Each socket needs a buffer that lasts between reads. The lambda shares ownership
                // of it, since a local variable would be gone after this block.
                auto buffer = std::make_shared<QByteArray>();
                connect(s, &QTcpSocket::readyRead, this, [this, s, buffer] {
                    *buffer += s->readAll();
                    // One read may bring part of a request or several at once. Each blank line
                    // ends one request, which is cut off and answered; what is left waits for the
                    // next read.
                    for (qsizetype end = buffer->indexOf("\r\n\r\n"); end >= 0; end = buffer->indexOf("\r\n\r\n")) {
                        buffer->remove(0, end + 4);
                        // The length tells the client where the answer ends, so the connection
                        // need not be closed and can carry the next request.
                        s->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " +
                                 QByteArray::number(m_body.size()) + "\r\n\r\n" + m_body);
                    }
                });
            }
        });
        // No port is given, so the system picks a free one and url() asks for it.
        m_server.listen(QHostAddress::LocalHost);
    }
    QString url(int i) const { return QStringLiteral("http://127.0.0.1:%1/p/%2.png").arg(m_server.serverPort()).arg(i); }
    int connections = 0;

private:
    QTcpServer m_server;
    QByteArray m_body;
};

// A page of pictures at once goes over the connections of one client, the set's or a lone
// cache's own, not a client and a connection per picture.
TEST_F(UrlMediaCacheTest, PicturesShareOneClientsConnections) {
    // Well above six, so a connection per picture would break the upper bound below.
    constexpr int kPictures = 16;
    // Made without a set, so it has no disk layer and has to use a client of its own.
    UrlMediaCache lone(pictures(), time.source());
    UrlMediaCache* const shared[] = {&caches.ugcThumbs(), &lone};
    for (UrlMediaCache* cache : shared) {
        // A new server for each cache keeps their connection counts apart.
        KeepAlivePictures server(png(3000));
        std::vector<std::unique_ptr<Waiting>> waits;
        for (int i = 0; i < kPictures; ++i) {
            // Held by pointer because the callbacks refer to each Waiting, and the vector moves
            // its elements as it grows.
            waits.push_back(std::make_unique<Waiting>());
            start(*waits.back(), cache->load(server.url(i), DownloadCancel()));
        }
        ASSERT_TRUE(spinUntil([&] {
            return std::all_of(waits.begin(), waits.end(), [](const auto& w) { return w->done; });
        }));
        for (const auto& w : waits) EXPECT_EQ(w->bytes, png(3000));
        // Qt's client opens at most six connections to a host and reuses them.
        EXPECT_GE(server.connections, 1);
        EXPECT_LE(server.connections, 6);
    }
}

TEST(UrlMediaCacheStaticsTest, DeadlinesAndInstances) {
    // The deadline is 15 seconds plus the size divided by the rate, rounded up to whole seconds:
    // 20,971,520 / 51,200 is 409.6, so 410 + 15 gives 425 seconds. A single byte still adds one
    // second. Without a rate, or with a rate of 0, the 15 seconds stand alone, which also avoids a
    // division by zero.
    EXPECT_EQ(UrlMediaCache::publicImageDeadlineMs(20'971'520, 51'200), 425'000);
    EXPECT_EQ(UrlMediaCache::publicImageDeadlineMs(20'971'520, std::nullopt), 15'000);
    EXPECT_EQ(UrlMediaCache::publicImageDeadlineMs(1, 51'200), 16'000);
    EXPECT_EQ(UrlMediaCache::publicImageDeadlineMs(100, 0), 15'000);
    UrlMediaCaches caches;
    struct Want {
        UrlMediaCache* cache;
        const char* partition;
        qint64 memory;
        qint64 max;
        bool misses;
    };
    // Full-size caches get twice the memory of their thumbnails with the same limit per picture.
    // Only the four icon and logo caches remember misses.
    const Want wants[] = {
        {&caches.ugcFull(), "ugc_full", 48 << 20, 20 << 20, false},
        {&caches.ugcThumbs(), "ugc", 24 << 20, 20 << 20, false},
        {&caches.newsFull(), "news_full", 48 << 20, 20 << 20, false},
        {&caches.newsThumbs(), "news", 24 << 20, 20 << 20, false},
        {&caches.shopIcons(), "shop_icon", 4 << 20, 1 << 20, true},
        {&caches.bankLogos(), "bank_logo", 2 << 20, 512 << 10, true},
        {&caches.walletIcons(), "wallet_icon", 2 << 20, 512 << 10, true},
        {&caches.appIcons(), "app_icon", 4 << 20, 512 << 10, true},
    };
    for (const Want& w : wants) {
        EXPECT_EQ(w.cache->config().partition, w.partition);
        EXPECT_EQ(w.cache->config().memoryBytes, w.memory);
        EXPECT_EQ(w.cache->config().maxBytes, w.max);
        EXPECT_EQ(w.cache->config().rememberMisses, w.misses);
    }
    EXPECT_EQ(caches.shopIcons().config().missTtlMs, 300'000);
    // Misses are remembered here as well, but without a time limit of the cache's own.
    EXPECT_EQ(caches.walletIcons().config().missTtlMs, std::nullopt);
    // Each cache has its own list of accepted formats, checked on the leading bytes.
    EXPECT_TRUE(caches.appIcons().accepts(QByteArray::fromHex("000001000100")));
    EXPECT_FALSE(caches.walletIcons().accepts(QByteArray::fromHex("ffd8ffe0")));
}

}  // namespace
}  // namespace zk::test
