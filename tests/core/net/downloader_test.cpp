/*
 * Runs Downloader against a local object store and checks the outcome for statuses, entity tags,
 * wrong lengths, byte caps, time-outs, cancelling and slow sinks. A DownloadProgress is shared
 * between the test and the download: the download fills in the counts, and the test reads them to
 * know when to act. Time-outs run on manual time, which the test advances, while the stalls of the
 * server are real.
 */
#include "core/net/downloader.h"

#include "core/async_util.h"

#include "core/keep_captures.h"
#include "peer/object_store.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace zk::test {
namespace {

class DownloaderTest : public ::testing::Test {
protected:
    // Port 0 lets the system pick a free port; at() then takes the address from the store.
    void SetUp() override { ASSERT_TRUE(store.listen(0)); }
    QUrl at(const QString& path) {
        QUrl u = store.baseUrl();
        u.setPath(path);
        return u;
    }
    // Must stay above downloader, whose initialiser takes its source: members are built in the
    // order they are declared.
    ManualTime time;
    peer::ObjectStore store;
    Downloader downloader{time.source()};
    DownloadProgress progress;
};

TEST_F(DownloaderTest, OutcomesByStatusAndEntityTag) {
    const QByteArray pack = QByteArray(5000, 'p');
    store.servePlain("/langs/ms_MY.json", pack, "\"v7\"", "application/json");
    DownloadResult r = await(downloader.fetch(at("/langs/ms_MY.json"), 1 << 20, std::nullopt, &progress));
    EXPECT_EQ(r.outcome, DownloadOutcome::ok);
    EXPECT_EQ(r.bytes, pack);
    EXPECT_EQ(r.etag, "\"v7\"");
    EXPECT_TRUE(r.message.isEmpty());
    EXPECT_EQ(progress.total().get(), 5000);
    EXPECT_EQ(progress.received().get(), 5000);
    EXPECT_EQ(progress.percent(), 100);
    EXPECT_FALSE(progress.running().get());

    // Reuses the progress of the finished download. The total is expected to fall back from 5000
    // to 0, as a "not modified" answer brings no body.
    r = await(downloader.fetch(at("/langs/ms_MY.json"), 1 << 20, QStringLiteral("\"v7\""), &progress));
    EXPECT_EQ(r.outcome, DownloadOutcome::notModified);
    EXPECT_EQ(r.etag, "\"v7\"");
    EXPECT_EQ(progress.total().get(), 0);
    EXPECT_EQ(store.http().requests().last().header("if-none-match"), "\"v7\"");

    EXPECT_EQ(await(downloader.fetch(at("/langs/none.json"), 100)).outcome, DownloadOutcome::notFound);
    // 201 and 206 fail just as 500 does: a status in the 2xx range is not enough.
    for (int status : {201, 206, 500}) {
        store.servePlain("/s", "x", {}, "text/plain", peer::StoreFault::error(status));
        r = await(downloader.fetch(at("/s"), 100));
        EXPECT_EQ(r.outcome, DownloadOutcome::failed);
        EXPECT_EQ(r.message, QStringLiteral("HTTP %1").arg(status));
    }
    EXPECT_EQ(await(downloader.fetch(QUrl("file:///etc/hostname"), 100)).outcome, DownloadOutcome::failed);
}

TEST_F(DownloaderTest, LengthsCapsAndTimeout) {
    // The store announces 1000 bytes and sends 900, and the message names both numbers. Without an
    // announced length, as in the next case, the same 900 bytes are a complete body.
    store.servePlain("/short", QByteArray(900, 's'), {}, "application/octet-stream", peer::StoreFault::announcing(1000));
    DownloadResult r = await(downloader.fetch(at("/short"), 1 << 20));
    EXPECT_EQ(r.outcome, DownloadOutcome::failed);
    EXPECT_EQ(r.message, QStringLiteral("收到 900 字节，应有 1000"));

    store.servePlain("/open", QByteArray(900, 'o'), {}, "application/octet-stream", peer::StoreFault::unsized());
    r = await(downloader.fetch(at("/open"), 1 << 20));
    EXPECT_EQ(r.outcome, DownloadOutcome::ok);
    EXPECT_EQ(r.bytes->size(), 900);
    // The byte cap, announced or counted.
    EXPECT_EQ(await(downloader.fetch(at("/open"), 899)).outcome, DownloadOutcome::failed);
    // The same cap, one byte under the 900 of the body, now against a length known from the
    // headers.
    store.servePlain("/sized", QByteArray(900, 'z'), {});
    store.http().clearRequests();
    EXPECT_EQ(await(downloader.fetch(at("/sized"), 899)).outcome, DownloadOutcome::failed);

    // No byte for longer than the time-out after the headers.
    store.servePlain("/slow", QByteArray(2000, 'w'), {}, "application/octet-stream", peer::StoreFault::bodyStall(600'000));
    std::optional<DownloadResult> slow;
    // Declared after the result it guards, so it goes first: once it is gone, the callback can no
    // longer write to a dead local.
    QObject ctx;
    QCoro::connect(downloader.fetch(at("/slow"), 1 << 20, std::nullopt, &progress, 10'000), &ctx,
                   [&](DownloadResult res) { slow = res; });
    // Wait for real bytes before moving the clock, so that the time-out under test is the one for
    // a body that has begun and then falls silent.
    ASSERT_TRUE(spinUntil([&] { return progress.received().get() > 0; }));
    EXPECT_TRUE(progress.running().get());
    time.advance(10'000);
    ASSERT_TRUE(spinUntil([&] { return slow.has_value(); }));
    EXPECT_EQ(slow->outcome, DownloadOutcome::failed);
    EXPECT_EQ(slow->message, QStringLiteral("超时"));
    EXPECT_FALSE(progress.running().get());
}

TEST_F(DownloaderTest, CancelStopsAtTheNextChunk) {
    // The second half comes well after a busy machine has seen the first; cancel acts on its arrival.
    store.servePlain("/installer", QByteArray(4000, 'i'), {}, "application/octet-stream", peer::StoreFault::bodyStall(1500));
    std::optional<DownloadResult> r;
    QObject ctx;
    QByteArray sunk;
    DownloadSink sink{[&](const QByteArray& c) { sunk += c; }, {}, {}};
    QCoro::connect(downloader.fetchTo(at("/installer"), sink, &progress, 600'000), &ctx,
                   [&](DownloadResult res) { r = res; });
    ASSERT_TRUE(spinUntil([&] { return progress.received().get() > 0; }));
    // Cancelling takes effect when the next chunk arrives, so the loop has to turn until the
    // stalled second half comes. The sink must then have less than the 4000 bytes.
    progress.cancel();
    ASSERT_TRUE(spinUntil([&] { return r.has_value(); }));
    EXPECT_EQ(r->outcome, DownloadOutcome::cancelled);
    EXPECT_LT(sunk.size(), 4000);
    EXPECT_FALSE(progress.running().get());
    // The cancelled flag outlives the download, and reset() clears it for the next one.
    progress.reset();
    EXPECT_FALSE(progress.cancelled);
}

TEST_F(DownloaderTest, ASinkWithoutRoomHoldsTheBodyBackAndACountedCapStopsIt) {
    // Over three chunks long, so plenty is left to hold back after the first one.
    const QByteArray body(3 * Downloader::kChunkBytes + 100, 'b');
    store.servePlain("/pkg", body, {}, "application/octet-stream", peer::StoreFault::unsized());
    std::optional<DownloadResult> r;
    QObject ctx;
    QByteArray sunk;
    int asked = 0;
    bool holding = false;
    FlightSignal room;
    DownloadSink sink;
    sink.chunk = [&](const QByteArray& c) { sunk += c; };
    // Room for the first chunk, none for the second until the test gives it, then room again.
    sink.ready = keepCaptures([&]() -> QCoro::Task<> {
        // The download asks before a chunk is handed on. The first request returns at once, the
        // second parks on the signal, and later ones return at once again.
        if (++asked != 2) co_return;
        holding = true;
        co_await qCoro(&room, &FlightSignal::done);
        holding = false;
    });
    QCoro::connect(downloader.fetchTo(at("/pkg"), sink, &progress, 600'000), &ctx, [&](DownloadResult res) { r = res; });
    ASSERT_TRUE(spinUntil([&] { return holding; }));
    const qsizetype first = sunk.size();
    EXPECT_GT(first, 0);
    EXPECT_LE(first, Downloader::kChunkBytes);
    // Turning the loop gives a download that ignored the sink the chance to deliver more.
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(sunk.size(), first) << "nothing more reaches a sink without room";
    EXPECT_EQ(progress.received().get(), first);
    time.advance(600'000);  // waiting for room is not a silent server
    Q_EMIT room.done();
    ASSERT_TRUE(spinUntil([&] { return r.has_value(); }));
    EXPECT_EQ(r->outcome, DownloadOutcome::ok) << r->message.toStdString();
    EXPECT_EQ(sunk, body);

    // Without a length the cap is counted as the body streams.
    sunk.clear();
    r.reset();
    // The cap is one byte short of the body and the length is not announced, so early chunks may
    // reach the sink before the count goes over; the test asks only that the whole body does not.
    DownloadSink capped{[&](const QByteArray& c) { sunk += c; }, {}, body.size() - 1};
    QCoro::connect(downloader.fetchTo(at("/pkg"), capped, &progress, 600'000), &ctx, [&](DownloadResult res) { r = res; });
    ASSERT_TRUE(spinUntil([&] { return r.has_value(); }));
    EXPECT_EQ(r->outcome, DownloadOutcome::failed);
    EXPECT_LT(sunk.size(), body.size());
}

TEST(DownloadProgressTest, RatioAndPercent) {
    DownloadProgress p;
    // -1 stands for "not known" while no total is set.
    EXPECT_EQ(p.ratio(), -1);
    EXPECT_EQ(p.percent(), -1);
    p.setTotal(8);
    p.setReceived(1);
    EXPECT_DOUBLE_EQ(p.ratio(), 0.125);
    EXPECT_EQ(p.percent(), 13);  // 12.5 rounds away from zero
    // More received than the total of 8 is held at 1.0 and 100 percent.
    p.setReceived(300);
    EXPECT_EQ(p.ratio(), 1.0);
    EXPECT_EQ(p.percent(), 100);
}

}  // namespace
}  // namespace zk::test
