/*
 * Wraps a SQLite connection, its prepared statements and its transactions in objects that release
 * their handles themselves. SqliteDb::open() yields the connection, prepare() compiles SQL into a
 * SqliteStatement, and the caller binds values, steps through the rows and reads columns from the
 * current row. Result codes other than success become a DbError carrying SQLite's message, except
 * in cleanup work such as closing, resetting and rolling back. A statement borrows the
 * connection's raw handle for its messages, and a transaction keeps a reference to its SqliteDb,
 * so both are meant to be used while that connection is open.
 */
#include "platform/db/sqlite_db.h"

#include "core/util/int_range.h"

#include <sqlite3.h>

#include <utility>

namespace zk {

namespace sqlite_db_detail {
// The connection's own message has more detail than the generic text for a code, but it needs a
// handle; with a null handle only the code can be described.
QString messageOf(sqlite3* db, int rc) {
    if (db) return QString::fromUtf8(sqlite3_errmsg(db));
    return QString::fromUtf8(sqlite3_errstr(rc));
}
}  // namespace sqlite_db_detail

DbError::DbError(int code, const QString& message)
    : std::runtime_error(message.toStdString()), m_code(code) {}

// --- SqliteStatement ---

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : m_db(std::exchange(other.m_db, nullptr)), m_stmt(std::exchange(other.m_stmt, nullptr)) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
    if (this != &other) {
        // The statement held so far must be finalized before its pointer is overwritten, or it
        // would leak and keep its connection from closing fully.
        if (m_stmt) sqlite3_finalize(m_stmt);
        m_db = std::exchange(other.m_db, nullptr);
        m_stmt = std::exchange(other.m_stmt, nullptr);
    }
    return *this;
}

SqliteStatement::~SqliteStatement() {
    if (m_stmt) sqlite3_finalize(m_stmt);
}

void SqliteStatement::check(int rc) const {
    if (rc != SQLITE_OK) throw DbError(rc, sqlite_db_detail::messageOf(m_db, rc));
}

// Picks the SQLite call by the type the variant holds; std::monostate stands for NULL. Text goes
// to the QString overload, so both routes store it alike.
SqliteStatement& SqliteStatement::bind(int index, const SqlValue& value) {
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                check(sqlite3_bind_null(m_stmt, index));
            } else if constexpr (std::is_same_v<T, qint64>) {
                check(sqlite3_bind_int64(m_stmt, index, v));
            } else if constexpr (std::is_same_v<T, double>) {
                check(sqlite3_bind_double(m_stmt, index, v));
            } else if constexpr (std::is_same_v<T, QString>) {
                bind(index, v);
            } else {
                check(sqlite3_bind_blob64(m_stmt, index, v.constData(), static_cast<sqlite3_uint64>(v.size()),
                                          SQLITE_TRANSIENT));
            }
        },
        value);
    return *this;
}

SqliteStatement& SqliteStatement::bind(int index, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is destroyed on
    // return. QByteArray::constData() is not null even when empty, so a null QString is stored as
    // '' and passes a NOT NULL column.
    check(sqlite3_bind_text64(m_stmt, index, utf8.constData(), static_cast<sqlite3_uint64>(utf8.size()),
                              SQLITE_TRANSIENT, SQLITE_UTF8));
    return *this;
}

// Takes bytes that are already UTF-8, which saves a round trip through QString. They are copied,
// so the view need not outlive the call.
SqliteStatement& SqliteStatement::bindUtf8(int index, QByteArrayView utf8) {
    check(sqlite3_bind_text64(m_stmt, index, utf8.data(), static_cast<sqlite3_uint64>(utf8.size()), SQLITE_TRANSIENT,
                              SQLITE_UTF8));
    return *this;
}

SqliteStatement& SqliteStatement::bind(int index, qint64 number) {
    check(sqlite3_bind_int64(m_stmt, index, number));
    return *this;
}

SqliteStatement& SqliteStatement::bindNull(int index) {
    check(sqlite3_bind_null(m_stmt, index));
    return *this;
}

bool SqliteStatement::step() {
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // Anything but a row or the end is an error, including SQLITE_BUSY once the busy timeout has
    // run out.
    throw DbError(rc, sqlite_db_detail::messageOf(m_db, rc));
}

void SqliteStatement::run() {
    while (step()) {
    }
}

void SqliteStatement::reset() {
    sqlite3_reset(m_stmt);
    // sqlite3_reset() keeps the bound values, so they are cleared separately; a parameter not
    // bound again is then NULL instead of the previous run's value.
    sqlite3_clear_bindings(m_stmt);
}

int SqliteStatement::columnCount() const { return sqlite3_column_count(m_stmt); }

QString SqliteStatement::columnName(int col) const {
    return QString::fromUtf8(sqlite3_column_name(m_stmt, col));
}

bool SqliteStatement::isNull(int col) const { return sqlite3_column_type(m_stmt, col) == SQLITE_NULL; }

int SqliteStatement::columnType(int col) const { return sqlite3_column_type(m_stmt, col); }

qint64 SqliteStatement::int64(int col) const { return sqlite3_column_int64(m_stmt, col); }

