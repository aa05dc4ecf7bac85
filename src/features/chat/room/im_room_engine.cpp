/*
 * Joins the parts of the IM engine behind the one interface the chat room uses. Events travel up:
 * the constructor connects the signals of the parts to the room's own. Calls travel down: the
 * methods hand their arguments to the matching part and give back its value or task. Some parts
 * are required and tested once at construction; the others may be null and are tested where they
 * are used, with a fixed answer or no action in their place.
 */
#include "features/chat/room/im_room_engine.h"

#include "core/uncaught_error.h"
#include "repositories/chat/im/im_repository.h"
#include "services/chat/im/im_burn.h"
#include "services/chat/im/im_open.h"
#include "services/chat/im/im_outbox.h"
#include "services/chat/im/im_receipts.h"
#include "services/chat/im/im_sender.h"
#include "services/chat/im/im_service.h"
#include "services/chat/im/im_socket.h"
#include "services/chat/im/im_store.h"

#include <stdexcept>

namespace zk {

namespace im_room_engine_detail {

// Runs inside the constructor's initializer list, so a missing part throws before m_ids
// dereferences the clock and before a signal is connected. This is what lets the methods below use
// the service, store and repository without a null test.
ImRoomEngineParts checked(ImRoomEngineParts p) {
    if (!p.service || !p.store || !p.repository || !p.clock)
        throw std::logic_error("the chat room's engine needs the IM service, store, repository and clock");
    return p;
}

// Turns a task with a result into one without. The task is taken by value, so it lives in this
// coroutine's frame until it has finished; an exception from it passes on through co_await.
QCoro::Task<> ignoreResult(QCoro::Task<QList<ChatMessage>> task) { co_await task; }

}  // namespace im_room_engine_detail

ImRoomEngine::ImRoomEngine(ImRoomEngineParts parts, QObject* parent)
    : ChatRoomEngine(parent), m_p(im_room_engine_detail::checked(parts)), m_ids(*m_p.clock) {
    // The service sends the key beside the message, while the room's signal carries the message
    // alone, so the key is written into a copy first.
    connect(m_p.service, &ImService::messageAnnounced, this, [this](const QString& key, const ChatMessage& m) {
        ChatMessage copy = m;
        copy.convkey = key;
        Q_EMIT message(copy);
    });
    // Signal connected to signal: the arguments go on unchanged, and the connection ends when
    // either object is destroyed.
    connect(m_p.service, &ImService::recalled, this, &ChatRoomEngine::recalled);
    connect(m_p.service, &ImService::typing, this, &ChatRoomEngine::typing);
    connect(m_p.service, &ImService::clearedLocally, this, &ChatRoomEngine::clearedLocally);
    // Optional parts are tested first, because QObject::connect with a null sender makes no
    // connection and only logs a warning.
    if (m_p.burn) connect(m_p.burn, &ImBurn::burned, this, &ChatRoomEngine::burned);
    if (m_p.opener) connect(m_p.opener, &ImOpen::keysRefreshed, this, &ChatRoomEngine::keysRefreshed);
    if (m_p.sender) {
        connect(m_p.sender, &ImSender::acked, this, &ChatRoomEngine::acked);
        connect(m_p.sender, &ImSender::rejected, this, &ChatRoomEngine::sendRejected);
        // A send the server never answered counts as refused without a code.
        connect(m_p.sender, &ImSender::sendFailed, this,
                [this](const QString&, const QString& cid) { Q_EMIT sendRejected(SendReject{cid, {}}); });
    }
    if (m_p.outbox) connect(m_p.outbox, &ImOutbox::settled, this, &ChatRoomEngine::outboxSettled);
    if (m_p.receipts) {
        connect(m_p.receipts, &ImReceipts::read, this, &ChatRoomEngine::read);
        connect(m_p.receipts, &ImReceipts::delivered, this, &ChatRoomEngine::delivered);
    }
}

QString ImRoomEngine::mySn() const { return m_p.service->mySn(); }
// The reference points at the service's own value, as do those for presence and friends, so
// callers see later changes without asking again.
const Rx<ConvList>& ImRoomEngine::conversations() const { return m_p.service->conversations(); }
std::optional<Conversation> ImRoomEngine::conversationOf(const QString& key) const { return m_p.service->conversationOf(key); }
const Rx<QMap<QString, Presence>>& ImRoomEngine::presence() const { return m_p.service->presence(); }
const Rx<QList<Friend>>& ImRoomEngine::friends() const { return m_p.service->friends(); }
std::optional<Friend> ImRoomEngine::contactBySN(const QString& sn) const { return m_p.service->contactBySN(sn); }
std::optional<Friend> ImRoomEngine::friendBySN(const QString& sn) const { return m_p.service->friendBySN(sn); }
bool ImRoomEngine::convFlag(int convType, const QString& id, qint64 bit) const {
    return m_p.service->convFlag(convType, id, bit);
}
QString ImRoomEngine::stampBurn(int convType, const QString& id, const QString& extra) const {
    return m_p.sender ? m_p.sender->stampBurn(convType, id, extra) : extra;
}
bool ImRoomEngine::isVerifiedSender(const QString& sn, const QString& senderKey) {
    return m_p.opener && m_p.opener->isVerifiedSender(sn, senderKey);
}

const Rx<QSet<QString>>& ImRoomEngine::keyChangedPeers() const {
    // The base call is qualified on purpose: unqualified, it would enter this override again
    // without end.
    return m_p.opener ? m_p.opener->keyChangedPeers() : ChatRoomEngine::keyChangedPeers();
}

// The store's task is handed straight to the caller. With no co_await here, this engine is not
// touched again once the store's call has returned.
QCoro::Task<QList<ChatMessage>> ImRoomEngine::loadMessages(QString convKey) { return m_p.store->loadMessages(convKey); }
QCoro::Task<QList<ChatMessage>> ImRoomEngine::loadBefore(QString convKey, QString beforeId) {
    return m_p.store->loadBefore(convKey, beforeId);
}
QCoro::Task<QString> ImRoomEngine::lastMessageId(QString convKey) { return m_p.store->lastMessageId(convKey); }
QCoro::Task<> ImRoomEngine::putMessage(QString convKey, ChatMessage message) {
    // The store answers with a message list, which the room's interface has no place for, so only
    // completion and failure get through.
    return im_room_engine_detail::ignoreResult(m_p.store->putMessage(convKey, message));
}
QCoro::Task<> ImRoomEngine::removeMessage(QString convKey, QString id) {
    return im_room_engine_detail::ignoreResult(m_p.store->removeMessage(convKey, id));
}
QCoro::Task<ImStore::ServerMergeResult> ImRoomEngine::mergeServerMessages(QString convKey, QList<ChatMessage> page) {
    return m_p.store->mergeServerMessages(convKey, page);
}
QCoro::Task<QSet<QString>> ImRoomEngine::deletedIds(QString convKey) { return m_p.store->deletedIds(convKey); }
QCoro::Task<> ImRoomEngine::noteDeleted(QString convKey, QString id) { return m_p.store->noteDeleted(convKey, id); }
QCoro::Task<ImRows::Members> ImRoomEngine::loadMembers(QString groupId) { return m_p.store->loadMembers(groupId); }
QCoro::Task<> ImRoomEngine::saveMembers(QString groupId, qint64 epoch, QList<GroupMember> members) {
    return m_p.store->saveMembers(groupId, epoch, members);
}

// The result is handed on as it is. Nothing here puts a fetched page into the store; that takes a
// call of mergeServerMessages.
QCoro::Task<Result> ImRoomEngine::history(int convType, QString id, QString before) {
    return m_p.repository->history(convType, id, before);
}
QCoro::Task<Result> ImRoomEngine::pullMissed(int convType, QString id, QString after) {
    return m_p.repository->pullMissed(convType, id, after);
}
QCoro::Task<Result> ImRoomEngine::recall(int convType, QString id, QString msgId) {
    return m_p.repository->recall(convType, id, msgId);
}
QCoro::Task<Result> ImRoomEngine::groupMembers(QString id, QString after, qint64 epoch) {
    return m_p.repository->groupMembers(id, after, epoch);
}
QCoro::Task<std::optional<GroupReadStat>> ImRoomEngine::groupReadStat(QString groupId, QString msgId, qint64 seq) {
    // A coroutine, unlike the plain forwarders above, because a missing part needs a finished task
    // with a value of its own.
    if (!m_p.receipts) co_return std::nullopt;
    co_return co_await m_p.receipts->groupReadStat(groupId, msgId, seq);
}
QCoro::Task<ChatMessage> ImRoomEngine::decrypt(ChatMessage message) {
    if (!m_p.opener) {
        // A message with no cipher, or an empty one, has nothing to decrypt and stays readable
        // without an opener.
        if (!message.cipher || message.cipher->isEmpty()) co_return message;
        co_return message.cantOpen(trOf(QStringLiteral("msg_e2e_failed")));
    }
    co_return co_await m_p.opener->decrypt(std::move(message));
}

QCoro::Task<SendOutcome> ImRoomEngine::sendOrQueue(QString localId, int convType, QString id, QString content,
                                                   QStringList at, bool atAll, QString replyTo) {
    if (!m_p.outbox) co_return SendOutcome::failed;
    // Noted before the wait, so the service hears of the send whatever the outbox then answers.
    // This path carries text only, hence the fixed kind.
    if (m_p.service) m_p.service->noteOwnSend(convType, id, MsgKind::text, content);
    co_return co_await m_p.outbox->sendOrQueue(localId, convType, id, content, at, atAll, replyTo);
}
QCoro::Task<SendResult> ImRoomEngine::sendText(ImOutgoing message) {
    // Leaves before noteOwnSend, so a message that has no way out is not noted as an own send.
    if (!m_p.sender) co_return SendResult::notEncrypted;
    if (m_p.service) m_p.service->noteOwnSend(message.convType, message.id, message.kind, message.content);
    // The move must come last: the line above still reads the fields of the message.
    co_return co_await m_p.sender->sendText(std::move(message));
}
void ImRoomEngine::sendTyping(const QString& to) {
    if (m_p.sender) m_p.sender->sendTyping(to);
}

QCoro::Task<> ImRoomEngine::markRead(int convType, QString id, qint64 seq) {
    return m_p.service->markRead(convType, id, seq);
}
void ImRoomEngine::noteBurnableIn(const QString& convKey, const QList<ChatMessage>& messages) {
    if (m_p.burn) m_p.burn->noteBurnableIn(convKey, messages);
}
void ImRoomEngine::armBurn(const QString& convKey, const QString& msgId, qint64 delaySecs) {
    // The interface returns nothing to wait for, so the burn task runs detached under a label.
    if (m_p.burn) runDetached(m_p.burn->armBurn(convKey, msgId, delaySecs), QStringLiteral("chat room: arm burn"));
}
void ImRoomEngine::reportDelivered(const QString& convKey, const QString& msgId) {
    if (m_p.receipts) m_p.receipts->reportDelivered(convKey, msgId);
}
void ImRoomEngine::touchPreview(const QString& convKey, const std::optional<ChatMessage>& message) {
    m_p.service->touchPreview(convKey, message);
}
void ImRoomEngine::saveDraft(int convType, const QString& id, const QString& draft) {
    // Returns before the draft is sure to be stored; a caller cannot learn from here when, or
    // whether, that happened.
    runDetached(m_p.service->saveDraft(convType, id, draft), QStringLiteral("chat room: draft"));
}
QCoro::Task<bool> ImRoomEngine::clearHistory(int convType, QString id, int scope) {
    return m_p.service->clearHistory(convType, id, scope);
}

const Rx<ImConnState>& ImRoomEngine::connState() const { return m_p.service->socket().state(); }
void ImRoomEngine::reconnect() { runDetached(m_p.service->socket().connect(), QStringLiteral("chat room: reconnect")); }

std::function<void()> ImRoomEngine::watchPresenceOf(const QString& sn) { return m_p.service->watchPresenceOf(sn); }
void ImRoomEngine::refreshPresence(const QString& sn) {
    // The service takes a list, so the one sn is wrapped as a list of one.
    runDetached(m_p.service->refreshPresence(QStringList{sn}), QStringLiteral("chat room: presence"));
}

}  // namespace zk
