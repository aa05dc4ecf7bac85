/*
 * Keeps each account's conversations, friends, cursors, pins, members, deletions and outbox as
 * rows of the local database, with the two lists cached in memory. A change is gathered in a
 * Batch, handed to a writer under a rising sequence number and answered through the event loop,
 * where settle() adjusts the shared state before the waiting coroutine goes on. Until that answer
 * the rows sit in m_pending, so reads look through open batches and pending rows before the file.
 * When a write fails, the pending rows and caches are dropped and the store starts again from what
 * the file holds. Public calls that use the caches first run syncScope(), which ties them to the
 * signed-in account.
 */
#include "services/chat/im/im_store.h"

#include "core/json.h"
#include "services/chat/im/im_store_batch.h"

#include "models/chat/im/conv_key.h"
#include "models/chat/im/im_json.h"
#include "platform/db/sqlite_local_database.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSet>

#include <sqlite3.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace zk {

// The ledger is shared with the answers on their way through the event loop and may outlive the
// store; its back pointer tells them whether the store is still there.
ImStore::ImStore(ImStoreDeps deps) : m_deps(std::move(deps)) { m_ledger->store = this; }

ImStore::~ImStore() {
    // The retry timer and the ledger's pointer go first: the timer's callback holds the plain
    // store pointer, and an answer already queued must find no store.
    m_checkpointRetry.reset();
    m_ledger->store = nullptr;
    // The writer commits what is queued, then closes its connection. Its
    // answers would come through the event loop, after the store: the callers
    // still waiting hear now that it went, so their frames end (a caller that
    // writes again on hearing it starts another round).
    do {
        m_writer.reset();
    } while (wakeAsGone());
}

bool ImStore::wakeAsGone() {
    // Both lists are emptied into a local one before anyone is resumed, because a resumed caller
    // may write again and add to them while this loop runs.
    QList<std::shared_ptr<Commit>> waiting = m_ledger->checkpoints;
    m_ledger->checkpoints.clear();
    for (const std::shared_ptr<Commit>& commit : std::as_const(m_ledger->commits)) waiting << commit;
    m_ledger->commits.clear();
    const std::exception_ptr gone = std::make_exception_ptr(ImStoreGone());
    for (const std::shared_ptr<Commit>& commit : waiting) {
        commit->error = gone;
        // Every commit is marked done before the first caller runs, so one caller's continuation
        // sees the others settled too.
        commit->done = true;
    }
    for (const std::shared_ptr<Commit>& commit : waiting)
        if (const std::coroutine_handle<> waiter = std::exchange(commit->waiter, nullptr)) waiter.resume();
    // True asks the destructor for another round, since a woken caller may have created a new
    // writer and new commits.
    return !waiting.isEmpty();
}

SqliteLocalDatabase& ImStore::db() const {
    SqliteLocalDatabase* db = m_deps.database ? m_deps.database() : nullptr;
    // A missing database is an error in the order of startup, so it throws a logic_error rather
    // than reading as an empty store.
    if (!db) throw std::logic_error("IM store used before the local database opened");
    return *db;
}

void ImStore::log(const QString& line) const {
    if (m_deps.log)
        m_deps.log(line);
    else
        qInfo().noquote() << line;
}

void ImStore::syncScope() {
    const QString sn = m_deps.signedInSn ? m_deps.signedInSn() : QString();
    if (sn == m_scope) return;
    // m_pending is left alone here: its keys carry the account's sn, so rows of the former account
    // cannot be read as the new one's and still go to the file.
    m_scope = sn;
    resetCaches();
}

void ImStore::resetCaches() {
    // A commit remembers the epoch it was made in; moving it keeps settle() from restoring a list
    // that belongs to caches dropped since.
    ++m_cacheEpoch;
    m_convs.reset();
    m_convText.clear();
    m_layout.reset();
    // Old serials become useless to readers: with the serial at 7 both become 8, and
    // convKeysSince(7) finds itself below the floor and answers nothing.
    m_convKeyFloor = ++m_convKeySerial;
    m_convKeyJournal.clear();
    m_friends.reset();
    m_meta.clear();
    m_lastChunk.clear();
    m_tail.clear();
    m_keys.reset();
}

QString ImStore::k(const QString& name) const {
    const QString sn = m_deps.signedInSn ? m_deps.signedInSn() : QString();
    // An empty key means there is no account to read or write for, either because nobody is signed
    // in or because endAccount() closed this one. read() takes it as no row, and the writing
    // methods test for it first. For sn "7" and name "outbox" the key is "im:7:outbox"; an empty
    // name gives the account's prefix "im:7:".
    if (sn.isEmpty() || sn == m_ended) return {};
    return QStringLiteral("im:") + sn + QLatin1Char(':') + name;
}

ImStore::Staged ImStore::staged(const QString& key) const {
    // Looks from the newest layer to the oldest: the innermost open batch, the batches around it,
    // then what was handed to the writer. Found without a text means the row is removed, and the
    // file must not be asked; not found means the file decides.
    for (const Batch* b = m_open; b; b = b->m_outer) {
        const auto it = b->m_rows.constFind(key);
        if (it != b->m_rows.cend()) return {true, *it};
        for (const QString& prefix : b->m_prefixes)
            if (key.startsWith(prefix)) return {true, std::nullopt};
    }
    const auto it = m_pending.constFind(key);
    if (it != m_pending.cend()) return {true, it->text};
    // Rows were looked at before prefixes because handOver() takes the older rows under a prefix
    // out of m_pending, so a row still there was written after the removal.
    for (const auto& [prefix, seq] : m_pendingPrefixes)
        if (key.startsWith(prefix)) return {true, std::nullopt};
    return {};
}

