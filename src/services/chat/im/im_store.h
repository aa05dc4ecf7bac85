// Everything of instant messaging the client keeps on disk for the signed-in
// account: conversations and friends (each in 16 bucket rows), the messages of
// every conversation (chunks of 200 rows and a meta row, msg_chunks.h), the
// conversations that have messages, the two sync cursors, the pinned key
// fingerprint of each peer, the members of each group and the outbox.
//
// Every row is one row of the table "api_data" of the local database, under
// "im:" + sn + ":", sn being the account signed in at the moment of the call;
// with nobody signed in reads find nothing, writes do nothing and locked
// operations answer their fallback. The caches follow account switches by
// themselves.
//
// Each operation runs whole on the UI thread when called, so nothing else
// touches the rows or the caches between its reads and its writes. Its writes
// go to the writer (ImStoreWriter), one transaction per operation, in order;
// the caches take the result at once, and until the writer has committed, the
// rows written are read from memory, so every read sees every write before
// it. An operation's task ends when its transaction has committed; the
// writer then empties the log into the file, and when another connection
// holds the log it tries again every kCheckpointRetryMs until it did. A failed
// commit reaches its caller; the store then drops the writes queued behind it
// and its caches and reads the file afresh, so what it serves is what the file
// holds (a failed write leaves both as they were). Destroying the store
// commits what is queued first; the tasks still waiting then end with
// ImStoreGone.
#pragma once

#include "core/async_util.h"
#include "core/clock.h"
#include "core/json.h"
#include "core/owner_gone.h"
#include "models/chat/im/chat_message.h"
#include "models/chat/im/contact_records.h"
#include "models/chat/im/conversation.h"
#include "models/chat/im/group_records.h"
#include "services/chat/im/im_rows.h"
#include "services/chat/im/im_store_writer.h"
#include "services/chat/im/msg_chunks.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace zk {

class SqliteLocalDatabase;

struct ImStoreDeps {
    // The open local database; null while it is not open (the store then fails
    // every operation of a signed-in account with std::logic_error).
    std::function<SqliteLocalDatabase*()> database;
    // The signed-in account's serial number; "" when nobody is signed in.
    std::function<QString()> signedInSn;
    // A developer log line; none: Qt's info log.
    std::function<void(const QString&)> log;
    // The timer that tries a held-off checkpoint again.
    TimeSource time;
};

// What a caller still awaiting a write hears when the store went first (the
// write itself was committed or refused before the store's connection closed).
class ImStoreGone : public OwnerGone {
public:
    ImStoreGone() : OwnerGone("IM store: gone before the write was answered") {}
};

class ImStore {
public:
    static constexpr int kTailMessages = 30;   // newest messages kept per conversation
    static constexpr int kTailConversations = 8;
    static constexpr int kSearchHits = 100;
    static constexpr int kWatermarkChunks = 5;
    static constexpr size_t kDeletedIdsKept = 2000;  // per conversation
    static constexpr qint64 kCheckpointRetryMs = 1000;

    // Answer of mergeServerMessages: the messages as stored, in the order given,
    // and how many kept a readable stored text the server copy could not open.
    struct ServerMergeResult {
        int keptPlain = 0;
        QList<ChatMessage> list;
    };
    // A conversation's search hits, newest first.
    struct ConvHits {
        QString convKey;
        QList<ChatMessage> messages;
    };

    explicit ImStore(ImStoreDeps deps);
    ~ImStore();
    ImStore(const ImStore&) = delete;
    ImStore& operator=(const ImStore&) = delete;

    // --- conversations and friends ---
    // In stored order (bucket by bucket) when read from the rows, in the order
    // of the last write when served from memory.
    QCoro::Task<QList<Conversation>> loadConvs();
    // Merges server or backup conversations: a stored non-empty preview and
    // draft are kept (the preview not when the incoming copy clears the history
    // up to a newer floor that reaches the message it was made from); new keys
    // are appended. Answers the merged list.
    QCoro::Task<QList<Conversation>> mergeConvs(QList<Conversation> list);
    // A merge's answer for a reader that keeps its own copy of the list and
    // follows which conversations the store holds: every conversation taken
    // in or let go counts the store's key serial up.
    struct ConvMerge {
        QList<Conversation> list;  // as mergeConvs answers
        QList<qsizetype> places;   // of each conversation given, its place in list
        quint64 keySerial = 0;     // the key serial after the merge
        // The keys taken in or let go after the serial asked for, and the
        // keys asked about, each with its place in list (-1: not held). None
        // when the store cannot tell: it holds a key twice, or it forgot
        // that far back (it keeps the latest changes, and none from before it
        // last read its rows afresh).
        std::optional<QHash<QString, qsizetype>> moved;
    };
    // mergeConvs for such a reader, whose copy held the store's keys at serial
    // since (0: none known) but for the keys asked.
    QCoro::Task<ConvMerge> mergeConvsSince(QList<Conversation> list, quint64 since, QStringList asked = {});
    // Stores the conversations as given, replacing by key.
    QCoro::Task<> putConvs(QList<Conversation> list);
    QCoro::Task<> putConv(Conversation conversation);
    QCoro::Task<> removeConv(QString convKey);
    QCoro::Task<QList<Friend>> loadFriends();
    // Friends in state 1 are put, any other state removes the stored one.
    QCoro::Task<QList<Friend>> mergeFriends(QList<Friend> list);
    QCoro::Task<> removeFriend(QString sn);

