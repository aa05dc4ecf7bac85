/*
 * Keeps the application's local SQLite file: JSON maps by key, account safe records, recently used
 * translation entries, and the tables for media. initDb() opens the file, brings its schema to the
 * current version and stores the connection; openPrepared() and adopt() are the two halves of that
 * step and can be called apart. Operations that use the object's own connection throw until one
 * has been adopted. Methods ending in "On" take a connection instead, so they can run on one made
 * by connector(). Time stamps come from the injected clock, and deletions or writes that belong
 * together share one transaction.
 */
#include "platform/db/sqlite_local_database.h"
#include "core/json.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <sqlite3.h>

#include <set>
#include <stdexcept>

namespace zk {

namespace sqlite_local_db_detail {

constexpr const char* kCreateApiData =
    "CREATE TABLE IF NOT EXISTS api_data (key TEXT PRIMARY KEY, value TEXT, timestamp INTEGER)";
constexpr const char* kCreateMediaData =
    "CREATE TABLE IF NOT EXISTS media_data (key TEXT PRIMARY KEY, value BLOB, timestamp INTEGER)";
constexpr const char* kCreateUserSafe =
    "CREATE TABLE IF NOT EXISTS user_safe (sn TEXT PRIMARY KEY, name TEXT, unlock_type INTEGER, "
    "pass_hashed TEXT, encrypted TEXT, updated_at INTEGER)";
constexpr const char* kCreateTranslateOn =
    "CREATE TABLE IF NOT EXISTS translate_on (sn TEXT NOT NULL, entry TEXT NOT NULL, "
    "used_at INTEGER NOT NULL, PRIMARY KEY (sn, entry))";
// Serves the trimming in putTranslateOn(), which sorts one sn's entries by used_at.
constexpr const char* kCreateTranslateIndex =
    "CREATE INDEX IF NOT EXISTS ix_translate_on_used ON translate_on (sn, used_at)";
// A row is identified by ns, sn and key together, so the same key may occur under several
// partitions or accounts. The text columns default to '' and never hold NULL, which lets
// comparisons use plain equality.
constexpr const char* kCreateMediaCache =
    "CREATE TABLE IF NOT EXISTS media_cache ("
    "ns TEXT NOT NULL, sn TEXT NOT NULL DEFAULT '', key TEXT NOT NULL, grp TEXT NOT NULL DEFAULT '', "
    "item TEXT NOT NULL DEFAULT '', kind INTEGER NOT NULL DEFAULT 0, thumb INTEGER NOT NULL DEFAULT 0, "
    "size INTEGER NOT NULL, state INTEGER NOT NULL DEFAULT 0, origin INTEGER NOT NULL DEFAULT 0, "
    "created_at INTEGER NOT NULL, last_access INTEGER NOT NULL, PRIMARY KEY (ns, sn, key))";

void createTranslateOn(SqliteDb& db) {
    db.exec(kCreateTranslateOn);
    db.exec(kCreateTranslateIndex);
}

// Called on every open as well as on creation, so a file already at the current version gets index
// changes without a version step. Does nothing while the table does not exist.
void ensureMediaIndexes(SqliteDb& db) {
    {
        // Finished before the schema changes: a pending read locks the catalogue.
        auto st = db.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?1"));
        st.bind(1, QStringLiteral("media_cache"));
        if (!st.step()) return;
    }
    db.exec("DROP INDEX IF EXISTS ix_media_cache_lru");
    // The columns after ns follow the order in which mediaLru pages (last_access, sn, key), so a
    // page can be read from the index without sorting.
    db.exec("CREATE INDEX IF NOT EXISTS ix_media_cache_lru2 ON media_cache (ns, last_access, sn, key)");
    db.exec("CREATE INDEX IF NOT EXISTS ix_media_cache_grp ON media_cache (ns, sn, grp, item)");
    // The primary key and the other indexes start with ns, so finding rows by sn alone needs an
    // index of its own.
    db.exec("CREATE INDEX IF NOT EXISTS ix_media_cache_sn ON media_cache (sn)");
}

void createMediaCache(SqliteDb& db) {
    db.exec(kCreateMediaCache);
    ensureMediaIndexes(db);
}

// Builds the full current schema for a file whose version is 0 or less. A table added here also
// needs a step in onUpgrade(), or existing files would not get it.
void onCreate(SqliteDb& db) {
    db.exec(kCreateApiData);
    db.exec(kCreateMediaData);
    db.exec(kCreateUserSafe);
    createTranslateOn(db);
    createMediaCache(db);
}

// The tests are separate rather than chained so that the steps add up: from version 1 all three
// run, from version 3 only the last. New steps belong at the end, with a higher kSchemaVersion.
void onUpgrade(SqliteDb& db, int oldVersion) {
    if (oldVersion < 2) db.exec(kCreateUserSafe);
    if (oldVersion < 3) createTranslateOn(db);
    if (oldVersion < 4) createMediaCache(db);
}

// A missing or null field, or a record that is no object, gives an empty string, which is stored
// as '' and so passes requireText() on reading. Another type throws instead of being converted.
QString recordText(const Json& record, const char* name) {
    if (!record.is_object()) return {};
    const auto it = record.find(name);
    if (it == record.end() || it->is_null()) return {};
    if (it->is_string()) return toQString(it->get<std::string>());
    throw std::invalid_argument(std::string("account record field is not text: ") + name);
}

// The integer counterpart of recordText(): absent or null gives 0, while text, booleans and
// numbers with a fraction part such as 1.0 throw.
qint64 recordInt(const Json& record, const char* name) {
    if (!record.is_object()) return 0;
    const auto it = record.find(name);
    if (it == record.end() || it->is_null()) return 0;
    if (it->is_number_integer()) return it->get<qint64>();
    throw std::invalid_argument(std::string("account record field is not an integer: ") + name);
}

QString requireText(const SqliteStatement& st, int col, const char* name) {
    // The storage class is checked before text() is called, because reading a number as text would
    // convert it silently. NULL is refused too.
    if (st.columnType(col) != SQLITE_TEXT)
        throw DbError(SQLITE_MISMATCH, QStringLiteral("user_safe.%1 is not text").arg(QLatin1String(name)));
    return st.text(col);
}

// Turns the current row into the map callers receive. The column numbers depend on the order in
// kUserSafeColumns, so the two must change together.
Json rowToMap(const SqliteStatement& st) {
    // Columns: sn, name, unlock_type, pass_hashed, encrypted, updated_at.
    if (st.columnType(2) != SQLITE_INTEGER)
        throw DbError(SQLITE_MISMATCH, QStringLiteral("user_safe.unlock_type is not an integer"));
    Json m = Json::object();
    m["sn"] = requireText(st, 0, "sn").toStdString();
    m["name"] = requireText(st, 1, "name").toStdString();
    m["unlockType"] = st.int64(2);
    m["passHashed"] = requireText(st, 3, "pass_hashed").toStdString();
    m["encrypted"] = requireText(st, 4, "encrypted").toStdString();
    // Unlike the other columns, updated_at may be NULL and then reads as 0.
    m["updatedAt"] = st.isNull(5) ? qint64(0) : st.int64(5);
    return m;
}

// The settings each connection takes for itself.
void configure(SqliteDb& db) {
    // Deleted and replaced rows are zeroed in the file, so burned and cleared
    // chat messages leave no readable copy in free pages.
    db.exec("PRAGMA secure_delete = ON");
}

// Shared by the SELECTs on user_safe so that their column order stays the one rowToMap() reads by
// number.
constexpr const char* kUserSafeColumns = "sn, name, unlock_type, pass_hashed, encrypted, updated_at";

}  // namespace sqlite_local_db_detail

namespace sldb = sqlite_local_db_detail;

QString SqliteLocalDatabase::defaultDatabasesDir() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/databases");
}

