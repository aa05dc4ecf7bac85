/*
 * Turns one outgoing message into sealed bytes and a socket frame, with an HTTP post as fallback
 * for direct chats, and then follows it until an answer or a failure is settled in the store.
 * Sending goes from sendText through sealing to the socket, and watch then files the client id in
 * m_waiting with a timer. An ack or refusal takes the id out again, while silence or a lost
 * connection moves it to m_unanswered, where a late answer can still find its conversation.
 * Coroutines keep a weak handle on m_alive and the value of m_generation from before they suspend,
 * so that after a wait they can tell whether the sender is gone or stop() has run.
 */
#include "services/chat/im/im_sender.h"

#include "models/common/json_read.h"
#include "models/chat/im/conv_key.h"
#include "models/chat/im/im_json.h"
#include "models/chat/im/local_ids.h"
#include "services/chat/im/im_e2e.h"
#include "services/chat/im/im_open.h"
#include "services/chat/im/im_send_http.h"
#include "services/chat/im/im_socket.h"
#include "services/chat/im/im_store.h"

#include "core/uncaught_error.h"

#include <QDebug>

namespace zk {

// A frame that is not a map, or has no "params" map, yields empty ids instead of an error; callers
// must therefore expect an ack that names nothing.
ImAck ImAck::fromFrame(const Json& frame) {
    const Json params = frame.is_object() && frame.contains("params") && frame["params"].is_object()
                            ? frame["params"]
                            : Json::object();
    ImAck ack;
    ack.messageId = im_json::text(params, "message_id");
    ack.cid = im_json::text(params, "cid");
    if (frame.is_object() && frame.contains("seq") && frame["seq"].is_number()) {
        ack.seq = json_read::truncatedNumber(frame["seq"]).value_or(0);  // out of range: no seq
    }
    return ack;
}

// The cid is what ties a refusal to a stored message, so a refusal without one is dropped, while a
// missing code is accepted as empty text.
std::optional<SendReject> SendReject::fromFrame(const Json& frame) {
    if (!frame.is_object() || !frame.contains("params") || !frame["params"].is_object()) return std::nullopt;
    const Json& params = frame["params"];
    SendReject reject{im_json::text(params, "cid"), im_json::text(params, "code")};
    if (reject.cid.isEmpty()) return std::nullopt;
    return reject;
}

// The cid is tried first because the local copy still carries it as its id. With cid "c1", message
// id "m9" and seq 7, a pending row with id "c1" becomes id "m9", seq 7, not pending. When nothing
// matches, the returned list still shares its data with the argument, and applyAckToStore relies
// on that to detect "no change".
QList<ChatMessage> applyAck(const QList<ChatMessage>& messages, const ImAck& ack) {
    if (!ack.cid.isEmpty()) {
        for (qsizetype i = 0; i < messages.size(); ++i) {
            if (messages[i].id != ack.cid) continue;
            QList<ChatMessage> out = messages;
            ChatMessage& m = out[i];
            m.id = ack.messageId;
            m.seq = ack.seq;
            m.pending = false;
            m.failed = false;
            return out;
        }
    }
    // Reached when no local copy is left, for instance because the server's own copy has already
    // replaced it; then only the seq is brought up to date.
    for (qsizetype i = 0; i < messages.size(); ++i) {
        if (messages[i].id != ack.messageId) continue;
        QList<ChatMessage> out = messages;
        out[i].seq = ack.seq;
        return out;
    }
    return messages;
}

QList<ChatMessage> dropLocalDuplicates(const QList<ChatMessage>& messages, const QList<ChatMessage>& server,
                                       const QString& mySn) {
    // The pointers refer into the caller's server list, which is not changed while they are in
    // use.
    QList<const ChatMessage*> mine;
    for (const ChatMessage& s : server)
        if (s.fromsn == mySn) mine << &s;
    const bool anyLocal =
        std::any_of(messages.begin(), messages.end(), [](const ChatMessage& m) { return LocalIds::isLocal(m.id); });
    if (mine.isEmpty() || !anyLocal) return messages;
    QList<ChatMessage> out;
    bool removed = false;
    for (const ChatMessage& m : messages) {
        bool replaced = false;
        if (LocalIds::isLocal(m.id)) {
            for (const ChatMessage* s : mine) {
                // A server copy that has a cid is compared by cid alone, so two messages with
                // equal text are not confused. Local "c1" saying "hi" stays when the server copy
                // says "hi" with cid "c2", but goes when that copy has no cid and the same reply
                // target.
                replaced = s->cid.isEmpty() ? (s->content == m.content && s->replyto == m.replyto) : s->cid == m.id;
                if (replaced) break;
            }
        }
        if (replaced)
            removed = true;
        else
            out << m;
    }
    return removed ? out : messages;
}

QString authorKeyOf(const ChatMessage& message, const QString& mySn) {
    return message.fromsn == QLatin1String(ChatMessage::kMe) ? mySn : message.fromsn;
}

Json ImSender::chatFrame(const ImOutgoing& message, const QString& extra, const QByteArray& sealed) {
    // Keys in the server's order: type, the recipient, content, kind, then the optional ones.
    const bool group = message.convType == ConvType::group;
    Json frame = Json::object();
    frame["type"] = group ? "group_chat" : "chat";
    frame[group ? "group_id" : "to"] = toStd(message.id);
    // The sealed bytes travel as a binary value, not as text; for a message that has only an extra
    // they are empty.
    frame["content"] = Json::binary(std::vector<std::uint8_t>(sealed.begin(), sealed.end()));
    frame["kind"] = message.kind;
    if (!extra.isEmpty()) frame["extra"] = toStd(extra);
    if (!message.replyTo.isEmpty()) frame["replyto"] = toStd(message.replyTo);
    if (!message.at.isEmpty()) {
        Json at = Json::array();
        for (const QString& sn : message.at) at.push_back(toStd(sn));
        frame["at"] = at;
    }
    if (message.atAll) frame["atall"] = true;
    if (!message.cid.isEmpty()) frame["cid"] = toStd(message.cid);
    return frame;
}

ImSender::ImSender(ImSenderDeps deps, QObject* parent) : QObject(parent), m_deps(std::move(deps)) {
    if (m_deps.socket) {
        // A message whose frame went out on a connection that is gone gets no ack any more.
        m_deps.socket->state().changes(this, [this](ImConnState state) {
            if (state == ImConnState::online) return;
            // keys() returns a separate list, which matters because failWaiting erases from
            // m_waiting during the loop.
            for (const QString& cid : m_waiting.keys()) failWaiting(cid);
        });
    }
}

ImSender::~ImSender() = default;

void ImSender::log(const QString& line) const {
    if (m_deps.log)
        m_deps.log(line);
    else
        qInfo().noquote() << line;
}

// An exception counts as "not ready": ready stays false and is published like any other answer.
QCoro::Task<bool> ImSender::ensureKeys() {
    if (!m_deps.e2e.e2e) {
        m_e2eReady.set(false);
        co_return false;
    }
    const quint64 generation = m_generation;
    std::weak_ptr<int> alive = m_alive;
    bool ready = false;
    try {
        ready = co_await m_deps.e2e.e2e->ensureKeys();
    } catch (const std::exception& e) {
        if (alive.expired()) co_return false;
        log(QStringLiteral("IM: own keys could not be ensured: %1").arg(QString::fromUtf8(e.what())));
    }
    // If stop() ran during the wait, the answer belongs to an earlier run and must not switch
    // readiness back on. The alive test comes first because m_generation may only be read while
    // the object exists.
    if (alive.expired() || generation != m_generation) co_return false;
    m_e2eReady.set(ready);
    co_return ready;
}

QString ImSender::stampBurn(int convType, const QString& id, const QString& extra) const {
    return m_deps.stampBurn ? m_deps.stampBurn(convType, id, extra) : extra;
}

// Own keys are added to the recipients so that the account's own devices can open the message too.
// Only missing peer keys end the attempt; an empty own list does not.
QCoro::Task<std::optional<QByteArray>> ImSender::sealFor(QString peer, QString content) {
    if (!m_deps.keys || !m_deps.e2e.e2e) co_return std::nullopt;
    const QMap<QString, QString> peerKeys = co_await m_deps.keys->peerKeys(peer);
    if (peerKeys.isEmpty()) co_return std::nullopt;
    const QString me = mySn();
    const QMap<QString, QString> ownKeys = co_await m_deps.keys->peerKeys(me);
    QMap<QString, QString> recipients;
    // Each recipient is named by account, a colon and the key from that account's map, so equal
    // device names of two accounts do not collide: "bob:d1" and "amy:d1" are separate entries.
    for (auto it = peerKeys.begin(); it != peerKeys.end(); ++it) recipients.insert(peer + QLatin1Char(':') + it.key(), it.value());
    for (auto it = ownKeys.begin(); it != ownKeys.end(); ++it) recipients.insert(me + QLatin1Char(':') + it.key(), it.value());
    co_return co_await m_deps.e2e.e2e->seal(content, recipients);
}

QCoro::Task<std::optional<QByteArray>> ImSender::sealGroup(QString groupId, QString content) {
    if (!m_deps.e2e.e2e || !m_deps.e2e.groupKeys) co_return std::nullopt;
    const std::optional<GroupKey> key = co_await m_deps.e2e.groupKeys->forSend(groupId);
    // Without a group key there is no envelope, which sendText reports as notEncrypted; the
    // plaintext is never sent instead.
    if (!key) co_return std::nullopt;
    co_return co_await m_deps.e2e.e2e->sealGroup(content, key->key, key->keyId);
}

// The result tells only whether the message was handed over. The server's verdict on a socket send
// arrives later through handleEvent, or through the timer set in watch.
QCoro::Task<SendResult> ImSender::sendText(ImOutgoing message) {
    const QString extra = stampBurn(message.convType, message.id, message.extra);
    // Tested after stamping, since the stamped extra alone can make a message worth sending.
    if (message.content.isEmpty() && extra.isEmpty()) co_return SendResult::failed;
    const QString convKey = convKeyOf(message.convType, message.id);
    std::weak_ptr<int> alive = m_alive;
    const quint64 generation = m_generation;

    QByteArray sealed;
    if (!message.content.isEmpty()) {
        // Only content needs keys; a message with nothing but an extra skips sealing and goes on
        // with empty sealed bytes.
        if (!m_e2eReady.get()) {
            log(QStringLiteral("IM: E2E keys not ready, not sending to %1").arg(convKey));
            co_return SendResult::notEncrypted;
        }
        // Stays empty when sealing throws, so an exception and a refusal to seal both end as
        // notEncrypted below.
        std::optional<QByteArray> envelope;
        try {
            if (message.convType == ConvType::group)
                envelope = co_await sealGroup(message.id, message.content);
            else
                envelope = co_await sealFor(message.id, message.content);
        } catch (const std::exception& e) {
            if (alive.expired()) co_return SendResult::failed;
            log(QStringLiteral("IM: sealing for %1 threw: %2").arg(convKey, QString::fromUtf8(e.what())));
        }
        // A stop() during sealing ends the send here, before anything reaches the socket or the
        // HTTP call.
        if (alive.expired() || generation != m_generation) co_return SendResult::failed;
        if (!envelope) {
            log(QStringLiteral("IM: sealing failed, not sending to %1").arg(convKey));
            co_return SendResult::notEncrypted;
        }
        sealed = *envelope;
    }

    if (m_deps.socket && m_deps.socket->isOnline()) {
        // When the socket does not take the frame, control falls through to the HTTP path with the
        // same sealed bytes, so nothing is sealed twice.
        if (m_deps.socket->send(chatFrame(message, extra, sealed))) {
            if (!message.cid.isEmpty()) watch(convKey, message.cid);
            co_return SendResult::sent;
        }
    }
    // The HTTP call serves direct chats only, so a group message the socket did not take fails
    // here.
    if (message.convType != ConvType::direct || !m_deps.http) co_return SendResult::failed;

    ImHttpSend post{message.id, message.kind, extra, message.replyTo, message.cid, sealed};
    ImSendReply reply;
    try {
        reply = co_await m_deps.http->sendHttp(post);
    } catch (const std::exception& e) {
        if (alive.expired()) co_return SendResult::failed;
        log(QStringLiteral("IM: posting to %1 threw: %2").arg(convKey, QString::fromUtf8(e.what())));
        co_return SendResult::failed;
    }
    if (alive.expired()) co_return SendResult::failed;
    if (!reply.ok)
        co_return reply.key == QLatin1String("system.server_error") ? SendResult::serverError : SendResult::failed;
    // After a stop() the post still counts as sent, but its cid is not filed, since the maps then
    // belong to a new run.
    if (!message.cid.isEmpty() && generation == m_generation) {
        // Filed first because takeAck finds the conversation by looking the cid up; without the
        // entry the stored copy would not be updated. The ack built from the reply has seq 0,
        // meaning unknown.
        m_unanswered.insert(message.cid, convKey);
        if (!reply.messageId.isEmpty()) {
            takeAck(ImAck{reply.messageId, message.cid, 0});
        } else {
            // Taken, but no id to replace the copy with: it is as unanswered as a silent socket.
            markUnanswered(convKey, message.cid, QStringLiteral("the reply to \"/im/send\" named no message"));
        }
    }
    co_return SendResult::sent;
}

void ImSender::sendTyping(const QString& to) {
    if (to.isEmpty() || !m_deps.socket || !m_deps.socket->isOnline()) return;
    m_deps.socket->send(Json{{"type", "typing"}, {"to", toStd(to)}});
}

// Every ack is consumed, but an error without a cid returns false, which leaves it to the caller
// as unrelated to a sent message.
bool ImSender::handleEvent(const Json& event) {
    const QString type = im_json::text(event, "type");
    if (type == QLatin1String("ack")) {
        takeAck(ImAck::fromFrame(event));
        return true;
    }
    if (type != QLatin1String("error")) return false;
    const std::optional<SendReject> reject = SendReject::fromFrame(event);
    if (!reject) return false;
    QString convKey;
    // The refusal may come before or after the wait ran out, so both maps are searched. An id
    // found in neither still emits rejected, but touches no stored row.
    if (auto it = m_waiting.find(reject->cid); it != m_waiting.end()) {
        convKey = it->convKey;
        m_waiting.erase(it);
    } else {
        convKey = m_unanswered.take(reject->cid);
    }
    if (!convKey.isEmpty() && m_deps.store) runDetached(m_deps.store->markMessageFailed(convKey, reject->cid), QStringLiteral("ImSender.reject"));
    Q_EMIT rejected(*reject);
    return true;
}

// Removing the cid from its map first means a second ack for it finds no conversation: it emits
// acked again, but neither writes to the store nor emits ackedIn. The signals do not wait for the
// store write to finish.
void ImSender::takeAck(const ImAck& ack) {
    QString convKey;
    if (auto it = m_waiting.find(ack.cid); !ack.cid.isEmpty() && it != m_waiting.end()) {
        convKey = it->convKey;
        m_waiting.erase(it);
    } else if (!ack.cid.isEmpty()) {
        convKey = m_unanswered.take(ack.cid);
    }
    if (!convKey.isEmpty()) runDetached(applyAckToStore(convKey, ack), QStringLiteral("ImSender.ack"));
    Q_EMIT acked(ack);
    if (!convKey.isEmpty()) Q_EMIT ackedIn(convKey, ack);
}

QCoro::Task<> ImSender::applyAckToStore(QString convKey, ImAck ack) {
    ImStore* store = m_deps.store;
    if (!store) co_return;
    std::weak_ptr<int> alive = m_alive;
    try {
        // With no server id to switch to, the row keeps its local id and is only marked as sent.
        if (ack.messageId.isEmpty()) {
            co_await store->markMessageSentIfPresent(convKey, ack.cid);
            co_return;
        }
        const QList<ChatMessage> stored = co_await store->allMessages(convKey);
        if (alive.expired()) co_return;
        const QList<ChatMessage> applied = applyAck(stored, ack);
        // Still shared data means applyAck found no matching row, so there is nothing to write.
        if (applied.isSharedWith(stored)) co_return;
        for (qsizetype i = 0; i < stored.size(); ++i) {
            if (applied[i] == stored[i]) continue;
            ChatMessage acked = applied[i];
            // True only when the row's id really changes. If cid and message id were equal, the
            // removal below would delete the row just written.
            const bool wasLocal = stored[i].id == ack.cid && ack.cid != ack.messageId;
            // The client id is kept on the renamed row, because its id no longer shows which local
            // message it came from.
            if (wasLocal && acked.cid.isEmpty()) acked.cid = ack.cid;
            // The acknowledged copy goes in before the local one leaves, so the
            // message is never missing from the store.
            co_await store->putMessage(convKey, acked);
            if (wasLocal && !alive.expired()) co_await store->removeMessage(convKey, ack.cid);
            break;
        }
    } catch (const std::exception& e) {
        if (!alive.expired())
            log(QStringLiteral("IM: storing the ack of %1 failed: %2").arg(ack.cid, QString::fromUtf8(e.what())));
    }
}

void ImSender::watch(const QString& convKey, const QString& cid) {
    if (cid.isEmpty()) return;
    // A resent message is waiting again, so its earlier failed entry goes.
    m_unanswered.remove(cid);
    // Watching a cid that is already present reuses its entry, and the new timer starts the full
    // 30 seconds afresh.
    Waiting& w = m_waiting[cid];
    w.convKey = convKey;
    w.timer = m_deps.time.oneShot(kAckWaitMs, [this, cid] { failWaiting(cid); });
}

void ImSender::failWaiting(const QString& cid) {
    auto it = m_waiting.find(cid);
    // The answer may have come first; then the entry is gone and nothing is marked failed.
    if (it == m_waiting.end()) return;
    const QString convKey = it->convKey;
    // Moved out so that erasing the entry does not destroy a timer whose callback is still
    // running; it is released when this function returns.
    std::shared_ptr<OneShotTimer> timer = std::move(it->timer);  // may be the one firing now
    m_waiting.erase(it);
    markUnanswered(convKey, cid, QStringLiteral("no answer"));
}

void ImSender::markUnanswered(const QString& convKey, const QString& cid, const QString& why) {
    // Filed before the store is told, so an ack that arrives during that write still finds the
    // conversation.
    m_unanswered.insert(cid, convKey);
    log(QStringLiteral("IM: %1 for %2 in %3, marked failed").arg(why, cid, convKey));
    if (m_deps.store) runDetached(m_deps.store->markMessageFailed(convKey, cid), QStringLiteral("ImSender.noAnswer"));
    Q_EMIT sendFailed(convKey, cid);
}

void ImSender::stop() {
    // Raising the number is what makes sends and key checks that are suspended right now notice
    // the stop when they resume.
    ++m_generation;
    m_waiting.clear();
    m_unanswered.clear();
    m_e2eReady.set(false);
}

}  // namespace zk
