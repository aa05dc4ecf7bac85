// The message operations of ImStore: chunked rows per conversation, a meta
// row, and the caches of each conversation's last chunk and newest messages.
#include "services/chat/im/im_store.h"

#include "services/chat/im/im_store_batch.h"

#include "models/chat/im/conv_key.h"
#include "models/chat/im/conv_order.h"
#include "models/chat/im/im_json.h"
#include "models/chat/im/local_ids.h"
#include "platform/db/sqlite_local_database.h"
#include "services/chat/im/server_merge.h"

#include <qcoro/qcorotimer.h>

#include <QSet>

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace zk {

namespace im_store_msg_detail {

// Each caller runs this before it opens a Batch, so a bad key throws while nothing has been staged
// yet.
void requireKey(const QString& convKey) {
    if (!isConvKey(convKey)) throw std::invalid_argument("not a conversation key");
}

QList<ChatMessage> messagesOf(const MsgChunk& rows) {
    QList<ChatMessage> out;
    out.reserve(rows.size());
    for (const MsgRow& r : rows) out << ChatMessage::fromRow(r.json());
    return out;
}

// The list is in ascending order, so the newest entries are at its end: with 5 messages and a
// limit of 2 it returns mid(3), the last two. A list at or under the limit comes back whole.
QList<ChatMessage> lastOf(const QList<ChatMessage>& list, int limit) {
    return list.size() > limit ? list.mid(list.size() - limit) : list;
}

// The entries of hi before the last one: those the meta row keeps exact.
QStringList exactPart(const QStringList& hi) { return hi.mid(0, std::max<qsizetype>(0, hi.size() - 1)); }

// Works on the row's JSON instead of going through ChatMessage, so the fields not named in flags
// stay exactly as stored.
MsgRow withFlags(const MsgRow& row, std::initializer_list<std::pair<const char*, int>> flags) {
    Json json = row.json();
    for (const auto& [name, value] : flags) json[name] = value;
    return MsgRow(std::move(json));
}

}  // namespace im_store_msg_detail

namespace msgd = im_store_msg_detail;

// Positions count from 0 to meta.n - 1 without gaps or padding, so the third chunk ends in ":c2".
// rebuildMeta parses this suffix back into a position and must change along with it.
QString ImStore::chunkKey(const QString& convKey, int i) const {
    return k(msgName(convKey) + QStringLiteral(":c") + QString::number(i));
}

MsgChunk ImStore::chunkAt(const QString& convKey, int i) { return ImRows::chunkOf(read(chunkKey(convKey, i))); }

void ImStore::writeChunk(Batch& b, const QString& convKey, int i, const MsgChunk& chunk) {
    b.putText(chunkKey(convKey, i), ImRows::chunkRowText(chunk));
}

// The row is staged now, but m_meta takes the new value only at commit. If the batch is dropped,
// the cache still matches what is stored.
void ImStore::saveMeta(Batch& b, const QString& convKey, const ImRows::Meta& meta) {
    b.put(k(msgName(convKey) + QStringLiteral(":meta")), ImRows::metaRow(meta));
    b.then([this, convKey, meta] { m_meta.insert(convKey, meta); });
}

// Gives the chunk count and the last id of each chunk. It may stage writes of its own (a migration
// or a rebuild), so a caller has to commit its batch even when it only wanted to read.
ImRows::Meta ImStore::metaIn(Batch& b, const QString& convKey) {
    const auto cached = m_meta.constFind(convKey);
    // The cached meta can be ahead of the stored row in its last hi entry, because mergeLocked
    // leaves the row alone when only the last chunk changed.
    if (cached != m_meta.cend()) return *cached;
    bool unreadable = false;
    const std::optional<Json> row = read(k(msgName(convKey) + QStringLiteral(":meta")), &unreadable);
    ImRows::Meta meta;
    // No row at all means the conversation has not been cut into chunks yet. A row that is there
    // but can't be used must not take this path, since its chunks already exist; it goes to
    // rebuildMeta.
    if (!row && !unreadable) {
        meta = migrateMessages(b, convKey);
    } else if (const auto usable = row ? ImRows::metaOf(*row) : std::nullopt) {
        meta = *usable;
    } else {
        meta = rebuildMeta(b, convKey);
    }
    // Steps run in the order they were added, so a saveMeta the caller adds later still has the
    // last word. The check keeps this step from replacing an entry set by an earlier one, such as
    // the saveMeta of a migration.
    b.then([this, convKey, meta] {
        if (!m_meta.contains(convKey)) m_meta.insert(convKey, meta);
    });
    return meta;
}

// The meta row is written even when there was nothing to move, so the next uncached metaIn finds
// it and does not come back here.
ImRows::Meta ImStore::migrateMessages(Batch& b, const QString& convKey) {
    // The older single row, cut into chunks; rows in id order as every chunk keeps them.
    MsgChunk rows;
    for (Json& row : ImRows::objectsOf(read(k(msgName(convKey))))) rows << MsgRow(std::move(row));
    const bool hadRows = !rows.isEmpty();
    const QList<MsgChunk> chunks = MsgChunks::merge({}, rows).chunks;
    for (qsizetype i = 0; i < chunks.size(); ++i) writeChunk(b, convKey, int(i), chunks[i]);
    const ImRows::Meta meta{int(chunks.size()), MsgChunks::lastIds(chunks)};
    saveMeta(b, convKey, meta);
    // The removal is in the same transaction as the new chunks: a failed commit leaves the older
    // row in place to be migrated again, and a successful one never leaves two copies.
    if (hadRows) b.remove(k(msgName(convKey)));
    return meta;
}

ImRows::Meta ImStore::rebuildMeta(Batch& b, const QString& convKey) {
    // The chunk rows themselves say what is stored: read every one there is,
    // in position order, and cut them again.
    const QString prefix = k(msgName(convKey) + QStringLiteral(":c"));
    QList<QPair<int, QString>> stored;  // position (-1: not a position we write) and key
    for (const QString& key : keysUnder(prefix)) {
        const QString suffix = key.mid(prefix.size());
        // Only the exact text chunkKey would write counts as a position. QChar::isDigit also
        // accepts digits of other scripts, hence the limit to ASCII. A suffix such as "01" parses
        // to 1 but does not print back the same, so it gets -1, as does a number too large for
        // int.
        bool ok = !suffix.isEmpty() && std::all_of(suffix.cbegin(), suffix.cend(), [](QChar c) { return c.isDigit() && c.unicode() < 128; });
        const int pos = ok ? suffix.toInt(&ok) : -1;
        stored.append({ok && QString::number(pos) == suffix ? pos : -1, key});
    }
    // Sorted by number, because in text order "c10" would come before "c2" and the rows would be
    // gathered out of sequence.
    std::sort(stored.begin(), stored.end(), [](const auto& a, const auto& c) { return a.first < c.first; });
    MsgChunk rows;
    for (const auto& [pos, key] : stored)
        if (pos >= 0) rows += ImRows::chunkOf(read(key));
    const QList<MsgChunk> chunks = MsgChunks::merge({}, rows).chunks;
    for (qsizetype i = 0; i < chunks.size(); ++i) writeChunk(b, convKey, int(i), chunks[i]);
    // Positions below the new count were just overwritten. The rest are leftovers: if 5 stored
    // chunks are cut again into 3, c3 and c4 go, together with any key that had no valid position.
    for (const auto& [pos, key] : stored)
        if (pos < 0 || pos >= chunks.size()) b.remove(key);
    const ImRows::Meta meta{int(chunks.size()), MsgChunks::lastIds(chunks)};
    saveMeta(b, convKey, meta);
    // Replaces the cached last chunk without a check, because an entry from before the rebuild
    // belongs to the old cut.
    b.then([this, convKey, last = chunks.isEmpty() ? MsgChunk() : chunks.last()] { m_lastChunk.insert(convKey, last); });
    log(QStringLiteral("IM 存储：会话消息索引不可读，已按 %1 个分块的 %2 条消息重建").arg(stored.size()).arg(rows.size()));
    return meta;
}

// n must be the chunk count from the conversation's current meta. The cache is keyed by
// conversation alone, so a hit is returned without looking at n.
MsgChunk ImStore::lastChunkIn(Batch& b, const QString& convKey, int n) {
    if (n < 1) return {};
    const auto cached = m_lastChunk.constFind(convKey);
    if (cached != m_lastChunk.cend()) return *cached;
    MsgChunk rows = chunkAt(convKey, n - 1);
    // Callers that change the last chunk add their own insert or remove after this step, and
    // theirs then decides what the cache holds.
    b.then([this, convKey, rows] {
        if (!m_lastChunk.contains(convKey)) m_lastChunk.insert(convKey, rows);
    });
    return rows;
}

// m_tail is ordered from least to most recently used. The pointer goes into that list and is valid
// only until m_tail next changes, so copy from it at once, as loadMessagesNow does.
const QList<ChatMessage>* ImStore::tailOf(const QString& convKey) {
    for (qsizetype i = 0; i < m_tail.size(); ++i) {
        if (m_tail[i].first != convKey) continue;
        if (i != m_tail.size() - 1) m_tail.move(i, m_tail.size() - 1);  // now the most recently used
        return &m_tail.last().second;
    }
    return nullptr;
}

// An empty list is a real entry too: after clearMessages the next load is answered from here
// without reading a row. Appending makes the conversation the most recently used, and the oldest
// entries go once there are more than kTailConversations.
void ImStore::cacheMessages(Batch& b, const QString& convKey, const QList<ChatMessage>& messages) {
    b.then([this, convKey, messages] {
        m_tail.removeIf([&](const auto& e) { return e.first == convKey; });
        m_tail.append({convKey, messages});
        while (m_tail.size() > kTailConversations) m_tail.removeFirst();
    });
}

// The row is read once and then kept in m_keys. The caller gets its own copy, so noteMessageKey
// can extend it without touching the cache before commit.
QStringList ImStore::keysNow() {
    if (!m_keys) m_keys = ImRows::keySetOf(read(k(QStringLiteral("msgkeys"))));
    return *m_keys;
}

void ImStore::noteMessageKey(Batch& b, const QString& convKey) {
    QStringList keys = keysNow();
    if (keys.contains(convKey)) return;
    keys << convKey;
    b.put(k(QStringLiteral("msgkeys")), ImRows::keySetRow(keys));
    // Looks at m_keys again, since the step runs later than the check above: the list may no
    // longer be held, or may already contain the key.
    b.then([this, convKey] {
        if (m_keys && !m_keys->contains(convKey)) m_keys->append(convKey);
    });
}

// messages must not be empty, because the id range starts from its first element; both callers
// return early for an empty list. out.returned gets one entry per incoming message, in the same
// order, while out.cached holds the newest messages after the merge.
ImStore::MergeOut ImStore::mergeLocked(Batch& b, const QString& convKey, const QList<ChatMessage>& messages,
                                       bool keepLocal) {
    noteMessageKey(b, convKey);
    QString smallest = messages.first().id;
    QString largest = smallest;
    for (const ChatMessage& m : messages) {
        if (compareMsgId(m.id, smallest) < 0) smallest = m.id;
        if (compareMsgId(m.id, largest) > 0) largest = m.id;
    }
    const ImRows::Meta meta = metaIn(b, convKey);
    const int n = meta.n;
    // The first chunk the incoming ids can touch. With hi = [100, 200, 300] and a smallest id of
    // 250 this is chunk 2; 350 also gives 2, as the last chunk takes everything beyond the exact
    // entries. Chunks before it are neither read nor written.
    const int from = MsgChunks::fromChunk(meta.hi, smallest);
    QList<MsgChunk> loaded;
    if (n > 0) {
        // Loads through to the end, even past the largest incoming id, because the merge works on
        // the whole run of chunks from here on.
        for (int i = from; i < n - 1; ++i) loaded << chunkAt(convKey, i);
        loaded << lastChunkIn(b, convKey, n);
    }

    MergeOut out;
    MsgChunk incoming;
    incoming.reserve(messages.size());
    // Stored rows of the chunks the incoming ids can meet.
    QHash<QString, MsgRow> storedById;
    for (const MsgChunk& chunk : loaded) {
        // Chunks keep their rows in id order, so the first and last ids are enough to rule out a
        // chunk that lies wholly outside the incoming range.
        if (chunk.isEmpty() || compareMsgId(chunk.first().id(), largest) > 0 ||
            compareMsgId(chunk.last().id(), smallest) < 0)
            continue;
        for (const MsgRow& r : chunk) storedById.insert(r.id(), r);
    }
    if (!keepLocal) {
        for (const ChatMessage& m : messages) {
            // A recall or a burn is final: a copy taken before it came (an ack
            // stored late, a backup) does not bring the text back.
            const auto stored = storedById.constFind(m.id);
            // Only an incoming copy in the normal state is held back. An incoming recall or burn
            // goes through and replaces the stored row.
            if (stored != storedById.cend() && m.state == MsgState::normal) {
                const int was = im_json::int32(stored->json(), "state", MsgState::normal);
                if (was == MsgState::recalled || was == MsgState::burned) {
                    incoming << *stored;
                    out.returned << ChatMessage::fromRow(stored->json());
                    continue;
                }
            }
            incoming << MsgRow(m.toRow());
            out.returned << m;
        }
    } else {
        for (const ChatMessage& m : messages) {
            const auto stored = storedById.constFind(m.id);
            const std::optional<ChatMessage> local =
                stored == storedById.cend() ? std::nullopt : std::optional<ChatMessage>(ChatMessage::fromRow(stored->json()));
            ChatMessage kept = ServerMerge::keepLocal(local, m);
            // Counts the messages that arrived undecryptable but whose kept version is readable.
            // Burned and recalled ones are left out.
            if (m.undecryptable && !kept.undecryptable && kept.state != MsgState::burned &&
                kept.state != MsgState::recalled)
                ++out.keptPlain;
            Json row = kept.toRow();
            // When nothing differs, the stored row itself goes into the merge instead of a newly
            // built one.
            incoming << (stored != storedById.cend() && row == stored->json() ? *stored : MsgRow(std::move(row)));
            out.returned << std::move(kept);
        }
    }

    const Chunks merged = MsgChunks::merge(loaded, incoming);
    // Positions in merged count from the first loaded chunk: with from = 3, dirty position 1 is
    // written to c4.
    for (int pos : merged.dirty) writeChunk(b, convKey, from + pos, merged[pos]);
    // The entries before from are carried over as they were. For hi = [100, 200, 300] and from =
    // 2, adding id 310 gives [100, 200, 310]; the count and the exact part [100, 200] are
    // unchanged, so the meta row is not written.
    ImRows::Meta next{from + int(merged.length()), meta.hi.mid(0, from) + MsgChunks::lastIds(merged.chunks)};
    // A write that changes only the last chunk leaves the meta row as it is:
    // lookups take the last chunk for any id beyond the exact entries.
    if (next.n != meta.n || msgd::exactPart(next.hi) != msgd::exactPart(meta.hi)) {
        saveMeta(b, convKey, next);
    } else {
        // The cache still takes the new last id, although the row keeps the old one.
        b.then([this, convKey, next] { m_meta.insert(convKey, next); });
    }
    const MsgChunk last = merged.length() ? merged.chunks.last() : MsgChunk();
    b.then([this, convKey, last] { m_lastChunk.insert(convKey, last); });
    out.cached = msgd::messagesOf(MsgChunks::tail(merged.chunks, kTailMessages));
    cacheMessages(b, convKey, out.cached);
    return out;
}

QCoro::Task<QList<ChatMessage>> ImStore::putMessage(QString convKey, ChatMessage message) {
    return mergeMessages(std::move(convKey), {std::move(message)});
}

QCoro::Task<QList<ChatMessage>> ImStore::mergeMessages(QString convKey, QList<ChatMessage> messages) {
    // An empty list becomes a plain load, which also keeps it away from mergeLocked.
    if (messages.isEmpty()) return loadMessages(std::move(convKey));
    // The merge, remove, clear and mark operations all pass this same name for a conversation, so
    // a new operation that changes its messages has to use it too.
    const QString lockName = msgName(convKey) + QStringLiteral(":meta");
    std::function<QList<ChatMessage>()> work = [this, convKey, messages = std::move(messages)] {
        msgd::requireKey(convKey);
        Batch b(*this);
        MergeOut out = mergeLocked(b, convKey, messages, false);
        b.commit();
        return out.cached;
    };
    return guarded<QList<ChatMessage>>(lockName, std::move(work), {});
}

QCoro::Task<ImStore::ServerMergeResult> ImStore::mergeServerMessages(QString convKey, QList<ChatMessage> messages) {
    if (messages.isEmpty()) co_return ServerMergeResult{};
    const QString lockName = msgName(convKey) + QStringLiteral(":meta");
    // Copied before messages is moved into the work below. The fallback hands back the server's
    // messages as they came, with none counted as kept.
    ServerMergeResult fallback{0, messages};
    std::function<ServerMergeResult()> work = [this, convKey, messages = std::move(messages)] {
        msgd::requireKey(convKey);
        Batch b(*this);
        MergeOut out = mergeLocked(b, convKey, messages, true);
        b.commit();
        return ServerMergeResult{out.keptPlain, out.returned};
    };
    co_return co_await guarded<ServerMergeResult>(lockName, std::move(work), std::move(fallback));
}

// Runs without suspending. A cached conversation is answered without opening a Batch; otherwise
// chunks are read from the newest backwards and the result is cached.
QList<ChatMessage> ImStore::loadMessagesNow(const QString& convKey, int limit) {
    syncScope();
    if (k(QString()).isEmpty() || !isConvKey(convKey) || limit < 1) return {};
    if (const QList<ChatMessage>* tail = tailOf(convKey)) return msgd::lastOf(*tail, limit);
    Batch b(*this);
    const ImRows::Meta meta = metaIn(b, convKey);
    MsgChunk rows;
    // Each older chunk goes in front, so the rows stay in ascending order. With a limit of 50, a
    // last chunk of 30 rows and 40 in the one before, the loop stops at 70 and the line below
    // keeps the newest 50.
    for (int i = meta.n - 1; i >= 0 && rows.size() < limit; --i)
        rows = (i == meta.n - 1 ? lastChunkIn(b, convKey, meta.n) : chunkAt(convKey, i)) + rows;
    if (rows.size() > limit) rows = rows.mid(rows.size() - limit);
    QList<ChatMessage> messages = msgd::messagesOf(rows);
    cacheMessages(b, convKey, messages);
    // Needed even though this is a read: metaIn may have staged a migration, and the caches are
    // filled only by the steps that commit runs.
    b.commit();
    return messages;
}

QCoro::Task<QList<ChatMessage>> ImStore::loadMessages(QString convKey, int limit) {
    // A read that moves older rows writes them: it ends when they are committed.
    m_handed.reset();
    // A cache hit commits nothing, so without the reset above takeHanded could return an earlier
    // operation's commit. Nothing suspends between the load and takeHanded, so no other
    // operation's commit can get in between.
    QList<ChatMessage> out = loadMessagesNow(convKey, limit);
    co_await landed(takeHanded());
    co_return out;
}

QCoro::Task<QList<ChatMessage>> ImStore::loadBefore(QString convKey, QString beforeId, int limit) {
    if (beforeId.isEmpty()) co_return co_await loadMessages(std::move(convKey), limit);
    syncScope();
    if (k(QString()).isEmpty() || !isConvKey(convKey) || limit < 1) co_return QList<ChatMessage>();
    Batch b(*this);
    const ImRows::Meta meta = metaIn(b, convKey);
    // For a conversation without chunks this is -1 and the loop does not run.
    int i = std::min(MsgChunks::fromChunk(meta.hi, beforeId), meta.n - 1);
    MsgChunk rows;
    for (; i >= 0 && rows.size() < limit; --i) {
        const MsgChunk chunk = i == meta.n - 1 ? lastChunkIn(b, convKey, meta.n) : chunkAt(convKey, i);
        // Each round asks only for what is still missing: with a limit of 20 and 12 rows found,
        // the next older chunk gives at most 8. The page is not put in m_tail, which holds newest
        // messages only.
        rows = MsgChunks::before({chunk}, beforeId, limit - int(rows.size())) + rows;
    }
    // commit takes the batch off m_open before the wait, so operations that run in the meantime
    // don't see its staged rows.
    co_await landed(b.commit());
    co_return msgd::messagesOf(rows);
}

QCoro::Task<QList<ChatMessage>> ImStore::allMessages(QString convKey) {
    syncScope();
    if (k(QString()).isEmpty() || !isConvKey(convKey)) co_return QList<ChatMessage>();
    Batch b(*this);
    const ImRows::Meta meta = metaIn(b, convKey);
    MsgChunk rows;
    for (int i = 0; i < meta.n; ++i) rows += i == meta.n - 1 ? lastChunkIn(b, convKey, meta.n) : chunkAt(convKey, i);
    co_await landed(b.commit());
    co_return msgd::messagesOf(rows);
}

// Messages still pending or failed are passed over. Only the newest kTailMessages are looked at,
// so an empty answer means none was found among those.
QCoro::Task<QString> ImStore::lastMessageId(QString convKey) {
    const QList<ChatMessage> newest = co_await loadMessages(std::move(convKey), kTailMessages);
    for (auto it = newest.crbegin(); it != newest.crend(); ++it)
        if (!it->pending && !it->failed) co_return QString(it->id);
    co_return QString();
}

QCoro::Task<QList<ChatMessage>> ImStore::removeMessage(QString convKey, QString id) {
    const QString lockName = msgName(convKey) + QStringLiteral(":meta");
    std::function<QList<ChatMessage>()> work = [this, convKey, id] {
        msgd::requireKey(convKey);
        Batch b(*this);
        const ImRows::Meta meta = metaIn(b, convKey);
        const int from = MsgChunks::fromChunk(meta.hi, id);
        QList<MsgChunk> loaded;
        // Everything from the id's chunk to the end is loaded, because taking a row out means
        // cutting all that follows again.
        for (int i = from; i < meta.n; ++i) loaded << (i == meta.n - 1 ? lastChunkIn(b, convKey, meta.n) : chunkAt(convKey, i));
        MsgChunk rows = MsgChunks::flatten(loaded);
        const qsizetype dropped = rows.removeIf([&](const MsgRow& r) { return r.id() == id; });
        const QList<MsgChunk> cut = MsgChunks::split(rows);
        if (dropped > 0) {
            for (qsizetype j = 0; j < cut.size(); ++j) writeChunk(b, convKey, from + int(j), cut[j]);
            // With 3 chunks and from = 1, if the remaining rows fit into one chunk, c1 is
            // rewritten, c2 is removed and the new count is 2.
            for (int i = from + int(cut.size()); i < meta.n; ++i) b.remove(chunkKey(convKey, i));
            saveMeta(b, convKey, ImRows::Meta{from + int(cut.size()), meta.hi.mid(0, from) + MsgChunks::lastIds(cut)});
            // Must come after lastChunkIn, whose own step may put the old chunk into the cache;
            // this one then takes it out and the next use reads the new row.
            b.then([this, convKey] { m_lastChunk.remove(convKey); });
        }
        const QList<ChatMessage> newest = msgd::messagesOf(MsgChunks::tail(cut, kTailMessages));
        cacheMessages(b, convKey, newest);
        b.commit();
        return newest;
    };
    return guarded<QList<ChatMessage>>(lockName, std::move(work), {});
}

QCoro::Task<> ImStore::clearMessages(QString convKey) {
    return guardedVoid(msgName(convKey) + QStringLiteral(":meta"), [this, convKey] {
        msgd::requireKey(convKey);
        Batch b(*this);
        // Every chunk row there is, not only those the meta row counts: no copy stays behind.
        b.removePrefix(k(msgName(convKey) + QStringLiteral(":c")));
        // An empty meta row is written instead of removing it, because metaIn takes a missing row
        // for a conversation still to be migrated. The older single row goes as well, so no text
        // can return that way.
        saveMeta(b, convKey, ImRows::Meta{});
        b.remove(k(msgName(convKey)));
        b.then([this, convKey] { m_lastChunk.remove(convKey); });
        cacheMessages(b, convKey, {});
        b.commit();
    });
}

QCoro::Task<> ImStore::clearMessagesUpTo(QString convKey, QString upToId) {
    return guardedVoid(msgName(convKey) + QStringLiteral(":meta"), [this, convKey, upToId] {
        msgd::requireKey(convKey);
        if (upToId.isEmpty()) return;
        Batch b(*this);
        const ImRows::Meta meta = metaIn(b, convKey);
        // Nothing to clear, but the commit still keeps what metaIn staged or learned; the same
        // holds for the early return further down.
        if (meta.n == 0) {
            b.commit();
            return;
        }
        MsgChunk rows;
        for (int i = 0; i < meta.n; ++i) rows += i == meta.n - 1 ? lastChunkIn(b, convKey, meta.n) : chunkAt(convKey, i);
        const qsizetype dropped = rows.removeIf([&](const MsgRow& r) {
            // upToId itself is included: up to 200, the ids 100 and 200 go and 300 stays. Rows
            // with a local id or none stay whatever their place.
            return !r.id().isEmpty() && !LocalIds::isLocal(r.id()) && compareMsgId(r.id(), upToId) <= 0;
        });
        if (dropped == 0) {
            b.commit();
            return;
        }
        // Rows go from the front, which shifts all later ones, so the chunks are cut again from
        // position 0.
        const QList<MsgChunk> cut = MsgChunks::split(rows);
        for (qsizetype j = 0; j < cut.size(); ++j) writeChunk(b, convKey, int(j), cut[j]);
        for (int i = int(cut.size()); i < meta.n; ++i) b.remove(chunkKey(convKey, i));
        saveMeta(b, convKey, ImRows::Meta{int(cut.size()), MsgChunks::lastIds(cut)});
        b.then([this, convKey] { m_lastChunk.remove(convKey); });
        cacheMessages(b, convKey, msgd::messagesOf(MsgChunks::tail(cut, kTailMessages)));
        b.commit();
    });
}

// Clears pending in both cases and sets failed as asked. Returns false, with no message row
// changed, when the id is not stored.
bool ImStore::setStateIfPresent(const QString& convKey, const QString& id, bool failed) {
    msgd::requireKey(convKey);
    Batch b(*this);
    const ImRows::Meta meta = metaIn(b, convKey);
    if (meta.n == 0) {
        b.commit();
        return false;
    }
    const int p = MsgChunks::fromChunk(meta.hi, id);
    const bool isLast = p == meta.n - 1;
    MsgChunk chunk = isLast ? lastChunkIn(b, convKey, meta.n) : chunkAt(convKey, p);
    bool matched = false;
    for (MsgRow& row : chunk) {
        if (row.id() != id) continue;
        row = msgd::withFlags(row, {{"pending", 0}, {"failed", failed ? 1 : 0}});
        matched = true;
    }
    if (!matched) {
        b.commit();
        return false;
    }
    // Ids and chunk count are the same as before, so the meta row needs no update.
    writeChunk(b, convKey, p, chunk);
    // The caches are dropped here, not patched; the next read builds them again from the rows.
    b.then([this, convKey, isLast] {
        if (isLast) m_lastChunk.remove(convKey);
        m_tail.removeIf([&](const auto& e) { return e.first == convKey; });
    });
    b.commit();
    return true;
}

QCoro::Task<> ImStore::markMessageFailed(QString convKey, QString id) {
    return guardedVoid(msgName(convKey) + QStringLiteral(":meta"),
                       [this, convKey, id] { setStateIfPresent(convKey, id, true); });
}

QCoro::Task<bool> ImStore::markMessageSentIfPresent(QString convKey, QString id) {
    return guarded<bool>(
        msgName(convKey) + QStringLiteral(":meta"), [this, convKey, id] { return setStateIfPresent(convKey, id, false); },
        false);
}

// Marks one's own messages as read up to readSeq and as delivered up to deliveredId, walking from
// the newest back. Each of the two marks ends its walk at the first covered message that already
// has it, as older ones are taken to be done.
QCoro::Task<> ImStore::markPeerWatermark(QString convKey, QString mySn, QString deliveredId, qint64 readSeq) {
    return guardedVoid(msgName(convKey) + QStringLiteral(":meta"), [this, convKey, mySn, deliveredId, readSeq] {
        msgd::requireKey(convKey);
        if (mySn.isEmpty() || (readSeq <= 0 && deliveredId.isEmpty())) return;
        bool wantRead = readSeq > 0;
        bool wantDelivered = !deliveredId.isEmpty();
        Batch b(*this);
        const ImRows::Meta meta = metaIn(b, convKey);
        bool anyWritten = false;
        // At most the newest kWatermarkChunks chunks are visited, and older ones only while one of
        // the marks is still open.
        for (int c = meta.n - 1; c >= 0 && c >= meta.n - kWatermarkChunks && (wantRead || wantDelivered); --c) {
            const bool isLast = c == meta.n - 1;
            MsgChunk rows = isLast ? lastChunkIn(b, convKey, meta.n) : chunkAt(convKey, c);
            bool sawOwn = false;
            bool sawSeq = false;
            bool changed = false;
            for (qsizetype i = rows.size() - 1; i >= 0 && (wantRead || wantDelivered); --i) {
                const Json& row = rows[i].json();
                const QString from = im_json::text(row, "fromsn");
                // One's own messages may carry either kMe or the account's own sn as sender.
                if (from != QLatin1String(ChatMessage::kMe) && from != mySn) continue;
                if (LocalIds::isLocal(rows[i].id()) || im_json::rowFlag(row, "pending") || im_json::rowFlag(row, "failed"))
                    continue;
                if (wantRead) {
                    const auto seqAt = row.find("seq");
                    qint64 s = 0;
                    if (seqAt != row.end() && !seqAt->is_null()) {
                        // The throw leaves the batch uncommitted, so marks already made in newer
                        // chunks are not written either.
                        if (!seqAt->is_number()) throw std::runtime_error("IM store: a stored message's seq is not a number");
                        s = im_json::integerOf(*seqAt, 0);
                    }
                    if (s > 0) sawSeq = true;
                    // With own messages at seq 5 to 8, readSeq 7 and 5 already read: 8 is passed
                    // over, 7 and 6 are marked, and 5 ends the walk.
                    if (s > 0 && readSeq >= s) {
                        if (im_json::rowFlag(row, "read")) {
                            wantRead = false;
                        } else {
                            rows[i] = msgd::withFlags(rows[i], {{"read", 1}});
                            changed = true;
                        }
                    }
                }
                if (wantDelivered && compareMsgId(rows[i].id(), deliveredId) <= 0) {
                    // Reads rows[i] again and not row, because setting the read flag above
                    // replaces the element that row refers to.
                    if (im_json::rowFlag(rows[i].json(), "dlv")) {
                        wantDelivered = false;
                    } else {
                        rows[i] = msgd::withFlags(rows[i], {{"dlv", 1}});
                        changed = true;
                    }
                }
                sawOwn = true;
            }
            // This chunk has own messages but none with a usable seq, so the search for read marks
            // does not go on into older chunks.
            if (sawOwn && !sawSeq) wantRead = false;
            if (changed) {
                writeChunk(b, convKey, c, rows);
                anyWritten = true;
                // Runs after the step lastChunkIn may have added, so the marked rows replace the
                // ones it cached.
                if (isLast) b.then([this, convKey, rows] { m_lastChunk.insert(convKey, rows); });
            }
        }
        if (anyWritten) b.then([this, convKey] { m_tail.removeIf([&](const auto& e) { return e.first == convKey; }); });
        b.commit();
    });
}

QCoro::Task<QList<ImStore::ConvHits>> ImStore::searchMessages(QString query, std::function<bool()> cancelled) {
    QList<ConvHits> out;
    const QString needle = query.trimmed().toLower();
    if (needle.isEmpty()) co_return out;
    syncScope();
    if (k(QString()).isEmpty()) co_return out;
    QList<Conversation> convs;
    {
        // The block closes the batch before the loop first suspends, so it is never open while
        // other operations run.
        Batch b(*this);
        convs = convsIn(b);
        b.commit();
    }
    // The loop gives up control at every conversation and the store may be destroyed meanwhile, so
    // the token is checked right after each wait, before any member is used.
    const std::weak_ptr<int> alive = m_alive.token();
    int hits = 0;
    for (const Conversation& conv : ConvOrder::sorted(std::move(convs))) {
        if (hits >= kSearchHits || (cancelled && cancelled())) break;
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));  // one turn of the event loop per conversation
        if (alive.expired()) co_return out;
        QList<ChatMessage> found;
        // Only the newest messages of a conversation are searched. kSearchHits limits the hits
        // over all conversations together, so those first in the sorted order use it up first.
        for (const ChatMessage& m : loadMessagesNow(conv.key(), kTailMessages)) {
            if (hits >= kSearchHits) break;
            if (m.kind != MsgKind::text || m.state == MsgState::recalled || !m.content.toLower().contains(needle))
                continue;
            found.prepend(m);  // newest first
            ++hits;
        }
        if (!found.isEmpty()) out.append({conv.key(), found});
    }
    co_return out;
}

QCoro::Task<QStringList> ImStore::messageKeys() {
    syncScope();
    if (k(QString()).isEmpty()) co_return QStringList();
    co_return keysNow();
}

}  // namespace zk
