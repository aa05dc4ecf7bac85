// What arrives on the IM socket: the dispatcher, pushed messages (open, store,
// announce, receipt, bump the conversation) and recalls.
#include "services/chat/im/im_service.h"

#include "core/util/int_range.h"
#include "models/chat/im/conv_key.h"
#include "models/chat/im/conv_order.h"
#include "services/chat/im/im_store.h"

#include <QPointer>

#include <algorithm>

#include <cmath>

namespace zk {

namespace im_service_events_detail {

// A map that is not an object, an absent key and a null all give an empty string, so callers need
// just isEmpty() to tell that a field is not there.
QString textOf(const Json& map, const char* key) {
    if (!map.is_object()) return {};
    const auto it = map.find(key);
    if (it == map.end() || it->is_null()) return {};
    return jsonText(*it);
}

// The reference points into the event or to the shared empty object, never to a temporary: it is
// good for as long as the event lives. A missing or malformed params reads as an object without
// keys.
const Json& paramsOf(const Json& event) {
    static const Json empty = Json::object();
    const auto it = event.find("params");
    return it != event.end() && it->is_object() ? *it : empty;
}

// No value means the content is neither binary nor an array of integers. An empty array is a body
// of zero bytes, which is something else.
std::optional<QByteArray> bodyOf(const Json& content) {
    if (content.is_binary()) {
        const auto& bytes = content.get_binary();
        return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    }
    if (!content.is_array()) return std::nullopt;
    QByteArray out;
    out.reserve(qsizetype(content.size()));
    for (const Json& b : content) {
        // One element that is not an integer rejects the whole array, since a body with a byte
        // left out could not be opened.
        if (!b.is_number_integer()) return std::nullopt;
        // The mask takes signed and unsigned notation alike: -1 and 255 both become the byte 0xFF.
        out.append(char(b.get<qint64>() & 0xFF));
    }
    return out;
}

}  // namespace im_service_events_detail

namespace ev = im_service_events_detail;

// Takes numbers in whatever form the JSON carries them: 12, 12.9 and the text " 12 " all give 12.
// Null and text that does not parse give the fallback.
qint64 ImService::asInt(const Json& value, qint64 fallback) {
    if (value.is_number_integer()) return value.get<qint64>();
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // Converting a double outside the range of qint64 is undefined behaviour, and so is
        // converting NaN. The bound lies a little under 2^63, about 9.22e18.
        if (!std::isfinite(d) || std::fabs(d) > 9.0e18) return fallback;
        return qint64(d);
    }
    if (value.is_null()) return fallback;
    bool ok = false;
    const qint64 n = jsonText(value).trimmed().toLongLong(&ok);
    return ok ? n : fallback;
}

// A direct conversation is named after the other side. With me as "7", a message from "7" to "9"
// and one from "9" to "7" both give "9". Without a recipient the sender stands, even when it is
// me.
QString ImService::directPeerOf(const QString& from, const QString& to, const QString& me) {
    return from == me && !to.isEmpty() ? to : from;
}

// Joins the single id and the ids array, in that order and without repeats: id "5" with ids ["5",
// null, "6"] gives "5", "6".
QStringList ImService::groupIdsOf(const Json& params) {
    QStringList out;
    if (!params.is_object()) return out;
    const QString id = ev::textOf(params, "id");
    if (!id.isEmpty()) out.append(id);
    const auto it = params.find("ids");
    if (it != params.end() && it->is_array()) {
        for (const Json& e : *it) {
            const QString g = e.is_null() ? QString() : jsonText(e);
            if (!g.isEmpty() && !out.contains(g)) out.append(g);
        }
    }
    return out;
}

