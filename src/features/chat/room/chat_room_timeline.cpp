/*
 * Keeps one room's message list in step with the local store, the server's pages and the engine's
 * events. Pages are parsed, decrypted, merged with the rows already held and written as a whole,
 * while most events change single rows. Both meet in a few write methods, which set m_lastEdit
 * before they change m_messages, so a listener reads the edit that notified it, and which update
 * the tally or mark it stale. start connects the events and close cuts them; coroutines test self
 * after a wait before they use the timeline again.
 */
#include "features/chat/room/chat_room_timeline.h"

#include "core/keep_captures.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "features/chat/room/chat_room_rules.h"
#include "models/chat/im/conversation.h"
#include "services/chat/im/server_merge.h"

#include <QPointer>

#include <algorithm>

namespace zk {

ChatRoomTimeline::ChatRoomTimeline(ChatRoomScope scope, ChatRoomTimelineDeps deps, QObject* parent)
    : QObject(parent), m_scope(std::move(scope)), m_deps(std::move(deps)),
      m_recalls(m_scope.time, [this](const QString& id) { recallExpired(id); }) {}

ChatRoomTimeline::~ChatRoomTimeline() = default;

void ChatRoomTimeline::launch(QCoro::Task<> task) { runDetached(std::move(task), QStringLiteral("ChatRoomTimeline")); }

void ChatRoomTimeline::start() {
    ChatRoomEngine* e = m_scope.engine;
    QObject* ctx = &m_subscriptions;
    connect(e, &ChatRoomEngine::message, ctx, [this](const ChatMessage& m) { onIncoming(m); });
    connect(e, &ChatRoomEngine::acked, ctx, [this](const ImAck& a) { onAck(a); });
    connect(e, &ChatRoomEngine::read, ctx, [this](const ImRead& r) { onRead(r); });
    connect(e, &ChatRoomEngine::delivered, ctx, [this](const ImDelivered& d) { onDelivered(d); });
    connect(e, &ChatRoomEngine::recalled, ctx, [this](const ChatMessage& m) { onReplaced(m); });
    connect(e, &ChatRoomEngine::burned, ctx, [this](const ChatMessage& m) { onReplaced(m); });
    connect(e, &ChatRoomEngine::outboxSettled, ctx, [this](const QString& id, bool sent) { onOutbox(id, sent); });
    connect(e, &ChatRoomEngine::sendRejected, ctx, [this](const SendReject& r) { onSendRejected(r); });
    connect(e, &ChatRoomEngine::keysRefreshed, ctx, [this](const QString& sn) { onKeysRefreshed(sn); });
    connect(e, &ChatRoomEngine::clearedLocally, ctx, [this](const QString& key) { onClearedLocally(key); });
}

void ChatRoomTimeline::close() {
    // Disconnecting does not stop a coroutine that is already waiting; those that test this flag
    // on resuming return without writing.
    m_closed = true;
    QObject::disconnect(m_scope.engine, nullptr, &m_subscriptions, nullptr);
    m_highlightTimer.reset();
    m_recalls.clear();
}

bool ChatRoomTimeline::historyLocked() const { return !m_hintDismissed.get() && historyHintDue(m_messages.get()); }

// --- opening and paging

QCoro::Task<> ChatRoomTimeline::openStored() {
    QPointer<ChatRoomTimeline> self(this);
    ChatRoomEngine* e = m_scope.engine;
    const QString key = m_scope.convKey();
    const QSet<QString> deleted = co_await e->deletedIds(key);
    if (!self || m_closed) co_return;
    // Added to the set rather than assigned, so an id that deleteLocal put in during the wait is
    // kept.
    m_deleted.unite(deleted);
    const QList<ChatMessage> stored = co_await e->loadMessages(key);
    if (!self || m_closed) co_return;
    // Merged into the list as it stands now, because events may have added rows during the two
    // waits.
    writeMessages(MessagePaging::without(MessagePaging::merge(m_messages.get(), stored), m_deleted));
}

void ChatRoomTimeline::showNewest() {
    const QList<ChatMessage>& now = m_messages.get();
    m_scope.engine->touchPreview(m_scope.convKey(), now.isEmpty() ? std::nullopt : std::optional<ChatMessage>(now.last()));
    Q_EMIT jumpToNewest();
}

// Reads the messages from a reply whose value is an object with an array under "list". A failed
// reply or any other shape gives an empty list, not an error.
QList<ChatMessage> ChatRoomTimeline::messagesOf(const Result& reply) const {
    QList<ChatMessage> out;
    if (!reply.isSuccess() || !reply.value() || !reply.value()->is_object()) return out;
    const Json& value = *reply.value();
    const auto list = value.find("list");
    if (list == value.end() || !list->is_array()) return out;
    const QString key = m_scope.convKey();
    const auto& blobs = reply.blobs();
    for (size_t i = 0; i < list->size(); ++i) {
        const Json& item = (*list)[i];
        if (!item.is_object()) continue;
        std::optional<QByteArray> cipher;
        // Blobs belong to items by position, so item 2 takes blob 2. The index also counts items
        // skipped for not being objects, which keeps later pairs right. A missing or empty blob
        // leaves cipher unset.
        if (qsizetype(i) < blobs.size() && !blobs[qsizetype(i)].isEmpty()) cipher = blobs[qsizetype(i)].toByteArray();
        out << ChatMessage::fromJson(item, key, cipher);
    }
    return MessagePaging::without(out, m_deleted);
}

QCoro::Task<QList<ChatMessage>> ChatRoomTimeline::openAll(QList<ChatMessage> page) {
    ChatRoomEngine* e = m_scope.engine;
    // This lambda is not a coroutine itself: it hands back the task of decrypt, so its capture is
    // needed only during the call. It holds the engine and not the timeline.
    std::function<QCoro::Task<ChatMessage>(ChatMessage)> open = [e](ChatMessage m) { return e->decrypt(std::move(m)); };
    co_return co_await decryptBatch<ChatMessage, ChatMessage>(std::move(page), open);
}

QCoro::Task<QList<ChatMessage>> ChatRoomTimeline::keepLocal(QList<ChatMessage> page) {
    QPointer<ChatRoomTimeline> self(this);
    // The page is merged twice: by the engine, then against the rows held once that wait is over.
    // An empty result ends the callers' work, since they write nothing for it.
    const ImStore::ServerMergeResult merged = co_await m_scope.engine->mergeServerMessages(m_scope.convKey(), page);
    if (!self) co_return {};
    // What was deleted here while the page was read and merged stays out.
    co_return MessagePaging::without(ServerMerge::keepLocalAll(m_messages.get(), merged.list), m_deleted);
}

QCoro::Task<> ChatRoomTimeline::catchUpNewest() {
    QPointer<ChatRoomTimeline> self(this);
    ChatRoomEngine* e = m_scope.engine;
    const QString key = m_scope.convKey();
    // Taken before the page is fetched and merged, because the test at the end needs to know where
    // the store stood beforehand.
    const QString stored = co_await e->lastMessageId(key);
    if (!self || m_closed) co_return;
    const Result reply = co_await e->history(m_scope.convType, m_scope.convId, QString());
    if (!self || m_closed) co_return;
    QList<ChatMessage> page = co_await openAll(messagesOf(reply));
    if (!self || m_closed || page.isEmpty()) co_return;
    const QList<ChatMessage> kept = co_await keepLocal(page);
    if (!self || m_closed || kept.isEmpty()) co_return;
    // dropLocalDuplicates first takes out the local copies that the page now brings under server
    // ids; otherwise a sent message would show twice.
    const QList<ChatMessage> merged =
        MessagePaging::merge(dropLocalDuplicates(m_messages.get(), kept, e->mySn()), kept);
    writeMessages(merged);
    QString oldest = kept.first().id;
    for (const ChatMessage& m : kept)
        if (compareMsgId(m.id, oldest) < 0) oldest = m.id;
    // Delivery is reported up to the newest message only if the page reaches back to the stored
    // ones, so that a gap is not reported as delivered. With 120 stored, a page from 100 to 150
    // connects, as 100 is not above 120; a page from 130 to 170 does not, as 121 to 129 may lie
    // between. With nothing stored, the page's size decides instead.
    const bool connects = stored.isEmpty() ? kept.size() < MessagePaging::kServerPage : compareMsgId(oldest, stored) <= 0;
    if (connects && !merged.isEmpty()) e->reportDelivered(key, merged.last().id);
}

QCoro::Task<> ChatRoomTimeline::pullMissed() {
    QPointer<ChatRoomTimeline> self(this);
    ChatRoomEngine* e = m_scope.engine;
    const QString start = co_await e->lastMessageId(m_scope.convKey());
    if (!self || m_closed) co_return;
    const int type = m_scope.convType;
    const QString id = m_scope.convId;
    // The captures of a coroutine lambda live in the closure object and not in the coroutine's
    // frame, so the closure has to outlive every wait in here. A closed or destroyed room answers
    // with an empty page and an empty cursor.
    MessagePaging::Fetch fetch = keepCaptures([self, e, type, id](QString cursor) -> QCoro::Task<QPair<QList<ChatMessage>, QString>> {
        if (!self || self->m_closed) co_return qMakePair(QList<ChatMessage>(), QString());
        const Result reply = co_await e->pullMissed(type, id, cursor);
        if (!self || self->m_closed) co_return qMakePair(QList<ChatMessage>(), QString());
        QList<ChatMessage> page = co_await self->openAll(self->messagesOf(reply));
        QString next;
        if (reply.isSuccess() && reply.value() && reply.value()->is_object()) next = mapTextOf(*reply.value(), "next");
        co_return qMakePair(page, next);
    });
    const QList<ChatMessage> list = co_await MessagePaging::pullAll(start, fetch);
    if (!self || m_closed || list.isEmpty()) co_return;
    const QList<ChatMessage> kept = co_await keepLocal(list);
    if (!self || m_closed || kept.isEmpty()) co_return;
    // The pull started at the last stored id, so there is no test for a gap here as there is in
    // catchUpNewest.
    e->reportDelivered(m_scope.convKey(), kept.last().id);
    writeMessages(MessagePaging::merge(dropLocalDuplicates(m_messages.get(), kept, e->mySn()), kept));
}

QCoro::Task<> ChatRoomTimeline::loadMore() {
    // m_loadingMore also keeps a second call out while the first one waits; two runs would ask for
    // the same cursor.
    if (m_loadingMore.get() || m_noMore.get() || m_scope.convId.isEmpty()) co_return;
    QPointer<ChatRoomTimeline> self(this);
    ChatRoomEngine* e = m_scope.engine;
    const QString key = m_scope.convKey();
    m_loadingMore.set(true);
    // The destructor runs on every way out, an exception from a wait included, so the flag cannot
    // stay set and block paging. It goes through a QPointer because the timeline may be gone by
    // then.
    struct Clear {
        QPointer<ChatRoomTimeline> c;
        ~Clear() {
            if (c) c->m_loadingMore.set(false);
        }
    } clear{self};
    const QString cursor = MessagePaging::cursorBefore(m_messages.get());
    // The store is asked first, and the server only when the store has nothing older. An empty
    // cursor skips the store and asks the server as catchUpNewest does.
    if (!cursor.isEmpty()) {
        const QList<ChatMessage> local = co_await e->loadBefore(key, cursor);
        if (!self) co_return;
        if (!local.isEmpty()) {
            writeMessages(MessagePaging::without(MessagePaging::merge(m_messages.get(), local), m_deleted));
            // Rows from the store say nothing about what the server still has, so m_noMore is left
            // as it is.
            co_return;
        }
    }
    const Result reply = co_await e->history(m_scope.convType, m_scope.convId, cursor);
    if (!self) co_return;
    const QList<ChatMessage> opened = co_await openAll(messagesOf(reply));
    if (!self) co_return;
    // What was deleted here while the page was opened stays out.
    const QList<ChatMessage> page = MessagePaging::without(opened, m_deleted);
    const QList<ChatMessage> kept = ServerMerge::keepLocalAll(m_messages.get(), page);
    const QList<ChatMessage> base = dropLocalDuplicates(m_messages.get(), kept, e->mySn());
    const QList<ChatMessage> merged = MessagePaging::merge(base, kept);
    // A page that adds no row ends the paging even when it is full. If base and merged both have
    // 50 rows, the oldest row has not moved, and the next call would fetch the same page again.
    if (kept.size() < MessagePaging::kServerPage || merged.size() <= base.size()) m_noMore.set(true);
    if (kept.isEmpty()) co_return;
    writeMessages(merged);
    // The rows are already written, so the store's merge is not awaited and its result is not
    // used.
    QCoro::Task<ImStore::ServerMergeResult> store = e->mergeServerMessages(key, page);
    QCoro::connect(std::move(store), &m_subscriptions, [](const ImStore::ServerMergeResult&) {});
}

void ChatRoomTimeline::nearOldestEnd() {
    // loadMore tests these flags too; testing them here spares a task each time the list reports
    // its position.
    if (m_loadingMore.get() || m_noMore.get()) return;
    launch(loadMore());
}

QCoro::Task<> ChatRoomTimeline::syncAfterDuplicateAck() {
    QPointer<ChatRoomTimeline> self(this);
    try {
        co_await catchUpNewest();
    } catch (const std::exception& ex) {
        if (!self) co_return;
        // The catch-up only adds to what the ack does, so its failure is logged and goes no
        // further.
        m_scope.note(QStringLiteral("catch-up after a duplicate failed: ") + QString::fromUtf8(ex.what()));
    }
}

QCoro::Task<> ChatRoomTimeline::markRead(qint64 seq) {
    // Without a number, the highest known one is taken: the conversation's own, raised by messages
    // from others. With 40 for the conversation, 38 and 43 from others and 45 on an own message,
    // the result is 43. An arrival whose seq is 0 takes this path too.
    if (seq < 1) {
        const std::optional<Conversation> c = m_scope.engine->conversationOf(m_scope.convKey());
        seq = c ? c->seq : 0;
        for (const ChatMessage& m : m_messages.get())
            if (!m_scope.isOwn(m)) seq = std::max(seq, m.seq);
    }
    if (seq <= 0) co_return;
    m_scope.engine->noteBurnableIn(m_scope.convKey(), m_messages.get());
    co_await m_scope.engine->markRead(m_scope.convType, m_scope.convId, seq);
}

// --- writes

std::optional<qsizetype> ChatRoomTimeline::indexOf(const QString& id) const {
    // The ids in the tally answer a miss without a walk through the list. A hit is looked for from
    // the newest end, so of two rows with one id the newer is returned. The index holds only until
    // the next write, and so must not be carried across a wait.
    ensureTally();
    if (!m_ids.contains(id)) return std::nullopt;
    const QList<ChatMessage>& list = m_messages.get();
    for (qsizetype i = list.size() - 1; i >= 0; --i)
        if (list[i].id == id) return i;
    return std::nullopt;
}

void ChatRoomTimeline::writeMessages(QList<ChatMessage> list) {
    // Counted again when an event next needs it: pages often come several at once.
    m_tallyStale = true;
    // The new list may differ from the old one anywhere, so no row is named; the serial tells this
    // edit from the one before.
    m_lastEdit = MessageListEdit{MessageListEdit::Kind::unknown, 0, ++m_editSerial};
    m_messages.set(std::move(list));
}

void ChatRoomTimeline::appendMessage(const ChatMessage& message) {
    noteRow(message, 1);
    // The size before the append is the new row's index: with 5 rows held, the edit names row 5.
    m_lastEdit = MessageListEdit{MessageListEdit::Kind::append, m_messages.get().size(), ++m_editSerial};
    m_messages.update([&](QList<ChatMessage>& list) { list << message; });
}

void ChatRoomTimeline::replaceAt(qsizetype index, const ChatMessage& message) {
    // The old row must leave the counts before the update overwrites it, because its flags decide
    // what is taken off.
    noteRow(m_messages.get()[index], -1);
    noteRow(message, 1);
    m_lastEdit = MessageListEdit{MessageListEdit::Kind::replace, index, ++m_editSerial};
    m_messages.update([&](QList<ChatMessage>& list) { list[index] = message; });
}

void ChatRoomTimeline::dropMessage(const QString& id) {
    const std::optional<qsizetype> at = indexOf(id);
    if (!at) return;
    noteRow(m_messages.get()[*at], -1);
    m_lastEdit = MessageListEdit{MessageListEdit::Kind::remove, *at, ++m_editSerial};
    m_messages.update([&](QList<ChatMessage>& list) { list.remove(*at); });
}

void ChatRoomTimeline::rewriteRows(const QList<qsizetype>& rows, const std::function<void(ChatMessage&)>& edit) {
    if (rows.isEmpty()) return;
    // Rows 3, 5 and 9 are announced as one span that starts at 3 and is 7 long, so the untouched
    // rows between them count as replaced too. The span is right only if rows is ascending.
    m_lastEdit = MessageListEdit{MessageListEdit::Kind::replaceRange, rows.first(), ++m_editSerial,
                                 rows.last() - rows.first() + 1};
    m_messages.update([&](QList<ChatMessage>& list) {
        for (const qsizetype i : rows) {
            // Taken out with its old flags and put back with its new ones, so a row just marked as
            // read drops out of unreadOwn.
            noteRow(list[i], -1);
            edit(list[i]);
            noteRow(list[i], 1);
        }
    });
}

void ChatRoomTimeline::noteRow(const ChatMessage& m, int sign) const {
    // While the tally is stale, single changes need no counting, since ensureTally will go through
    // the whole list anyway.
    if (m_tallyStale) return;
    // Counted per id and not just noted as present: when two rows share an id and one goes, the
    // count falls from 2 to 1 and the id stays known.
    int& held = m_ids[m.id];
    held += sign;
    if (held <= 0) m_ids.remove(m.id);
    // Judged by the sn the tally was made with, not the engine's present one, so a row leaves the
    // counts by the same rule it entered them.
    const bool own = m.isOwn(m_tallySn);
    m_tally.local += sign * qsizetype(MessagePaging::isLocal(m.id));
    m_tally.unreadOwn += sign * qsizetype(own && !m.readByPeer);
    m_tally.undelivered += sign * qsizetype(own && !m.deliveredToPeer);
}

void ChatRoomTimeline::ensureTally() const {
    const QString sn = m_scope.engine ? m_scope.engine->mySn() : QString();
    if (!m_tallyStale && sn == m_tallySn) return;
    m_tallySn = sn;
    m_tally = Tally{};
    m_ids.clear();
    m_ids.reserve(m_messages.get().size());
    // Must be cleared before the loop, as noteRow does nothing while it is set.
    m_tallyStale = false;
    for (const ChatMessage& m : m_messages.get()) noteRow(m, 1);
}

// left is the tally's number of candidate rows and ends the walk early. In 100 rows with
// candidates at 97 and 99, left is 2 and only rows 99, 98 and 97 are visited. candidate must match
// what the tally counted: a narrower test would walk on to the oldest row, a wider one would stop
// too soon.
QList<qsizetype> ChatRoomTimeline::ownRowsBack(qsizetype left, const std::function<bool(const ChatMessage&)>& candidate,
                                               const std::function<bool(const ChatMessage&)>& writes) const {
    QList<qsizetype> rows;
    const QList<ChatMessage>& list = m_messages.get();
    for (qsizetype i = list.size() - 1; i >= 0 && left > 0; --i) {
        const ChatMessage& m = list[i];
        if (!candidate(m)) continue;
        // Counted down for rows that writes refuses as well, because the tally includes them.
        --left;
        if (writes(m)) rows << i;
    }
    // Collected from the newest back, while rewriteRows needs them ascending.
    std::reverse(rows.begin(), rows.end());
    return rows;
}

void ChatRoomTimeline::setBubble(const QString& id, bool failed, bool pending) {
    const auto at = indexOf(id);
    if (!at) return;
    // Changed as a copy, because replaceAt still has to find the old flags in the list to take
    // them off the counts.
    ChatMessage m = m_messages.get()[*at];
    m.failed = failed;
    m.pending = pending;
    replaceAt(*at, m);
}

ChatMessage ChatRoomTimeline::localMessage(const QString& id, int kind, const QString& content, const QString& extra,
                                           const QString& replyTo) const {
    ChatMessage m;
    m.id = id;
    m.convkey = m_scope.convKey();
    m.fromsn = QString::fromLatin1(ChatMessage::kMe);
    m.kind = kind;
    m.content = content;
    m.extra = extra;
    m.replyto = replyTo;
    m.state = MsgState::normal;
    m.createtime = localCreateTime(m_scope.time.clock->now());
    // Stays set until onAck, onOutbox or onSendRejected finds the row by its local id.
    m.pending = true;
    return m;
}

std::optional<ChatMessage> ChatRoomTimeline::quoted(const ChatMessage& message) const {
    if (message.replyto.isEmpty()) return std::nullopt;
    if (const auto at = indexOf(message.replyto)) return m_messages.get()[*at];
    return std::nullopt;
}

void ChatRoomTimeline::jumpToQuoted(const ChatMessage& message) {
    // A quoted message that is not in the list is not fetched; nothing happens.
    if (message.replyto.isEmpty() || !indexOf(message.replyto)) return;
    const QString id = message.replyto;
    m_highlightId.set(id);
    QPointer<ChatRoomTimeline> self(this);
    // Assigning the new timer destroys the one from an earlier jump. The id test keeps a timer
    // from clearing a highlight that is not its own.
    m_highlightTimer = m_scope.time.oneShot(kHighlightMs, [self, id] {
        if (self && self->m_highlightId.get() == id) self->m_highlightId.set(QString());
    });
    Q_EMIT jumpTo(id);
}

// --- recall and delete

void ChatRoomTimeline::recallMessage(const ChatMessage& message) { launch(recall(message)); }

QCoro::Task<> ChatRoomTimeline::recall(ChatMessage message) {
    // The bubble says "recalling" until the server pushes the recall back.
    if (message.state == MsgState::recalled || !m_recalls.start(message.id)) co_return;
    QPointer<ChatRoomTimeline> self(this);
    const Result reply = co_await m_scope.engine->recall(m_scope.convType, m_scope.convId, message.id);
    if (!self || m_closed) co_return;
    // Success leaves the recall open: onReplaced settles it when the recalled message comes, or
    // recallExpired is called. Only a refusal is settled at once.
    if (reply.isSuccess()) co_return;
    m_recalls.settle(message.id);
    if (m_deps.showResult) m_deps.showResult(reply);
}

void ChatRoomTimeline::recallExpired(const QString& id) {
    const auto at = indexOf(id);
    // Gone, or recalled by a page that came meanwhile: nothing to tell.
    if (m_closed || !at || m_messages.get()[*at].state != MsgState::normal) return;
    m_scope.say(zk::tr(QStringLiteral("chat_recall_unconfirmed")), true);
}

QCoro::Task<> ChatRoomTimeline::deleteLocal(ChatMessage message) {
    // The engine and the key are copied first, so nothing after the first wait reads the timeline
    // and both store steps can go on without it.
    ChatRoomEngine* e = m_scope.engine;
    const QString key = m_scope.convKey();
    m_deleted.insert(message.id);
    dropMessage(message.id);
    co_await e->noteDeleted(key, message.id);
    co_await e->removeMessage(key, message.id);
}

// --- the engine's events

void ChatRoomTimeline::onIncoming(const ChatMessage& message) {
    if (message.convkey != m_scope.convKey()) return;
    const QString me = m_scope.engine->mySn();
    // An empty own sn must not match, or a message without a sender would pass for an own one.
    const bool own = !me.isEmpty() && message.fromsn == me;
    if (own) {
        // The local copies this echo replaces go, each as its own removal (as
        // dropLocalDuplicates has it: by cid, else by content and reply target).
        ensureTally();
        // m_tally.local is read directly as the limit of the walk, so the tally has to be brought
        // up to date just before.
        const QList<qsizetype> copies = ownRowsBack(
            m_tally.local, [](const ChatMessage& m) { return MessagePaging::isLocal(m.id); },
            [&message](const ChatMessage& m) {
                return message.cid.isEmpty() ? message.content == m.content && message.replyto == m.replyto
                                             : message.cid == m.id;
            });
        // Removed from the highest index down, since a removal shifts the rows behind it. Copies
        // at 4 and 7 go as 7, then 4; the other way round, the second would already have moved to
        // 6.
        for (qsizetype k = copies.size() - 1; k >= 0; --k) {
            noteRow(m_messages.get()[copies[k]], -1);
            m_lastEdit = MessageListEdit{MessageListEdit::Kind::remove, copies[k], ++m_editSerial};
            m_messages.update([at = copies[k]](QList<ChatMessage>& list) { list.remove(at); });
        }
    }
    // The id may be held already, from a page or because onAck gave it to the local copy; the row
    // is then replaced and not added twice.
    if (const auto at = indexOf(message.id)) {
        replaceAt(*at, message);
    } else {
        appendMessage(message);
    }
    Q_EMIT jumpToNewest();
    launch(markRead(message.seq));
    Q_EMIT arrived(message);
}

void ChatRoomTimeline::onAck(const ImAck& ack) {
    if (ack.messageId.isEmpty()) return;
    // The order of the tests matters: a resent cid is forgotten even if its ack has a number, and
    // a catch-up starts only if the number is 0.
    if (!ack.cid.isEmpty() && m_resent.remove(ack.cid) && ack.seq == 0) launch(syncAfterDuplicateAck());
    // As applyAck: the local copy by cid takes the server's id and number, else
    // the message by id its number; written as one row.
    std::optional<qsizetype> at = ack.cid.isEmpty() ? std::nullopt : indexOf(ack.cid);
    const bool byCid = at.has_value();
    if (!at) at = indexOf(ack.messageId);
    if (!at) return;
    ChatMessage m = m_messages.get()[*at];
    m.seq = ack.seq;
    if (byCid) {
        m.id = ack.messageId;
        m.pending = false;
        m.failed = false;
    }
    // An ack that changes nothing, such as a repeated one, ends here without a write to the list
    // or the store.
    if (m == m_messages.get()[*at]) return;
    replaceAt(*at, m);
    if (ack.cid.isEmpty()) return;
    // Looked up again under the server's id, which the row has had since the replacement.
    if (const auto at = indexOf(ack.messageId)) launch(storeAck(ack.cid, m_messages.get()[*at]));
}

// Moves the stored message from its local id to the server's, so the store does not keep it under
// both. The arguments come by value because the caller does not wait for the task.
QCoro::Task<> ChatRoomTimeline::storeAck(QString cid, ChatMessage acked) {
    ChatRoomEngine* e = m_scope.engine;
    const QString key = m_scope.convKey();
    try {
        co_await e->removeMessage(key, cid);
        co_await e->putMessage(key, acked);
        e->armBurn(key, acked.id, ChatMessage::kMaxBurnSecs);
    } catch (const std::exception& ex) {
        // Logged directly and not through m_scope, since the timeline may be gone after a wait.
        qInfo().noquote() << "chat room: storing an ack failed:" << ex.what();
    }
}

void ChatRoomTimeline::onRead(const ImRead& receipt) {
    if (receipt.convType != m_scope.convType || receipt.from != m_scope.convId || receipt.seq <= 0) return;
    ensureTally();
    // The sn ensureTally has just settled on; judging own rows by another one would not fit the
    // count passed as the limit.
    const QString& me = m_tallySn;
    // A receipt for 12 marks the unread own rows numbered 1 to 12. Row 13 stays unread, and so
    // does a row with seq 0, which has no number yet.
    const QList<qsizetype> rows = ownRowsBack(
        m_tally.unreadOwn, [&me](const ChatMessage& m) { return m.isOwn(me) && !m.readByPeer; },
        [&receipt](const ChatMessage& m) { return m.seq != 0 && m.seq <= receipt.seq; });
    rewriteRows(rows, [](ChatMessage& m) { m.readByPeer = true; });
}

void ChatRoomTimeline::onDelivered(const ImDelivered& receipt) {
    if (receipt.convType != m_scope.convType || receipt.from != m_scope.convId || receipt.msgId.isEmpty()) return;
    ensureTally();
    const QString& me = m_tallySn;
    // Local, pending and failed rows are candidates because the tally counts them, but they are
    // not written, so a receipt cannot mark as delivered what has not gone out.
    const QList<qsizetype> rows = ownRowsBack(
        m_tally.undelivered, [&me](const ChatMessage& m) { return m.isOwn(me) && !m.deliveredToPeer; },
        [&receipt](const ChatMessage& m) {
            return !m.pending && !m.failed && !MessagePaging::isLocal(m.id) && compareMsgId(m.id, receipt.msgId) <= 0;
        });
    rewriteRows(rows, [](ChatMessage& m) { m.deliveredToPeer = true; });
}

void ChatRoomTimeline::onReplaced(const ChatMessage& message) {
    if (message.convkey != m_scope.convKey()) return;
    // Settled before the lookup, so the recall also ends when its row is no longer in the list.
    if (message.state != MsgState::normal) m_recalls.settle(message.id);
    if (const auto at = indexOf(message.id)) replaceAt(*at, message);
}

void ChatRoomTimeline::onOutbox(const QString& localId, bool sent) {
    const auto at = indexOf(localId);
    if (!at) return;
    ChatMessage m = m_messages.get()[*at];
    // This only ends the waiting state; the server's id and number come with onAck.
    m.pending = false;
    m.failed = !sent;
    replaceAt(*at, m);
    if (!sent) m_scope.say(zk::tr(QStringLiteral("chat_send_unavailable")), true);
}

void ChatRoomTimeline::onSendRejected(const SendReject& reject) {
    const QList<ChatMessage>& list = m_messages.get();
    for (qsizetype i = 0; i < list.size(); ++i) {
        // Compares the cid as well as the id, which indexOf cannot do, and so also finds a row
        // that already has its server id.
        if (list[i].id != reject.cid && list[i].cid != reject.cid) continue;
        ChatMessage m = list[i];
        m.pending = false;
        m.failed = true;
        replaceAt(i, m);
        m_scope.say(zk::tr(rejectKey(reject.code)), true);
        return;
    }
}

void ChatRoomTimeline::onKeysRefreshed(const QString& sn) {
    if (m_scope.convType != 1 || sn != m_scope.convId) return;
    QList<ChatMessage> list = m_messages.get();
    bool changed = false;
    for (ChatMessage& m : list) {
        if (m_scope.isOwn(m) || m.senderKey.isEmpty()) continue;
        // Each of the peer's rows with a sender key is judged again, and its mark may be set or
        // taken away. The list is written only if at least one mark changed.
        const bool unverified = !m_scope.engine->isVerifiedSender(sn, m.senderKey);
        if (unverified != m.fromUnverified) {
            m.fromUnverified = unverified;
            changed = true;
        }
    }
    if (changed) writeMessages(list);
}

void ChatRoomTimeline::onClearedLocally(const QString& key) {
    if (key != m_scope.convKey()) return;
    QPointer<ChatRoomTimeline> self(this);
    // Without captures, all it needs is passed as parameters, which a coroutine copies into its
    // frame; captures would be lost with the temporary closure at the first wait.
    launch([](QPointer<ChatRoomTimeline> self, ChatRoomEngine* e, QString key) -> QCoro::Task<> {
        // Read from the store again and not simply emptied, so the room shows whatever the store
        // still holds.
        const QList<ChatMessage> left = co_await e->loadMessages(key);
        if (self && !self->m_closed) self->writeMessages(left);
    }(self, m_scope.engine, key));
}

}  // namespace zk
