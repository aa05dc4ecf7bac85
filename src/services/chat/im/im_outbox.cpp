/*
 * Keeps unsent texts in an ordered list, hands them to the sender one at a time, and saves the
 * list after an add, a removal or a failed attempt. sendOrQueue tries the sender first and falls
 * back to Outbox::add. ImOutbox::flush drives Outbox::flush with a send function and a settled
 * callback, then resets or rearms the retry timer. Coming online, the keys becoming ready and that
 * timer all lead to the same flush, and Outbox lets one pass run at a time. Coroutines resuming
 * after a wait check a liveness token, often together with m_generation, which stop() raises.
 */
#include "services/chat/im/im_outbox.h"

#include "core/keep_captures.h"
#include "core/uncaught_error.h"
#include "models/chat/im/conv_key.h"
#include "models/chat/im/im_json.h"
#include "models/chat/im/local_ids.h"
#include "services/chat/im/im_socket.h"
#include "services/chat/im/im_store.h"

#include <QDebug>
#include <QSet>

namespace zk {

Json OutboxItem::toJson() const {
    Json list = Json::array();
    for (const QString& sn : at) list.push_back(toStd(sn));
    return Json{{"localId", toStd(localId)}, {"convType", convType}, {"id", toStd(id)},
                {"content", toStd(content)}, {"kind", kind},         {"extra", toStd(extra)},
                {"replyTo", toStd(replyTo)}, {"at", list},           {"atAll", atAll},
                {"attempts", attempts}};
}

OutboxItem OutboxItem::fromJson(const Json& map) {
    OutboxItem item;
    // A row that is not an object gives a default item, with convType 1. An object that merely
    // lacks convType reads as 0 instead.
    if (!map.is_object()) return item;
    item.localId = im_json::text(map, "localId");
    item.convType = im_json::int32(map, "convType", 0);
    item.id = im_json::text(map, "id");
    item.content = im_json::text(map, "content");
    item.kind = im_json::int32(map, "kind", 0);
    item.extra = im_json::text(map, "extra");
    item.replyTo = im_json::text(map, "replyTo");
    // The key is tested first because operator[] on a const Json object with a missing key is
    // undefined behaviour.
    item.at = map.contains("at") ? im_json::texts(map["at"]) : QStringList();
    item.atAll = im_json::flag(map, "atAll");
    item.attempts = im_json::int32(map, "attempts", 0);
    return item;
}

// Starts the write with a copy of the items and returns without waiting for it, so callers can go
// on changing the list while the save runs.
void Outbox::changed() {
    if (!onChanged) return;
    QCoro::Task<> write = onChanged(items());
    auto logger = log;
    // The task, the log and the token are parameters because parameters are copied into the
    // coroutine frame. As captures they would sit in this temporary closure, which is gone by the
    // time the write finishes.
    [](QCoro::Task<> task, std::function<void(const QString&)> log, std::weak_ptr<int> alive) -> QCoro::Task<> {
        try {
            co_await task;
        } catch (const std::exception& e) {
            // The log reaches into the box's owner: not once the box went.
            if (alive.expired()) co_return;
            const QString line = QStringLiteral("IM: writing the outbox to disk failed: %1").arg(QString::fromUtf8(e.what()));
            if (log)
                log(line);
            else
                qWarning().noquote() << line;
        }
    }(std::move(write), std::move(logger), m_live.token());
}

void Outbox::add(OutboxItem item) {
    m_items << std::make_shared<OutboxItem>(std::move(item));
    changed();
}

void Outbox::addAll(const QList<OutboxItem>& items) {
    for (const OutboxItem& item : items) m_items << std::make_shared<OutboxItem>(item);
}

// Copies the values, not the shared pointers, so a save in progress does not see an attempt count
// that a flush raises later.
QList<OutboxItem> Outbox::items() const {
    QList<OutboxItem> out;
    for (const auto& item : m_items) out << *item;
    return out;
}

// onChanged is not told: that would save an empty list over the stored one, which a later
// restore() still needs.
void Outbox::clear() { m_items.clear(); }

// Walks a snapshot and awaits each send before starting the next, which keeps the order of the
// texts. A throwing send is logged and counts as a failed attempt, so one bad item does not end
// the pass.
QCoro::Task<> Outbox::flush(Send send, Settled settled) {
    auto state = m_state;
    const std::weak_ptr<int> alive = m_live.token();
    if (state->flushing) co_return;
    state->flushing = true;
    // Created after the check above, so a call that is turned away does not clear the mark of the
    // running pass. It holds the state by shared pointer and can therefore clear it even when the
    // box has gone.
    FlushMark mark{state};
    // The list may grow or shrink during a wait, so the loop runs over a copy of the pointers.
    // Look-ups and removals then go by pointer, which keeps two items with equal content apart.
    const QList<std::shared_ptr<OutboxItem>> snapshot = m_items;
    for (const auto& item : snapshot) {
        if (!m_items.contains(item)) continue;  // dropped meanwhile (the engine stopped)
        bool sent = false;
        try {
            sent = co_await send(*item);
        } catch (const std::exception& e) {
            if (alive.expired()) co_return;
            if (log) log(QStringLiteral("IM: sending queued %1 threw: %2").arg(item->localId, QString::fromUtf8(e.what())));
        }
        // Checked before m_items, log or the callbacks are used, since all of them belong to the
        // box that may have been destroyed during the send.
        if (alive.expired()) co_return;
        if (sent) {
            m_items.removeOne(item);
            changed();
            settled(*item, true);
            continue;
        }
        // The count lives in the shared item, so changed() saves it and a restart goes on from it.
        // With kMaxAttempts 3, an item going 0, 1, 2 stays queued, and the failure that makes it 3
        // removes it.
        ++item->attempts;
        const bool givenUp = item->attempts >= kMaxAttempts;
        if (givenUp) m_items.removeOne(item);
        changed();
        if (givenUp) settled(*item, false);
    }
}

// Connects the list to the store and lets two events start a flush: the socket coming online and
// the sender's keys becoming ready. Socket, sender and store may each be null, and the wiring for
// a missing one is left out.
ImOutbox::ImOutbox(ImOutboxDeps deps, QObject* parent) : QObject(parent), m_deps(std::move(deps)) {
    m_outbox.log = [this](const QString& line) { log(line); };
    m_outbox.onChanged = [this](QList<OutboxItem> items) -> QCoro::Task<> {
        QList<Json> rows;
        for (const OutboxItem& item : items) rows << item.toJson();
        if (m_deps.store) return m_deps.store->saveOutbox(rows);
        // Outbox::changed awaits whatever it gets, so without a store it still needs a task, here
        // one that finishes at once.
        return []() -> QCoro::Task<> { co_return; }();
    };
    if (m_deps.socket) {
        m_deps.socket->state().changes(this, [this](ImConnState state) {
            if (state == ImConnState::online) runDetached(flush(), QStringLiteral("ImOutbox.online"));
        });
    }
    if (m_deps.sender) {
        m_deps.sender->e2eReady().changes(this, [this](bool ready) {
            if (ready) runDetached(flush(), QStringLiteral("ImOutbox.keysReady"));
        });
    }
}

ImOutbox::~ImOutbox() = default;

bool ImOutbox::isOnline() const { return m_deps.socket && m_deps.socket->isOnline(); }

void ImOutbox::log(const QString& line) const {
    if (m_deps.log)
        m_deps.log(line);
    else
        qInfo().noquote() << line;
}

// Returns sent or failed when the matter is closed, and queued when the text now waits in the
// outbox. A direct text is tried even while offline; other conversations go straight to the queue
// then.
QCoro::Task<SendOutcome> ImOutbox::sendOrQueue(QString localId, int convType, QString id, QString content,
                                               QStringList at, bool atAll, QString replyTo) {
    // Stamped before the first try, so the direct send and a queued item carry the same extra.
    const QString extra = m_deps.sender ? m_deps.sender->stampBurn(convType, id, QString()) : QString();
    std::weak_ptr<int> alive = m_alive;
    // Compared after the wait to notice a stop(). The token has to be tested before it, because
    // reading m_generation already touches the object.
    const quint64 generation = m_generation;
    if (m_deps.sender && (isOnline() || convType == ConvType::direct)) {
        ImOutgoing out{convType, id, content, localId, MsgKind::text, at, atAll, extra, replyTo};
        // The burn stamp is already in the extra: sendText stamps it again, to the same value.
        const SendResult result = co_await m_deps.sender->sendText(out);
        // Stopped meanwhile: the text belongs to the account that signed out,
        // and queueing it would store it under whoever is signed in now.
        if (alive.expired() || generation != m_generation) co_return SendOutcome::failed;
        if (result == SendResult::sent) co_return SendOutcome::sent;
        // Failure is final only while online. Offline, the same result falls through to the queue,
        // as does a result that is neither sent nor failed.
        if (result == SendResult::failed && isOnline()) co_return SendOutcome::failed;
    }
    OutboxItem item{localId, convType, id, content, MsgKind::text, extra, replyTo, at, atAll, 0};
    m_outbox.add(std::move(item));
    // While online no connection change is due that would start a flush, so the timer has to.
    // Offline, the online event does it.
    if (isOnline()) scheduleRetry();
    co_return SendOutcome::queued;
}

// True means that a failed text was found and tried again, not that it went out.
QCoro::Task<bool> ImOutbox::resend(QString convKey, QString localId) {
    const std::optional<ConvKeyParts> parts = parseConvKey(convKey);
    if (!parts || !m_deps.store) co_return false;
    std::weak_ptr<int> alive = m_alive;
    const QList<ChatMessage> stored = co_await m_deps.store->allMessages(convKey);
    if (alive.expired()) co_return false;
    auto it = std::find_if(stored.begin(), stored.end(), [&](const ChatMessage& m) { return m.id == localId; });
    if (it == stored.end() || !it->failed || it->kind != MsgKind::text) co_return false;
    ChatMessage again = *it;
    again.failed = false;
    again.pending = true;
    // The stored copy turns pending before the send, which is why a failed outcome below has to
    // mark it failed again.
    co_await m_deps.store->putMessage(convKey, again);
    if (alive.expired()) co_return false;
    const SendOutcome outcome =
        co_await sendOrQueue(localId, parts->convtype, parts->id, again.content, again.at, again.atAll, again.replyto);
    if (alive.expired()) co_return false;
    if (outcome == SendOutcome::failed) co_await m_deps.store->markMessageFailed(convKey, localId);
    co_return true;
}

// Loads the queue first and remembers its local ids, because the second half needs them to tell
// waiting texts from abandoned ones.
QCoro::Task<> ImOutbox::restore() {
    if (!m_deps.store) co_return;
    std::weak_ptr<int> alive = m_alive;
    const quint64 generation = m_generation;
    const QList<Json> rows = co_await m_deps.store->loadOutbox();
    if (alive.expired() || generation != m_generation) co_return;
    QList<OutboxItem> items;
    QSet<QString> queued;
    for (const Json& row : rows) {
        items << OutboxItem::fromJson(row);
        queued.insert(items.last().localId);
    }
    m_outbox.addAll(items);

    // Local copies still pending but not queued were on their way when the app
    // last ended: their ack went with that connection. They turn failed (and
    // resendable); a server copy that did arrive replaces them by its cid.
    const QStringList keys = co_await m_deps.store->messageKeys();
    for (const QString& convKey : keys) {
        if (alive.expired() || generation != m_generation) co_return;
        const QList<ChatMessage> newest = co_await m_deps.store->loadMessages(convKey);
        for (const ChatMessage& m : newest) {
            // Passes over server ids, copies no longer pending and texts still in the queue. A
            // pending local copy "a" is marked failed if "a" is not among the queued ids.
            if (!LocalIds::isLocal(m.id) || !m.pending || queued.contains(m.id)) continue;
            if (alive.expired() || generation != m_generation) co_return;
            co_await m_deps.store->markMessageFailed(convKey, m.id);
        }
    }
}

QCoro::Task<> ImOutbox::flush() {
    if (m_outbox.isEmpty() || !m_deps.sender) co_return;
    std::weak_ptr<int> alive = m_alive;
    const quint64 generation = m_generation;
    ImSender* sender = m_deps.sender;
    // A lambda coroutine reaches its captures through the closure object, so the closure must
    // outlive each suspension; keepCaptures wraps it for that.
    Outbox::Send send = keepCaptures([sender, alive, generation, this](OutboxItem item) -> QCoro::Task<bool> {
        // After a stop() nothing more may go out through the sender for the old queue, so the item
        // counts as not sent.
        if (alive.expired() || generation != m_generation) co_return false;
        ImOutgoing out{item.convType, item.id, item.content, item.localId, item.kind,
                       item.at,       item.atAll, item.extra, item.replyTo};
        const SendResult result = co_await sender->sendText(out);
        co_return result == SendResult::sent;
    });
    Outbox::Settled settledFn = [this, alive, generation](const OutboxItem& item, bool sent) {
        if (alive.expired() || generation != m_generation) return;
        // A sent item keeps its stored copy: the ack or the server copy replaces it.
        if (!sent && m_deps.store)
            runDetached(m_deps.store->markMessageFailed(convKeyOf(item.convType, item.id), item.localId),
                        QStringLiteral("ImOutbox.givenUp"));
        Q_EMIT settled(item.localId, sent);
    };
    co_await m_outbox.flush(std::move(send), std::move(settledFn));
    // The retry decision belongs to the queue this pass started with. After a stop() it would arm
    // a timer that stop() had just dropped.
    if (alive.expired() || generation != m_generation) co_return;
    if (m_outbox.isEmpty())
        m_retryCount = 0;
    else if (m_deps.socket && m_deps.socket->isOnline())
        scheduleRetry();
}

// Replaces a waiting timer, so at most one is pending. The delay follows m_retryCount: 0 gives
// 3000 ms, 1 gives 10000, and 2 or more stays at 30000 through the min. An emptied outbox sets the
// count back to 0.
void ImOutbox::scheduleRetry() {
    m_retry.reset();
    const qint64 delay = kRetryMs[std::min(m_retryCount, 2)];
    ++m_retryCount;
    m_retry = m_deps.time.oneShot(delay, [this] {
        // Moved to a local so that a scheduleRetry() reached from flush() does not destroy the
        // timer whose callback is still running.
        auto timer = std::move(m_retry);  // this one has fired
        const bool online = m_deps.socket && m_deps.socket->isOnline();
        // If offline or without keys, no new timer is armed here; the listeners set up in the
        // constructor start the next flush.
        if (online && m_deps.sender && m_deps.sender->e2eReady().get())
            runDetached(flush(), QStringLiteral("ImOutbox.retry"));
    });
}

void ImOutbox::stop() {
    // Makes the coroutines that hold the old number give up when they resume, even though the
    // object itself lives on.
    ++m_generation;
    m_outbox.clear();
    m_retry.reset();
    m_retryCount = 0;
}

}  // namespace zk