void ImService::onEvent(const Json& event) {
    if (!event.is_object()) return;
    // Covers the parsing and the direct calls below. What a coroutine throws is kept in its task
    // and does not arrive here.
    try {
        const QString type = ev::textOf(event, "type");
        const Json& params = ev::paramsOf(event);
        if (type == QLatin1String("push")) {
            onPush(event);
        } else if (type == QLatin1String("sync")) {
            background(QStringLiteral("sync"), syncAll(false));
        } else if (type == QLatin1String("ack") || type == QLatin1String("error")) {
            if (m_deps.sendEvent) m_deps.sendEvent(event);
        } else if (type == QLatin1String("recall")) {
            background(QStringLiteral("recall"), onRecall(event));
        } else if (type == QLatin1String("read") || type == QLatin1String("delivered")) {
            if (m_deps.receiptEvent) m_deps.receiptEvent(event);
        } else if (type == QLatin1String("group_key_stale")) {
            for (const QString& g : groupIdsOf(params))
                if (m_deps.e2e.groupKeys) m_deps.e2e.groupKeys->invalidate(g);
        } else if (type == QLatin1String("group_removed")) {
            // A removal goes further than a stale key: besides the group's key, the conversation,
            // its stored messages and its media are dropped.
            for (const QString& g : groupIdsOf(params)) {
                if (m_deps.e2e.groupKeys) m_deps.e2e.groupKeys->invalidate(g);
                background(QStringLiteral("group removed"), removeConvLocally(g));
            }
        } else if (type == QLatin1String("keys_stale")) {
            if (m_deps.keysStale) m_deps.keysStale(event);
        } else if (type == QLatin1String("typing")) {
            Q_EMIT typing(ev::textOf(event, "from"));
        }
    } catch (const std::exception& e) {
        log(QStringLiteral("an event could not be handled: %1").arg(QString::fromUtf8(e.what())));
    }
}

// Turns the frame into a ChatMessage without waiting for anything; deliver does the slow part in
// the background.
void ImService::onPush(const Json& event) {
    const QString groupId = ev::textOf(event, "group_id");
    const QString from = ev::textOf(event, "from");
    // The group id decides the kind of conversation: with group "55" the key is "2:55", without
    // one a push from "9" gets "1:9".
    const QString convId = !groupId.isEmpty() ? groupId : directPeerOf(from, ev::textOf(event, "to"), mySn());
    if (convId.isEmpty()) return;
    const QString key = (groupId.isEmpty() ? QStringLiteral("1:") : QStringLiteral("2:")) + convId;
    const std::optional<QByteArray> body = ev::bodyOf(event.value("content", Json()));
    const QString id = ev::textOf(event, "id");
    // The id is what the receipt, the conversation's lastmsgid and a later recall refer to, so a
    // message without one is not taken in.
    if (id.isEmpty()) {
        log(QStringLiteral("push without id dropped (%1 from %2)").arg(key, from));
        return;
    }
    // A missing or unreadable seq becomes 0, which bumpConv takes as unknown and replaces by
    // counting one up.
    const qint64 seq = asInt(event.value("seq", Json()), 0);
    log(QStringLiteral("push %1 id %2 from %3 seq %4 body %5 bytes")
            .arg(key, id, from)
            .arg(seq)
            .arg(body ? body->size() : 0));

    ChatMessage m;
    m.id = id;
    m.convkey = key;
    m.fromsn = from;
    m.kind = saturatedInt(asInt(event.value("kind", Json()), 1));
    m.extra = ev::textOf(event, "extra");
    m.replyto = ev::textOf(event, "replyto");
    m.state = MsgState::normal;
    const auto at = event.find("at");
    // A null entry stays as an empty string, so the list keeps its length and order.
    if (at != event.end() && at->is_array())
        for (const Json& s : *at) m.at.append(s.is_null() ? QString() : jsonText(s));
    const auto all = event.find("atall");
    // Just the JSON value true counts here; 1 or "true" does not.
    m.atAll = all != event.end() && all->is_boolean() && all->get<bool>();
    m.seq = seq;
    // A push names no time: the arrival, in the server's form, dates the bubble.
    m.createtime = serverTimeText(serverNow());
    m.cipher = body;
    background(QStringLiteral("deliver"), deliver(key, std::move(m)));
}