    // --- small rows ---
    // The stored cursor ("friends" or "convs"); "" when none.
    QCoro::Task<QString> cursor(QString name);
    QCoro::Task<> setCursor(QString name, QString value);
    QCoro::Task<QString> pinnedFingerprint(QString sn);
    QCoro::Task<> pinFingerprint(QString sn, QString fingerprint);
    // Epoch 0 and no members when nothing usable is stored.
    QCoro::Task<ImRows::Members> loadMembers(QString groupId);
    // Writes only for a group id and an epoch above 0.
    QCoro::Task<> saveMembers(QString groupId, qint64 epoch, QList<GroupMember> members);
    // Message ids deleted on this device; pages fetched later leave them out.
    QCoro::Task<QSet<QString>> deletedIds(QString convKey);
    QCoro::Task<> noteDeleted(QString convKey, QString id);
    QCoro::Task<QList<Json>> loadOutbox();
    QCoro::Task<> saveOutbox(QList<Json> entries);

    // --- clearing ---
    // Every row of the signed-in account, and the caches.
    QCoro::Task<> clearAll();
    // Every row of the account sn; the caches too when it is the signed-in one.
    QCoro::Task<> clearAccount(QString sn);
    // The signed-in account's run is over: its rows go (as clearAll), and what
    // of that run is still in flight finds no account to read or write until
    // beginAccount, so nothing of it is left behind.
    QCoro::Task<> endAccount();
    void beginAccount() { m_ended.clear(); }

    // --- messages (conversation keys as in conv_key.h; another key is refused:
    // reads find nothing, writes throw std::invalid_argument) ---
    // mergeMessages with one message.
    QCoro::Task<QList<ChatMessage>> putMessage(QString convKey, ChatMessage message);
    // Stores the messages as given (replacing by id); answers the conversation's
    // newest messages as kept in memory.
    QCoro::Task<QList<ChatMessage>> mergeMessages(QString convKey, QList<ChatMessage> messages);
    // Stores server copies, keeping what only this device knows (ServerMerge).
    QCoro::Task<ServerMergeResult> mergeServerMessages(QString convKey, QList<ChatMessage> messages);
    // The newest messages, oldest first. Served from memory when the
    // conversation's newest messages are kept there, which may be fewer than
    // limit although older ones are stored (loadBefore reads those).
    QCoro::Task<QList<ChatMessage>> loadMessages(QString convKey, int limit = kTailMessages);
    // The newest messages whose id orders before beforeId, oldest first; an
    // empty beforeId is loadMessages.
    QCoro::Task<QList<ChatMessage>> loadBefore(QString convKey, QString beforeId, int limit = kTailMessages);
    QCoro::Task<QList<ChatMessage>> allMessages(QString convKey);
    // Of loadMessages, the newest id neither pending nor failed; "" when none.
    QCoro::Task<QString> lastMessageId(QString convKey);
    // Answers the newest messages kept in memory afterwards.
    QCoro::Task<QList<ChatMessage>> removeMessage(QString convKey, QString id);
    QCoro::Task<> clearMessages(QString convKey);
    // Drops the server messages up to and including upToId; unsent local
    // messages and messages without an id stay.
    QCoro::Task<> clearMessagesUpTo(QString convKey, QString upToId);
    QCoro::Task<> markMessageFailed(QString convKey, QString id);
    // True when the message was found (and is then neither pending nor failed).
    QCoro::Task<bool> markMessageSentIfPresent(QString convKey, QString id);
    // Marks own sent messages delivered up to deliveredId and read up to
    // readSeq, newest first, in the 5 newest chunks at most, stopping at the
    // first one that already carries the mark.
    QCoro::Task<> markPeerWatermark(QString convKey, QString mySn, QString deliveredId = {}, qint64 readSeq = 0);
    // Texts containing the query (case folded) among the newest messages of
    // each conversation, conversations in list order, at most 100 hits;
    // cancelled is asked before each conversation.
    QCoro::Task<QList<ConvHits>> searchMessages(QString query, std::function<bool()> cancelled);
    // Conversations that have had messages stored.
    QCoro::Task<QStringList> messageKeys();