// The clock is kept as a pointer and not owned, so it must outlive this object. An empty directory
// selects the default one.
SqliteLocalDatabase::SqliteLocalDatabase(QString databasesDir, const Clock& clock)
    : m_dir(databasesDir.isEmpty() ? defaultDatabasesDir() : std::move(databasesDir)), m_clock(&clock) {}

SqliteLocalDatabase::~SqliteLocalDatabase() = default;

QString SqliteLocalDatabase::path() const { return m_dir + QLatin1Char('/') + fileName(); }

SqliteDb& SqliteLocalDatabase::connection() {
    // A logic_error, not a DbError: this is a wrong order of calls by the program, not a failure
    // of the database.
    if (!m_db.isOpen()) throw std::logic_error("local database used before initDb");
    return m_db;
}

// Returns a function that opens further connections to the same file. It captures the path and the
// level by value and not this object, so it stays usable on its own.
std::function<SqliteDb()> SqliteLocalDatabase::connector() {
    auto st = connection().prepare(QStringLiteral("PRAGMA synchronous"));
    // Reads the level in force on the main connection so that new ones get the same durability;
    // synchronous is a setting of each connection. WAL mode is not repeated because SQLite records
    // it in the file.
    const qint64 level = st.step() ? st.int64(0) : 2;
    return [path = path(), level] {
        SqliteDb db = SqliteDb::open(path);
        sldb::configure(db);
        // PRAGMA takes no parameters; the level is a number read above.
        db.exec(QStringLiteral("PRAGMA synchronous = %1").arg(level).toUtf8().constData());
        return db;
    };
}

