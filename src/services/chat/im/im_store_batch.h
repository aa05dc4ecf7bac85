// The writes of one ImStore operation (im_store.cpp, im_store_messages.cpp).
#pragma once

#include "core/json.h"
#include "platform/db/sqlite_local_database.h"
#include "services/chat/im/im_store.h"

#include <QByteArrayView>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace zk {

// The writes of one store operation: one transaction, begun with the first
// write, and the cache updates that may happen only once it has committed.
// Dropped without commit, it rolls back and the caches stay as they were.
class ImStore::Batch {
public:
    explicit Batch(SqliteLocalDatabase& db) : m_db(db) {}

    void put(const QString& key, const Json& value) {
        if (key.isEmpty()) return;
        begin();
        m_db.insert(key, value);
    }
    // A row whose JSON text the caller built.
    void putText(const QString& key, QByteArrayView text) {
        if (key.isEmpty()) return;
        begin();
        m_db.insertText(key, text);
    }
    void remove(const QString& key) {
        if (key.isEmpty()) return;
        begin();
        m_db.remove(key);
    }
    void removePrefix(const QString& prefix) {
        if (prefix.isEmpty()) return;
        begin();
        m_db.deleteByPrefix(prefix);
    }
    // Runs after a successful commit, in the order given.
    void then(std::function<void()> step) { m_after.push_back(std::move(step)); }
    void commit() {
        if (m_tx) m_tx->commit();
        auto after = std::move(m_after);
        for (auto& step : after) step();
    }

private:
    void begin() {
        // Inside a transaction someone else holds open, the writes join it.
        if (!m_tx && !m_db.connection().inTransaction()) m_tx.emplace(m_db.connection());
    }

    SqliteLocalDatabase& m_db;
    std::optional<SqliteTransaction> m_tx;
    std::vector<std::function<void()>> m_after;
};

}  // namespace zk
