#include "services/chat/im/im_store_writer.h"

#include "platform/db/sqlite_local_database.h"

#include <QThread>

#include <sqlite3.h>

#include <stdexcept>

namespace zk {

namespace im_store_writer_detail {

void apply(SqliteDb& db, const std::vector<ImStoreWriter::Op>& ops) {
    using Kind = ImStoreWriter::Op::Kind;
    SqliteTransaction tx(db);
    for (const ImStoreWriter::Op& op : ops) {
        switch (op.kind) {
        case Kind::put:
            SqliteLocalDatabase::insertTextOn(db, op.key, op.text, op.stamp);
            break;
        case Kind::remove:
            SqliteLocalDatabase::removeOn(db, op.key);
            break;
        case Kind::removePrefix:
            SqliteLocalDatabase::deleteByPrefixOn(db, op.key);
            break;
        }
    }
    tx.commit();
}

// Moves the log into the file and truncates it, without waiting: while it
// waited it would hold off the other connection's writers. False when a
// reader or a writer of another connection held it (or it failed).
bool emptyLog(SqliteDb& db) {
    sqlite3_busy_timeout(db.handle(), 0);
    int logFrames = -1;
    const int rc = sqlite3_wal_checkpoint_v2(db.handle(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrames, nullptr);
    sqlite3_busy_timeout(db.handle(), SqliteDb::kBusyTimeoutMs);
    return rc == SQLITE_OK && logFrames <= 0;  // -1: not in WAL mode, so no log
}

}  // namespace im_store_writer_detail

ImStoreWriter::ImStoreWriter(std::function<SqliteDb()> open, Landed landed, Checkpointed checkpointed)
    : m_open(std::move(open)), m_landed(std::move(landed)), m_checkpointed(std::move(checkpointed)) {
    m_thread.reset(QThread::create([this] { run(); }));
    m_thread->setObjectName(QStringLiteral("im-store-writer"));
    m_thread->start();
}

ImStoreWriter::~ImStoreWriter() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread->wait();  // the queue is empty and the connection closed when it ends
}

void ImStoreWriter::write(quint64 seq, std::vector<Op> ops) { push(Item{Item::Kind::write, seq, std::move(ops)}); }

void ImStoreWriter::resume() { push(Item{Item::Kind::resume, 0, {}}); }

void ImStoreWriter::checkpoint() { push(Item{Item::Kind::checkpoint, 0, {}}); }

void ImStoreWriter::push(Item item) {
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(item));
    }
    m_wake.notify_one();
}

void ImStoreWriter::run() {
    SqliteDb db;
    bool refusing = false;
    bool owed = false;  // written since the log was last emptied
    quint64 upTo = 0;
    const auto checkpointNow = [&] {
        const bool emptied = !owed || im_store_writer_detail::emptyLog(db);
        if (emptied) owed = false;
        if (m_checkpointed) m_checkpointed(upTo, emptied);
    };
    for (;;) {
        Item item;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_queue.empty()) break;  // stopping, and nothing left to write
            item = std::move(m_queue.front());
            m_queue.pop_front();
        }
        if (item.kind == Item::Kind::resume) {
            refusing = false;
            continue;
        }
        if (item.kind == Item::Kind::write) {
            std::exception_ptr error;
            if (refusing) {
                error = std::make_exception_ptr(std::runtime_error("IM store: not written, an earlier write failed"));
            } else {
                try {
                    if (!db.isOpen()) db = m_open();
                    owed = true;  // a transaction rolled back may have left pages in the log too
                    im_store_writer_detail::apply(db, item.ops);
                } catch (...) {
                    error = std::current_exception();
                    refusing = true;
                }
            }
            upTo = item.seq;
            // Answered before the checkpoint: the caller does not wait for it.
            m_landed(item.seq, error);
        }
        bool idle = false;
        {
            std::lock_guard lock(m_mutex);
            idle = m_queue.empty();
        }
        if (idle) checkpointNow();  // else at the next idle moment
    }
    if (owed) checkpointNow();
}

}  // namespace zk