std::optional<Json> ImStore::read(const QString& key, bool* unreadable) const {
    if (key.isEmpty()) return std::nullopt;
    // A row not yet in the file is parsed here and held to the same rule as a stored one: anything
    // but a JSON map is no row, and unreadable tells the caller that something was there.
    if (const Staged s = staged(key); s.found) {
        if (!s.text) return std::nullopt;
        std::optional<Json> value = parseJson(*s.text);
        if (value && value->is_object()) return value;
        if (unreadable) *unreadable = true;
        return std::nullopt;
    }
    try {
        return db().get(key);
    } catch (const DbError& e) {
        // A value that is not a JSON map reads as no row; storage failures go on.
        if (e.code() != SQLITE_MISMATCH) throw;
        if (unreadable) *unreadable = true;
        return std::nullopt;
    }
}

std::optional<QByteArray> ImStore::rowText(const QString& key) const {
    if (key.isEmpty()) return std::nullopt;
    // Gives the text unparsed; unlike read(), it lets the error for a value that is not a text go
    // on to the caller.
    if (const Staged s = staged(key); s.found) return s.text;
    return db().getText(key);
}

QStringList ImStore::keysUnder(const QString& prefix) const {
    // Starts from the keys in the file, takes out those a newer layer removed, then adds the ones
    // that exist in memory so far.
    QStringList disk = db().keysWithPrefix(prefix);
    QSet<QString> keys;
    for (const QString& key : disk)
        if (const Staged s = staged(key); !s.found || s.text) keys.insert(key);
    // Rows written and not yet committed.
    const auto add = [&](const QString& key, const std::optional<QByteArray>& text) {
        if (!key.startsWith(prefix)) return;
        // Asked through staged() again, because a newer layer may have removed the row this one
        // holds; the newest word counts, whichever layer is being walked.
        if (const Staged s = staged(key); s.found && s.text) keys.insert(key);
        else if (!text) keys.remove(key);
    };
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) add(it.key(), it->text);
    for (const Batch* b = m_open; b; b = b->m_outer)
        for (auto it = b->m_rows.cbegin(); it != b->m_rows.cend(); ++it) add(it.key(), *it);
    QStringList out(keys.cbegin(), keys.cend());
    // A QSet has no order, so the sort gives callers the same sequence each time.
    std::sort(out.begin(), out.end());
    return out;
}

QCoro::Task<> ImStore::guardedVoid(QString name, std::function<void()> work) {
    syncScope();
    // The name is used here just to ask whether an account is open; without one the work is not
    // run and the call completes quietly.
    if (k(name).isEmpty()) co_return;
    // Cleared first, so that work which returns without writing is not made to wait for the commit
    // of an earlier call.
    m_handed.reset();
    // Runs without a suspension in between, so a read followed by a write inside the work cannot
    // be split by another call of this store.
    work();
    co_await landed(takeHanded());
}

// --- the writer ---

std::shared_ptr<ImStore::Commit> ImStore::handOver(Batch& b) {
    // Makes the batch's rows visible as pending, records who waits for them, and gives them to the
    // writer. The three share one sequence number, by which the answer finds its way back.
    SqliteLocalDatabase& d = b.m_db;
    if (!m_writer || m_writerPath != d.path()) {
        m_writer.reset();  // another file: what the old one holds goes there first
        // Pending rows belong to the former file; kept, they would cover the rows of the new one.
        m_pending.clear();
        m_pendingPrefixes.clear();
        // The answers go to the UI thread; the ledger says whether the store is still there.
        auto landed = [ledger = m_ledger](quint64 seq, std::exception_ptr error) {
            if (QCoreApplication* app = QCoreApplication::instance())
                QMetaObject::invokeMethod(app, [ledger, seq, error] { land(ledger, seq, error); }, Qt::QueuedConnection);
        };
        auto checkpointed = [ledger = m_ledger](quint64 upTo, bool emptied) {
            if (QCoreApplication* app = QCoreApplication::instance())
                QMetaObject::invokeMethod(
                    app, [ledger, upTo, emptied] { ImStore::checkpointed(ledger, upTo, emptied); }, Qt::QueuedConnection);
        };
        m_writer = std::make_unique<ImStoreWriter>(d.connector(), std::move(landed), std::move(checkpointed));
        m_writerPath = d.path();
    }
    const quint64 seq = ++m_lastSeq;
    for (const ImStoreWriter::Op& op : b.m_ops) {
        if (op.kind == ImStoreWriter::Op::Kind::removePrefix) {
            // The removal hides the file's rows until it lands, while rows put after it stay
            // visible. After removing "im:7:" and putting "im:7:outbox", the outbox reads as its
            // new text and "im:7:friends" reads as gone.
            m_pending.removeIf([&](const auto& it) { return it.key().startsWith(op.key); });
            m_pendingPrefixes.append({op.key, seq});
        } else {
            // A second write of the same key replaces the first and its number. If batches 4 and 5
            // both put a key, the row carries 5, and the answer to 4 leaves it pending.
            m_pending.insert(op.key, PendingRow{op.kind == ImStoreWriter::Op::Kind::put ? std::optional<QByteArray>(op.text) : std::nullopt, seq});
        }
    }
    auto commit = std::make_shared<Commit>();
    commit->seq = seq;
    commit->keepConvs = std::move(b.m_keepConvs);
    // The epoch as it stands at the handover; settle() compares it before it trusts keepConvs.
    commit->epoch = m_cacheEpoch;
    m_ledger->commits.insert(seq, commit);
    // Moves the operations away, so this has to follow the loop above that reads their keys and
    // texts.
    m_writer->write(seq, std::move(b.m_ops));
    return commit;
}

QCoro::Task<> ImStore::landed(std::shared_ptr<Commit> commit) {
    // No commit means nothing was written, as when the work found its input empty; there is no
    // answer to wait for.
    if (!commit) co_return;
    // Named: GCC destroys a temporary of a co_await expression twice.
    CommitAwait answer{std::move(commit)};
    co_await answer;
}

