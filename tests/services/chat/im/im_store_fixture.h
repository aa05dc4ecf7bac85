// An IM store over a real local database in a temporary folder, on a manual
// clock, so a test can tell which rows an operation wrote by their times.
#pragma once

#include "platform/db/sqlite_local_database.h"
#include "services/chat/im/im_store.h"

#include "support/manual_time.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace zk::test {

class ImStoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        db = std::make_unique<SqliteLocalDatabase>(dir.path(), clock);
        db->initDb();
        // What reaches the file is the same; the disk is only not flushed after each commit.
        db->connection().exec("PRAGMA synchronous = OFF");
        store = makeStore();
    }

    std::unique_ptr<ImStore> makeStore() {
        ImStoreDeps deps;
        deps.database = [this] { return db.get(); };
        deps.signedInSn = [this] { return sn; };
        deps.log = [this](const QString& line) { logLines << line; };
        return std::make_unique<ImStore>(deps);
    }

    // A store with empty caches over the same rows (as after a restart).
    void reopen() { store = makeStore(); }

    QString key(const QString& name) const { return QStringLiteral("im:") + sn + QLatin1Char(':') + name; }

    // Starts a new moment on the clock; rows written from now on carry its time.
    qint64 tick() {
        clock.advance(1000);
        return clock.nowMs();
    }

    // The rows written at or after ms, names without the account prefix, in key order.
    QStringList writtenSince(qint64 ms) {
        auto st = db->connection().prepare(
            QStringLiteral("SELECT key FROM api_data WHERE timestamp >= ?1 ORDER BY key"));
        st.bind(1, ms);
        QStringList out;
        const QString prefix = key(QString());
        while (st.step()) {
            const QString k = st.text(0);
            out << (k.startsWith(prefix) ? k.mid(prefix.size()) : k);
        }
        return out;
    }

    QStringList allKeys() { return writtenSince(0); }

    std::optional<Json> row(const QString& name) { return db->get(key(name)); }

    // The array inside a list row's "v".
    Json listOf(const QString& name) {
        const auto r = row(name);
        if (!r) return Json();
        return parseJsonOrThrow(QByteArray::fromStdString((*r)["v"].get<std::string>()));
    }

    void putRaw(const QString& name, const QString& valueText) {
        auto st = db->connection().prepare(
            QStringLiteral("INSERT OR REPLACE INTO api_data (key, value, timestamp) VALUES (?1, ?2, ?3)"));
        st.bind(1, key(name)).bind(2, valueText).bind(3, clock.nowMs());
        st.run();
    }

    QByteArray fileBytes() {
        QFile f(db->path());
        if (!f.open(QIODevice::ReadOnly)) return {};
        return f.readAll();
    }
    // The write-ahead log beside the file.
    QByteArray walBytes() {
        QFile f(db->path() + QStringLiteral("-wal"));
        if (!f.open(QIODevice::ReadOnly)) return {};
        return f.readAll();
    }

    static ChatMessage msg(const QString& id, const QString& convKey = QStringLiteral("1:42"), const QString& content = {}) {
        ChatMessage m;
        m.id = id;
        m.convkey = convKey;
        m.fromsn = QStringLiteral("42");
        m.content = content.isEmpty() ? QStringLiteral("text ") + id : content;
        m.createtime = QStringLiteral("2026-01-01 00:00:00.000");
        return m;
    }

    static QStringList idsOf(const QList<ChatMessage>& list) {
        QStringList out;
        for (const ChatMessage& m : list) out << m.id;
        return out;
    }

    QTemporaryDir dir;
    ManualClock clock;
    QString sn = QStringLiteral("1001");
    std::unique_ptr<SqliteLocalDatabase> db;
    std::unique_ptr<ImStore> store;
    QStringList logLines;
};

}  // namespace zk::test
