// The client's one local database, "Zem Ko.db" (schema version 4): a key-value
// cache of JSON maps (api_data), a legacy byte table that is only measured and
// emptied (media_data), the account safe (user_safe), the per-account
// translation switches (translate_on) and the media cache index (media_cache,
// see media_cache_index.h).
//
// Calls run on the UI thread over one connection and are quick single
// statements; every failure is thrown (DbError for SQLite, std::logic_error
// before initDb). The file is in WAL mode, so a writer of its own on another
// thread (connector()) never holds these reads up.
#pragma once

#include "core/clock.h"
#include "core/json.h"
#include "platform/db/sqlite_db.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace zk {

class SqliteLocalDatabase {
public:
    static constexpr int kSchemaVersion = 4;
    static QString fileName() { return QStringLiteral("Zem Ko.db"); }
    // Where the file lives when no directory is given: the app's data location.
    static QString defaultDatabasesDir();

    // databasesDir: the folder of the file; empty means defaultDatabasesDir().
    // clock: the times of rows and the stamps of translation switches.
    explicit SqliteLocalDatabase(QString databasesDir = {}, const Clock& clock = Clock::system());
    ~SqliteLocalDatabase();
    SqliteLocalDatabase(const SqliteLocalDatabase&) = delete;
    SqliteLocalDatabase& operator=(const SqliteLocalDatabase&) = delete;

    // Opens the file, creates or upgrades the schema and keeps the handle.
    // On failure the half-opened database is closed and the error passed on.
    void initDb();
    // initDb's work without this object: opens the file in dir and readies its
    // schema. Touches nothing shared, so it may run on a worker; the first
    // start's schema commits wait on the disk there, not on the window.
    static SqliteDb openPrepared(const QString& dir);
    // Keeps db, a connection openPrepared made, unless one is open already.
    void adopt(SqliteDb db);
    QString directory() const { return m_dir; }
    bool isOpen() const { return m_db.isOpen(); }
    QString path() const;
    // The open connection; throws std::logic_error before initDb.
    SqliteDb& connection();
    // Opens another connection to the file when called, on any thread, with
    // this one's settings: secure delete on and the same synchronous level.
    // Throws std::logic_error before initDb.
    std::function<SqliteDb()> connector();
    // The time rows written now carry.
    qint64 nowMs() const { return m_clock->nowMs(); }

    // --- api_data ---
    // Writes the map (a JSON object) under key, replacing an existing row.
    void insert(const QString& key, const Json& map);
    // The same with the map already encoded as compact JSON text (UTF-8), for
    // writers that keep their rows' text; text that is not braced is refused
    // (std::invalid_argument).
    void insertText(const QString& key, QByteArrayView mapText);
    // The map stored under key, or none. Throws when the stored value is not a JSON object.
    std::optional<Json> get(const QString& key);
    // The stored text under key as its UTF-8 bytes, unparsed, or none. Throws
    // when the stored value is not text.
    std::optional<QByteArray> getText(const QString& key);
    // Removes the row of key; an empty key does nothing.
    void remove(const QString& key);
    // Removes the rows whose key begins with prefix (byte for byte, case
    // counts); an empty prefix does nothing.
    void deleteByPrefix(const QString& prefix);
    // The keys of the rows whose key begins with prefix (byte for byte), in
    // key order; none for an empty prefix.
    QStringList keysWithPrefix(const QString& prefix);
    // The same on media_data.
    void deleteMediaByPrefix(const QString& prefix);
    // insertText, remove and deleteByPrefix on a connection of the caller's
    // (from connector()), stamped with the given time.
    static void insertTextOn(SqliteDb& db, const QString& key, QByteArrayView mapText, qint64 stamp);
    static void removeOn(SqliteDb& db, const QString& key);
    static void deleteByPrefixOn(SqliteDb& db, const QString& prefix);

    // --- user_safe ---
    // record keys: "name", "unlockType", "passHashed", "encrypted" (absent or
    // null: "" or 0); the row's sn is the argument, its time the present.
    void saveUserSafe(const QString& sn, const Json& record);
    // {"sn","name","unlockType","passHashed","encrypted","updatedAt"} or none.
    std::optional<Json> getUserSafe(const QString& sn);
    // Every account, the most recently saved first.
    std::vector<Json> listUserSafe();
    // Removes the account and its translation switches (one transaction).
    void removeUserSafe(const QString& sn);
    // Empties translate_on, then user_safe (one transaction).
    void clearAllUserSafe();
    // UTF-8 bytes of sn, name, pass_hashed and encrypted over all rows.
    qint64 userSafeBytes();

    // --- translate_on ---
    // Switches the entry on and keeps only the account's keep most recent
    // switches (one transaction).
    void putTranslateOn(const QString& sn, const QString& entry, int keep);
    bool hasTranslateOn(const QString& sn, const QString& entry);
    void deleteTranslateOn(const QString& sn, const QString& entry);

    // Bytes (key + value) of api_data and media_data rows by key prefix; ""
    // holds the rows under none of the prefixes.
    QMap<QString, qint64> bytesByPrefix(const QStringList& prefixes);

    // The prefix with its last UTF-16 code unit raised by one; none for an
    // empty prefix or one ending in U+FFFF.
    static std::optional<QString> prefixUpperBound(const QString& prefix);

private:
    static void deletePrefixFrom(SqliteDb& db, const char* table, const QString& prefix);
    qint64 nextTranslateStamp();

    QString m_dir;
    SqliteDb m_db;
    qint64 m_lastTranslateStamp = 0;
    const Clock* m_clock;
};

}  // namespace zk