void ImStore::land(const std::shared_ptr<Ledger>& ledger, quint64 seq, std::exception_ptr error) {
    const std::shared_ptr<Commit> commit = ledger->commits.take(seq);
    // Once the store is gone its callers have heard so already.
    if (!ledger->store) return;
    // The store is settled before the caller is resumed, so the caller goes on with pending rows
    // and caches that already match the answer. This happens even when no commit is found, as the
    // pending rows have to go in any case.
    ledger->store->settle(seq, error, commit.get());
    if (!commit) return;
    commit->error = error;
    commit->done = true;
    // The waiter is taken out before it runs, so it is resumed once. Nothing of the ledger's store
    // is used after it.
    if (const std::coroutine_handle<> waiter = std::exchange(commit->waiter, nullptr)) waiter.resume();
}

void ImStore::checkpointed(const std::shared_ptr<Ledger>& ledger, quint64 upTo, bool emptied) {
    ImStore* store = ledger->store;
    if (!store) return;
    if (emptied) {
        store->m_checkpointRetry.reset();
    } else if (!store->m_checkpointRetry) {
        // Tried again while the writer is idle, until the log is empty: a
        // burned message's text must not stay in it till the next write.
        store->m_checkpointRetry = store->m_deps.time.oneShot(kCheckpointRetryMs, [store] {
            // The slot is freed before asking again, so that an answer which still finds the log
            // not empty can arm the next retry.
            store->m_checkpointRetry.reset();
            if (store->m_writer) store->m_writer->checkpoint();
        });
    }
    QList<std::shared_ptr<Commit>> answered;
    // An answer covers every request made up to its number: with upTo 9, requests made at 7 and 9
    // are answered and one made at 10 stays. They are answered whether or not the log was emptied,
    // and the result says which.
    ledger->checkpoints.removeIf([&](const std::shared_ptr<Commit>& c) {
        if (c->seq > upTo) return false;
        answered << c;
        return true;
    });
    for (const std::shared_ptr<Commit>& c : answered) {
        c->emptied = emptied;
        c->done = true;
    }
    // The store may go while a caller goes on: nothing of it is touched after.
    for (const std::shared_ptr<Commit>& c : answered)
        if (const std::coroutine_handle<> waiter = std::exchange(c->waiter, nullptr)) waiter.resume();
}

QCoro::Task<bool> ImStore::checkpoint() {
    if (!m_writer) co_return true;  // nothing written through this store
    auto asked = std::make_shared<Commit>();
    // The number of the last batch handed over, so the answer to this request covers every write
    // made before it.
    asked->seq = m_lastSeq;
    m_ledger->checkpoints << asked;
    m_writer->checkpoint();
    co_await landed(asked);
    co_return bool(asked->emptied);
}

void ImStore::settle(quint64 seq, const std::exception_ptr& error, Commit* commit) {
    if (!error) {
        // The file holds these rows now.
        m_pending.removeIf([&](const auto& it) { return it->seq <= seq; });
        m_pendingPrefixes.removeIf([&](const auto& p) { return p.second <= seq; });
        return;
    }
    // If batch 5 fails while 6 and 7 are already handed over, the first answer sets the mark to 7;
    // the answers for 6 and 7 then stop here instead of throwing away caches built since.
    if (seq <= m_refusedUpTo) return;  // dropped behind a failure already settled
    // The file holds every batch before this one and none after: the caches
    // and the rows not yet committed go, and the store reads the file afresh.
    // The conversation list keeps its order when this was the last write.
    std::optional<QList<Conversation>> kept;
    // The old list can be rebuilt when nothing was written after this batch and the caches are the
    // ones it edited. It has to happen before resetCaches(), which drops m_convs.
    if (seq == m_lastSeq && commit && commit->keepConvs && commit->epoch == m_cacheEpoch && m_convs)
        kept = commit->keepConvs();
    m_pending.clear();
    m_pendingPrefixes.clear();
    resetCaches();
    if (kept) m_convs = std::move(*kept);
    m_refusedUpTo = m_lastSeq;
    // The writer takes new batches again from here, after the state they will build on has been
    // put right.
    if (m_writer) m_writer->resume();
}

// --- conversations and friends ---

QList<Json> ImStore::bucketedRows(Batch& b, const QString& list) {
    // Rows come back bucket by bucket, so a list read from the file is not in the order it had in
    // memory.
    QList<Json> rows;
    for (int i = 0; i < ImRows::kBuckets; ++i) {
        const QString key = k(list + QStringLiteral(":b") + QString::number(i));
        // The rows as written here parse once; any other text goes the long way.
        std::optional<QByteArray> text;
        try {
            text = rowText(key);
        } catch (const DbError& e) {
            if (e.code() != SQLITE_MISMATCH) throw;
            continue;  // not a text: reads as no row
        }
        if (!text) continue;
        // Empty when the text is not in the form this store writes; read() then parses it in full
        // and ignores what is not a JSON map.
        if (std::optional<QList<Json>> written = ImRows::objectsOfWritten(*text))
            rows += std::move(*written);
        else
            rows += ImRows::objectsOf(read(key));
    }
    return rows;
}

void ImStore::saveBucketed(Batch& b, const QString& list, QList<QPair<QString, Json>> rows,
                           const std::optional<QSet<int>>& dirty) {
    // No dirty set means every bucket is written. A dirty bucket without members is still written,
    // as an empty list; that is how its last member leaves the file.
    QList<Json> groups[ImRows::kBuckets];
    for (auto& [memberKey, row] : rows) {
        const int bucket = ImRows::bucketOf(memberKey);
        if (!dirty || dirty->contains(bucket)) groups[bucket] << std::move(row);
    }
    for (int i = 0; i < ImRows::kBuckets; ++i) {
        if (dirty && !dirty->contains(i)) continue;
        b.put(k(list + QStringLiteral(":b") + QString::number(i)), ImRows::listRow(std::move(groups[i])));
    }
}

