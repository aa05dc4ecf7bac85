// The scoped media cache over the real SQLite index and file store in a
// temporary folder; a port that fails on request stands in for a full disk or
// a store without a naming key.
#include "core/keep_captures.h"
#include "core/kv_box.h"
#include "core/media_cache/media_cache.h"
#include "core/media_cache/media_maintenance.h"
#include "support/manual_time.h"
#include "platform/db/sqlite_local_database.h"
#include "platform/files/file_system_error.h"
#include "platform/media/file_media_store.h"
#include "platform/media/media_cache_store.h"
#include "platform/media/media_test_util.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

namespace zk {
namespace media_cache_test_ns {

// Sizes in the index are 64-bit; several GiB would overflow an int.
constexpr qint64 kMiB = 1048576;
constexpr qint64 kGiB = 1073741824;

// Carries the header that the sealed "im" partition demands. The size must be at least 3.
QByteArray sealed(int size) {
    QByteArray b(size, 's');
    b[0] = 0x00;
    b[1] = 0x01;
    b[2] = 0x02;
    return b;
}

// A row put straight into the index has no file and bypasses the cache's running total. State 0 is
// a live entry, 1 a gone mark; both times are set to the same moment.
MediaCacheRow mrow(const QString& ns, const QString& sn, const QString& key, qint64 size, qint64 state, qint64 at) {
    MediaCacheRow r;
    r.ns = ns;
    r.sn = sn;
    r.key = key;
    r.size = size;
    r.state = state;
    r.createdAt = r.lastAccess = at;
    return r;
}

MediaCachePartition part(const char* name) { return toCachePartition(*MediaPartitions::byName(name)); }

// The real port, with failures on request.
class TestPort : public MediaCacheStore {
public:
    using MediaCacheStore::MediaCacheStore;

    bool noKey = false;
    // Empty means that the real store's key id is used.
    QString keyIdOverride;
    int writeErrno = 0;        // write fails with this errno
    bool commitFails = false;  // a part's commit fails with ENOSPC
    int reads = 0;
    std::function<void()> onLayouts;                // runs inside the "layouts" step
    std::function<QCoro::Task<>()> afterListing;    // runs between listing files and the batches
    bool namerFails = false;
    // Holds "partition/account" for each sweep; a device scope leaves the account empty, as in
    // "news/".
    QStringList sweptScopes;

    QCoro::Task<int> sweepOldLayouts() override {
        // The hook runs before the real step, so whatever it does falls in the middle of a
        // maintenance run.
        if (onLayouts) onLayouts();
        co_return co_await MediaCacheStore::sweepOldLayouts();
    }
    QCoro::Task<QSet<QString>> listFileNames(QString ns, QString sn) override {
        QSet<QString> names = co_await MediaCacheStore::listFileNames(ns, sn);
        // The names are already collected here, so files and rows the hook changes are newer than
        // the listing that maintenance works from.
        if (afterListing) co_await afterListing();
        co_return names;
    }
    QCoro::Task<std::function<QString(const QString&)>> fileNamer(QString ns) override {
        if (namerFails) throw FileSystemError("namer", "x");
        co_return co_await MediaCacheStore::fileNamer(ns);
    }
    QCoro::Task<int> sweepParts(QString ns, QString sn, qint64 nowMs) override {
        sweptScopes << ns + "/" + sn;
        co_return co_await MediaCacheStore::sweepParts(ns, sn, nowMs);
    }

    QCoro::Task<std::optional<QString>> keyId() override {
        if (noKey) co_return std::nullopt;
        // as_const forces a copy. QCoro moves from a returned lvalue, which would empty the
        // override after the first call.
        if (!keyIdOverride.isEmpty()) co_return std::as_const(keyIdOverride);
        co_return co_await MediaCacheStore::keyId();
    }
    QCoro::Task<qint64> write(QString ns, QString key, QByteArray bytes, QString sn) override {
        if (writeErrno) throw FileSystemError("write failed", "x", FailedCall{"write", writeErrno});
        co_return co_await MediaCacheStore::write(ns, key, bytes, sn);
    }
    QCoro::Task<std::optional<QByteArray>> read(QString ns, QString key, QString sn) override {
        ++reads;
        co_return co_await MediaCacheStore::read(ns, key, sn);
    }
    QCoro::Task<std::unique_ptr<MediaPartFile>> openPart(QString ns, QString key, QString sn) override {
        // The real part is opened even when its commit is to fail, so there is a file on disk
        // whose removal can be checked.
        std::unique_ptr<MediaPartFile> inner = co_await MediaCacheStore::openPart(ns, key, sn);
        if (!commitFails) co_return inner;
        co_return std::make_unique<FailingCommit>(std::move(inner));
    }

private:
    // Passes each call on to the real part except commit, which fails as on a full disk. The inner
    // part stays open to discard, which is the cleanup the cache owes after a failed commit.
    class FailingCommit : public MediaPartFile {
    public:
        explicit FailingCommit(std::unique_ptr<MediaPartFile> inner) : m_inner(std::move(inner)) {}
        void add(const QByteArray& b) override { m_inner->add(b); }
        QCoro::Task<qint64> close() override { return m_inner->close(); }
        QCoro::Task<qint64> commit() override {
            throw FileSystemError("rename failed", "x", FailedCall{"rename", ENOSPC});
            // Can't be reached, but it makes the function a coroutine, so the exception is held in
            // the task and not thrown at the call.
            co_return 0;
        }
        QCoro::Task<> discard() override { return m_inner->discard(); }
        QCoro::Task<QByteArray> readAll() override { return m_inner->readAll(); }

    private:
        std::unique_ptr<MediaPartFile> m_inner;
    };
};

// A download the test finishes by hand; it answers cancelled when its token fires.
class ScriptedFetch {
public:
    // Shared between the waiting coroutine and the test, so growth of the calls vector does not
    // move a call that is still in use.
    struct Call {
        MediaFetchArgs args;
        media_cache_detail::Completer<FetchResult> result;
    };

    MediaFetch fn() {
        // A coroutine lambda reaches its captures through the closure object, which therefore has
        // to live as long as the coroutine is suspended. This one stays suspended until the test
        // finishes the call.
        return keepCaptures([this](MediaFetchArgs args) -> QCoro::Task<FetchResult> {
            auto call = std::make_shared<Call>(Call{args, {}});
            calls.push_back(call);
            // The callback takes its own copy of the completer, so it doesn't depend on the Call.
            // Both copies lead to the same waiting fetch, and a test may still call finish after a
            // cancel.
            auto result = call->result;
            args.cancel.onCancel(&m_ctx, [result]() mutable { result.complete(FetchResult::of(FetchStatus::cancelled)); });
            co_return co_await result.wait();
        });
    }
    // Finishes the call with a body, in memory or into its part.
    void finish(int i, const QByteArray& body) {
        auto& c = *calls.at(i);
        FetchResult r{FetchStatus::ok};
        r.received = body.size();
        if (c.args.part) {
            c.args.part->add(body);
            // The part is closed before it is handed over, since a part that is not closed can't
            // be committed.
            auto closing = c.args.part->close();
            test::await(std::move(closing));
            r.part = c.args.part;
        } else {
            r.bytes = body;
        }
        c.result.complete(r);
    }
    void fail(int i, FetchStatus status, int http = 0) {
        FetchResult r{status};
        r.httpStatus = http;
        calls.at(i)->result.complete(r);
    }

