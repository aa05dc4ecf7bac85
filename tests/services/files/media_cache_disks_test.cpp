// The disk layers of the URL and avatar caches over the real media cache:
// SQLite index and file store in a temporary folder.
#include "services/files/media_cache_disks.h"

#include "core/kv_box.h"
#include "core/media_cache/media_cache.h"
#include "platform/db/sqlite_local_database.h"
#include "platform/media/file_media_store.h"
#include "platform/media/media_cache_store.h"
#include "support/test_util.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zk {
namespace media_cache_disks_test {

// Eight signature bytes and 24 filler bytes, 32 in all. They satisfy image() below, which reads
// only the first four, but do not decode as a picture.
const QByteArray kPng = QByteArray::fromHex("89504e470d0a1a0a") + QByteArray(24, 'p');
const QString kUrl = QStringLiteral("https://media.example/p/1.png");

// Gives each test its own folder, index and file store, and installs them as the process-wide
// media cache. The installed store is built on *db and *files, which this fixture owns, so
// TearDown has to take it out before the members are destroyed.
class MediaCacheDisksTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        KvBox::closeAll();
        KvBox::setDirectory(tmp.path() + "/boxes");
        db = std::make_unique<SqliteLocalDatabase>(tmp.path() + "/db");
        db->initDb();
        MediaStoreSettings s;
        const QString dir = tmp.path() + "/support";
        QDir().mkpath(dir);
        s.appDir = [dir] { return dir; };
        files = std::make_unique<FileMediaStore>(s);
        MediaCaches::install(std::make_shared<MediaCacheStore>(*db, *files));
        MediaCaches::enabled() = true;
    }
    void TearDown() override {
        // A load can leave work behind after its caller has the bytes, such as the write-back to
        // the partition. Each cache has to come to rest before reset(), or that work would run on
        // while the store and the folder go away.
        for (const auto& c : MediaCaches::caches())
            EXPECT_TRUE(test::spinUntil([&] { return c->flights() == 0 && c->runningOps() == 0; }));
        MediaCaches::reset();
        KvBox::closeAll();
    }

    // A download that counts its calls and answers body.
    UrlDiskLayer::Fill counting(const QByteArray& body) {
        // A coroutine lambda reads this and body from the closure object, not from its own frame,
        // so the returned Fill must stay alive while a call runs.
        return [this, body](DownloadCancel) -> QCoro::Task<FetchResult> {
            ++downloads;
            FetchResult r = FetchResult::of(FetchStatus::ok);
            r.bytes = body;
            r.received = body.size();
            r.httpStatus = 200;
            co_return r;
        };
    }
    static bool image(const QByteArray& b) { return b.startsWith("\x89PNG"); }

    // Declared first and so destroyed last: the folder is removed only after the database and the
    // file store in it are gone.
    QTemporaryDir tmp;
    std::unique_ptr<SqliteLocalDatabase> db;
    std::unique_ptr<FileMediaStore> files;
    int downloads = 0;
};

TEST_F(MediaCacheDisksTest, UrlLayerDownloadsOnceKeepsOnlyValidBytesAndClears) {
    MediaCacheUrlDisk disk;
    EXPECT_EQ(test::await(disk.get("app_icon", kUrl, counting(kPng), &image, {})), kPng);
    EXPECT_EQ(test::await(disk.get("app_icon", kUrl, counting(kPng), &image, {})), kPng);
    EXPECT_EQ(downloads, 1) << "the second load is read from the partition";
    // The download is written back after the caller has its bytes.
    EXPECT_TRUE(test::spinUntil([] { return MediaCaches::port().rowGet("app_icon", {}, kUrl).has_value(); }));

    // Bytes the cache refuses are neither handed out nor stored.
    const QString other = kUrl + "x";
    // The refused page is still downloaded, which takes the count to 2; only the validator's
    // answer keeps it from the caller and the index.
    EXPECT_EQ(test::await(disk.get("app_icon", other, counting("<html>"), &image, {})), std::nullopt);
    EXPECT_FALSE(MediaCaches::port().rowGet("app_icon", {}, other).has_value());

    test::await(disk.clear("app_icon"));
    EXPECT_FALSE(MediaCaches::port().rowGet("app_icon", {}, kUrl).has_value());
    EXPECT_EQ(test::await(disk.get("app_icon", kUrl, counting(kPng), &image, {})), kPng);
    // One download for the first load, one for the refused page and one for the load after
    // clear().
    EXPECT_EQ(downloads, 3);
}

TEST_F(MediaCacheDisksTest, UrlLayerThrowsWithoutItsPartitionSoTheCacheDownloadsPlainly) {
    MediaCacheUrlDisk disk;
    // A missing partition is an exception and not nullopt, so the caller can tell a disk layer
    // that cannot work from a download that was refused.
    EXPECT_THROW(test::await(disk.get("no_such_part", kUrl, counting(kPng), &image, {})), std::runtime_error);
    MediaCaches::reset();  // start-up has not installed the store yet
    EXPECT_THROW(test::await(disk.get("app_icon", kUrl, counting(kPng), &image, {})), std::runtime_error);
    // Both calls threw before they reached the fill, so a caller that falls back to a plain
    // download does not fetch the picture twice.
    EXPECT_EQ(downloads, 0);
}

TEST_F(MediaCacheDisksTest, AvatarLayerKeepsEachAccountsCopiesApartAndNeverDownloads) {
    MediaCacheAvatarDisk disk;
    EXPECT_FALSE(test::await(disk.ready({}))) << "no account, no disk";
    ASSERT_TRUE(test::await(disk.ready("A")));
    // The same two keys go in under both accounts, so the removals below can show that a copy
    // leaves one account and stays in the other.
    for (const char* sn : {"A", "B"}) {
        test::await(disk.write("fk-1", kPng, sn));
        test::await(disk.write("fk-2", kPng, sn));
    }
    const struct {
        const char* name;
        const char* key;
        const char* sn;
        // A plain function pointer, which both image() and a lambda without captures convert to.
        bool (*valid)(const QByteArray&);
        bool found;
    } reads[] = {
        {"stored", "fk-1", "A", &image, true},
        {"another account's key space", "fk-3", "A", &image, false},
        {"refused by the validator", "fk-1", "A", [](const QByteArray&) { return false; }, false},
    };
    // The order of the rows matters: the refusing validator comes last because its read drops the
    // copy of fk-1 that the first row has to find.
    for (const auto& r : reads) {
        const auto got = test::await(disk.read(r.key, r.sn, r.valid));
        EXPECT_EQ(got.has_value(), r.found) << r.name;
    }
    // A refused copy counts as corrupt and is dropped.
    EXPECT_TRUE(test::spinUntil([] { return !MediaCaches::port().rowGet("avatar", "A", "fk-1").has_value(); }));

    test::await(disk.remove("fk-2", "A"));
    EXPECT_EQ(test::await(disk.read("fk-2", "A", &image)), std::nullopt);
    EXPECT_EQ(test::await(disk.read("fk-2", "B", &image)), kPng);

    // fk-2 was read back for B just above, so its absence below comes from this call, which takes
    // every key of the account and not a single one.
    test::await(disk.removeScope("B"));
    EXPECT_EQ(test::await(disk.read("fk-1", "B", &image)), std::nullopt);
    EXPECT_EQ(test::await(disk.read("fk-2", "B", &image)), std::nullopt);
}

}  // namespace media_cache_disks_test
}  // namespace zk