// Only the rows of the buckets written are made: a push into a long list
// rewrites one bucket, not the whole list, and encodes only what changed.
void ImStore::writeConvs(Batch& b, const QList<Conversation>& list, const std::optional<QSet<int>>& dirty,
                         const QSet<QString>& changed) {
    // The bucket rows are joined from ready-made member texts instead of building one large JSON
    // value. A text in m_convText is reused unless the conversation is in changed, whose kept text
    // is out of date.
    std::string joined[ImRows::kBuckets];
    QHash<QString, std::string> made;
    for (const Conversation& c : list) {
        const int bucket = ImRows::convBucketOf(c.convtype, c.id);
        if (dirty && !dirty->contains(bucket)) continue;
        const QString key = c.key();
        auto kept = changed.contains(key) ? m_convText.constEnd() : m_convText.constFind(key);
        const std::string& text =
            kept != m_convText.constEnd() ? *kept : *made.insert(key, ImRows::escapedMember(c.toRow()));
        std::string& row = joined[bucket];
        if (!row.empty()) row += ',';
        row += text;
    }
    for (int i = 0; i < ImRows::kBuckets; ++i) {
        if (dirty && !dirty->contains(i)) continue;
        b.putText(k(QStringLiteral("convs:b") + QString::number(i)), ImRows::listRowText(joined[i]));
    }
    // The kept texts change when the batch commits, so a batch given up midway leaves them
    // matching the cached list. A removed conversation is in changed but not in made, which drops
    // its text for good.
    b.then([this, changed, made = std::move(made)]() mutable {
        for (const QString& key : changed) m_convText.remove(key);
        for (auto it = made.begin(); it != made.end(); ++it) m_convText.insert(it.key(), std::move(it.value()));
    });
}

void ImStore::writeFriends(Batch& b, const QList<Friend>& list, const std::optional<QSet<int>>& dirty) {
    QList<QPair<QString, Json>> rows;
    // An estimate of the members in the dirty buckets with one bucket's worth to spare: 160
    // friends, 16 buckets and one dirty bucket reserve 160 / 16 * 2 = 20 places.
    rows.reserve(dirty ? list.size() / ImRows::kBuckets * (dirty->size() + 1) : list.size());
    for (const Friend& f : list) {
        if (dirty && !dirty->contains(ImRows::bucketOf(f.sn))) continue;
        rows.append({f.sn, f.toRow()});
    }
    saveBucketed(b, QStringLiteral("friends"), std::move(rows), dirty);
}

QList<Conversation> ImStore::convsIn(Batch& b) {
    // Returns the cache or reads the rows through the caller's batch, so a conversion of the old
    // form is written together with the caller's own change.
    if (m_convs) return *m_convs;
    QList<Conversation> list;
    QList<Json> rows = bucketedRows(b, QStringLiteral("convs"));
    // No rows in the buckets means either an account still in the old form or one without
    // conversations; the second finds nothing under the old key and writes nothing.
    const bool legacy = rows.isEmpty();
    if (legacy) rows = ImRows::objectsOf(read(k(QStringLiteral("convs"))));
    list.reserve(rows.size());
    for (const Json& row : rows) list << Conversation::fromJson(row);
    if (legacy && !list.isEmpty()) {
        // The older single row becomes the 16 buckets.
        writeConvs(b, list, std::nullopt);
        // Removed in the same batch that writes the buckets; left behind, it would be read again
        // whenever the buckets held no conversation.
        b.remove(k(QStringLiteral("convs")));
    }
    b.then([this, list] {
        // Fills an empty cache and does not replace one, so a list changed later in the same batch
        // is not covered by the older one read here.
        if (!m_convs) m_convs = list;
    });
    return list;
}

QList<Friend> ImStore::friendsIn(Batch& b) {
    // Works as convsIn() does, conversion of the old single row included.
    if (m_friends) return *m_friends;
    QList<Friend> list;
    QList<Json> rows = bucketedRows(b, QStringLiteral("friends"));
    const bool legacy = rows.isEmpty();
    if (legacy) rows = ImRows::objectsOf(read(k(QStringLiteral("friends"))));
    list.reserve(rows.size());
    for (const Json& row : rows) list << Friend::fromJson(row);
    if (legacy && !list.isEmpty()) {
        writeFriends(b, list, std::nullopt);
        b.remove(k(QStringLiteral("friends")));
    }
    b.then([this, list] {
        if (!m_friends) m_friends = list;
    });
    return list;
}

QCoro::Task<QList<Conversation>> ImStore::loadConvs() {
    syncScope();
    if (k(QString()).isEmpty()) co_return QList<Conversation>();
    if (m_convs) co_return std::as_const(*m_convs);
    Batch b(*this);
    QList<Conversation> list = convsIn(b);
    // Committed even when nothing was converted, because the steps convsIn() left on the batch
    // fill the cache.
    co_await landed(b.commit());
    co_return list;
}

namespace im_store_detail {

// A sync that clears the history up to a newer floor which reaches the message
// the stored preview was made from: that preview shows a cleared message.
bool floorClearsPreview(const Conversation& stored, const Conversation& incoming) {
    // With ids in the order 100, 115, 120, 130, a stored floor of 100 and an incoming one of 120
    // clear a preview made from message 115 but not one made from 130. A floor that did not
    // advance clears nothing, and a preview without a message id counts as cleared by a newer
    // floor.
    if (incoming.clearfloor.isEmpty()) return false;
    if (!stored.clearfloor.isEmpty() && compareMsgId(incoming.clearfloor, stored.clearfloor) <= 0) return false;
    return stored.lastmsgid.isEmpty() || compareMsgId(stored.lastmsgid, incoming.clearfloor) <= 0;
}

}  // namespace im_store_detail