    // Checkpoints the log into the file now, after the writes handed over so
    // far: true when the log was emptied; false when another connection held
    // it (the store then goes on trying every kCheckpointRetryMs).
    QCoro::Task<bool> checkpoint();

private:
    class Batch;
    struct MergeOut {
        QList<ChatMessage> cached;
        QList<ChatMessage> returned;
        int keptPlain = 0;
    };

    // A batch handed to the writer, done once it committed or failed; or a
    // checkpoint asked for after batch seq, done once it ran.
    struct Commit {
        quint64 seq = 0;
        bool done = false;
        bool emptied = false;  // a checkpoint's outcome
        std::exception_ptr error;
        // Resumed by the answer itself, in its turn: a hop through the event
        // loop more could come after the store and its callers went.
        std::coroutine_handle<> waiter;
        std::function<QList<Conversation>()> keepConvs;
        quint64 epoch = 0;  // of the caches when it was handed over
    };
    struct CommitAwait {
        std::shared_ptr<Commit> commit;
        bool await_ready() const noexcept { return commit->done; }
        void await_suspend(std::coroutine_handle<> h) noexcept { commit->waiter = h; }
        void await_resume() const {
            if (commit->error) std::rethrow_exception(commit->error);
        }
    };
    // What the writer's answers need, also once the store is gone.
    struct Ledger {
        ImStore* store = nullptr;
        QHash<quint64, std::shared_ptr<Commit>> commits;
        QList<std::shared_ptr<Commit>> checkpoints;
    };
    // What the open batch or a batch not yet committed wrote under a key.
    struct Staged {
        bool found = false;
        std::optional<QByteArray> text;  // none: removed
    };
    struct PendingRow {
        std::optional<QByteArray> text;
        quint64 seq = 0;
    };

    SqliteLocalDatabase& db() const;
    void log(const QString& line) const;
    void syncScope();
    void resetCaches();
    QString k(const QString& name) const;
    Staged staged(const QString& key) const;
    std::optional<Json> read(const QString& key, bool* unreadable = nullptr) const;
    std::optional<QByteArray> rowText(const QString& key) const;
    QStringList keysUnder(const QString& prefix) const;
    template <typename T>
    QCoro::Task<T> guarded(QString name, std::function<T()> work, T fallback);
    QCoro::Task<> guardedVoid(QString name, std::function<void()> work);
    // Writer side.
    std::shared_ptr<Commit> handOver(Batch& b);
    std::shared_ptr<Commit> takeHanded() { return std::exchange(m_handed, nullptr); }
    static QCoro::Task<> landed(std::shared_ptr<Commit> commit);
    static void land(const std::shared_ptr<Ledger>& ledger, quint64 seq, std::exception_ptr error);
    void settle(quint64 seq, const std::exception_ptr& error, Commit* commit);
    static void checkpointed(const std::shared_ptr<Ledger>& ledger, quint64 upTo, bool emptied);
    // Wakes every caller still waiting with ImStoreGone; false when none was.
    bool wakeAsGone();

    // Lists (parts of one operation, writing through its batch).
    QList<Conversation> convsIn(Batch& b);
    QList<Friend> friendsIn(Batch& b);
    QList<Json> bucketedRows(Batch& b, const QString& list);
    void saveBucketed(Batch& b, const QString& list, QList<QPair<QString, Json>> rows,
                      const std::optional<QSet<int>>& dirty);
    // changed: the keys whose conversation differs from its kept row text.
    void writeConvs(Batch& b, const QList<Conversation>& list, const std::optional<QSet<int>>& dirty,
                    const QSet<QString>& changed = {});
    void writeFriends(Batch& b, const QList<Friend>& list, const std::optional<QSet<int>>& dirty);
    struct ConvLayout;
    static ConvLayout layoutOf(const QList<Conversation>& list);
    // The dirty buckets of list (which layout follows) written: the members at
    // the places touched encoded afresh, the others copied from the bucket's
    // text as last written.
    void writeLaidOut(Batch& b, const QList<Conversation>& list, ConvLayout& layout, const QSet<int>& dirty,
                      const QSet<qsizetype>& touched);
    QList<Conversation> putConvsNow(const QList<Conversation>& list, bool keepLocal, QList<qsizetype>* places = nullptr);
    // A key the list took in or let go (at its operation's commit).
    void noteConvKey(const QString& key);
    // The keys moved after since and those asked, by their place in the list held; none when unknown.
    std::optional<QHash<QString, qsizetype>> convKeysSince(quint64 since, const QStringList& asked) const;

