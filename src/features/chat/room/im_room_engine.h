// The chat room's view of the running IM engine: its service, store,
// repository and sending parts, with their events joined into one set.
#pragma once

#include "features/chat/room/chat_room_engine.h"
#include "models/chat/im/local_ids.h"

#include <QPointer>

namespace zk {

class ImBurn;
class ImOpen;
class ImOutbox;
class ImReceipts;
class ImRepository;
class ImSender;
class ImService;
// ImStore is also needed in full below, for the nested ServerMergeResult; this line alone would
// not do for that, so the base class's header has to bring the definition.
class ImStore;

// Borrowed pointers: the engine deletes none of them and uses them as they are, without noticing
// when one is destroyed, so they must outlive its calls. The service, store, repository and clock
// may not be null, although the defaults are.
struct ImRoomEngineParts {
    ImService* service = nullptr;
    ImStore* store = nullptr;
    ImRepository* repository = nullptr;
    ImOpen* opener = nullptr;
    ImBurn* burn = nullptr;
    ImSender* sender = nullptr;
    ImOutbox* outbox = nullptr;
    ImReceipts* receipts = nullptr;
    const Clock* clock = nullptr;
};

// Keeps no copy of chat data: values are read from the parts at each call, and its own state is
// the pointers and the source of local ids. Its connections end with it, while the parts go on.
class ImRoomEngine : public ChatRoomEngine {
    Q_OBJECT
public:
    // Throws std::logic_error when a required part is null.
    explicit ImRoomEngine(ImRoomEngineParts parts, QObject* parent = nullptr);

    QString mySn() const override;
    QString nextLocalId() override { return m_ids.next(); }
    const Rx<ConvList>& conversations() const override;
    std::optional<Conversation> conversationOf(const QString& key) const override;
    const Rx<QMap<QString, Presence>>& presence() const override;
    const Rx<QList<Friend>>& friends() const override;
    std::optional<Friend> contactBySN(const QString& sn) const override;
    std::optional<Friend> friendBySN(const QString& sn) const override;
    bool convFlag(int convType, const QString& id, qint64 bit) const override;
    // Gives back extra unchanged when there is no sender.
    QString stampBurn(int convType, const QString& id, const QString& extra) const override;
    // False without an opener, so an sn that could not be checked does not count as verified.
    bool isVerifiedSender(const QString& sn, const QString& senderKey) override;
    const Rx<QSet<QString>>& keyChangedPeers() const override;

    QCoro::Task<QList<ChatMessage>> loadMessages(QString convKey) override;
    QCoro::Task<QList<ChatMessage>> loadBefore(QString convKey, QString beforeId) override;
    QCoro::Task<QString> lastMessageId(QString convKey) override;
    QCoro::Task<> putMessage(QString convKey, ChatMessage message) override;
    QCoro::Task<> removeMessage(QString convKey, QString id) override;
    QCoro::Task<ImStore::ServerMergeResult> mergeServerMessages(QString convKey, QList<ChatMessage> page) override;
    QCoro::Task<QSet<QString>> deletedIds(QString convKey) override;
    QCoro::Task<> noteDeleted(QString convKey, QString id) override;
    QCoro::Task<ImRows::Members> loadMembers(QString groupId) override;
    QCoro::Task<> saveMembers(QString groupId, qint64 epoch, QList<GroupMember> members) override;

    QCoro::Task<Result> history(int convType, QString id, QString before) override;
    QCoro::Task<Result> pullMissed(int convType, QString id, QString after) override;
    QCoro::Task<Result> recall(int convType, QString id, QString msgId) override;
    QCoro::Task<Result> groupMembers(QString id, QString after, qint64 epoch) override;
    // None without a receipts part, which a caller cannot tell from a part that answered none.
    QCoro::Task<std::optional<GroupReadStat>> groupReadStat(QString groupId, QString msgId, qint64 seq) override;
    // Without an opener, a message with a cipher comes back marked as impossible to open.
    QCoro::Task<ChatMessage> decrypt(ChatMessage message) override;

    // Answers failed without an outbox; nothing is queued then.
    QCoro::Task<SendOutcome> sendOrQueue(QString localId, int convType, QString id, QString content, QStringList at,
                                         bool atAll, QString replyTo) override;
    // Answers notEncrypted without a sender.
    QCoro::Task<SendResult> sendText(ImOutgoing message) override;
    void sendTyping(const QString& to) override;

    QCoro::Task<> markRead(int convType, QString id, qint64 seq) override;
    // Does nothing without a burn part, and so does armBurn.
    void noteBurnableIn(const QString& convKey, const QList<ChatMessage>& messages) override;
    void armBurn(const QString& convKey, const QString& msgId, qint64 delaySecs) override;
    void reportDelivered(const QString& convKey, const QString& msgId) override;
    void touchPreview(const QString& convKey, const std::optional<ChatMessage>& message) override;
    void saveDraft(int convType, const QString& id, const QString& draft) override;
    QCoro::Task<bool> clearHistory(int convType, QString id, int scope) override;

    const Rx<ImConnState>& connState() const override;
    void reconnect() override;

    std::function<void()> watchPresenceOf(const QString& sn) override;
    void refreshPresence(const QString& sn) override;

private:
    // Must stay declared before m_ids, which is built from the clock in it.
    ImRoomEngineParts m_p;
    LocalIds m_ids;
};

}  // namespace zk