ImStore::ConvLayout ImStore::layoutOf(const QList<Conversation>& list) {
    // Maps each key to its place in the list and each bucket to the places of its members, in list
    // order. The joined texts stay unset until the first write makes them.
    ConvLayout out;
    out.at.reserve(list.size());
    for (qsizetype i = 0; i < list.size(); ++i) {
        QString key = list[i].key();
        const int bucket = ImRows::bucketOf(key);
        if (out.at.contains(key)) {
            // A key held twice has no single place, so the layout is given up and marked; callers
            // that see twice search the list and write through writeConvs() instead.
            out.twice = true;
            out.at.clear();
            for (ConvBucket& b : out.buckets) b.members.clear();
            return out;
        }
        out.at.insert(std::move(key), i);
        out.buckets[bucket].members.append(i);
    }
    return out;
}

// Builds each dirty bucket's new text by copying the untouched members' bytes out of the old one.
// With "AAA,BB,CCCC" and lengths 3, 2, 4, touching the second member copies 3 bytes from 0, adds
// the new text, skips to 4 + 2 + 1 = 7 and copies 4 bytes from there. This relies on members and
// lengths running in the same order, with new members at the end.
void ImStore::writeLaidOut(Batch& b, const QList<Conversation>& list, ConvLayout& layout, const QSet<int>& dirty,
                           const QSet<qsizetype>& touched) {
    QHash<QString, std::string> made;
    struct Written {
        int bucket;
        std::string joined;
        QList<qsizetype> lengths;
    };
    // Results are held aside, because the old texts are still being read and a throw must not
    // leave the layout half changed.
    std::vector<Written> written;
    written.reserve(size_t(dirty.size()));
    for (int i = 0; i < ImRows::kBuckets; ++i) {
        if (!dirty.contains(i)) continue;
        const ConvBucket& bucket = layout.buckets[i];
        const std::string* before = bucket.joined ? &*bucket.joined : nullptr;
        Written w{i, {}, {}};
        w.lengths.reserve(bucket.members.size());
        if (before) w.joined.reserve(before->size() + size_t(touched.size()) * 256);
        size_t from = 0;  // where the next kept member starts in before
        for (qsizetype j = 0; j < bucket.members.size(); ++j) {
            const qsizetype place = bucket.members[j];
            // Members beyond the known lengths were appended since the last write and have no
            // bytes in the old text.
            const bool kept = before && j < bucket.lengths.size();
            const bool fresh = touched.contains(place);
            if (!w.joined.empty()) w.joined += ',';
            const size_t start = w.joined.size();
            if (kept && !fresh) {
                w.joined.append(*before, from, size_t(bucket.lengths[j]));
            } else {
                // Not written since the list was read: the kept texts, as the long way.
                const Conversation& c = list.at(place);
                const QString key = c.key();
                // A touched conversation must be encoded anew, as the text kept for it shows its
                // former content.
                auto text = fresh ? m_convText.constEnd() : m_convText.constFind(key);
                if (text == m_convText.constEnd()) text = made.insert(key, ImRows::escapedMember(c.toRow()));
                w.joined += *text;
            }
            // Moves past the old bytes and their comma even when the member was replaced, or the
            // next copy would start in the wrong place.
            if (kept) from += size_t(bucket.lengths[j]) + 1;
            w.lengths.append(qsizetype(w.joined.size() - start));
        }
        b.putText(k(QStringLiteral("convs:b") + QString::number(i)), ImRows::listRowText(w.joined));
        written.push_back(std::move(w));
    }
    // Nothing above threw: the layout takes the texts now, the kept texts at the commit.
    for (Written& w : written) {
        layout.buckets[w.bucket].joined = std::move(w.joined);
        layout.buckets[w.bucket].lengths = std::move(w.lengths);
    }
    b.then([this, made = std::move(made)]() mutable {
        for (auto it = made.begin(); it != made.end(); ++it) m_convText.insert(it.key(), std::move(it.value()));
    });
}

