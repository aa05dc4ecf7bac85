// The writes of one ImStore operation (im_store.cpp, im_store_messages.cpp).
#pragma once

#include "core/json.h"
#include "platform/db/sqlite_local_database.h"
#include "services/chat/im/im_store.h"
#include "services/chat/im/im_store_writer.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace zk {

// The writes of one store operation, gathered while it runs: the operation's
// own reads see them (ImStore::staged), and commit() hands them to the writer
// as one transaction and lets the caches take the operation's result at once.
// Dropped without commit, nothing of it is written or kept.
class ImStore::Batch {
public:
    explicit Batch(ImStore& store) : m_store(store), m_db(store.db()), m_outer(store.m_open) { store.m_open = this; }
    ~Batch() { unlink(); }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

    void put(const QString& key, const Json& value) {
        if (key.isEmpty()) return;
        if (!value.is_object()) throw std::invalid_argument("api_data value must be a JSON map");
        putText(key, jsonBytes(value));
    }
    // A row whose JSON text the caller built.
    void putText(const QString& key, QByteArray text) {
        if (key.isEmpty()) return;
        if (text.size() < 2 || text.front() != '{' || text.back() != '}')
            throw std::invalid_argument("api_data value must be a JSON map");
        m_rows.insert(key, text);
        m_ops.push_back({ImStoreWriter::Op::Kind::put, key, std::move(text), m_db.nowMs()});
    }
    void remove(const QString& key) {
        if (key.isEmpty()) return;
        m_rows.insert(key, std::nullopt);
        m_ops.push_back({ImStoreWriter::Op::Kind::remove, key, {}, 0});
    }
    void removePrefix(const QString& prefix) {
        if (prefix.isEmpty()) return;
        for (auto it = m_rows.begin(); it != m_rows.end();) it = it.key().startsWith(prefix) ? m_rows.erase(it) : std::next(it);
        m_prefixes << prefix;
        m_ops.push_back({ImStoreWriter::Op::Kind::removePrefix, prefix, {}, 0});
    }
    // Runs at commit, in the order given.
    void then(std::function<void()> step) { m_after.push_back(std::move(step)); }
    // When the commit fails while it is the newest: the conversation list as
    // it was before this operation, made from the held one.
    void keepConvs(std::function<QList<Conversation>()> undo) { m_keepConvs = std::move(undo); }
    // The answer lands once the writer has committed (none when nothing was written).
    std::shared_ptr<Commit> commit() {
        unlink();
        std::shared_ptr<Commit> handed = m_ops.empty() ? nullptr : m_store.handOver(*this);
        auto after = std::move(m_after);
        for (auto& step : after) step();
        m_store.m_handed = handed;
        return handed;
    }

private:
    friend class ImStore;

    void unlink() {
        if (m_store.m_open == this) m_store.m_open = m_outer;
    }

    ImStore& m_store;
    SqliteLocalDatabase& m_db;
    Batch* m_outer;
    QHash<QString, std::optional<QByteArray>> m_rows;  // none: removed
    QStringList m_prefixes;                             // removed, before the rows above
    std::vector<ImStoreWriter::Op> m_ops;
    std::vector<std::function<void()>> m_after;
    std::function<QList<Conversation>()> m_keepConvs;
};

}  // namespace zk
