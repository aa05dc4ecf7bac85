/*
 * Runs two independent cleanup passes over the local database, each deleting rows by key prefix
 * and guarded by its own marker key.
 */
#include "platform/db/legacy_storage_cleanup.h"

#include "platform/db/sqlite_local_database.h"

#include <QDebug>

namespace zk {

namespace legacy_storage_cleanup_detail {

void pass(SqliteLocalDatabase& db, const QString& marker, const QStringList& kvPrefixes,
          const QStringList& mediaPrefixes, const char* failure, qint64 now) {
    // Catching here lets the second pass run even when the first one failed.
    try {
        if (db.get(marker)) return;
        for (const auto& p : kvPrefixes) db.deleteByPrefix(p);
        for (const auto& p : mediaPrefixes) db.deleteMediaByPrefix(p);
        // The marker goes in last, after all deletes. Repeating a pass is harmless, since prefixes
        // already emptied match nothing.
        db.insert(marker, Json{{"at", now}});
    } catch (const std::exception& e) {
        qWarning().noquote() << QString::fromUtf8(failure) + QString::fromUtf8(e.what());
    }
}

}  // namespace legacy_storage_cleanup_detail

void LegacyStorageCleanup::run(SqliteLocalDatabase& db, const std::function<qint64()>& nowMs) {
    legacy_storage_cleanup_detail::pass(
        db, QStringLiteral("legacy_cleanup_v1"),
        {"im:convs", "im:friends", "im:msgs:", "im:cursor:", "im:pin:", "avatarkey_"}, {"avatar/", "gavatar/"},
        "legacy cleanup: 失败，下次启动重试: ", nowMs());
    // A marker of its own makes this pass run even where the first marker is already stored.
    legacy_storage_cleanup_detail::pass(db, QStringLiteral("legacy_cleanup_v2_avatar_img"), {}, {"avatar:"},
                                        "legacy cleanup: 旧头像字节清理失败，下次启动重试: ", nowMs());
}

}  // namespace zk