// Puts each incoming conversation in the place of the one with its key, or at the end, and writes
// the buckets concerned. With keepLocal, the stored preview and draft survive a sync that knows
// nothing of them. places receives, for each incoming entry in order, its index in the returned
// list.
QList<Conversation> ImStore::putConvsNow(const QList<Conversation>& list, bool keepLocal, QList<qsizetype>* places) {
    Batch b(*this);
    // The cached list is edited in place rather than copied (a push into a
    // long list would copy every conversation); a failure undoes the edits.
    const bool cached = m_convs.has_value();
    QList<Conversation> merged = cached ? std::move(*m_convs) : convsIn(b);
    // After the move the optional would still hold an emptied list; reset, it reads as no cache
    // while the edit is under way.
    m_convs.reset();
    const qsizetype before = merged.size();
    QList<QPair<qsizetype, Conversation>> replaced;
    try {
        // The layout describes the cached list by position, so a list just read from the file
        // needs its own.
        if (!cached || !m_layout) m_layout = layoutOf(merged);
        ConvLayout& layout = *m_layout;
        // Without a layout, a push's one or two are looked for in place and a sync's many by an index.
        constexpr qsizetype kScanned = 8;
        const bool scanned = layout.twice && list.size() <= kScanned;
        QHash<QString, qsizetype> at;
        if (layout.twice && !scanned)
            for (qsizetype i = 0; i < merged.size(); ++i) at.insert(merged[i].key(), i);
        const auto find = [&](const Conversation& c, const QString& key) -> qsizetype {
            if (!layout.twice) return layout.at.value(key, -1);
            if (!scanned) return at.value(key, -1);
            for (qsizetype i = 0; i < merged.size(); ++i)
                if (merged[i].convtype == c.convtype && merged[i].id == c.id) return i;
            return -1;
        };
        QSet<int> dirty;
        QSet<QString> changed;
        QSet<qsizetype> touched;
        QStringList added;
        if (places) places->reserve(list.size());
        for (Conversation incoming : list) {
            const QString key = incoming.key();
            const int bucket = ImRows::bucketOf(key);
            qsizetype found = find(incoming, key);
            if (found >= 0) {
                const Conversation& stored = merged[found];
                if (keepLocal) {
                    // The stored preview wins unless the sync cleared the message it shows;
                    // otherwise cleared text would stay visible in the list.
                    if (!stored.preview.isEmpty() && !im_store_detail::floorClearsPreview(stored, incoming))
                        incoming.preview = stored.preview;
                    if (!stored.draft.isEmpty()) incoming.draft = stored.draft;
                    incoming.keepNewerThan(stored);
                }
                // Places from before on were added by this call and are cut off on undo, so their
                // former content need not be kept.
                if (found < before) replaced.append({found, merged[found]});
                merged[found] = std::move(incoming);
            } else {
                found = merged.size();
                if (!layout.twice) {
                    // Entered at once, so a second entry with the same key in this call finds the
                    // new place instead of adding another.
                    layout.at.insert(key, found);
                    layout.buckets[bucket].members.append(found);
                } else if (!scanned) {
                    at.insert(key, found);
                }
                merged << std::move(incoming);
                added << key;
            }
            dirty << bucket;
            changed << key;
            touched << found;
            if (places) places->append(found);
        }
        if (layout.twice)
            writeConvs(b, merged, dirty, changed);
        else
            writeLaidOut(b, merged, layout, dirty, touched);
        b.then([this, merged, added] {
            m_convs = merged;
            // Only new keys are noted: replacing a conversation leaves every place as it was.
            for (const QString& key : added) noteConvKey(key);
        });
        if (cached) {
            b.keepConvs([this, before, replaced] {
                QList<Conversation> list = std::move(*m_convs);
                list.resize(before);
                // Undone from last to first, so a place replaced twice ends with its oldest
                // content. If place 2 of 5 was updated twice and one conversation added, the list
                // is cut to 5 and place 2 gets the first update, then the original.
                for (qsizetype i = replaced.size() - 1; i >= 0; --i) list[replaced[i].first] = replaced[i].second;
                return list;
            });
        }
        b.commit();
    } catch (...) {
        // The layout may hold edits the list no longer has: it is made afresh.
        m_layout.reset();
        // A list read here from the file was not cached before, so there is nothing to put back.
        if (cached) {
            merged.resize(before);
            for (qsizetype i = replaced.size() - 1; i >= 0; --i) merged[replaced[i].first] = replaced[i].second;
            m_convs = std::move(merged);
        }
        throw;
    }
    return merged;
}

QCoro::Task<QList<Conversation>> ImStore::mergeConvs(QList<Conversation> list) {
    return guarded<QList<Conversation>>(
        QStringLiteral("convs"), [this, list = std::move(list)] { return putConvsNow(list, true); }, {});
}

QCoro::Task<ImStore::ConvMerge> ImStore::mergeConvsSince(QList<Conversation> list, quint64 since, QStringList asked) {
    std::function<ConvMerge()> work = [this, list = std::move(list), since, asked = std::move(asked)] {
        ConvMerge out;
        out.list = putConvsNow(list, true, &out.places);
        // Read after the merge, so the serial covers the keys it added; the caller passes it as
        // since the next time.
        out.keySerial = m_convKeySerial;
        out.moved = convKeysSince(since, asked);
        return out;
    };
    return guarded<ConvMerge>(QStringLiteral("convs"), std::move(work), {});
}

void ImStore::noteConvKey(const QString& key) {
    m_convKeyJournal.append({++m_convKeySerial, key});
    if (m_convKeyJournal.size() <= kKeyJournal) return;
    // The older half goes; a reader from before it is told nothing.
    const qsizetype dropped = m_convKeyJournal.size() / 2;
    m_convKeyFloor = m_convKeyJournal.at(dropped - 1).first;
    m_convKeyJournal.remove(0, dropped);
}

std::optional<QHash<QString, qsizetype>> ImStore::convKeysSince(quint64 since, const QStringList& asked) const {
    // Nothing is returned when the changes since then cannot be told in full: no earlier serial,
    // one from before the floor or from ahead of this store, or no usable places. That differs
    // from an empty map, which says no key was added or removed.
    if (since == 0 || since < m_convKeyFloor || since > m_convKeySerial || !m_convs || !m_layout || m_layout->twice)
        return std::nullopt;
    QHash<QString, qsizetype> out;
    const auto place = [&](const QString& key) { out.insert(key, m_layout->at.value(key, -1)); };
    // Walks back from the newest entry to the caller's serial. The place given is the present one,
    // and -1 says the key is no longer in the list.
    for (qsizetype i = m_convKeyJournal.size() - 1; i >= 0 && m_convKeyJournal.at(i).first > since; --i)
        place(m_convKeyJournal.at(i).second);
    for (const QString& key : asked) place(key);
    return out;
}

QCoro::Task<> ImStore::putConvs(QList<Conversation> list) {
    // Takes the conversations as they are given: unlike mergeConvs(), a local preview or draft is
    // not carried over.
    return guardedVoid(QStringLiteral("convs"), [this, list = std::move(list)] { putConvsNow(list, false); });
}

QCoro::Task<> ImStore::putConv(Conversation conversation) { return putConvs({std::move(conversation)}); }