// Opens, stores, receipts, counts and announces one message, in that order. The parameters are
// taken by value because the coroutine outlives the call in onPush. After a wait, self is checked
// before a member is touched.
QCoro::Task<> ImService::deliver(QString key, ChatMessage message) {
    const Run run = currentRun();
    QPointer<ImService> self(this);
    const QString kind = E2eDiag::kindOf(key);
    std::optional<ChatMessage> opened;
    if (m_deps.open) {
        try {
            opened = co_await m_deps.open(key, message);
        } catch (const std::exception& e) {
            // The service can be gone when an exception comes back too, so this check precedes the
            // log call, which needs the object.
            if (!self) co_return;
            log(QStringLiteral("opening %1 in %2 failed: %3").arg(message.id, key, QString::fromUtf8(e.what())));
            if (m_deps.e2e.diag) m_deps.e2e.diag->note(kind, QStringLiteral("exception"));
        }
        if (!self) co_return;
    }
    // Without an opener, after an exception and when the opener gives nothing, the message goes on
    // as one that cannot be opened. It is still stored and announced, so the user sees that
    // something came.
    if (!opened) opened = message.cantOpen(trOf(QStringLiteral("msg_e2e_failed")));
    message = *opened;
    // A message of an account that has since signed out stays out of the next one.
    if (!isCurrent(run)) co_return;

    bool stored = false;
    try {
        QList<ChatMessage> one;
        one.append(message);
        ImStore::ServerMergeResult merged = co_await m_deps.store->mergeServerMessages(key, std::move(one));
        if (!self) co_return;
        // From here on the merge's version is used, so that preview, count and announcement follow
        // what the store made of the message.
        if (!merged.list.isEmpty()) message = merged.list.first();
        if (merged.keptPlain > 0 && m_deps.e2e.diag) m_deps.e2e.diag->note(kind, QStringLiteral("kept_local_plain"));
        stored = true;
    } catch (const std::exception& e) {
        if (!self) co_return;
        log(QStringLiteral("storing message %1 of %2 failed: %3").arg(message.id, key, QString::fromUtf8(e.what())));
    }
    // What was not stored is neither receipted, counted nor announced: a room
    // would show a message the store does not hold, and the next sync brings it.
    if (!isCurrent(run) || !stored) co_return;

    // The hook, where set, replaces the plain frame, so one message is not receipted both ways.
    if (m_deps.reportDelivered) m_deps.reportDelivered(key, message.id);
    else sendDelivered(key, message.id);
    if (m_deps.e2e.prefetch) m_deps.e2e.prefetch->onMessage(message);
    // The count goes up before the message is announced, so that a room open
    // on it, reading it at once, leaves nothing unread behind.
    const std::optional<ConvKeyParts> parts = parseConvKey(key);
    // The id is what follows the first colon: "2:55" gives type 2 and id "55". A key that does not
    // parse counts as a direct conversation.
    bumpConv(parts ? parts->convtype : 1, key.mid(key.indexOf(QLatin1Char(':')) + 1), message);
    Q_EMIT messageAnnounced(key, message);
}

void ImService::sendDelivered(const QString& convKey, const QString& messageId) {
    const std::optional<ConvKeyParts> parts = parseConvKey(convKey);
    if (!parts || messageId.isEmpty()) return;
    // No retry: a receipt the socket does not take is dropped.
    Json params = Json::object();
    params["convtype"] = parts->convtype;
    params["id"] = toStd(parts->id);
    params["msgid"] = toStd(messageId);
    Json frame = Json::object();
    frame["type"] = "delivered";
    frame["params"] = std::move(params);
    m_socket->send(frame);
}