    // Messages.
    QString msgName(const QString& convKey) const { return QStringLiteral("msgs:") + convKey; }
    QString chunkKey(const QString& convKey, int i) const;
    ImRows::Meta metaIn(Batch& b, const QString& convKey);
    ImRows::Meta migrateMessages(Batch& b, const QString& convKey);
    ImRows::Meta rebuildMeta(Batch& b, const QString& convKey);
    void saveMeta(Batch& b, const QString& convKey, const ImRows::Meta& meta);
    MsgChunk lastChunkIn(Batch& b, const QString& convKey, int n);
    MsgChunk chunkAt(const QString& convKey, int i);
    void writeChunk(Batch& b, const QString& convKey, int i, const MsgChunk& chunk);
    void cacheMessages(Batch& b, const QString& convKey, const QList<ChatMessage>& messages);
    QStringList keysNow();
    void noteMessageKey(Batch& b, const QString& convKey);
    MergeOut mergeLocked(Batch& b, const QString& convKey, const QList<ChatMessage>& messages, bool keepLocal);
    QList<ChatMessage> loadMessagesNow(const QString& convKey, int limit);
    bool setStateIfPresent(const QString& convKey, const QString& id, bool failed);
    const QList<ChatMessage>* tailOf(const QString& convKey);

    ImStoreDeps m_deps;
    Liveness m_alive;

    // The writer of the database it was made for, and the rows it has yet to
    // commit (by key, with the batch that wrote them last; removed prefixes
    // apply to the rows under them not in m_pending).
    std::shared_ptr<Ledger> m_ledger = std::make_shared<Ledger>();
    std::unique_ptr<ImStoreWriter> m_writer;
    QString m_writerPath;
    QHash<QString, PendingRow> m_pending;
    QList<QPair<QString, quint64>> m_pendingPrefixes;
    quint64 m_lastSeq = 0;       // the newest batch handed over
    quint64 m_refusedUpTo = 0;   // batches up to here were dropped behind a failure
    Batch* m_open = nullptr;     // the batch of the operation running now
    std::shared_ptr<Commit> m_handed;  // the last commit handed over, for its operation
    quint64 m_cacheEpoch = 0;    // counts resetCaches
    std::unique_ptr<OneShotTimer> m_checkpointRetry;  // armed while a checkpoint is held off

    // The account the caches below belong to.
    QString m_scope;
    QString m_ended;  // the account whose run endAccount ended
    std::optional<QList<Conversation>> m_convs;
    // The stored row text (ImRows::escapedMember) of conversations whose
    // bucket was written, by key: a push encodes its own conversation only
    // and joins the other members' texts.
    QHash<QString, std::string> m_convText;
    // Where each conversation of m_convs lies in the bucket rows: its place
    // by key, each bucket's members in list order and, once the bucket was
    // written, their joined texts and the length of each. A merge then finds
    // its conversations by key and rewrites only the members it changed,
    // copying the rest, so a sync costs what it changed, not the list. None
    // until a merge needs it, and again whenever the list changes otherwise.
    struct ConvBucket {
        QList<qsizetype> members;            // places in the list
        std::optional<std::string> joined;   // as last written
        QList<qsizetype> lengths;            // of the first members' texts in joined
    };
    struct ConvLayout {
        bool twice = false;  // a key twice in the list: merges go the long way
        QHash<QString, qsizetype> at;
        ConvBucket buckets[ImRows::kBuckets];
    };
    std::optional<ConvLayout> m_layout;
    // Which keys m_convs holds, as a journal: each change counts the serial
    // up and is kept, the latest kKeyJournal of them; a reader at a serial
    // from the floor on learns what changed since. Reading the rows afresh
    // raises the floor to a new serial: the file may hold other keys.
    static constexpr qsizetype kKeyJournal = 1024;
    quint64 m_convKeySerial = 1;
    quint64 m_convKeyFloor = 1;
    QList<QPair<quint64, QString>> m_convKeyJournal;
    std::optional<QList<Friend>> m_friends;
    QHash<QString, ImRows::Meta> m_meta;     // exact, even where the meta row lags
    QHash<QString, MsgChunk> m_lastChunk;    // rows of each conversation's last chunk
    QList<QPair<QString, QList<ChatMessage>>> m_tail;  // least recently used first
    std::optional<QStringList> m_keys;       // "msgkeys", in insertion order
};

template <typename T>
QCoro::Task<T> ImStore::guarded(QString name, std::function<T()> work, T fallback) {
    syncScope();
    if (k(name).isEmpty()) co_return fallback;
    // The work is synchronous: it runs whole, so nothing else touches the
    // rows or the caches between its read and its write.
    m_handed.reset();
    T out = work();
    co_await landed(takeHanded());
    co_return out;
}

}  // namespace zk
