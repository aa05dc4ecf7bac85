// Storage usage over the real local database, media store and key-value boxes
// in a temporary folder.
#include "services/files/storage_usage_service.h"

#include "core/kv_box.h"
#include "core/media_cache/media_cache.h"
#include "platform/db/sqlite_local_database.h"
#include "platform/files/app_temp_files.h"
#include "platform/media/file_media_store.h"
#include "platform/media/media_cache_store.h"
#include "services/files/media_cache_disks.h"
#include "services/files/url_media_cache.h"
#include "support/test_util.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zk {
namespace storage_usage_service_test {

// 32 bytes in all, the figure the partition sizes below are compared with.
const QByteArray kPng = QByteArray::fromHex("89504e470d0a1a0a") + QByteArray(24, 'p');

TEST(StorageUsageFormatTest, BytesAsText) {
    // Sizes below 1024 show as 0 KB. Below ten units there is one decimal, so 1536 gives 1.5 KB,
    // while 10,240 gives a plain 10 KB. That choice is made before rounding: 10,485,759 is one
    // byte short of 10 MB and reads 10.0 MB. TB is the largest unit used here, so 5 << 50 stays
    // 5120 TB.
    const struct {
        qint64 bytes;
        const char* text;
    } cases[] = {
        {0, "0 KB"},       {1023, "0 KB"},        {1024, "1.0 KB"},        {1536, "1.5 KB"},
        {10'240, "10 KB"}, {1'048'576, "1.0 MB"}, {10'485'759, "10.0 MB"}, {5LL << 50, "5120 TB"},
    };
    for (const auto& c : cases) EXPECT_EQ(StorageUsageService::formatBytes(c.bytes), QString(c.text)) << c.bytes;
}

// Builds the service on real stores in a temporary folder. Only the sign-out and the optional chat
// category are fakes, and both record their calls.
class StorageUsageServiceTest : public ::testing::Test {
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
        // Keeps the address of urlDisk, which is therefore declared before urlCaches and outlives
        // it.
        urlCaches = std::make_unique<UrlMediaCaches>(&urlDisk);
        QDir().mkpath(tmp.path() + "/tmp");
        temp = std::make_unique<AppTempFiles>(tmp.path() + "/tmp");

        StorageUsageDeps deps;
        deps.database = [this] { return db.get(); };
        deps.temp = [this] { return temp.get(); };
        deps.signOut = [this]() -> QCoro::Task<> {
            ++signOuts;
            co_return;
        };
        // Passed by address, so a category that a test adds after SetUp still shows up in the next
        // scan.
        deps.categories = &categories;
        deps.urlCaches = urlCaches.get();
        service = std::make_unique<StorageUsageService>(std::move(deps));
    }
    void TearDown() override {
        // The service goes first because it was given a raw pointer to urlCaches. The media caches
        // are then left to finish their work before the store is taken out.
        service.reset();
        urlCaches.reset();
        for (const auto& c : MediaCaches::caches())
            EXPECT_TRUE(test::spinUntil([&] { return c->flights() == 0 && c->runningOps() == 0; }));
        MediaCaches::reset();
        KvBox::closeAll();
    }

    // A chat category as the chat area adds it: rows under "im:".
    void addChat(bool fails = false) {
        categories.add({"chat", "storage_chat", "storage_chat_desc", std::nullopt,
                        [this]() -> QCoro::Task<qint64> { co_return db->bytesByPrefix({"im:"}).value("im:"); },
                        [this, fails](bool resync) -> QCoro::Task<> {
                            // Noted before the possible throw, so a clear that fails still shows
                            // that it was called and with which flag.
                            chatResyncs << resync;
                            // Throws before the delete, so the "im:" rows stay in the database
                            // when the category fails.
                            if (fails) throw std::runtime_error("chat store busy");
                            db->deleteByPrefix("im:");
                            co_return;
                        }});
    }
    // Puts data behind every built-in row but news. Avatars get two kinds, a key record under
    // "avatar:" in the database and a picture in the partition, since both count towards that row.
    // "misc" matches no category's prefix and so lands in "other".
    void fill() {
        db->insert("im:convs:A", Json{{"n", 1}});
        db->insert("avatar:A:key:u", Json{{"filekey", "fk"}});
        db->insert("misc", Json{{"x", 1}});
        ASSERT_TRUE(test::await(MediaCaches::of(part("avatar"))->put("fk", kPng, "A")));
        ASSERT_TRUE(test::await(MediaCaches::of(part("app_icon"))->put("https://i.example/a.png", kPng, {})));
        const QString tempFile = temp->newTempPath("voice_", ".m4a");
        // The file closes when f goes out of scope at the end of fill(), so all 3000 bytes are
        // written out before a scan measures them.
        QFile f(tempFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(3000, 'v'));
        for (const char* sn : {"A", "B", "C"}) db->saveUserSafe(sn, Json{{"name", sn}});
    }
    // The lookup is dereferenced without a check, so name has to be a partition that
    // MediaPartitions knows.
    static MediaCachePartition part(const char* name) { return toCachePartition(*MediaPartitions::byName(name)); }
    QMap<QString, StorageCategory> rowsById() {
        QMap<QString, StorageCategory> out;
        for (const StorageCategory& c : test::await(service->scan())) out.insert(c.id, c);
        return out;
    }

    QTemporaryDir tmp;
    std::unique_ptr<SqliteLocalDatabase> db;
    std::unique_ptr<FileMediaStore> files;
    std::unique_ptr<AppTempFiles> temp;
    MediaCacheUrlDisk urlDisk;
    std::unique_ptr<UrlMediaCaches> urlCaches;
    StorageCategories categories;
    std::unique_ptr<StorageUsageService> service;
    int signOuts = 0;
    QList<bool> chatResyncs;
};

TEST_F(StorageUsageServiceTest, ScanListsThePresentCategoriesInOrder) {
    // An ASSERT inside fill() returns only from fill(). This wrapper makes the test stop as well
    // instead of going on with half the data.
    ASSERT_NO_FATAL_FAILURE(fill());
    QStringList ids;
    for (const StorageCategory& c : test::await(service->scan())) ids << c.id;
    EXPECT_EQ(ids, (QStringList{"media", "avatar", "appicon", "news", "temp", "other", "account"}))
        << "areas not in this build add no row";

    addChat();
    const QMap<QString, StorageCategory> rows = rowsById();
    // Checked first because operator[] on a const QMap gives a default value for a missing key,
    // and the lines below would then report wrong numbers instead of a missing row.
    ASSERT_TRUE(rows.contains("chat"));
    EXPECT_GT(rows["chat"].bytes, 0);
    // Strictly more than the 32 bytes of the picture, as the key record in the database has to be
    // added to them. The app icon has no such record, so there the picture's size is enough.
    EXPECT_GT(rows["avatar"].bytes, kPng.size()) << "partition and key records";
    EXPECT_GE(rows["appicon"].bytes, kPng.size());
    EXPECT_EQ(rows["news"].bytes, 0);
    EXPECT_GE(rows["temp"].bytes, 3000);
    EXPECT_GT(rows["other"].bytes, 0);
    EXPECT_FALSE(rows["other"].clearable);
    EXPECT_EQ(rows["media"].confirmKey, QString("storage_media_confirm"));
    EXPECT_EQ(rows["account"].count, 3);
    EXPECT_TRUE(rows["account"].signsOut);
}

TEST_F(StorageUsageServiceTest, ClearingOneCategoryLeavesTheOthers) {
    ASSERT_NO_FATAL_FAILURE(fill());
    addChat();
    // Neither id clears anything: "other" is not clearable and the second matches no category.
    // Both calls return without throwing.
    test::await(service->clear("other"));
    test::await(service->clear("no-such-id"));
    EXPECT_TRUE(db->get("misc").has_value());

    // Has to empty both places that hold avatar data, the "avatar:" rows and the partition,
    // without touching another partition or another prefix.
    test::await(service->clear("avatar"));
    EXPECT_FALSE(db->get("avatar:A:key:u").has_value());
    EXPECT_FALSE(MediaCaches::port().rowGet("avatar", "A", "fk").has_value());
    EXPECT_TRUE(MediaCaches::port().rowGet("app_icon", {}, "https://i.example/a.png").has_value());
    EXPECT_TRUE(db->get("im:convs:A").has_value());

    test::await(service->clear("chat"));
    // Clearing the one category passes true for resync, whereas the full wipe in the next test
    // passes false.
    EXPECT_EQ(chatResyncs, QList<bool>{true});
    EXPECT_FALSE(db->get("im:convs:A").has_value());
    EXPECT_EQ(signOuts, 0);
}

TEST_F(StorageUsageServiceTest, WipeCachesGoesPastAFailingCategoryAndKeepsAccounts) {
    ASSERT_NO_FATAL_FAILURE(fill());
    addChat(/*fails=*/true);
    // The exception from the chat category must not reach this await, nor keep the avatar, icon
    // and temporary files from being cleared.
    test::await(service->wipeCaches());
    EXPECT_EQ(chatResyncs, QList<bool>{false}) << "the wipe starts no sync";
    const QMap<QString, StorageCategory> rows = rowsById();
    EXPECT_EQ(rows["avatar"].bytes, 0);
    EXPECT_EQ(rows["appicon"].bytes, 0);
    EXPECT_EQ(rows["temp"].bytes, 0);
    EXPECT_EQ(rows["account"].count, 3);
    // "other" is not clearable, so its rows outlast the wipe too.
    EXPECT_TRUE(db->get("misc").has_value());
    EXPECT_EQ(signOuts, 0);

    // The chat category is still set to throw here. Even so the three accounts are removed and the
    // sign-out runs once.
    test::await(service->clearAll());
    EXPECT_EQ(rowsById()["account"].count, 0);
    EXPECT_EQ(signOuts, 1);
}

}  // namespace storage_usage_service_test
}  // namespace zk
