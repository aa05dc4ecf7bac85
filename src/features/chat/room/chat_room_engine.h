// What one chat room uses of the IM engine: the store of its conversation, the
// history calls, opening, sending (typed texts through the outbox, every other
// kind directly), receipts and presence, and the engine's events. The running
// app's is ImRoomEngine over the engine's parts; tests hand in their own.
#pragma once

#include "core/result.h"
#include "core/rx.h"
#include "models/chat/im/chat_message.h"
#include "models/chat/im/contact_records.h"
#include "models/chat/im/conv_list.h"
#include "models/chat/im/conversation.h"
#include "models/chat/im/group_records.h"
#include "services/chat/im/im_receipts.h"
#include "services/chat/im/im_rows.h"
#include "services/chat/im/im_sender.h"
#include "services/chat/im/im_socket.h"
#include "services/chat/im/im_store.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class ChatRoomEngine : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~ChatRoomEngine() override = default;

    // --- who and what the engine holds now
    virtual QString mySn() const = 0;
    virtual QString nextLocalId() = 0;
    virtual const Rx<ConvList>& conversations() const = 0;
    // The conversation of key; by default a walk over conversations().
    virtual std::optional<Conversation> conversationOf(const QString& key) const {
        for (const Conversation& c : conversations().get())
            if (c.key() == key) return c;
        return std::nullopt;
    }
    virtual const Rx<QMap<QString, Presence>>& presence() const = 0;
    virtual const Rx<QList<Friend>>& friends() const = 0;
    virtual std::optional<Friend> contactBySN(const QString& sn) const = 0;
    virtual std::optional<Friend> friendBySN(const QString& sn) const = 0;
    virtual bool convFlag(int convType, const QString& id, qint64 bit) const = 0;
    virtual QString stampBurn(int convType, const QString& id, const QString& extra) const = 0;
    virtual bool isVerifiedSender(const QString& sn, const QString& senderKey) = 0;
    // Peers whose device keys changed and the user has not yet seen; none by default.
    virtual const Rx<QSet<QString>>& keyChangedPeers() const {
        static const Rx<QSet<QString>> none;
        return none;
    }

    // --- the conversation's stored messages
    virtual QCoro::Task<QList<ChatMessage>> loadMessages(QString convKey) = 0;
    virtual QCoro::Task<QList<ChatMessage>> loadBefore(QString convKey, QString beforeId) = 0;
    virtual QCoro::Task<QString> lastMessageId(QString convKey) = 0;
    virtual QCoro::Task<> putMessage(QString convKey, ChatMessage message) = 0;
    virtual QCoro::Task<> removeMessage(QString convKey, QString id) = 0;
    virtual QCoro::Task<ImStore::ServerMergeResult> mergeServerMessages(QString convKey, QList<ChatMessage> page) = 0;
    // Ids the user deleted on this device; later pages leave them out.
    virtual QCoro::Task<QSet<QString>> deletedIds(QString convKey) = 0;
    virtual QCoro::Task<> noteDeleted(QString convKey, QString id) = 0;
    virtual QCoro::Task<ImRows::Members> loadMembers(QString groupId) = 0;
    virtual QCoro::Task<> saveMembers(QString groupId, qint64 epoch, QList<GroupMember> members) = 0;

    // --- the server
    virtual QCoro::Task<Result> history(int convType, QString id, QString before) = 0;
    virtual QCoro::Task<Result> pullMissed(int convType, QString id, QString after) = 0;
    virtual QCoro::Task<Result> recall(int convType, QString id, QString msgId) = 0;
    virtual QCoro::Task<Result> groupMembers(QString id, QString after, qint64 epoch) = 0;
    virtual QCoro::Task<std::optional<GroupReadStat>> groupReadStat(QString groupId, QString msgId, qint64 seq) = 0;
    virtual QCoro::Task<ChatMessage> decrypt(ChatMessage message) = 0;

    // --- sending
    virtual QCoro::Task<SendOutcome> sendOrQueue(QString localId, int convType, QString id, QString content,
                                                 QStringList at, bool atAll, QString replyTo) = 0;
    virtual QCoro::Task<SendResult> sendText(ImOutgoing message) = 0;
    virtual void sendTyping(const QString& to) = 0;

    // --- reading, burning, previews and drafts
    virtual QCoro::Task<> markRead(int convType, QString id, qint64 seq) = 0;
    virtual void noteBurnableIn(const QString& convKey, const QList<ChatMessage>& messages) = 0;
    virtual void armBurn(const QString& convKey, const QString& msgId, qint64 delaySecs) = 0;
    virtual void reportDelivered(const QString& convKey, const QString& msgId) = 0;
    virtual void touchPreview(const QString& convKey, const std::optional<ChatMessage>& message) = 0;
    virtual void saveDraft(int convType, const QString& id, const QString& draft) = 0;
    virtual QCoro::Task<bool> clearHistory(int convType, QString id, int scope) = 0;

    // --- the IM connection: its state, and a new attempt (nothing while connecting or online)
    virtual const Rx<ImConnState>& connState() const = 0;
    virtual void reconnect() = 0;

    // --- presence; the answer ends the watch
    virtual std::function<void()> watchPresenceOf(const QString& sn) = 0;
    virtual void refreshPresence(const QString& sn) = 0;

Q_SIGNALS:
    void message(const zk::ChatMessage& message);
    void acked(const zk::ImAck& ack);
    void read(const zk::ImRead& receipt);
    void delivered(const zk::ImDelivered& receipt);
    void recalled(const zk::ChatMessage& message);
    void burned(const zk::ChatMessage& message);
    void outboxSettled(const QString& localId, bool sent);
    void sendRejected(const zk::SendReject& reject);
    void keysRefreshed(const QString& sn);
    void clearedLocally(const QString& convKey);
    void typing(const QString& sn);
};

}  // namespace zk
