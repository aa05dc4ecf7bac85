// The chat store's row writes on a thread of their own, over a connection of
// their own to the local database: batches commit one at a time in the order
// given, each in one transaction, so the file always holds a prefix of what
// the store handed over. After a batch fails, the batches behind it are
// refused (they were made from a state the file does not hold) until the
// store, having read the file afresh, resumes the writer.
//
// Each batch is answered as soon as it committed. Then, when the queue runs
// empty, the log is checkpointed into the file and emptied, so a replaced or
// deleted row leaves no copy in it either; the outcome is reported, and a
// checkpoint that another connection held off is tried again on checkpoint().
//
// The destructor commits what is still queued, checkpoints once more and
// closes the connection.
#pragma once

#include "platform/db/sqlite_db.h"

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QThread;

namespace zk {

class ImStoreWriter {
public:
    struct Op {
        enum class Kind { put, remove, removePrefix };
        Kind kind = Kind::put;
        QString key;      // the prefix for removePrefix
        QByteArray text;  // put: the map's JSON text
        qint64 stamp = 0; // put: the row's time
    };
    // Called on the writer's thread after each batch: null when it committed.
    using Landed = std::function<void(quint64 seq, std::exception_ptr error)>;
    // Called on the writer's thread after each checkpoint, upTo being the
    // newest batch written before it: emptied when the log holds nothing this
    // writer committed; false when another connection's reader or writer held
    // the log.
    using Checkpointed = std::function<void(quint64 upTo, bool emptied)>;

    // open: makes the writer's connection, on the writer's thread, at the first batch.
    ImStoreWriter(std::function<SqliteDb()> open, Landed landed, Checkpointed checkpointed = {});
    ~ImStoreWriter();
    ImStoreWriter(const ImStoreWriter&) = delete;
    ImStoreWriter& operator=(const ImStoreWriter&) = delete;

    void write(quint64 seq, std::vector<Op> ops);
    // Batches queued after this are written again.
    void resume();
    // A checkpoint once the batches queued before it are written (reported
    // as emptied at once when nothing is owed).
    void checkpoint();

private:
    struct Item {
        enum class Kind { write, resume, checkpoint };
        Kind kind = Kind::write;
        quint64 seq = 0;
        std::vector<Op> ops;
    };

    void run();
    void push(Item item);

    std::function<SqliteDb()> m_open;
    Landed m_landed;
    Checkpointed m_checkpointed;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Item> m_queue;
    bool m_stopping = false;
    std::unique_ptr<QThread> m_thread;
};

}  // namespace zk