    std::vector<std::shared_ptr<Call>> calls;

private:
    QObject m_ctx;
};

// Answers at once, without suspending, so a plain lambda is enough to keep its captures reachable.
// count has to outlive the returned function.
MediaFetch bodyFetch(QByteArray body, int* count = nullptr) {
    return [body, count](MediaFetchArgs) -> QCoro::Task<FetchResult> {
        if (count) ++*count;
        FetchResult r{FetchStatus::ok};
        r.bytes = body;
        r.received = body.size();
        co_return r;
    };
}

// Counts the call before it answers, so a test can tell an answer from the cache from a failed
// download.
MediaFetch failingFetch(FetchStatus status, int* count = nullptr) {
    return [status, count](MediaFetchArgs) -> QCoro::Task<FetchResult> {
        if (count) ++*count;
        co_return FetchResult::of(status);
    };
}

class MediaCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The box directory, the database and the caches are process-wide or file-based. Each test
        // closes what the last one left and points it at its own folder before anything is opened.
        KvBox::closeAll();
        KvBox::setDirectory(tmp.path() + "/boxes");
        db = std::make_unique<SqliteLocalDatabase>(tmp.path() + "/db");
        db->initDb();
        MediaStoreSettings s;
        const QString dir = tmp.path() + "/support";
        QDir().mkpath(dir);
        s.appDir = [dir] { return dir; };
        files = std::make_unique<FileMediaStore>(s);
        // The port works on the database and file store passed here, so both are declared before
        // it and are destroyed after it.
        port = std::make_shared<TestPort>(*db, *files);
        MediaCaches::reset();
        MediaCaches::install(port);
        // Time in the cache stands still unless a test moves now, so ages and access order are
        // exact.
        MediaCaches::clock() = [this] { return now; };
        MediaCaches::enabled() = true;
        freshMaintenance();
    }
    void TearDown() override {
        // Background write-backs still use the port and the database, so they must end before the
        // caches are reset and the members go.
        for (const auto& c : MediaCaches::caches()) settle(c);
        MediaCaches::reset();
        maintenance.reset();
        KvBox::closeAll();
    }
    // The files area's maintenance as on a fresh launch, stopped by the media cache's wipe.
    void freshMaintenance() {
        maintenance = std::make_unique<MediaMaintenance>(time.source());
        // The callback holds a raw pointer, so it is set again whenever the maintenance object is
        // replaced.
        MediaCaches::setInterruptMaintenance([m = maintenance.get()] { m->interrupt(false); });
    }

