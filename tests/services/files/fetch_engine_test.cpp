/*
 * These tests run FileService fetches against the fixture's object store, which can delay, cut,
 * redirect or refuse an answer for a given key. A body goes either to memory or to a ScriptedPart,
 * and the FetchResult tells how it ended. The rule checked throughout is that a part is closed and
 * handed back on success, or discarded exactly once on failure, even when no request was sent.
 * Timeouts run on the fixture's clock, so a test moves the time instead of waiting.
 */
#include "file_peer_fixture.h"

namespace zk::test {
namespace {

class FetchEngineTest : public FilePeerFixture {
protected:
    QString put(const QString& key, const QByteArray& bytes, const peer::StoreFault& fault = {}) {
        store.putObject(key, bytes);
        // cutAfter is compared with 0 and not tested for truth, because a cut after 0 bytes is a
        // fault as well.
        if (fault.status || fault.headerDelayMs || fault.bodyDelayMs || fault.cutAfter >= 0 || fault.announcedLength ||
            fault.noLength || fault.redirect)
            store.setFault(key, fault);
        return store.presign("GET", key, 600);
    }
    // Starts a fetch and gives a way to see its result.
    struct Running {
        // The callback writes into this struct by reference and is tied to ctx. When the struct
        // goes, so does the connection, and a late result is not written to dead memory.
        QObject ctx;
        std::optional<FetchResult> result;
    };
    void start(Running& r, QCoro::Task<FetchResult> task) {
        QCoro::connect(std::move(task), &r.ctx, [&r](FetchResult res) { r.result = res; });
    }
    bool storeSaw(const QString& key) {
        // Compares only the end of the path, so whatever stands before the key does not matter.
        for (const auto& req : store.http().requests())
            if (req.path.endsWith(key)) return true;
        return false;
    }
};

TEST_F(FetchEngineTest, StatusOfEveryImmediateOutcome) {
    const QByteArray body = pattern(4000);
    struct Case {
        const char* name;
        peer::StoreFault fault;
        bool missing;
        // Largest body accepted, in bytes, with the limit itself included: of the 4000 bytes here
        // a cap of 4000 passes and 3999 is too large, whether or not the length was announced.
        qint64 cap;
        FetchStatus want;
        // The status the server sent, kept even when the fetch is refused for its size. A body
        // that breaks off gives 0, although its headers had arrived.
        int httpStatus;
        // The error code found in the answer, or "-" if there is none, as for a 500 whose body is
        // not XML.
        QString code;
        bool toPart;
    };
    const Case cases[] = {
        {"ok to memory", {}, false, 10'000, FetchStatus::ok, 200, "-", false},
        {"ok to part", {}, false, 10'000, FetchStatus::ok, 200, "-", true},
        {"404", {}, true, 10'000, FetchStatus::notFound, 404, "NoSuchKey", true},
        {"403", peer::StoreFault::error(403, "AccessDenied"), false, 10'000, FetchStatus::forbidden, 403, "AccessDenied", true},
        {"500 not xml", peer::StoreFault::error(500), false, 10'000, FetchStatus::httpError, 500, "-", false},
        {"redirect refused", peer::StoreFault::redirecting(), false, 10'000, FetchStatus::httpError, 302, "-", false},
        {"announced over cap", {}, false, 3999, FetchStatus::tooLarge, 200, "-", true},
        {"no length over cap", peer::StoreFault::unsized(), false, 3999, FetchStatus::tooLarge, 200, "-", false},
        {"no length within cap", peer::StoreFault::unsized(), false, 4000, FetchStatus::ok, 200, "-", false},
        {"cut body", peer::StoreFault::cut(1000), false, 10'000, FetchStatus::network, 0, "-", true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new key for each row, so that the fault of one row does not act on the next.
        const QString key = QStringLiteral("obj/%1").arg(++n);
        const QString url = put(key, body, c.fault);
        // Removed only after the URL was signed, so the URL is valid but its object is gone, which
        // gives the 404.
        if (c.missing) store.removeObject(key);
        ScriptedPart part;
        const FetchResult r =
            await(service->fetchUrl(url, DownloadCancel(), c.cap, {}, c.toPart ? &part : nullptr));
        EXPECT_EQ(r.status, c.want);
        EXPECT_EQ(r.httpStatus, c.httpStatus);
        EXPECT_EQ(r.code, c.code);
        if (c.want == FetchStatus::ok) {
            EXPECT_EQ(r.received, body.size());
            if (c.toPart) {
                EXPECT_EQ(r.part, &part);
                EXPECT_TRUE(part.closed);
                EXPECT_EQ(part.written, body);
                // The bytes are in one place only: with a part the result carries none, and
                // without a part they are all in the result.
                EXPECT_FALSE(r.bytes);
            } else {
                EXPECT_EQ(r.bytes, body);
            }
        } else {
            // A failure reports 0 even if some bytes came in, as with the body cut after 1000.
            EXPECT_EQ(r.received, 0);
            EXPECT_FALSE(r.bytes);
            EXPECT_EQ(r.part, nullptr);
            if (c.toPart) {
                EXPECT_EQ(part.discards, 1);
            }
        }
    }
    // Empty bodies: fetchUrl refuses them, getPresigned takes them.
    const QString emptyUrl = put("obj/empty", {});
    const FetchResult empty = await(service->fetchUrl(emptyUrl, DownloadCancel(), 100));
    EXPECT_EQ(empty.status, FetchStatus::empty);
    EXPECT_EQ(empty.httpStatus, 200);
    EXPECT_EQ(await(service->getPresigned(emptyUrl, 100)), QByteArray());
    // Not http(s): nothing is read.
    ScriptedPart part;
    // The address is refused before anything is opened, yet the part was already handed over and
    // still has to be discarded.
    EXPECT_EQ(await(service->fetchUrl("file:///etc/hostname", DownloadCancel(), 100, {}, &part)).status,
              FetchStatus::network);
    EXPECT_EQ(part.discards, 1);
}

TEST_F(FetchEngineTest, SealedChatCapBoundary) {
    const qint64 cap = FileService::kSealedChatCap;
    ASSERT_EQ(cap, 52'428'851);
    store.putObject("big", pattern(cap));
    ScriptedPart part;
    const FetchResult fits = await(service->fetchSealedResult(store.presign("GET", "big", 600), DownloadCancel(), {}, &part));
    EXPECT_EQ(fits.status, FetchStatus::ok);
    EXPECT_EQ(fits.received, cap);
    EXPECT_EQ(part.written.size(), cap);
    // Frees the first copy, about 50 MB, before the store gets the next body of that size.
    part.written.clear();
    store.putObject("big", pattern(cap + 1));
    store.http().clearRequests();
    ScriptedPart over;
    const FetchResult tooLarge =
        await(service->fetchSealedResult(store.presign("GET", "big", 600), DownloadCancel(), {}, &over));
    EXPECT_EQ(tooLarge.status, FetchStatus::tooLarge);
    // No chunk was offered to the part, so a body one byte over the cap costs no download.
    EXPECT_EQ(over.adds, 0);  // refused on the announced length
    EXPECT_EQ(over.discards, 1);
}

TEST_F(FetchEngineTest, StallCancelAndWriteFailures) {
    // No headers for 30 s.
    {
        Running r;
        ScriptedPart part;
        start(r, service->fetchUrl(put("stall/head", pattern(100), peer::StoreFault::headerStall(600'000)), DownloadCancel(), 1000, {}, &part));
        // The request must have reached the store before the clock moves; otherwise the time could
        // pass before the fetch has begun to wait.
        ASSERT_TRUE(spinUntil([&] { return storeSaw("stall/head"); }));
        time.advance(29'999);
        // Gives a timer that fires too early the chance to show itself. 29,999 ms must not end the
        // fetch; the 1 ms added next makes 30,000 and does.
        QCoreApplication::processEvents();
        EXPECT_FALSE(r.result);
        time.advance(1);
        ASSERT_TRUE(spinUntil([&] { return r.result.has_value(); }));
        EXPECT_EQ(r.result->status, FetchStatus::network);
        EXPECT_EQ(part.discards, 1);
    }
    // A pause of 30 s inside the body.
    {
        Running r;
        ScriptedPart part;
        start(r, service->fetchUrl(put("stall/body", pattern(200'000), peer::StoreFault::bodyStall(600'000)), DownloadCancel(),
                                   1'000'000, {}, &part));
        // A first chunk shows that the headers are past, so the pause that follows lies inside the
        // body. It also ends at 30 s: 29,000 + 1,000 ms.
        ASSERT_TRUE(spinUntil([&] { return part.adds > 0; }));
        time.advance(29'000);
        QCoreApplication::processEvents();
        EXPECT_FALSE(r.result);
        time.advance(1'000);
        ASSERT_TRUE(spinUntil([&] { return r.result.has_value(); }));
        EXPECT_EQ(r.result->status, FetchStatus::network);
        EXPECT_EQ(part.discards, 1);
    }
    // Cancel in the middle of the body.
    {
        Running r;
        DownloadCancel cancel;
        ScriptedPart part;
        start(r, service->fetchUrl(put("cancel/body", pattern(200'000), peer::StoreFault::bodyStall(600'000)), cancel, 1'000'000, {}, &part));
        ASSERT_TRUE(spinUntil([&] { return part.adds > 0; }));
        cancel.cancel();
        ASSERT_TRUE(spinUntil([&] { return r.result.has_value(); }));
        // A cancel has its own status, so callers can tell it from a broken connection although
        // both stop in the middle of the body.
        EXPECT_EQ(r.result->status, FetchStatus::cancelled);
        EXPECT_EQ(part.discards, 1);
    }
    // A token fired before the call.
    {
        DownloadCancel fired;
        fired.cancel();
        ScriptedPart part;
        store.http().clearRequests();
        EXPECT_EQ(await(service->fetchUrl(put("never", pattern(10)), fired, 100, {}, &part)).status, FetchStatus::cancelled);
        EXPECT_EQ(part.discards, 1);
        // The object exists and could be fetched, so the empty list shows that the token is looked
        // at before anything is sent.
        EXPECT_TRUE(store.http().requests().isEmpty());
    }
    // The part reports an error on the next chunk; or fails on close after every byte arrived.
    {
        ScriptedPart failing;
        failing.failAfterAdds = 0;
        const QString url = put("write/fail", pattern(3'000'000));
        EXPECT_EQ(await(service->fetchUrl(url, DownloadCancel(), 10'000'000, {}, &failing)).status, FetchStatus::writeFailed);
        EXPECT_EQ(failing.discards, 1);
        ScriptedPart closeFails;
        closeFails.failClose = true;
        const FetchResult r = await(service->fetchUrl(url, DownloadCancel(), 10'000'000, {}, &closeFails));
        // Having all the bytes is not enough: the fetch is ok only once the part has closed, since
        // until then the data may not be written.
        EXPECT_EQ(r.status, FetchStatus::writeFailed);
        EXPECT_EQ(closeFails.discards, 1);
    }
}

TEST_F(FetchEngineTest, ProgressIsThrottledAndCallbackErrorsAreIgnored) {
    QList<qint64> reports;
    int calls = 0;
    const QByteArray body = pattern(3'000'000);
    const FetchResult r = await(service->fetchUrl(put("progress", body), DownloadCancel(), 10'000'000,
                                                  [&](qint64 n, std::optional<qint64> total) {
                                                      ++calls;
                                                      EXPECT_EQ(total, body.size());
                                                      reports << n;
                                                      // An error thrown by the callback must not end the
                                                      // download, or a fault in a progress display would
                                                      // lose the file.
                                                      throw std::runtime_error("callback fault");
                                                  }));
    EXPECT_EQ(r.status, FetchStatus::ok);
    EXPECT_EQ(r.bytes, body);
    // The clock does not move: the opening report and the trailing one only.
    ASSERT_EQ(reports.size(), 2);
    EXPECT_EQ(reports.first(), 0);
    EXPECT_EQ(reports.last(), body.size());
}

// When the part cannot keep up, the fetch stops taking data until the part has drained. Without
// this, a fast server and a slow disk would pile up the whole body in memory.
TEST_F(FetchEngineTest, BackpressurePausesWhileThePartIsBehind) {
    const QByteArray body = pattern(24 * 1024 * 1024);
    ScriptedPart part;
    // Makes the part hold back its drain until release.done is emitted, so the backlog stays until
    // the test lets it go.
    part.holdDrain = true;
    Running r;
    start(r, service->fetchUrl(put("pressure", body), DownloadCancel(), 100'000'000, {}, &part));
    ASSERT_TRUE(spinUntil([&] { return part.drainWaits > 0; }));
    // Paused: nothing more is taken while the writes are behind.
    const int addsAtPause = part.adds;
    // Runs the event loop for a while so that any chunk still being taken would show up in adds.
    spinIdle(100);
    EXPECT_EQ(part.adds, addsAtPause);
    EXPECT_FALSE(r.result);
    EXPECT_GT(part.queued, FetchJob::kBacklogPause);
    // The chunk that crosses the threshold is still taken whole, so the backlog may lie above it,
    // but by no more than 1 MiB.
    EXPECT_LE(part.queued, FetchJob::kBacklogPause + 1024 * 1024);
    // Each release lets the stream go on until it is behind again.
    ASSERT_TRUE(spinUntil([&] {
        if (part.waiting) {
            // Cleared before the signal. The fetch may resume inside the emit and wait again at
            // once; clearing it afterwards would wipe out that new wait, and the stream would
            // hang.
            part.waiting = false;
            Q_EMIT part.release.done();
        }
        return r.result.has_value();
    }, 20'000));
    EXPECT_EQ(r.result->status, FetchStatus::ok);
    EXPECT_EQ(part.written, body);
    // Checks the peak over the whole run, so later pauses must keep the same bound as the first.
    EXPECT_LE(part.maxQueued, FetchJob::kBacklogPause + 1024 * 1024);
}

}  // namespace
}  // namespace zk::test
