// The chat room's messages: opening from the store, the catch-up with the
// server's newest page, the pull of what a direct chat missed, older pages,
// read marks, recall and delete on this device, and the engine's events that
// change messages (arrivals, acks, receipts, refusals, recalls and burns).
//
// Every write of messages goes through writeMessages/appendMessage/replaceAt/
// dropMessage/rewriteRows, each noting its edit for the list model. Every step
// that waits finds its messages again by id afterwards and stops once the room
// closed. The engine's events edit only the rows they touch: the ids held and
// a count of the rows an event looks for (local copies, own rows not yet read
// or delivered) follow every write, so an event walks back from the newest
// row only as far as the last such row, and never copies the list.
#pragma once

#include "core/result.h"
#include "core/rx.h"
#include "features/chat/room/chat_room_scope.h"
#include "features/chat/room/message_list_edit.h"
#include "features/chat/room/recall_tracker.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

struct ChatRoomTimelineDeps {
    // The server's refusal of a recall; the controller's default: the app's snackbar.
    std::function<void(const Result&)> showResult;
};

class ChatRoomTimeline : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kHighlightMs = 1200;

    ChatRoomTimeline(ChatRoomScope scope, ChatRoomTimelineDeps deps, QObject* parent = nullptr);
    ~ChatRoomTimeline() override;

    // Follows the engine's events that change messages, until close.
    void start();
    void close();
    bool closed() const { return m_closed; }

    // --- state
    const Rx<QList<ChatMessage>>& messages() const { return m_messages; }
    // What the latest write of messages did (read while it notifies).
    const MessageListEdit& lastEdit() const { return m_lastEdit; }
    const Rx<bool>& loadingMore() const { return m_loadingMore; }
    const Rx<bool>& noMore() const { return m_noMore; }
    const Rx<QString>& highlightId() const { return m_highlightId; }
    // Own messages whose recall was asked for and has not come back yet.
    const Rx<QSet<QString>>& recalling() const { return m_recalls.recalling(); }
    const Rx<bool>& historyHintDismissed() const { return m_hintDismissed; }
    bool historyLocked() const;

    // --- intents
    // The list came within 200 px of its oldest end.
    void nearOldestEnd();
    void recallMessage(const ChatMessage& message);
    void jumpToQuoted(const ChatMessage& message);
    void dismissHistoryHint() { m_hintDismissed.set(true); }

    // --- the work (awaited by the controller and tests)
    // The ids deleted here, then the stored messages.
    QCoro::Task<> openStored();
    QCoro::Task<> catchUpNewest();
    QCoro::Task<> pullMissed();
    QCoro::Task<> loadMore();
    QCoro::Task<> markRead(qint64 seq = 0);
    QCoro::Task<> recall(ChatMessage message);
    // Remembered first: a page that arrives meanwhile leaves it out, and so do later visits.
    QCoro::Task<> deleteLocal(ChatMessage message);
    // The conversation's preview takes the newest message; the list shows its newest end.
    void showNewest();

    // --- what the other parts read and write
    std::optional<qsizetype> indexOf(const QString& id) const;
    std::optional<ChatMessage> quoted(const ChatMessage& message) const;
    void writeMessages(QList<ChatMessage> list);
    void appendMessage(const ChatMessage& message);
    void replaceAt(qsizetype index, const ChatMessage& message);
    void dropMessage(const QString& id);
    // Rewrites the rows at `rows` (ascending) in place by edit, as one write of
    // the span from the first to the last; edit keeps each row's id.
    void rewriteRows(const QList<qsizetype>& rows, const std::function<void(ChatMessage&)>& edit);
    // Writes the list again as it is (the bubbles' sender names changed).
    void repaint() { writeMessages(m_messages.get()); }
    void setBubble(const QString& id, bool failed, bool pending);
    // A pending message of this device.
    ChatMessage localMessage(const QString& id, int kind, const QString& content, const QString& extra,
                             const QString& replyTo) const;
    // A message resent under its local id: its ack without a number means the
    // server had it already, so the newest page is fetched again.
    void noteResent(const QString& id) { m_resent.insert(id); }

Q_SIGNALS:
    // The list shows its newest end after the next frame.
    void jumpToNewest();
    // The list scrolls to a message and flashes it.
    void jumpTo(const QString& id);
    // A message of this room came and the list holds it.
    void arrived(const zk::ChatMessage& message);

private:
    void onIncoming(const ChatMessage& message);
    void onAck(const ImAck& ack);
    void onRead(const ImRead& receipt);
    void onDelivered(const ImDelivered& receipt);
    void onReplaced(const ChatMessage& message);
    void onOutbox(const QString& localId, bool sent);
    void onSendRejected(const SendReject& reject);
    void onKeysRefreshed(const QString& sn);
    void onClearedLocally(const QString& key);
    void recallExpired(const QString& id);
    QCoro::Task<> syncAfterDuplicateAck();
    QCoro::Task<> storeAck(QString cid, ChatMessage acked);
    QCoro::Task<QList<ChatMessage>> openAll(QList<ChatMessage> page);
    QCoro::Task<QList<ChatMessage>> keepLocal(QList<ChatMessage> page);
    QList<ChatMessage> messagesOf(const Result& reply) const;
    void launch(QCoro::Task<> task);
    // The rows an event looks for, and the ids held, for the list as it stands.
    struct Tally {
        qsizetype local = 0;        // local ids: copies pending or failed
        qsizetype unreadOwn = 0;    // own rows the peer has not read
        qsizetype undelivered = 0;  // own rows not delivered to the peer
    };
    // Counts the list again when a full write made the counts stale or the
    // signed-in sn changed.
    void ensureTally() const;
    void noteRow(const ChatMessage& m, int sign) const;
    // Own rows from the newest back until `left` rows `candidate` holds for were
    // seen; those `writes` holds for, ascending.
    QList<qsizetype> ownRowsBack(qsizetype left, const std::function<bool(const ChatMessage&)>& candidate,
                                 const std::function<bool(const ChatMessage&)>& writes) const;

    ChatRoomScope m_scope;
    ChatRoomTimelineDeps m_deps;
    RecallTracker m_recalls;
    QObject m_subscriptions;  // every engine connection, dropped at close
    Rx<QList<ChatMessage>> m_messages;
    MessageListEdit m_lastEdit;
    quint64 m_editSerial = 0;
    mutable Tally m_tally;
    mutable QHash<QString, int> m_ids;  // id -> rows holding it
    mutable QString m_tallySn;
    mutable bool m_tallyStale = true;
    Rx<bool> m_loadingMore{false};
    Rx<bool> m_noMore{false};
    Rx<QString> m_highlightId;
    Rx<bool> m_hintDismissed{false};
    QSet<QString> m_resent;
    QSet<QString> m_deleted;  // ids deleted on this device
    std::unique_ptr<OneShotTimer> m_highlightTimer;
    bool m_closed = false;
};

}  // namespace zk