QString SqliteStatement::text(int col) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, col));
    // The byte count is asked for after sqlite3_column_text(), because that call may convert the
    // value and the count must describe the converted text. A NULL column gives a null QString.
    const int n = sqlite3_column_bytes(m_stmt, col);
    return p ? QString::fromUtf8(p, n) : QString();
}

QByteArray SqliteStatement::blob(int col) const {
    const void* p = sqlite3_column_blob(m_stmt, col);
    const int n = sqlite3_column_bytes(m_stmt, col);
    return p ? QByteArray(static_cast<const char*>(p), n) : QByteArray();
}

// Chooses the variant's type by the storage class of this one value, not by the column's declared
// type, so the same column can give different types in different rows.
SqlValue SqliteStatement::value(int col) const {
    switch (sqlite3_column_type(m_stmt, col)) {
    case SQLITE_INTEGER:
        return int64(col);
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_stmt, col);
    case SQLITE_TEXT:
        return text(col);
    case SQLITE_BLOB:
        return blob(col);
    default:
        return std::monostate{};
    }
}

// --- SqliteDb ---

SqliteDb::SqliteDb(SqliteDb&& other) noexcept : m_db(std::exchange(other.m_db, nullptr)) {}

SqliteDb& SqliteDb::operator=(SqliteDb&& other) noexcept {
    if (this != &other) {
        // Closes the connection held so far first, since its handle would be lost by the
        // assignment.
        close();
        m_db = std::exchange(other.m_db, nullptr);
    }
    return *this;
}

SqliteDb::~SqliteDb() { close(); }

SqliteDb SqliteDb::open(const QString& path) {
    sqlite3* db = nullptr;
    const QByteArray utf8 = path.toUtf8();
    // SQLite expects the path as UTF-8. NOFOLLOW refuses a path that is a symbolic link, and
    // FULLMUTEX serializes calls on this connection across threads.
    const int rc = sqlite3_open_v2(utf8.constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW |
                                       SQLITE_OPEN_FULLMUTEX,
                                   nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually returns a handle even when opening fails. The message belongs to that
        // handle, so it is copied before the handle is closed.
        const QString message = sqlite_db_detail::messageOf(db, rc);
        sqlite3_close_v2(db);
        throw DbError(rc, message);
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    return SqliteDb(db);
}

void SqliteDb::close() {
    if (m_db) {
        // The v2 close accepts unfinalized statements: SQLite keeps the connection alive until the
        // last of them is finalized.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

void SqliteDb::exec(const char* sql) {
    if (!m_db) throw DbError(SQLITE_MISUSE, QStringLiteral("database is not open"));
    char* err = nullptr;
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        // The message in err is allocated by SQLite, so it is copied into a QString before
        // sqlite3_free(), which accepts null.
        const QString message = err ? QString::fromUtf8(err) : sqlite_db_detail::messageOf(m_db, rc);
        sqlite3_free(err);
        throw DbError(rc, message);
    }
}

SqliteStatement SqliteDb::prepare(const QString& sql) {
    if (!m_db) throw DbError(SQLITE_MISUSE, QStringLiteral("database is not open"));
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    // No tail pointer is taken, so only the first statement in the text is compiled; use exec()
    // for several.
    const int rc = sqlite3_prepare_v2(m_db, utf8.constData(), static_cast<int>(utf8.size()), &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        throw DbError(rc, sqlite_db_detail::messageOf(m_db, rc));
    }
    return SqliteStatement(m_db, stmt);
}

// Counts the rows of the latest finished INSERT, UPDATE or DELETE; a SELECT in between does not
// set it back to 0.
qint64 SqliteDb::changes() const { return m_db ? sqlite3_changes64(m_db) : 0; }

int SqliteDb::userVersion() {
    auto st = prepare(QStringLiteral("PRAGMA user_version"));
    return st.step() ? saturatedInt(st.int64(0)) : 0;
}

void SqliteDb::setUserVersion(int version) {
    // PRAGMA takes no parameters; the value is an integer we format ourselves.
    exec(QStringLiteral("PRAGMA user_version = %1").arg(version).toUtf8().constData());
}

// SQLite turns autocommit off at BEGIN and on again at COMMIT or ROLLBACK, also when it rolls back
// by itself after an error.
bool SqliteDb::inTransaction() const { return m_db && sqlite3_get_autocommit(m_db) == 0; }

// --- SqliteTransaction ---

SqliteTransaction::SqliteTransaction(SqliteDb& db, Mode mode) : m_db(db) {
    switch (mode) {
    case Mode::Deferred:
        m_db.exec("BEGIN DEFERRED");
        break;
    case Mode::Immediate:
        m_db.exec("BEGIN IMMEDIATE");
        break;
    case Mode::Exclusive:
        m_db.exec("BEGIN EXCLUSIVE");
        break;
    }
}

SqliteTransaction::~SqliteTransaction() {
    // Some errors make SQLite end the transaction itself, and a ROLLBACK would then fail, hence
    // the inTransaction() test. Exceptions are swallowed because one leaving a destructor ends the
    // program.
    if (!m_done && m_db.inTransaction()) {
        try {
            m_db.exec("ROLLBACK");
        } catch (...) {
        }
    }
}

void SqliteTransaction::commit() {
    m_db.exec("COMMIT");
    // Set only after COMMIT succeeded: if it throws, for example because the database is busy, the
    // destructor still rolls back.
    m_done = true;
}

}  // namespace zk
