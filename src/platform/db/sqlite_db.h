// A small RAII layer over the SQLite C API: one connection, prepared statements
// with bound parameters only, transactions that roll back unless committed.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace zk {

// A failure of the database: SQLite's result code and its message.
class DbError : public std::runtime_error {
public:
    DbError(int code, const QString& message);
    int code() const { return m_code; }

private:
    int m_code;
};

// One value bound to or read from a statement.
using SqlValue = std::variant<std::monostate, qint64, double, QString, QByteArray>;

class SqliteDb;

class SqliteStatement {
public:
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    ~SqliteStatement();

    // Parameters are numbered from 1.
    SqliteStatement& bind(int index, const SqlValue& value);
    SqliteStatement& bind(int index, const QString& text);
    SqliteStatement& bind(int index, qint64 number);
    // Binds UTF-8 bytes as text (not as a blob).
    SqliteStatement& bindUtf8(int index, QByteArrayView utf8);
    SqliteStatement& bindNull(int index);
    // Binds the values to 1..n in order.
    template <typename... Args>
    SqliteStatement& bindAll(const Args&... args) {
        int i = 0;
        (bind(++i, args), ...);
        return *this;
    }

    // Steps once: true when a row is ready, false when done.
    bool step();
    // Runs to the end (for statements without rows).
    void run();
    void reset();

    int columnCount() const;
    QString columnName(int col) const;
    bool isNull(int col) const;
    // The column's storage class: SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB, SQLITE_NULL.
    int columnType(int col) const;
    qint64 int64(int col) const;
    QString text(int col) const;
    QByteArray blob(int col) const;
    SqlValue value(int col) const;

private:
    friend class SqliteDb;
    SqliteStatement(sqlite3* db, sqlite3_stmt* stmt) : m_db(db), m_stmt(stmt) {}
    void check(int rc) const;

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
};

class SqliteDb {
public:
    SqliteDb() = default;
    SqliteDb(SqliteDb&& other) noexcept;
    SqliteDb& operator=(SqliteDb&& other) noexcept;
    SqliteDb(const SqliteDb&) = delete;
    SqliteDb& operator=(const SqliteDb&) = delete;
    ~SqliteDb();

    // How long a statement waits for another connection's lock before it fails.
    static constexpr int kBusyTimeoutMs = 5000;

    // Opens (creating) the file read-write; throws DbError.
    static SqliteDb open(const QString& path);

    bool isOpen() const { return m_db != nullptr; }
    void close();
    // Runs SQL without parameters (schema steps, pragmas, transaction control).
    void exec(const char* sql);
    SqliteStatement prepare(const QString& sql);
    // Rows changed by the last statement.
    qint64 changes() const;
    int userVersion();
    void setUserVersion(int version);
    bool inTransaction() const;
    sqlite3* handle() const { return m_db; }

private:
    explicit SqliteDb(sqlite3* db) : m_db(db) {}
    sqlite3* m_db = nullptr;
};

// BEGIN on construction; ROLLBACK in the destructor unless commit() ran.
class SqliteTransaction {
public:
    enum class Mode { Deferred, Immediate, Exclusive };
    explicit SqliteTransaction(SqliteDb& db, Mode mode = Mode::Immediate);
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;
    ~SqliteTransaction();
    void commit();

private:
    SqliteDb& m_db;
    bool m_done = false;
};

}  // namespace zk