QCoro::Task<> ImStore::removeConv(QString convKey) {
    return guardedVoid(QStringLiteral("convs"), [this, convKey = std::move(convKey)] {
        Batch b(*this);
        QList<Conversation> list = convsIn(b);
        const int bucket = ImRows::bucketOf(convKey);
        if (!m_convs || !m_layout || m_layout->twice) {
            // Without places the whole list is searched, and every entry with the key goes, also
            // where it was held twice. Naming the key as changed makes writeConvs() drop its kept
            // text.
            const bool held = list.removeIf([&](const Conversation& c) { return c.key() == convKey; }) > 0;
            writeConvs(b, list, QSet<int>{bucket}, QSet<QString>{convKey});
            b.then([this, list, held, convKey] {
                m_convs = list;
                m_layout.reset();  // the places behind it moved
                if (held) noteConvKey(convKey);
            });
            b.commit();
            return;
        }
        try {
            // Out of its bucket's members and text; the places behind it move up by one.
            ConvLayout& layout = *m_layout;
            const qsizetype place = layout.at.value(convKey, -1);
            if (place >= 0) {
                list.remove(place);
                layout.at.remove(convKey);
                // Removing B from A, B, C moves C from place 2 to 1; the index here and the
                // members of all buckets below must follow, or later edits would hit the wrong
                // conversation.
                for (auto it = layout.at.begin(); it != layout.at.end(); ++it)
                    if (*it > place) --*it;
                ConvBucket& own = layout.buckets[bucket];
                const qsizetype j = own.members.indexOf(place);
                // Cuts the member's bytes out of the joined text. From "AAA,BB,CCCC" the second
                // member starts at 4 and goes with its comma, leaving "AAA,CCCC"; the third starts
                // at 7 and goes with the comma at 6, leaving "AAA,BB".
                if (own.joined && j >= 0 && j < own.lengths.size()) {
                    size_t from = 0;
                    for (qsizetype m = 0; m < j; ++m) from += size_t(own.lengths[m]) + 1;
                    const size_t len = size_t(own.lengths[j]);
                    // With the comma after it, or before it when it is the last.
                    if (j + 1 < own.lengths.size()) own.joined->erase(from, len + 1);
                    else own.joined->erase(from > 0 ? from - 1 : 0, from > 0 ? len + 1 : len);
                    own.lengths.remove(j);
                }
                if (j >= 0) own.members.remove(j);
                for (ConvBucket& each : layout.buckets)
                    for (qsizetype& p : each.members)
                        if (p > place) --p;
            }
            // No place is touched: the other members of the bucket are copied, or encoded if the
            // bucket has no text yet.
            writeLaidOut(b, list, layout, QSet<int>{bucket}, {});
            b.then([this, list, convKey, held = place >= 0] {
                m_convs = list;
                m_convText.remove(convKey);
                if (held) noteConvKey(convKey);
            });
            b.commit();
        } catch (...) {
            // The layout was edited in place before the commit, while m_convs still holds the list
            // from before; it is made again from that list when next needed.
            m_layout.reset();
            throw;
        }
    });
}

QCoro::Task<QList<Friend>> ImStore::loadFriends() {
    syncScope();
    if (k(QString()).isEmpty()) co_return QList<Friend>();
    if (m_friends) co_return std::as_const(*m_friends);
    Batch b(*this);
    QList<Friend> list = friendsIn(b);
    co_await landed(b.commit());
    co_return list;
}

QCoro::Task<QList<Friend>> ImStore::mergeFriends(QList<Friend> list) {
    std::function<QList<Friend>()> work = [this, list = std::move(list)] {
        Batch b(*this);
        // Removed friends leave an empty slot until the end, so places stay put.
        QList<std::optional<Friend>> slots;
        QHash<QString, qsizetype> at;
        for (const Friend& f : friendsIn(b)) {
            at.insert(f.sn, slots.size());
            slots << f;
        }
        QSet<int> dirty;
        // An active friend replaces the stored one or is appended; any other state removes it. For
        // one sn sent as removed and then as active, the first empties its slot and the second,
        // finding no friend there, takes a new slot at the end.
        for (const Friend& incoming : list) {
            const auto it = at.constFind(incoming.sn);
            const bool stored = it != at.cend() && slots[*it].has_value();
            if (incoming.state == Friend::kActive) {
                if (stored) {
                    slots[*it] = incoming;
                } else {
                    at.insert(incoming.sn, slots.size());
                    slots << incoming;
                }
            } else if (stored) {
                slots[*it].reset();
            }
            // Marked even when nothing was stored, so such an entry rewrites its bucket unchanged.
            dirty << ImRows::bucketOf(incoming.sn);
        }
        QList<Friend> merged;
        merged.reserve(slots.size());
        for (auto& slot : slots)
            if (slot) merged << std::move(*slot);
        writeFriends(b, merged, dirty);
        b.then([this, merged] { m_friends = merged; });
        b.commit();
        return merged;
    };
    return guarded<QList<Friend>>(QStringLiteral("friends"), std::move(work), {});
}

QCoro::Task<> ImStore::removeFriend(QString sn) {
    return guardedVoid(QStringLiteral("friends"), [this, sn = std::move(sn)] {
        Batch b(*this);
        QList<Friend> list = friendsIn(b);
        list.removeIf([&](const Friend& f) { return f.sn == sn; });
        // One bucket is rewritten, since sn decides where a friend lies; without members left it
        // becomes an empty list.
        writeFriends(b, list, QSet<int>{ImRows::bucketOf(sn)});
        b.then([this, list] { m_friends = list; });
        b.commit();
    });
}

// --- small rows ---

namespace im_store_detail {

Json valueRow(const QString& value) {
    // Rows are read back as JSON maps, so a single string is wrapped as {"v": value}.
    Json row = Json::object();
    row["v"] = toStd(value);
    return row;
}

QString valueOf(const std::optional<Json>& row) { return row ? im_json::text(*row, "v") : QString(); }

}  // namespace im_store_detail

