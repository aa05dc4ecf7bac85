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

}  // namespace im_store_writer_detail

ImStoreWriter::ImStoreWriter(std::function<SqliteDb()> open, Landed landed)
    : m_open(std::move(open)), m_landed(std::move(landed)) {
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

void ImStoreWriter::write(quint64 seq, std::vector<Op> ops) { push(Item{false, seq, std::move(ops)}); }

void ImStoreWriter::resume() { push(Item{true, 0, {}}); }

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
    for (;;) {
        Item item;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_queue.empty()) break;  // stopping, and nothing left to write
            item = std::move(m_queue.front());
            m_queue.pop_front();
        }
        if (item.resume) {
            refusing = false;
            continue;
        }
        std::exception_ptr error;
        if (refusing) {
            error = std::make_exception_ptr(std::runtime_error("IM store: not written, an earlier write failed"));
        } else {
            try {
                if (!db.isOpen()) db = m_open();
                im_store_writer_detail::apply(db, item.ops);
            } catch (...) {
                error = std::current_exception();
                refusing = true;
            }
        }
        bool idle = false;
        {
            std::lock_guard lock(m_mutex);
            idle = m_queue.empty();
        }
        if (idle && !error && db.isOpen()) {
            // Without waiting: while it waited it would hold off the other
            // connection's writers. A reader still on an older snapshot leaves
            // the rest to the next idle moment.
            sqlite3_busy_timeout(db.handle(), 0);
            try {
                db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
            } catch (const DbError&) {
            }
            sqlite3_busy_timeout(db.handle(), SqliteDb::kBusyTimeoutMs);
        }
        m_landed(item.seq, error);
    }
}

}  // namespace zk