void SqliteLocalDatabase::initDb() {
    if (m_db.isOpen()) return;
    adopt(openPrepared(m_dir));
}

// Takes over a connection prepared by openPrepared(). When one is already open the call changes
// nothing, and the passed one is closed as the parameter is destroyed.
void SqliteLocalDatabase::adopt(SqliteDb db) {
    if (m_db.isOpen()) return;
    m_db = std::move(db);
}

// Opens and prepares a connection without touching m_db; the caller hands the result to adopt().
// Permissions are narrowed only on a folder created here, but on the database file at every open.
SqliteDb SqliteLocalDatabase::openPrepared(const QString& dir) {
    if (!QDir(dir).exists()) {
        QDir().mkpath(dir);
        // The account safe lives here: only the user reads the new folder.
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    const QString file = dir + QLatin1Char('/') + fileName();
    SqliteDb db = SqliteDb::open(file);
    // SQLite creates the file with the process umask (often 0644); keep it to the user.
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    try {
        sldb::configure(db);
        // Readers never wait for a writer on another connection (the chat
        // store commits on a thread of its own), and a commit appends to the
        // log instead of writing the pages twice.
        db.exec("PRAGMA journal_mode = WAL");
        // The journal mode is set before this point because SQLite cannot switch to WAL inside a
        // transaction.
        const int version = db.userVersion();
        if (version != kSchemaVersion) {
            // The tables and the version number commit together. If a step throws, both roll back
            // and the next open starts again from the old version.
            SqliteTransaction tx(db, SqliteTransaction::Mode::Exclusive);
            if (version <= 0)
                sldb::onCreate(db);
            else if (version < kSchemaVersion)
                sldb::onUpgrade(db, version);
            // Above 4: no downgrade step; the version is only set back.
            db.setUserVersion(kSchemaVersion);
            tx.commit();
        }
        // Runs outside the version check, so files whose version already matches are covered as
        // well.
        sldb::ensureMediaIndexes(db);
    } catch (...) {
        db.close();
        throw;
    }
    return db;
}

// --- api_data ---

void SqliteLocalDatabase::insert(const QString& key, const Json& map) {
    // get() accepts only JSON objects, so other values are refused before they are written.
    if (!map.is_object()) throw std::invalid_argument("api_data value must be a JSON map");
    auto& db = connection();
    auto st = db.prepare(
        QStringLiteral("INSERT OR REPLACE INTO api_data (key, value, timestamp) VALUES (?1, ?2, ?3)"));
    st.bind(1, key).bind(2, toQString(map.dump())).bind(3, m_clock->nowMs());
    st.run();
}

void SqliteLocalDatabase::insertText(const QString& key, QByteArrayView mapText) {
    insertTextOn(connection(), key, mapText, m_clock->nowMs());
}

// Stores text that is already serialized, with a stamp from the caller, and touches no member.
// Only the length and the outer braces are looked at: "{}" passes, while "[1]" or text with a
// leading space throws. Parsing is left to get().
void SqliteLocalDatabase::insertTextOn(SqliteDb& db, const QString& key, QByteArrayView mapText, qint64 stamp) {
    if (mapText.size() < 2 || mapText.front() != '{' || mapText.back() != '}')
        throw std::invalid_argument("api_data value must be a JSON map");
    auto st = db.prepare(
        QStringLiteral("INSERT OR REPLACE INTO api_data (key, value, timestamp) VALUES (?1, ?2, ?3)"));
    st.bind(1, key).bindUtf8(2, mapText).bind(3, stamp);
    st.run();
}

// Tells two cases apart: a missing key gives nullopt, while a value that is not text or not a JSON
// object throws a DbError.
std::optional<Json> SqliteLocalDatabase::get(const QString& key) {
    auto st = connection().prepare(QStringLiteral("SELECT value FROM api_data WHERE key = ?1"));
    st.bind(1, key);
    if (!st.step()) return std::nullopt;
    if (st.columnType(0) != SQLITE_TEXT)
        throw DbError(SQLITE_MISMATCH, QStringLiteral("api_data value of %1 is not text").arg(key));
    const std::optional<Json> value = parseJson(st.text(0).toUtf8());
    if (!value || !value->is_object())
        throw DbError(SQLITE_MISMATCH, QStringLiteral("api_data value of %1 is not a JSON map").arg(key));
    return value;
}

// Returns the stored text unparsed, for callers that want the bytes themselves; unlike get() it
// does not check that they form a JSON map.
std::optional<QByteArray> SqliteLocalDatabase::getText(const QString& key) {
    auto st = connection().prepare(QStringLiteral("SELECT value FROM api_data WHERE key = ?1"));
    st.bind(1, key);
    if (!st.step()) return std::nullopt;
    if (st.columnType(0) != SQLITE_TEXT)
        throw DbError(SQLITE_MISMATCH, QStringLiteral("api_data value of %1 is not text").arg(key));
    // Reading the TEXT column as a blob gives its bytes as they are stored, without a conversion
    // to UTF-16 and back.
    return st.blob(0);
}

void SqliteLocalDatabase::remove(const QString& key) { removeOn(connection(), key); }

void SqliteLocalDatabase::removeOn(SqliteDb& db, const QString& key) {
    if (key.isEmpty()) return;
    auto st = db.prepare(QStringLiteral("DELETE FROM api_data WHERE key = ?1"));
    st.bind(1, key);
    st.run();
}

// Shared by the tables that have a text primary key named key. The table name becomes part of the
// SQL, since a name cannot be bound, so pass only fixed names from the code. Example: prefix
// "chat_" removes "chat_1" but keeps "chatX1" and "Chat_1".
void SqliteLocalDatabase::deletePrefixFrom(SqliteDb& db, const char* table, const QString& prefix) {
    // Each key starts with the empty prefix, so without this return an empty argument would empty
    // the table.
    if (prefix.isEmpty()) return;
    // Byte-exact: LIKE would ignore ASCII case and take "%" and "_" as patterns.
    // "key >= prefix" lets the primary-key index find the start of the range.
    auto st = db.prepare(
        QStringLiteral("DELETE FROM %1 WHERE key >= ?1 AND substr(key, 1, length(?1)) = ?1")
            .arg(QLatin1String(table)));
    st.bind(1, prefix);
    st.run();
}

void SqliteLocalDatabase::deleteByPrefix(const QString& prefix) { deletePrefixFrom(connection(), "api_data", prefix); }

void SqliteLocalDatabase::deleteByPrefixOn(SqliteDb& db, const QString& prefix) {
    deletePrefixFrom(db, "api_data", prefix);
}

QStringList SqliteLocalDatabase::keysWithPrefix(const QString& prefix) {
    QStringList out;
    // Matches deletePrefixFrom(): an empty prefix selects nothing, not everything.
    if (prefix.isEmpty()) return out;
    auto st = connection().prepare(
        QStringLiteral("SELECT key FROM api_data WHERE key >= ?1 AND substr(key, 1, length(?1)) = ?1 ORDER BY key"));
    st.bind(1, prefix);
    while (st.step()) out << st.text(0);
    return out;
}

void SqliteLocalDatabase::deleteMediaByPrefix(const QString& prefix) {
    deletePrefixFrom(connection(), "media_data", prefix);
}

// --- user_safe ---

void SqliteLocalDatabase::saveUserSafe(const QString& sn, const Json& record) {
    // The fields are read before the statement is prepared, so a field of the wrong type throws
    // with the old row still in place. Only these four come from the record; sn is the argument
    // and updated_at the clock, whatever the record says about them.
    const QString name = sldb::recordText(record, "name");
    const qint64 unlockType = sldb::recordInt(record, "unlockType");
    const QString passHashed = sldb::recordText(record, "passHashed");
    const QString encrypted = sldb::recordText(record, "encrypted");
    auto st = connection().prepare(QStringLiteral(
        "INSERT OR REPLACE INTO user_safe (sn, name, unlock_type, pass_hashed, encrypted, updated_at) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6)"));
    st.bindAll(sn, name, unlockType, passHashed, encrypted, m_clock->nowMs());
    st.run();
}

std::optional<Json> SqliteLocalDatabase::getUserSafe(const QString& sn) {
    auto st = connection().prepare(
        QStringLiteral("SELECT %1 FROM user_safe WHERE sn = ?1").arg(QLatin1String(sldb::kUserSafeColumns)));
    st.bind(1, sn);
    if (!st.step()) return std::nullopt;
    return sldb::rowToMap(st);
}

// Newest first. rowToMap() throws on a column of the wrong type, and then the whole call fails
// rather than leaving that row out.
std::vector<Json> SqliteLocalDatabase::listUserSafe() {
    auto st = connection().prepare(QStringLiteral("SELECT %1 FROM user_safe ORDER BY updated_at DESC")
                                       .arg(QLatin1String(sldb::kUserSafeColumns)));
    std::vector<Json> out;
    while (st.step()) out.push_back(sldb::rowToMap(st));
    return out;
}

void SqliteLocalDatabase::removeUserSafe(const QString& sn) {
    auto& db = connection();
    // An account's translation entries go with its safe record; the transaction keeps a failure
    // from removing only one of them.
    SqliteTransaction tx(db);
    db.prepare(QStringLiteral("DELETE FROM user_safe WHERE sn = ?1")).bind(1, sn).run();
    db.prepare(QStringLiteral("DELETE FROM translate_on WHERE sn = ?1")).bind(1, sn).run();
    tx.commit();
}

void SqliteLocalDatabase::clearAllUserSafe() {
    auto& db = connection();
    SqliteTransaction tx(db);
    db.exec("DELETE FROM translate_on");
    db.exec("DELETE FROM user_safe");
    tx.commit();
}

// Adds up the UTF-8 bytes of the four text columns. The cast to BLOB makes length() count bytes
// instead of characters, so "é" counts 2. The inner COALESCE keeps one NULL from voiding its row's
// sum; the outer one gives 0 for an empty table.
qint64 SqliteLocalDatabase::userSafeBytes() {
    auto st = connection().prepare(QStringLiteral(
        "SELECT COALESCE(SUM(length(CAST(COALESCE(sn, '') AS BLOB)) + length(CAST(COALESCE(name, '') AS BLOB))"
        " + length(CAST(COALESCE(pass_hashed, '') AS BLOB)) + length(CAST(COALESCE(encrypted, '') AS BLOB))), 0)"
        " FROM user_safe"));
    return st.step() ? st.int64(0) : 0;
}

// --- translate_on ---

qint64 SqliteLocalDatabase::nextTranslateStamp() {
    qint64 now = m_clock->nowUs();
    // Keeps stamps strictly rising within this object even if the clock stands still or goes back:
    // after 500, a clock at 500 gives 501 and a clock at 490 then gives 502. Equal stamps would
    // leave the order in putTranslateOn() undecided.
    if (now <= m_lastTranslateStamp) now = m_lastTranslateStamp + 1;
    m_lastTranslateStamp = now;
    return now;
}

// Adds an entry, or refreshes its used_at when it exists, and then trims that sn to its keep most
// recent entries.
void SqliteLocalDatabase::putTranslateOn(const QString& sn, const QString& entry, int keep) {
    auto& db = connection();
    const qint64 stamp = nextTranslateStamp();
    SqliteTransaction tx(db);
    db.prepare(QStringLiteral("INSERT OR REPLACE INTO translate_on (sn, entry, used_at) VALUES (?1, ?2, ?3)"))
        .bindAll(sn, entry, stamp)
        .run();
    // Example with keep 2: a at 10 and b at 20 exist, c arrives at 30; the subquery lists c and b,
    // so a is deleted. A keep of 0 deletes the new entry too, and a negative one trims nothing,
    // because SQLite reads a negative LIMIT as no limit.
    db.prepare(QStringLiteral("DELETE FROM translate_on WHERE sn = ?1 AND entry NOT IN ("
                              "SELECT entry FROM translate_on WHERE sn = ?1 ORDER BY used_at DESC LIMIT ?2)"))
        .bindAll(sn, static_cast<qint64>(keep))
        .run();
    tx.commit();
}

// A pure lookup: it does not renew used_at, so asking for an entry does not save it from trimming.
bool SqliteLocalDatabase::hasTranslateOn(const QString& sn, const QString& entry) {
    auto st = connection().prepare(
        QStringLiteral("SELECT entry FROM translate_on WHERE sn = ?1 AND entry = ?2 LIMIT 1"));
    st.bindAll(sn, entry);
    return st.step();
}

void SqliteLocalDatabase::deleteTranslateOn(const QString& sn, const QString& entry) {
    connection()
        .prepare(QStringLiteral("DELETE FROM translate_on WHERE sn = ?1 AND entry = ?2"))
        .bindAll(sn, entry)
        .run();
}

// --- measurements ---

std::optional<QString> SqliteLocalDatabase::prefixUpperBound(const QString& prefix) {
    // An empty prefix covers all keys, so no upper bound exists.
    if (prefix.isEmpty()) return std::nullopt;
    const char16_t last = prefix.back().unicode();
    // The last UTF-16 unit cannot be raised further; the caller gets no bound rather than one that
    // wraps to 0.
    if (last == 0xFFFF) return std::nullopt;
    QString bound = prefix;
    // Gives the exclusive end of the range: for "ab" it is "ac", so "ab" and "abz" lie inside and
    // "ac" does not.
    bound[bound.size() - 1] = QChar(static_cast<char16_t>(last + 1));
    return bound;
}

// Measures the key and value bytes of api_data and media_data together, by prefix. One SELECT per
// table holds a conditional sum for each prefix, so a table is scanned once however many prefixes
// are asked for. The entry under the empty string receives what the prefixes do not cover.
QMap<QString, qint64> SqliteLocalDatabase::bytesByPrefix(const QStringList& prefixes) {
    auto& db = connection();
    QStringList wanted;
    // Empty prefixes are dropped because the empty string already names the remainder, and
    // duplicates because their bytes would be subtracted from it twice.
    for (const QString& p : prefixes)
        if (!p.isEmpty() && !wanted.contains(p)) wanted << p;

    QMap<QString, qint64> result;
    result.insert(QString(), 0);
    // Each wanted prefix gets an entry up front, so one without rows is reported as 0 instead of
    // being absent.
    for (const QString& p : wanted) result.insert(p, 0);

    const QString rowBytes =
        QStringLiteral("COALESCE(length(CAST(key AS BLOB)), 0) + COALESCE(length(CAST(value AS BLOB)), 0)");
    QStringList columns;
    QList<QPair<int, QString>> bound;  // (prefix index, bound)
    for (int i = 0; i < wanted.size(); ++i) {
        const auto upper = prefixUpperBound(wanted[i]);
        // A prefix without an upper bound gets no column: its entry stays 0 and its rows fall into
        // the remainder.
        if (!upper) continue;
        // Two parameters per column, numbered from 1: the first prefix uses ?1 and ?2, the second
        // ?3 and ?4. The binding loop below relies on this order.
        const int a = 2 * static_cast<int>(bound.size()) + 1;
        columns << QStringLiteral("COALESCE(SUM(CASE WHEN key >= ?%1 AND key < ?%2 THEN %3 ELSE 0 END), 0) AS p%4")
                       .arg(a)
                       .arg(a + 1)
                       .arg(rowBytes)
                       .arg(i);
        bound.append({i, *upper});
    }
    // The total comes last, so its column index equals bound.size().
    columns << QStringLiteral("COALESCE(SUM(%1), 0) AS total").arg(rowBytes);

    for (const char* table : {"api_data", "media_data"}) {
        auto st = db.prepare(
            QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), QLatin1String(table)));
        int arg = 0;
        for (const auto& [index, upper] : bound) {
            st.bind(++arg, wanted[index]);
            st.bind(++arg, upper);
        }
        if (!st.step()) continue;
        qint64 counted = 0;
        for (int c = 0; c < bound.size(); ++c) {
            const qint64 v = st.isNull(c) ? 0 : st.int64(c);
            // Column c belongs to bound[c], not to wanted[c]; the two differ once a prefix was
            // skipped. The += adds the second table to the first.
            result[wanted[bound[c].first]] += v;
            counted += v;
        }
        const qint64 total = st.isNull(static_cast<int>(bound.size())) ? 0 : st.int64(static_cast<int>(bound.size()));
        // With a total of 100 and prefixes holding 30 and 50, the remaining 20 go under the empty
        // string.
        if (total - counted > 0) result[QString()] += total - counted;
    }
    return result;
}

}  // namespace zk