// Updates the conversation's row for a message that came in: seq, unread count, last message and
// preview. A conversation the list lacks is not made up here; a delayed sync fetches it.
void ImService::bumpConv(int convtype, const QString& id, const ChatMessage& message) {
    const QString key = convKeyOf(convtype, id);
    const qsizetype index = indexOfConv(key);
    if (index < 0) {
        scheduleStrangerSync();
        return;
    }
    const Conversation old = m_conversations.get().at(index);
    Conversation c = old;
    // The seq never falls: with 12 held, a late message of seq 10 leaves 12, and one without a seq
    // makes it 13.
    c.seq = message.seq >= 1 ? std::max(message.seq, old.seq) : old.seq + 1;
    // My own message sent from another device: nothing new to read here. A
    // listing that came in while the message was stored counted it already.
    const bool listed = message.seq >= 1 && message.seq <= old.seq && !message.id.isEmpty() && old.lastmsgid == message.id;
    if (!message.isOwn(mySn()) && !listed) {
        // Counted on from the newest seq known (my own messages move it too),
        // so seqs skipped since count, and my own messages never do.
        const qint64 known = std::max(old.seq, old.readSeq);
        // With seq 10 and read seq 8 held, a message of seq 13 adds 3. One of seq 9, or without a
        // seq, adds 1.
        c.unread = old.unread + (message.seq > known ? message.seq - known : 1);
    }
    c.lastmsgid = message.id;
    c.lastmsgtime = serverTimeText(serverNow());
    c.preview = Conversation::storedPreviewOf(message);
    replaceConv(index, c);
    persistConv(c);
}

void ImService::scheduleStrangerSync() {
    m_strangerSync = m_deps.time.oneShot(kStrangerSyncMs, [this] {
        // Queued, the sync starts from this object's event loop and not inside the timer's
        // callback; Qt drops the call if the service is destroyed first.
        QMetaObject::invokeMethod(
            this, [this] { background(QStringLiteral("conversation sync"), syncConversations()); }, Qt::QueuedConnection);
    });
}

// Puts a bare stub in place of the stored message, then forgets its media and tells the listeners.
QCoro::Task<> ImService::onRecall(Json event) {
    const Json params = ev::paramsOf(event);
    const int convtype = saturatedInt(asInt(params.value("convtype", Json()), 1));
    const QString msgid = ev::textOf(params, "msgid");
    const QString from = ev::textOf(event, "from");
    if (msgid.isEmpty()) co_return;
    QString convId;
    if (convtype == 2) convId = ev::textOf(params, "id");
    else convId = from == mySn() ? ev::textOf(params, "peer") : from;
    if (convId.isEmpty()) co_return;
    const QString key = convKeyOf(convtype, convId);
    QPointer<ImService> self(this);
    const QList<ChatMessage> all = co_await m_deps.store->allMessages(key);
    if (!self) co_return;
    // Points into the list above, which stays alive and unchanged until the coroutine ends.
    const ChatMessage* found = nullptr;
    for (const ChatMessage& m : all)
        if (m.id == msgid) found = &m;
    // The message is not held here, so there is nothing to replace or announce, but media kept
    // under its id may still exist.
    if (!found) {
        if (m_deps.e2e.media) m_deps.e2e.media->forgetItem(key, msgid);
        co_return;
    }
    // Built from an empty message, so body, extra, reply and mentions are left behind. Id, seq and
    // time are carried over, which keeps the stub in the original's place.
    ChatMessage r;
    r.id = found->id;
    r.convkey = found->convkey;
    r.fromsn = found->fromsn;
    r.kind = found->kind;
    r.createtime = found->createtime;
    r.seq = found->seq;
    r.state = MsgState::recalled;
    const ChatMessage original = *found;
    // The stub is stored before the signal, so a listener that reads the store finds the recalled
    // state. The media cleanup gets the original, as the stub no longer has its content.
    co_await m_deps.store->putMessage(key, r);
    if (!self) co_return;
    if (m_deps.e2e.media) m_deps.e2e.media->forgetMessage(original, key);
    Q_EMIT recalled(r);
}

}  // namespace zk