QCoro::Task<QString> ImStore::cursor(QString name) {
    syncScope();
    // An empty result stands for no row, no account, or a stored empty value; the caller cannot
    // tell them apart.
    co_return im_store_detail::valueOf(read(k(QStringLiteral("cursor:") + name)));
}

QCoro::Task<> ImStore::setCursor(QString name, QString value) {
    syncScope();
    const QString key = k(QStringLiteral("cursor:") + name);
    // Tested before a batch is opened: without an account the value is dropped and the call
    // completes without an error.
    if (key.isEmpty()) co_return;
    Batch b(*this);
    b.put(key, im_store_detail::valueRow(value));
    co_await landed(b.commit());
}

QCoro::Task<QString> ImStore::pinnedFingerprint(QString sn) {
    syncScope();
    co_return im_store_detail::valueOf(read(k(QStringLiteral("pin:") + sn)));
}

QCoro::Task<> ImStore::pinFingerprint(QString sn, QString fingerprint) {
    syncScope();
    const QString key = k(QStringLiteral("pin:") + sn);
    if (key.isEmpty()) co_return;
    Batch b(*this);
    // Replaces an earlier pin without comparing; a caller that cares for the change reads
    // pinnedFingerprint() first.
    b.put(key, im_store_detail::valueRow(fingerprint));
    co_await landed(b.commit());
}

QCoro::Task<ImRows::Members> ImStore::loadMembers(QString groupId) {
    syncScope();
    if (groupId.isEmpty()) co_return ImRows::Members();
    co_return ImRows::membersOf(read(k(QStringLiteral("members:") + groupId)));
}

QCoro::Task<> ImStore::saveMembers(QString groupId, qint64 epoch, QList<GroupMember> members) {
    const QString name = QStringLiteral("members:") + groupId;
    return guardedVoid(name, [this, name, groupId, epoch, members = std::move(members)] {
        // Nothing is written for a group without an id or an epoch below 1; the rows stored before
        // stay.
        if (groupId.isEmpty() || epoch <= 0) return;
        Batch b(*this);
        b.put(k(name), ImRows::membersRow(epoch, members));
        b.commit();
    });
}

QCoro::Task<QSet<QString>> ImStore::deletedIds(QString convKey) {
    syncScope();
    QSet<QString> out;
    if (!isConvKey(convKey)) co_return out;
    // Rows hold JSON maps: the ids are the map's "ids".
    const std::optional<Json> row = read(k(QStringLiteral("deleted:") + convKey));
    // A row without a list of ids reads as no deletions, and entries that are not strings are
    // passed over below.
    if (!row || !row->is_object() || !row->contains("ids") || !(*row)["ids"].is_array()) co_return out;
    for (const Json& id : (*row)["ids"])
        if (id.is_string()) out.insert(toQString(id.get<std::string>()));
    co_return out;
}

QCoro::Task<> ImStore::noteDeleted(QString convKey, QString id) {
    const QString name = QStringLiteral("deleted:") + convKey;
    return guardedVoid(name, [this, name, convKey, id] {
        if (!isConvKey(convKey) || id.isEmpty()) return;
        // Reads rows still on their way to the file too, so two deletions noted right after each
        // other are both kept.
        std::optional<Json> row = read(k(name));
        Json list = row && row->is_object() && row->contains("ids") && (*row)["ids"].is_array() ? (*row)["ids"] : Json::array();
        const std::string text = id.toStdString();
        for (const Json& e : list)
            if (e.is_string() && e.get<std::string>() == text) return;
        list.push_back(text);
        // The oldest deletions go first once the list is long; pages that old are rarely fetched.
        if (list.size() > kDeletedIdsKept) list.erase(list.begin());
        Batch b(*this);
        b.put(k(name), Json{{"ids", list}});
        b.commit();
    });
}

QCoro::Task<QList<Json>> ImStore::loadOutbox() {
    syncScope();
    co_return ImRows::objectsOf(read(k(QStringLiteral("outbox"))));
}

QCoro::Task<> ImStore::saveOutbox(QList<Json> entries) {
    return guardedVoid(QStringLiteral("outbox"), [this, entries = std::move(entries)] {
        Batch b(*this);
        // The given entries replace the whole row; an empty list clears the outbox.
        b.put(k(QStringLiteral("outbox")), ImRows::listRow(entries));
        b.commit();
    });
}

// --- clearing ---

QCoro::Task<> ImStore::clearAll() {
    syncScope();
    // The prefix ends in a colon, so clearing sn "7" ("im:7:") does not reach the rows of sn "71".
    const QString prefix = k(QString());
    if (prefix.isEmpty()) co_return;
    Batch b(*this);
    b.removePrefix(prefix);
    // The caches go with the commit; dropped earlier, they could be filled again from rows about
    // to be removed.
    b.then([this] { resetCaches(); });
    co_await landed(b.commit());
}

QCoro::Task<> ImStore::endAccount() {
    syncScope();
    // The clearing batch is handed over before the account is closed.
    QCoro::Task<> cleared = clearAll();
    // clearAll() starts running when it is called and has handed its batch over by the time it
    // first waits. From here k() gives empty keys for this account, so late writes do not bring
    // its rows back; set any earlier, it would have kept clearAll() from finding the prefix.
    m_ended = m_scope;
    co_await std::move(cleared);
}

QCoro::Task<> ImStore::clearAccount(QString sn) {
    if (sn.isEmpty()) co_return;
    Batch b(*this);
    // Built by hand, because k() gives keys for the signed-in account alone and none once that
    // account has ended.
    b.removePrefix(QStringLiteral("im:") + sn + QLatin1Char(':'));
    const QString signedIn = m_deps.signedInSn ? m_deps.signedInSn() : QString();
    // The caches hold the signed-in account's rows, so clearing another account leaves them valid.
    if (sn == signedIn) b.then([this] { resetCaches(); });
    co_await landed(b.commit());
}

}  // namespace zk