    // Looks at the index alone; hasFile looks at the disk alone. Many tests need both, because the
    // two can disagree.
    std::optional<MediaCacheRow> row(const char* ns, const QString& key, const QString& sn = {}) {
        return port->rowGet(QString::fromLatin1(ns), sn, key);
    }
    bool hasFile(const char* ns, const QString& key, const QString& sn = {}) {
        return test::await(port->length(QString::fromLatin1(ns), key, sn)).has_value();
    }
    // Every .bin and .part file under the store.
    QStringList filesOnDisk(const QString& suffix) {
        QStringList out;
        QDirIterator it(files->rootDir(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString p = it.next();
            if (p.endsWith(suffix)) out << p;
        }
        return out;
    }
    bool put(const std::shared_ptr<MediaCache>& c, const QString& key, const QByteArray& bytes,
             const QString& sn = {}, MediaEntryMeta meta = {}) {
        return test::await(c->put(key, bytes, sn, meta));
    }
    // Waits for write-backs and gone marks still running after their callers had their answers.
    void settle(const std::shared_ptr<MediaCache>& c) {
        // get may answer before its write-back is done. Checks on rows or files after a download
        // wait here until no flight and no running operation is left.
        EXPECT_TRUE(test::spinUntil([&] { return c->flights() == 0 && c->runningOps() == 0; }));
    }
    // Holds the serial queue until the returned signal fires.
    std::shared_ptr<FlightSignal> blockQueue() {
        auto release = std::make_shared<FlightSignal>();
        // The task holds the signal through a shared pointer, so it stays valid while the queue
        // waits on it.
        std::function<QCoro::Task<bool>()> task = keepCaptures([release]() -> QCoro::Task<bool> {
            co_await qCoro(release.get(), &FlightSignal::done);
            co_return true;
        });
        // Dropping the handle does not end the block; the queue moves on when the caller emits
        // done.
        auto blocked = MediaCaches::serial<bool>(task);
        Q_UNUSED(blocked);
        return release;
    }

    QTemporaryDir tmp;
    std::unique_ptr<SqliteLocalDatabase> db;
    std::unique_ptr<FileMediaStore> files;
    std::shared_ptr<TestPort> port;
    qint64 now = 1'700'000'000'000;
    test::ManualTime time;
    std::unique_ptr<MediaMaintenance> maintenance;
};

using media_test::failsWith;
using media_test::saying;

TEST_F(MediaCacheTest, PutAndOpenArgumentRules) {
    auto logo = MediaCaches::of(part("bank_logo"));
    auto im = MediaCaches::of(part("im"));
    auto avatar = MediaCaches::of(part("avatar"));
    auto news = MediaCaches::of(part("news"));

    struct Case {
        const char* name;
        std::shared_ptr<MediaCache> cache;
        QByteArray bytes;
        QString sn;
        bool stored;
    };
    // bank_logo has a cap of 20 MiB, and one entry may take a twentieth of it: 1,048,576 bytes are
    // stored, 1,048,577 are not. All refusals here are answered with false, not with an exception.
    const Case cases[] = {
        {"empty bytes", logo, QByteArray(), {}, false},
        {"exactly cap/20", logo, QByteArray(kMiB, 'a'), {}, true},
        {"one byte over cap/20", logo, QByteArray(kMiB + 1, 'a'), {}, false},
        {"im without account", im, sealed(100), {}, false},
        {"avatar without account", avatar, QByteArray(100, 'a'), {}, false},
        {"plain bytes into sealed im", im, QByteArray(100, 'p'), "a", false},
        {"sealed bytes into im", im, sealed(100), "a", true},
    };
    for (const auto& c : cases) {
        const QString key = QString::fromLatin1(c.name);
        EXPECT_EQ(put(c.cache, key, c.bytes, c.sn), c.stored) << c.name;
        const QString ns = c.cache->partition().name;
        // An account-scoped partition can't be asked under an empty account, so a made-up one is
        // used for the row and the file check is skipped.
        const bool rowThere = port->rowGet(ns, c.sn.isEmpty() && c.cache->partition().accountScoped ? "x" : c.sn, key)
                                  .has_value();
        EXPECT_EQ(rowThere, c.stored) << c.name;
        if (!c.cache->partition().accountScoped || !c.sn.isEmpty())
            EXPECT_EQ(test::await(port->length(ns, key, c.sn)).has_value(), c.stored) << c.name;
    }
    EXPECT_TRUE(filesOnDisk(".part").isEmpty());

    // An empty account in an account-scoped partition is an ordinary state with nothing on disk.
    // An account given to a device-scoped partition is a caller's mistake and throws.
    EXPECT_FALSE(test::await(im->ready("")));
    EXPECT_FALSE(test::await(avatar->open("k", "", "")).has_value());
    EXPECT_TRUE(test::await(im->ready("a")));

    EXPECT_TRUE(failsWith<MediaCacheArgumentError>(news->put("k", "b", "a"), saying<MediaCacheArgumentError>("news is device-scoped")));
    EXPECT_TRUE(failsWith<MediaCacheArgumentError>(news->open("k", "", "a"), saying<MediaCacheArgumentError>("news is device-scoped")));
    EXPECT_TRUE(failsWith<MediaCacheArgumentError>(news->get("k", bodyFetch("b"), {.sn = "a"}),
                                                   saying<MediaCacheArgumentError>("news is device-scoped")));
    EXPECT_TRUE(failsWith<MediaCacheArgumentError>(news->put("", "b", ""), saying<MediaCacheArgumentError>("key")));

    auto forged = part("news");
    // Same name but another cap: a partition has to equal the registered one, so two callers can't
    // use one store under different rules.
    forged.defaultCap = 5;
    EXPECT_THROW(MediaCaches::of(forged), MediaCacheStateError);
}

TEST_F(MediaCacheTest, TicketsAndRemovalTokens) {
    auto im = MediaCaches::of(part("im"));
    auto shop = MediaCaches::of(part("shop_acct"));
    const MediaTicket t = im->ticket("a");
    // A ticket is bound to its partition and account. Using it elsewhere throws, even while it is
    // current.
    EXPECT_TRUE(failsWith<MediaCacheArgumentError>(im->put("k", sealed(60), "b", {}, t), saying<MediaCacheArgumentError>("ticket")));
    EXPECT_TRUE(failsWith<MediaCacheArgumentError>(shop->put("k", sealed(60), "a", {}, t), saying<MediaCacheArgumentError>("ticket")));
    EXPECT_TRUE(t.isCurrent());
    test::await(MediaCaches::removeAccount("a"));
    EXPECT_FALSE(t.isCurrent());
    // A ticket outdated by a removal is no error: the put answers false and writes nothing, so
    // work begun before the removal can't bring data back.
    EXPECT_FALSE(test::await(im->put("k", sealed(60), "a", {}, t)));
    EXPECT_FALSE(row("im", "k", "a").has_value());
    EXPECT_TRUE(put(im, "k", sealed(60), "a"));  // a fresh operation carries the new tokens

    const MediaTicket before = im->ticket("a");
    test::await(im->clear());
    // Clearing the partition outdates tickets of its accounts too, not just removal of one
    // account.
    EXPECT_FALSE(before.isCurrent());
}

// A put still waiting in the queue when a removal is called writes nothing.
TEST_F(MediaCacheTest, QueuedPutLosesToEveryRemoval) {
    struct Case {
        const char* name;
        std::function<QCoro::Task<>(const std::shared_ptr<MediaCache>&)> remove;
    };
    const Case cases[] = {
        {"remove", [](const std::shared_ptr<MediaCache>& c) -> QCoro::Task<> {
             // The list is a named local, so it lives in the coroutine frame until the awaited
             // removal ends.
             const QStringList keys{QStringLiteral("k1")};
             co_await c->remove(keys, QStringLiteral("a"));
         }},
        {"removeAccount", [](const std::shared_ptr<MediaCache>&) -> QCoro::Task<> { co_await MediaCaches::removeAccount("a"); }},
        {"wipeAll", [](const std::shared_ptr<MediaCache>&) -> QCoro::Task<> { co_await MediaCaches::wipeAll(); }},
        {"removeScope", [](const std::shared_ptr<MediaCache>& c) -> QCoro::Task<> { co_await c->removeScope("a"); }},
        {"clear", [](const std::shared_ptr<MediaCache>& c) -> QCoro::Task<> { co_await c->clear(); }},
    };
    for (const auto& c : cases) {
        auto im = MediaCaches::of(part("im"));
        // Lets the cache finish its first-use work before the queue is blocked, so the put waits
        // at the step this test is about.
        EXPECT_TRUE(test::await(im->ready("a")));
        auto release = blockQueue();
        // The put is ahead of the removal in the queue, yet it must lose. The removal therefore
        // has to take effect when it is called, not when its own turn in the queue comes.
        auto queued = im->put("k1", sealed(80), "a");
        auto removal = c.remove(im);
        Q_EMIT release->done();
        EXPECT_FALSE(test::await(std::move(queued))) << c.name;
        test::await(std::move(removal));
        EXPECT_FALSE(row("im", "k1", "a").has_value()) << c.name;
        EXPECT_FALSE(hasFile("im", "k1", "a")) << c.name;
        EXPECT_TRUE(put(im, "k1", sealed(80), "a")) << c.name << ": a put after the removal is stored";
        EXPECT_TRUE(row("im", "k1", "a").has_value()) << c.name;
        // The cases share the database and the files, so the entry goes before the next one
        // starts.
        test::await(im->remove({"k1"}, "a"));
    }
}

TEST_F(MediaCacheTest, OpenAnswersOnlyLiveRowsOfTheGroup) {
    auto news = MediaCaches::of(part("news"));
    auto icons = MediaCaches::of(part("app_icon"));
    ASSERT_TRUE(put(news, "k", "body", {}, {.grp = "g1"}));
    EXPECT_FALSE(test::await(news->open("k", "g2", "")).has_value());
    // Asking with another group is a miss, not a reason to delete: the entry still belongs to g1.
    EXPECT_TRUE(row("news", "k").has_value());

    auto opened = test::await(news->open("k", "g1", ""));
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(opened->size, 4);
    EXPECT_EQ(opened->stream->readAll(), "body");
    // An opened entry is leased against eviction until the caller lets go. Releasing twice does no
    // harm.
    EXPECT_TRUE(news->leased("k", ""));
    opened->lease->release();
    opened->lease->release();
    EXPECT_FALSE(news->leased("k", ""));

    // Gone mark and expired rows answer none and stay.
    port->rowPut(mrow("news", "", "gone", 0, 1, now));
    EXPECT_FALSE(test::await(news->open("gone", "", "")).has_value());
    ASSERT_TRUE(put(icons, "old", "icon"));
    // One millisecond more than a day, which is past the age limit of app_icon.
    now += 86'400'001;
    EXPECT_FALSE(test::await(icons->open("old", "", "")).has_value());
    // The expired row stays, because get can still fall back on the old copy when a new download
    // fails.
    EXPECT_TRUE(row("app_icon", "old").has_value());

    // A file deleted behind the cache's back: none, and the row goes.
    test::await(port->deleteFile("news", "k", ""));
    EXPECT_FALSE(test::await(news->open("k", "g1", "")).has_value());
    // A row without a file is dropped as soon as a read runs into it, without waiting for
    // maintenance.
    EXPECT_FALSE(row("news", "k").has_value());
}

TEST_F(MediaCacheTest, ReadsTouchAtMostOncePerMinute) {
    auto news = MediaCaches::of(part("news"));
    ASSERT_TRUE(put(news, "k", "body"));
    const qint64 written = now;
    // The fetch would fail, so a good answer can come from the cache alone and nothing rewrites
    // the row.
    const auto read = [&] { test::await(news->get("k", failingFetch(FetchStatus::network))); };
    now += 30'000;
    read();
    // Counted from the write: at 30 s the time stays, at 60 s it moves, at 90 s it stays at 60 s,
    // at 120 s it moves again. The gap is measured from the last recorded access, which saves an
    // index write on frequent reads.
    EXPECT_EQ(row("news", "k")->lastAccess, written);
    now += 30'000;
    read();
    EXPECT_EQ(row("news", "k")->lastAccess, now);
    now += 30'000;
    read();
    EXPECT_EQ(row("news", "k")->lastAccess, now - 30'000);
    now += 30'000;
    read();
    EXPECT_EQ(row("news", "k")->lastAccess, now);
}

TEST_F(MediaCacheTest, EvictionGoesByLruToNinetyPercentSparingLeasesAndDownloads) {
    auto logo = MediaCaches::of(part("bank_logo"));
    for (int i = 0; i < 20; ++i) {
        now += 1000;
        // Each key gets its own access time a second after the one before, so the eviction order
        // is k00, k01, k02 and so on.
        const QString key = QStringLiteral("k%1").arg(i, 2, 10, QLatin1Char('0'));
        if (i < 6)
            ASSERT_TRUE(put(logo, key, QByteArray(kMiB, 'x')));
        else
            port->rowPut(mrow("bank_logo", "", key, kMiB, 0, now));  // the index alone is enough here
    }
    EXPECT_EQ(port->rowTotalSize("bank_logo"), 20 * kMiB);
    // The cache keeps a running total, which knows nothing of rows put straight into the index.
    // Without this it would not see that the cap is passed.
    logo->clearTotal();  // rows written behind the cache's back
    auto lease = logo->hold("k00", "");
    ScriptedFetch downloading;
    // The forced download keeps k01 in use, so it is spared like the leased k00, though these two
    // are the oldest.
    auto pending = logo->get("k01", downloading.fn(), {.force = true});
    ASSERT_EQ(downloading.calls.size(), 1u);

    now += 1000;
    ASSERT_TRUE(put(logo, "k20", QByteArray(kMiB, 'x')));  // 21 MiB indexed: down to 18 MiB
    // Eviction aims at 90 % of the cap: 20 MiB gives 18 MiB, or 18,874,368 bytes. From 21 MiB
    // three entries of 1 MiB have to go, and with k00 and k01 spared these are k02 to k04.
    const qint64 left = port->rowTotalSize("bank_logo");
    EXPECT_LE(left, 18'874'368);
    EXPECT_EQ(left, 18 * kMiB);
    for (const char* gone : {"k02", "k03", "k04"}) {
        EXPECT_FALSE(row("bank_logo", gone).has_value()) << gone;
        EXPECT_FALSE(hasFile("bank_logo", gone)) << gone;
    }
    for (const char* kept : {"k00", "k01", "k05", "k20"}) EXPECT_TRUE(row("bank_logo", kept).has_value()) << kept;
    // The running total is reduced along with the rows, so the next put starts from the right
    // figure.
    EXPECT_EQ(logo->total(), 18 * kMiB);
    // Ends the scripted download, so that no flight is left when the fixture waits for the cache
    // to settle.
    downloading.fail(0, FetchStatus::network);
    test::await(std::move(pending));
}

TEST_F(MediaCacheTest, EvictionOfAllLeasedEntriesGivesUpAndTriesAgain) {
    auto logo = MediaCaches::of(part("bank_logo"));
    ASSERT_TRUE(test::await(logo->ready("")));
    std::vector<std::unique_ptr<MediaLease>> leases;
    for (int i = 0; i < 21; ++i) {
        const QString key = QStringLiteral("k%1").arg(i);
        // Each entry is leased before its row exists; a lease goes by key and needs no entry.
        leases.push_back(logo->hold(key, ""));
        port->rowPut(mrow("bank_logo", "", key, kMiB, 0, now + i));
    }
    leases.push_back(logo->hold("tiny", ""));
    // The put succeeds although eviction finds nothing it may remove. The partition stays over its
    // cap for a while, as an entry in use matters more than the limit.
    ASSERT_TRUE(put(logo, "tiny", QByteArray(10, 'x')));
    EXPECT_EQ(port->rowTotalSize("bank_logo"), 21 * kMiB + 10);
    EXPECT_EQ(logo->total(), 21 * kMiB + 10);
    leases.clear();
    // Giving up once must not switch eviction off: this small put starts it again, and now the
    // leases are gone.
    ASSERT_TRUE(put(logo, "next", QByteArray(10, 'x')));  // still above the cap: evicts now
    EXPECT_LE(port->rowTotalSize("bank_logo"), 18'874'368);
}

TEST_F(MediaCacheTest, FullDiskLeavesNoRowNoFileAndEvicts) {
    auto news = MediaCaches::of(part("news"));
    for (int i = 0; i < 10; ++i) {
        now += 1000;
        ASSERT_TRUE(put(news, QStringLiteral("k%1").arg(i), QByteArray(1000, 'x')));
    }
    // The real write is never reached, so no file can be left, and the row must not be written
    // either.
    port->writeErrno = ENOSPC;
    EXPECT_FALSE(put(news, "full", QByteArray(1000, 'x')));
    EXPECT_FALSE(row("news", "full").has_value());
    // On a full disk the target is 90 % of what is indexed, not of the cap, which is far away
    // here. 10,000 bytes become 9,000, so the oldest entry, k0, goes.
    EXPECT_EQ(port->rowTotalSize("news"), 9000);  // 90 % of the indexed 10,000
    EXPECT_FALSE(row("news", "k0").has_value());

    // A streamed download whose commit hits a full disk: handed over, not stored, no part left.
    port->writeErrno = 0;
    port->commitFails = true;
    ScriptedFetch fetch;
    auto got = news->get("streamed", fetch.fn(), {.stream = true});
    ASSERT_EQ(fetch.calls.size(), 1u);
    // With stream set the fetch is given a part to write into in place of returning bytes.
    ASSERT_NE(fetch.calls[0]->args.part, nullptr);
    fetch.finish(0, QByteArray(500, 'b'));
    const auto r = test::await(std::move(got));
    EXPECT_EQ(r.state, MediaGetState::ok);
    // The caller gets the 500 bytes although storing failed. They have to be read from the part
    // before it is discarded.
    EXPECT_EQ(r.bytes->size(), 500);
    EXPECT_FALSE(row("news", "streamed").has_value());
    EXPECT_TRUE(filesOnDisk(".part").isEmpty());
}

TEST_F(MediaCacheTest, CapStepsAndForcedEviction) {
    auto im = MediaCaches::of(part("im"));
    auto news = MediaCaches::of(part("news"));
    EXPECT_EQ(im->cap(), 2 * kGiB);
    test::await(im->setCap(5 * kGiB));
    EXPECT_EQ(im->cap(), 5 * kGiB);
    EXPECT_EQ(GetStorageMediaPrefs::readInt("media.im.cap_bytes"), 5 * kGiB);
    // A cap must be one of the partition's steps; 3 GiB lies between two values that are accepted
    // and is still refused.
    EXPECT_TRUE(failsWith<MediaCacheArgumentError>(im->setCap(3 * kGiB), saying<MediaCacheArgumentError>("cap not in steps")));
    EXPECT_TRUE(failsWith<MediaCacheArgumentError>(news->setCap(200 * kMiB), saying<MediaCacheArgumentError>("cap not in steps")));
    // Written past setCap. A stored value that is not a step is ignored, and the default of 2 GiB
    // applies.
    GetStorageMediaPrefs::writeInt("media.im.cap_bytes", 3 * kGiB);
    EXPECT_EQ(im->cap(), 2 * kGiB);

    // Rows alone stand for 6 GiB: setCap(5 GiB) evicts to 4.5 GiB.
    for (int i = 0; i < 6; ++i)
        port->rowPut(mrow("im", "a", QStringLiteral("big%1").arg(i), kGiB, 0, now + i));
    // setCap evicts at once, without waiting for a put. The target is 90 % of 5 GiB, or 4.5 GiB;
    // rows of 1 GiB go one by one, so 6 GiB fall to 5 and then to 4, the first total under the
    // target.
    test::await(im->setCap(5 * kGiB));
    EXPECT_LE(port->rowTotalSize("im"), 5 * kGiB * 90 / 100);
    EXPECT_EQ(port->rowTotalSize("im"), 4 * kGiB);
}

TEST_F(MediaCacheTest, NamingKeyChangeEmptiesTheIndexOnce) {
    auto news = MediaCaches::of(part("news"));
    ASSERT_TRUE(put(news, "k", "body"));
    const auto stored = db->get("media_cache:key_id");
    ASSERT_TRUE(stored.has_value());

    // Only the reported id changes, while the real naming key stays. That is why the file can
    // still be found below although its row is gone.
    port->keyIdOverride = "other";
    EXPECT_TRUE(test::await(MediaCaches::recheckKey()));
    EXPECT_FALSE(row("news", "k").has_value());
    EXPECT_TRUE(hasFile("news", "k"));  // left for maintenance
    EXPECT_EQ((*db->get("media_cache:key_id"))["id"], "other");
    ASSERT_TRUE(put(news, "k2", "body"));
    // The new id was saved with the first check, so the second finds nothing changed. Without
    // saving it, each check would empty the index again.
    EXPECT_TRUE(test::await(MediaCaches::recheckKey()));
    EXPECT_TRUE(row("news", "k2").has_value()) << "the same key id empties nothing";

    // No naming key: nothing on disk, downloads still answer.
    port->noKey = true;
    EXPECT_FALSE(test::await(MediaCaches::recheckKey()));
    EXPECT_FALSE(test::await(news->ready("")));
    // Without a key no file name can be derived, so nothing is stored. get still works as a plain
    // download.
    EXPECT_FALSE(put(news, "k3", "body"));
    int fetches = 0;
    const auto r = test::await(news->get("k4", bodyFetch("fresh", &fetches)));
    EXPECT_EQ(r.state, MediaGetState::ok);
    EXPECT_EQ(fetches, 1);
    EXPECT_FALSE(row("news", "k4").has_value());
}

TEST_F(MediaCacheTest, FillAndReclaimItem) {
    auto im = MediaCaches::of(part("im"));
    ASSERT_TRUE(put(im, "k", sealed(60), "a", {.grp = "c1"}));
    // Results are counts of changed rows. The entry is in group c1, so a call for c2 changes
    // nothing; after the first fill the item is taken, and fillItem doesn't replace it.
    EXPECT_EQ(test::await(im->fillItem("k", "m1", "c2", "a")), 0);
    EXPECT_EQ(test::await(im->fillItem("k", "m1", "c1", "a")), 1);
    EXPECT_EQ(test::await(im->fillItem("k", "m2", "c1", "a")), 0) << "already has an item";
    EXPECT_EQ(test::await(im->fillItem("k", "m1", "c1", "")), 0) << "volatile";
    const auto yes = [](const QString&) { return true; };
    // Unlike fillItem, reclaimItem replaces an item that is already set, but only if the given
    // function agrees and the item really differs.
    EXPECT_EQ(test::await(im->reclaimItem("k", "m2", [](const QString&) { return false; }, "c1", "a")), 0);
    EXPECT_EQ(test::await(im->reclaimItem("k", "m1", yes, "c1", "a")), 0) << "same item";
    EXPECT_EQ(test::await(im->reclaimItem("k", "m2", yes, "c1", "a")), 1);
    EXPECT_EQ(row("im", "k", "a")->item, "m2");
}

// --- reads and shared downloads ---

TEST_F(MediaCacheTest, ConcurrentGetsShareOneDownloadPerFlightLabel) {
    auto news = MediaCaches::of(part("news"));
    ScriptedFetch fetch;
    auto a = news->get("k", fetch.fn());
    auto b = news->get("k", fetch.fn());
    auto thumb = news->get("k", fetch.fn(), {.flight = "thumb"});
    // Three gets but two downloads: the first two share one, and the label "thumb" starts its own
    // for the same key.
    ASSERT_EQ(fetch.calls.size(), 2u);
    fetch.finish(0, "body");
    const auto ra = test::await(std::move(a));
    const auto rb = test::await(std::move(b));
    EXPECT_EQ(ra.state, MediaGetState::ok);
    EXPECT_EQ(*ra.bytes, "body");
    EXPECT_FALSE(ra.fromCache);
    // Equal addresses prove that the waiters share one implicitly shared buffer. constData is used
    // because it doesn't detach.
    EXPECT_EQ(ra.bytes->constData(), rb.bytes->constData()) << "one buffer shared";
    fetch.finish(1, "body");
    EXPECT_EQ(test::await(std::move(thumb)).state, MediaGetState::ok);
    // The answers come before the entry is stored, so the row is checked only after the
    // write-back.
    settle(news);
    EXPECT_EQ(row("news", "k")->size, 4);
    EXPECT_EQ(news->flights(), 0);
    EXPECT_EQ(news->runningOps(), 0);

    const auto cached = test::await(news->get("k", fetch.fn()));
    EXPECT_TRUE(cached.fromCache);
    // Without a validator the value of a good answer is simply true.
    EXPECT_EQ(std::any_cast<bool>(cached.value), true);
    EXPECT_EQ(fetch.calls.size(), 2u);
}

TEST_F(MediaCacheTest, CancellationIsPerCaller) {
    auto news = MediaCaches::of(part("news"));
    ScriptedFetch fetch;
    DownloadCancel first;
    auto a = news->get("k", fetch.fn(), {.cancel = first});
    auto b = news->get("k", fetch.fn());
    // Cancelling answers this caller at once. The shared download gets its own token, which fires
    // when the last waiter has left.
    first.cancel();
    EXPECT_EQ(test::await(std::move(a)).state, MediaGetState::cancelled);
    EXPECT_FALSE(fetch.calls[0]->args.cancel.isCancelled()) << "the other waiter keeps it going";
    fetch.finish(0, "body");
    EXPECT_EQ(test::await(std::move(b)).state, MediaGetState::ok);

    DownloadCancel only;
    auto c = news->get("k2", fetch.fn(), {.cancel = only});
    ASSERT_EQ(fetch.calls.size(), 2u);
    only.cancel();
    // This download had a single waiter, so here the cancel does reach the fetch.
    EXPECT_TRUE(fetch.calls[1]->args.cancel.isCancelled());
    EXPECT_EQ(test::await(std::move(c)).state, MediaGetState::cancelled);
    EXPECT_FALSE(row("news", "k2").has_value());

    DownloadCancel fired;
    fired.cancel();
    // A token that fired before the call wins over everything else: neither the cache nor the
    // network is asked.
    const auto d = test::await(news->get("k", fetch.fn(), {.cancel = fired}));
    EXPECT_EQ(d.state, MediaGetState::cancelled);
    EXPECT_FALSE(d.fromCache);
    EXPECT_EQ(fetch.calls.size(), 2u);
}

TEST_F(MediaCacheTest, ForceDownloadsButJoinsARunningFlight) {
    auto news = MediaCaches::of(part("news"));
    ASSERT_TRUE(put(news, "k", "old"));
    ScriptedFetch fetch;
    auto forced = news->get("k", fetch.fn(), {.force = true});
    // force passes over the cached copy, but not over a download that is already running, since
    // its result is just as new. So there is one call.
    auto joined = news->get("k", fetch.fn(), {.force = true});
    ASSERT_EQ(fetch.calls.size(), 1u);
    fetch.finish(0, "new");
    EXPECT_EQ(*test::await(std::move(forced)).bytes, "new");
    EXPECT_EQ(*test::await(std::move(joined)).bytes, "new");
    settle(news);
    EXPECT_EQ(test::await(port->read("news", "k", "")), QByteArray("new"));
}

TEST_F(MediaCacheTest, ValidatorAnswersOnCachedBytes) {
    auto news = MediaCaches::of(part("news"));
    // What a validator returns decides the fate of the cached copy: MediaMismatch keeps it and
    // fails, an empty value or an exception means it is damaged, and any other value is handed to
    // the caller.
    const MediaValidator mismatch = [](const QByteArray&) -> QCoro::Task<std::any> { co_return MediaMismatch{}; };
    const MediaValidator corrupt = [](const QByteArray&) -> QCoro::Task<std::any> { co_return std::any(); };
    const MediaValidator throws = [](const QByteArray&) -> QCoro::Task<std::any> {
        throw std::runtime_error("bad");
        // Makes the lambda a coroutine, so that its exception arrives when the cache awaits it.
        co_return std::any();
    };
    const MediaValidator opens = [](const QByteArray& b) -> QCoro::Task<std::any> { co_return b.toUpper(); };

    struct Case {
        const char* name;
        MediaValidator validate;
        MediaGetState state;
        bool fromCache;
        bool downloaded;
    };
    // In the two damaged cases the cached copy is dropped and fetched once more. The same
    // validator then rejects the new bytes too, which is why the result is failed and not from the
    // cache.
    const Case cases[] = {
        {"mismatch stays cached", mismatch, MediaGetState::failed, true, false},
        {"corrupt is healed and fetched", corrupt, MediaGetState::failed, false, true},
        {"throwing counts as corrupt", throws, MediaGetState::failed, false, true},
        {"valid value handed over", opens, MediaGetState::ok, true, false},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(put(news, "k", "body"));
        int fetches = 0;
        const auto r = test::await(news->get("k", bodyFetch("body", &fetches), {.validate = c.validate}));
        EXPECT_EQ(r.state, c.state) << c.name;
        EXPECT_EQ(r.fromCache, c.fromCache) << c.name;
        EXPECT_EQ(fetches, c.downloaded ? 1 : 0) << c.name;
        if (c.state == MediaGetState::ok) EXPECT_EQ(std::any_cast<QByteArray>(r.value), "BODY");
        // The closure type held by the std::function singles out the mismatch case, whose row must
        // survive.
        if (c.validate.target_type() == mismatch.target_type() && !c.downloaded)
            EXPECT_TRUE(row("news", "k").has_value()) << c.name;
    }
}

TEST_F(MediaCacheTest, GoneMarksAndExpiredFallback) {
    auto news = MediaCaches::of(part("news"));
    const auto notFound = [](const FetchResult& r) { return r.status == FetchStatus::notFound; };
    int fetches = 0;
    // goneWhen turns this failure into a gone answer and a mark in the index. The result still
    // carries the fetch, as a request was really made.
    const auto first = test::await(news->get("k", failingFetch(FetchStatus::notFound, &fetches), {.goneWhen = notFound}));
    EXPECT_EQ(first.state, MediaGetState::gone);
    ASSERT_TRUE(first.fetch.has_value());
    settle(news);
    EXPECT_EQ(row("news", "k")->state, 1);
    // No goneWhen this time: the stored mark answers, so the count stays at 1 and there is no
    // fetch result.
    const auto again = test::await(news->get("k", failingFetch(FetchStatus::notFound, &fetches)));
    EXPECT_EQ(again.state, MediaGetState::gone);
    EXPECT_TRUE(again.fromCache);
    EXPECT_FALSE(again.fetch.has_value());
    EXPECT_EQ(fetches, 1);
    // force also passes over a gone mark, and a body that arrives turns the row back into a live
    // entry.
    EXPECT_EQ(test::await(news->get("k", bodyFetch("back", &fetches), {.force = true})).state, MediaGetState::ok);
    settle(news);
    EXPECT_EQ(row("news", "k")->state, 0);

    // maxAge: an old copy is fetched again, and answered when that fails.
    auto icons = MediaCaches::of(part("app_icon"));
    ASSERT_TRUE(put(icons, "i", "old"));
    now += 86'400'001;
    // The copy is too old, so a download is tried first; when it fails the old bytes are better
    // than none. fromCache and the failed fetch together tell the caller that this is such a
    // fallback.
    const auto stale = test::await(icons->get("i", failingFetch(FetchStatus::network, &fetches)));
    EXPECT_EQ(stale.state, MediaGetState::ok);
    EXPECT_TRUE(stale.fromCache);
    EXPECT_EQ(*stale.bytes, "old");
    ASSERT_TRUE(stale.fetch.has_value());
    EXPECT_EQ(stale.fetch->status, FetchStatus::network);
    const auto fresh = test::await(icons->get("i", bodyFetch("new", &fetches)));
    EXPECT_FALSE(fresh.fromCache);
    EXPECT_EQ(*fresh.bytes, "new");
}

TEST_F(MediaCacheTest, DownloadEdgeCases) {
    auto logo = MediaCaches::of(part("bank_logo"));
    // Larger than cap / 20: handed over, not stored.
    const auto big = test::await(logo->get("big", bodyFetch(QByteArray(kMiB + 1, 'b'))));
    EXPECT_EQ(big.state, MediaGetState::ok);
    EXPECT_FALSE(row("bank_logo", "big").has_value());

    // wantBytes false on a cached entry reads no file.
    ASSERT_TRUE(put(logo, "k", "body"));
    // The count is compared before and after, as the earlier steps may have read files too.
    const int readsBefore = port->reads;
    const auto there = test::await(logo->get("k", bodyFetch("x"), {.wantBytes = false}));
    EXPECT_EQ(there.state, MediaGetState::ok);
    EXPECT_FALSE(there.bytes.has_value());
    EXPECT_EQ(std::any_cast<bool>(there.value), true);
    EXPECT_EQ(port->reads, readsBefore);

    // A late joiner gets the last progress at once.
    ScriptedFetch fetch;
    auto a = logo->get("p", fetch.fn());
    // Reported before the second caller joins. That caller is told 10 of 100 at once and would
    // otherwise show nothing until the next report.
    fetch.calls[0]->args.onBytes(10, 100);
    QList<QPair<qint64, qint64>> seen;
    auto b = logo->get("p", fetch.fn(), {.onBytes = [&](qint64 r, qint64 t) { seen.append({r, t}); }});
    EXPECT_EQ(seen, (QList<QPair<qint64, qint64>>{{10, 100}}));
    fetch.calls[0]->args.onBytes(50, 100);
    EXPECT_EQ(seen.size(), 2);
    fetch.finish(0, "pp");
    test::await(std::move(a));
    test::await(std::move(b));
    settle(logo);

    // A fetch that throws: failed without a fetch result.
    const MediaFetch throwing = [](MediaFetchArgs) -> QCoro::Task<FetchResult> {
        throw std::runtime_error("boom");
        co_return FetchResult{};
    };
    const auto thrown = test::await(logo->get("t", throwing));
    EXPECT_EQ(thrown.state, MediaGetState::failed);
    EXPECT_FALSE(thrown.fetch.has_value());
    // Both counters must fall back to zero after an exception; a flight left over would be joined
    // by later gets for this key and never end.
    EXPECT_EQ(logo->flights(), 0);
    EXPECT_EQ(logo->runningOps(), 0);
}

TEST_F(MediaCacheTest, SameGroupNeverReplacesAnotherGroupsRow) {
    auto im = MediaCaches::of(part("im"));
    ASSERT_TRUE(put(im, "k", sealed(60), "a", {.grp = "c2"}));
    int fetches = 0;
    const auto r = test::await(
        im->get("k", bodyFetch(sealed(70), &fetches), {.meta = {.grp = "c1"}, .sameGroup = true, .sn = "a"}));
    EXPECT_EQ(r.state, MediaGetState::ok);
    EXPECT_EQ(fetches, 1);
    EXPECT_EQ(row("im", "k", "a")->grp, "c2");
    EXPECT_EQ(row("im", "k", "a")->size, 60);
    const auto notFound = [](const FetchResult&) { return true; };
    test::await(im->get("k", failingFetch(FetchStatus::notFound), {.goneWhen = notFound, .meta = {.grp = "c1"},
                                                                   .sameGroup = true, .sn = "a"}));
    // The same rule holds for gone marks: a missing file in c1 must not mark the entry of c2 as
    // gone.
    EXPECT_EQ(row("im", "k", "a")->state, 0);

    // Volatile scope: downloads, stores nothing, no gone mark.
    const auto v = test::await(im->get("v", bodyFetch(sealed(60), &fetches)));
    EXPECT_EQ(v.state, MediaGetState::ok);
    const auto g = test::await(im->get("v", failingFetch(FetchStatus::notFound), {.goneWhen = notFound}));
    EXPECT_EQ(g.state, MediaGetState::gone);
    EXPECT_TRUE(port->rowKeys("im", "x", std::nullopt).isEmpty());
    // The one row left is the c2 entry from the start.
    EXPECT_EQ(port->rowUsage("im").rows, 1);
}

TEST_F(MediaCacheTest, StreamedDownloadCommitsThePart) {
    auto news = MediaCaches::of(part("news"));
    ScriptedFetch fetch;
    auto bytesWanted = news->get("s", fetch.fn(), {.stream = true});
    ASSERT_NE(fetch.calls[0]->args.part, nullptr);
    fetch.finish(0, "streamed body");
    const auto r = test::await(std::move(bytesWanted));
    // The caller asked for bytes, so the streamed body is read back from the part even though the
    // fetch returned none.
    EXPECT_EQ(*r.bytes, "streamed body");
    EXPECT_EQ(test::await(port->read("news", "s", "")), QByteArray("streamed body"));
    EXPECT_TRUE(filesOnDisk(".part").isEmpty());

    auto stored = news->get("s2", fetch.fn(), {.stream = true, .wantBytes = false});
    fetch.finish(1, "kept on disk");
    const auto r2 = test::await(std::move(stored));
    EXPECT_EQ(r2.state, MediaGetState::ok);
    // With wantBytes false the body goes to disk alone and is not loaded into memory; the row's 12
    // bytes are the length of "kept on disk".
    EXPECT_FALSE(r2.bytes.has_value());
    EXPECT_EQ(row("news", "s2")->size, 12);
}

// --- removal ---

TEST_F(MediaCacheTest, RemovalAtEveryGrain) {
    auto im = MediaCaches::of(part("im"));
    ASSERT_TRUE(put(im, "k1", sealed(60), "a", {.grp = "c2", .item = "m1"}));
    // The optional group works as a guard: k1 belongs to c2, so a removal for c1 leaves it.
    // Without a group k1 goes, and k2, which doesn't exist, is not counted.
    EXPECT_EQ(test::await(im->remove({"k1", "k2"}, "a", QString("c1"))), 0);
    EXPECT_TRUE(row("im", "k1", "a").has_value());
    EXPECT_EQ(test::await(im->remove({"k1", "k2"}, "a")), 1);
    EXPECT_FALSE(hasFile("im", "k1", "a"));

    ASSERT_TRUE(put(im, "x1", sealed(60), "a", {.grp = "c1", .item = "m1"}));
    ASSERT_TRUE(put(im, "x2", sealed(60), "a", {.grp = "c2", .item = "m1"}));
    ASSERT_TRUE(put(im, "x3", sealed(60), "a", {.grp = "c2", .item = "m2"}));
    // An empty item matches nothing, although many rows may have no item, while an empty group in
    // removeItem means any group. So "m1" takes x1 and x2.
    EXPECT_EQ(test::await(im->removeItem("c1", "", "a")), 0);
    EXPECT_EQ(test::await(im->removeItem("", "m1", "a")), 2);
    // In removeGroup an empty group matches nothing, so a missing id can't clear a whole account.
    // After that c2 has only x3 left.
    EXPECT_EQ(test::await(im->removeGroup("", "a")), 0);
    EXPECT_EQ(test::await(im->removeGroup("c2", "a")), 1);
    EXPECT_EQ(port->rowUsage("im").rows, 0);

    // A wrong scope is refused inside the queue: 0, nothing thrown.
    auto news = MediaCaches::of(part("news"));
    ASSERT_TRUE(put(news, "n", "body"));
    // put throws for the same wrong scope; a removal answers 0 and leaves the entry.
    EXPECT_EQ(test::await(news->remove({"n"}, "a")), 0);
    EXPECT_TRUE(row("news", "n").has_value());
}

TEST_F(MediaCacheTest, AccountRemovalCancelsDownloadsAndWritesNothing) {
    auto im = MediaCaches::of(part("im"));
    auto avatar = MediaCaches::of(part("avatar"));
    ASSERT_TRUE(put(im, "k", sealed(60), "a"));
    ASSERT_TRUE(put(im, "k", sealed(60), "b"));
    ASSERT_TRUE(put(avatar, "k", "face", "a"));
    QList<std::optional<QString>> told;
    int owner = 0;
    MediaCaches::addForgetListener(&owner, [&](const std::optional<QString>& sn) { told.append(sn); });
    // Same owner as before, so this second registration is ignored: the list later holds "a" once
    // and no "twice".
    MediaCaches::addForgetListener(&owner, [&](const std::optional<QString>&) { told.append("twice"); });
    int thrower = 0;
    MediaCaches::addForgetListener(&thrower, [](const std::optional<QString>&) { throw std::runtime_error("x"); });
    int last = 0;
    MediaCaches::addForgetListener(&last, [&](const std::optional<QString>&) { ++last; });

    ScriptedFetch fetch;
    const MediaTicket t = im->ticket("a");
    auto running = im->get("new", fetch.fn(), {.sn = "a"});
    // An empty account is not a wildcard: nobody is told, and the entries of "a" and "b" stay.
    test::await(MediaCaches::removeAccount(""));
    EXPECT_TRUE(told.isEmpty());
    test::await(MediaCaches::removeAccount("a"));
    EXPECT_EQ(test::await(std::move(running)).state, MediaGetState::cancelled);
    EXPECT_TRUE(fetch.calls[0]->args.cancel.isCancelled());
    // The body arrives after the removal. The caller already has its cancelled answer, and the
    // late bytes must not be stored for the removed account.
    fetch.finish(0, sealed(60));
    EXPECT_FALSE(row("im", "new", "a").has_value());
    EXPECT_FALSE(t.isCurrent());
    EXPECT_EQ(told, (QList<std::optional<QString>>{QString("a")}));
    EXPECT_EQ(last, 1) << "a throwing listener does not stop the others";
    EXPECT_FALSE(row("im", "k", "a").has_value());
    EXPECT_FALSE(row("avatar", "k", "a").has_value());
    EXPECT_TRUE(row("im", "k", "b").has_value());
    EXPECT_TRUE(hasFile("im", "k", "b"));

    // clear() of a device partition tells every listener to forget everything.
    auto news = MediaCaches::of(part("news"));
    test::await(news->clear());
    // An empty optional stands for all accounts, since a device partition has no account to name.
    EXPECT_EQ(told.last(), std::nullopt);

    // wipeAll: rows, files and the key-id row go; the key is checked again on next use.
    bool interrupted = false;
    // Takes the place of the fixture's callback, so the test sees that wipeAll asks maintenance to
    // stop.
    MediaCaches::setInterruptMaintenance([&] { interrupted = true; });
    test::await(MediaCaches::wipeAll());
    EXPECT_TRUE(interrupted);
    EXPECT_FALSE(row("im", "k", "b").has_value());
    EXPECT_FALSE(db->get("media_cache:key_id").has_value());
    EXPECT_TRUE(put(im, "k", sealed(60), "b"));
    // The wipe removed the saved key id, so the next use checks the key afresh and saves it again.
    EXPECT_TRUE(db->get("media_cache:key_id").has_value());
}

// --- maintenance ---

TEST_F(MediaCacheTest, MaintenanceRunsOnceADay) {
    struct Case {
        const char* name;
        // How long before now the last run was; a negative value puts it in the future, as after
        // the clock was set back.
        std::optional<qint64> lastRunAgo;
        bool works;
    };
    // Exactly one day is enough for a new run. A future time counts as due as well; otherwise
    // maintenance would pause until the clock caught up.
    const Case cases[] = {
        {"never ran", std::nullopt, true},
        {"an hour ago", 3'600'000, false},
        {"clock set back", -3'600'000, true},
        {"a day ago", 86'400'000, true},
    };
    for (const auto& c : cases) {
        freshMaintenance();
        if (c.lastRunAgo)
            GetStorageMediaPrefs::writeInt("media.maint_at", now - *c.lastRunAgo);
        else
            KvBox::defaultBox().remove("media.maint_at");
        const auto report = test::await(maintenance->run());
        EXPECT_FALSE(report.stopped) << c.name;
        // A run that isn't due makes no yields, so this tells real work from an early return. Both
        // count as done for this launch.
        EXPECT_EQ(report.yields > 0, c.works) << c.name;
        EXPECT_TRUE(maintenance->doneThisLaunch()) << c.name;
        // The time is written only when work was done. An early return that wrote it would push
        // the next run back again and again.
        EXPECT_EQ(GetStorageMediaPrefs::readInt("media.maint_at"), c.works ? now : now - c.lastRunAgo.value_or(0))
            << c.name;
        maintenance->schedule();
        EXPECT_FALSE(maintenance->armed()) << c.name << ": done for this launch";
    }
}

TEST_F(MediaCacheTest, MaintenanceTimerInterruptAndResume) {
    maintenance->schedule();
    maintenance->schedule();
    // Scheduling twice leaves a single timer.
    EXPECT_EQ(time.live(), 1);

    // interrupt() in the background cancels the timer; resume() arms it again.
    maintenance->interrupt();
    EXPECT_FALSE(maintenance->armed());
    maintenance->resume();
    EXPECT_TRUE(maintenance->armed());

    // interrupt(false) with no run: only the timer goes; nothing runs until resume.
    maintenance->interrupt(false);
    // Twice the 30 seconds after which a scheduled run starts, so a timer that was still armed
    // would have fired.
    time.advance(60'000);
    EXPECT_FALSE(maintenance->running());
    maintenance->resume();

    struct Case {
        const char* name;
        std::function<void()> duringRun;
        bool stopped;
        bool overBudget;
        bool rearmed;
    };
    // Each action strikes inside the first step of a run. An interrupt stops it, unless resume
    // follows before the run notices. After a foreground interrupt or a wipe the run arms its own
    // successor; after a background interrupt or a used-up time budget it waits for resume.
    const Case cases[] = {
        {"background interrupt", [this] { maintenance->interrupt(); }, true, false, false},
        {"interrupt then resume", [this] {
             maintenance->interrupt();
             maintenance->resume();
         }, false, false, false},
        {"foreground interrupt", [this] { maintenance->interrupt(false); }, true, false, true},
        {"wipe", [] {
             auto wipe = MediaCaches::wipeAll();
             Q_UNUSED(wipe);
         }, true, false, true},
        {"over budget", [this] { time.clock.advance(20'001); }, true, true, false},
    };
    for (const auto& c : cases) {
        // A finished run counts for the whole launch, so each case gets a new maintenance object
        // and cleared times.
        freshMaintenance();
        KvBox::defaultBox().remove("media.maint_at");
        KvBox::defaultBox().remove("media.orphan_at");
        port->onLayouts = c.duringRun;
        maintenance->schedule();
        time.advance(30'000);  // the timer starts the run
        ASSERT_TRUE(maintenance->running()) << c.name;
        // run during a run gives the report of the one in progress and starts no second one.
        // schedule arms no timer meanwhile either.
        auto report = maintenance->run();  // the run in progress
        maintenance->schedule();
        EXPECT_FALSE(maintenance->armed()) << c.name;
        const auto r = test::await(std::move(report));
        EXPECT_EQ(r.stopped, c.stopped) << c.name;
        EXPECT_EQ(r.overBudget, c.overBudget) << c.name;
        EXPECT_EQ(maintenance->armed(), c.rearmed) << c.name;
        // Both times are written for a completed run alone, so a stopped one is due again and not
        // lost until the next day.
        EXPECT_EQ(GetStorageMediaPrefs::readInt("media.maint_at").has_value(), !c.stopped) << c.name;
        EXPECT_EQ(GetStorageMediaPrefs::readInt("media.orphan_at").has_value(), !c.stopped) << c.name;
        if (c.stopped && !c.rearmed) {
            maintenance->resume();
            EXPECT_TRUE(maintenance->armed()) << c.name << ": resume arms the next run";
        }
    }
    port->onLayouts = nullptr;
    freshMaintenance();
    KvBox::defaultBox().remove("media.maint_at");
    maintenance->schedule();
    time.advance(30'000);  // the timer starts the run
    EXPECT_TRUE(test::spinUntil([this] { return maintenance->doneThisLaunch(); }));
}

TEST_F(MediaCacheTest, MaintenanceReconcilesRowsFilesAndMarks) {
    auto news = MediaCaches::of(part("news"));
    auto im = MediaCaches::of(part("im"));
    ASSERT_TRUE(put(news, "kept", "body"));
    ASSERT_TRUE(put(news, "rowless", "body"));
    ASSERT_TRUE(put(news, "late", "body"));
    ASSERT_TRUE(put(news, "back", "body"));
    ASSERT_TRUE(put(news, "fileless", "body"));
    ASSERT_TRUE(put(im, "x", sealed(60), "a"));
    // Takes the rows and leaves the files, which makes "rowless" a true orphan. "late" starts the
    // same way but gets its row back after the listing.
    port->rowDeleteKeys("news", "", {"rowless", "late"});
    test::await(port->deleteFile("news", "fileless", ""));
    test::await(port->deleteFile("news", "back", ""));
    // Gone marks are kept for a time that ends between 29 and 31 days, so only the first of the
    // two is removed.
    port->rowPut(mrow("news", "", "old mark", 0, 1, now - 31LL * 86'400'000));
    port->rowPut(mrow("news", "", "new mark", 0, 1, now - 29LL * 86'400'000));
    // Plays another writer between the listing and the batches. Maintenance must look again before
    // each deletion; going by the listing alone, it would delete the file of "late" and the row of
    // "back".
    port->afterListing = keepCaptures([this]() -> QCoro::Task<> {
        if (!port->rowGet("news", "", "late")) port->rowPut(mrow("news", "", "late", 4, 0, now));
        // The qualified call goes past the test port's own write, straight to the real store.
        co_await port->MediaCacheStore::write("news", "back", "body", "");
    });

    const auto r = test::await(maintenance->run());
    EXPECT_FALSE(r.stopped);
    // One of each: "old mark" among the marks, "fileless" as a row without a file, "rowless" as a
    // file without a row.
    EXPECT_EQ(r.marks, 1);
    EXPECT_EQ(r.orphanRows, 1);
    EXPECT_EQ(r.orphanFiles, 1);
    EXPECT_FALSE(row("news", "fileless").has_value());
    EXPECT_FALSE(hasFile("news", "rowless"));
    EXPECT_TRUE(hasFile("news", "late")) << "a row written after the listing keeps its file";
    EXPECT_TRUE(row("news", "back").has_value()) << "a file back before its batch keeps its row";
    EXPECT_FALSE(row("news", "old mark").has_value());
    EXPECT_TRUE(row("news", "new mark").has_value());
    EXPECT_FALSE(port->sweptScopes.contains("im/a")) << "no account signed in";
    EXPECT_TRUE(port->sweptScopes.contains("news/"));
    EXPECT_EQ(GetStorageMediaPrefs::readInt("media.orphan_at"), now);
    // With nobody signed in the account's parts are not swept, and its stored entry isn't touched.
    EXPECT_TRUE(hasFile("im", "x", "a"));

    // A failing orphan step ends the run; neither key is written.
    freshMaintenance();
    KvBox::defaultBox().remove("media.maint_at");
    KvBox::defaultBox().remove("media.orphan_at");
    port->afterListing = nullptr;
    // The namer is needed for matching files with rows, a step after the sweep of parts. So the
    // sweep for the signed-in account still happens before the run ends.
    port->namerFails = true;
    MediaCaches::currentSn() = [] { return QStringLiteral("a"); };
    port->sweptScopes.clear();
    const auto failed = test::await(maintenance->run());
    EXPECT_TRUE(port->sweptScopes.contains("im/a"));
    // Neither time is saved, so the next launch tries the whole run again.
    EXPECT_FALSE(GetStorageMediaPrefs::readInt("media.maint_at").has_value());
    EXPECT_FALSE(GetStorageMediaPrefs::readInt("media.orphan_at").has_value());
    Q_UNUSED(failed);
}

}  // namespace media_cache_test_ns
}  // namespace zk
