/*
 * Checks that the cleanup of old storage keys deletes the right rows and then marks itself done.
 * Rows are seeded through SqliteLocalDatabase and raw SQL, the cleanup runs three times on one
 * open database, and the surviving rows and markers show which passes did work. The steps build on
 * each other: the second run relies on the markers of the first, the third on one of them being
 * removed.
 */
#include "platform/db/legacy_storage_cleanup.h"
#include "platform/db/sqlite_local_database.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zk {
namespace legacy_storage_cleanup_test {

class LegacyStorageCleanupTest : public ::testing::Test {
protected:
    void SetUp() override {
        db = std::make_unique<SqliteLocalDatabase>(tmp.path());
        db->initDb();
    }
    void media(const char* key) {
        auto st = db->connection().prepare(QStringLiteral("INSERT INTO media_data (key, value, timestamp) VALUES (?1, x'00', 0)"));
        st.bind(1, QString::fromLatin1(key));
        st.run();
    }
    bool hasMedia(const char* key) {
        auto st = db->connection().prepare(QStringLiteral("SELECT 1 FROM media_data WHERE key = ?1"));
        st.bind(1, QString::fromLatin1(key));
        return st.step();
    }
    // Declared before db, so db is destroyed first and the directory is removed after it.
    QTemporaryDir tmp;
    std::unique_ptr<SqliteLocalDatabase> db;
};

TEST_F(LegacyStorageCleanupTest, PassesRunOnceAndRetryAfterAFailure) {
    // im:settings shares the im: prefix and Im:convs differs in case alone. Both must survive, so
    // a bare or case-blind im: match would be too wide.
    for (const char* k : {"im:convs", "im:msgs:1", "avatarkey_a", "im:settings", "Im:convs"}) db->insert(k, Json::object());
    for (const char* k : {"avatar/a", "gavatar/b", "avatar:c", "avatars"}) media(k);
    LegacyStorageCleanup::run(*db, [] { return qint64(42); });
    for (const char* gone : {"im:convs", "im:msgs:1", "avatarkey_a"}) EXPECT_FALSE(db->get(gone).has_value()) << gone;
    for (const char* kept : {"im:settings", "Im:convs"}) EXPECT_TRUE(db->get(kept).has_value()) << kept;
    for (const char* gone : {"avatar/a", "gavatar/b", "avatar:c"}) EXPECT_FALSE(hasMedia(gone)) << gone;
    EXPECT_TRUE(hasMedia("avatars"));
    EXPECT_EQ((*db->get("legacy_cleanup_v1"))["at"], 42);
    EXPECT_EQ((*db->get("legacy_cleanup_v2_avatar_img"))["at"], 42);

    // Marked passes delete nothing on the next start.
    db->insert("im:convs", Json::object());
    LegacyStorageCleanup::run(*db, [] { return qint64(43); });
    EXPECT_TRUE(db->get("im:convs").has_value());

    // A database failure in a pass leaves its marker unwritten.
    db->remove("legacy_cleanup_v1");
    db->connection().exec("DROP TABLE media_data");
    // The error must stay inside run(), since an exception leaving it would fail the test.
    LegacyStorageCleanup::run(*db, [] { return qint64(44); });
    EXPECT_FALSE(db->get("legacy_cleanup_v1").has_value());
}

}  // namespace legacy_storage_cleanup_test
}  // namespace zk
