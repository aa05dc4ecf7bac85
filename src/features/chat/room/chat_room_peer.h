// Who the chat room talks with: a direct chat's peer (presence, typing, the
// change of their device keys) and a group's members (stored, then paged from
// the server up to a cap) with the read statistics of own group messages.
// It needs only the room's scope and the timeline's list, whose newest own
// message the read statistics follow.
#pragma once

#include "core/one_shot_timer.h"
#include "core/rx.h"
#include "features/chat/room/chat_room_rules.h"
#include "features/chat/room/chat_room_scope.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class ChatRoomPeer : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kTypingMs = 5000;
    static constexpr int kMaxMembers = 5000;
    static constexpr qint64 kNamesRefreshMs = 200;

    ChatRoomPeer(ChatRoomScope scope, const Rx<QList<ChatMessage>>& messages, QObject* parent = nullptr);
    ~ChatRoomPeer() override;

    // Follows the direct chat's key-changed set and the members' names, until close.
    void start();
    // A direct chat: holds the peer's presence watch and follows presence and typing, until close.
    void watchPeer();
    void close();

    // --- state
    const Rx<bool>& peerTyping() const { return m_peerTyping; }
    // True in a direct chat while the engine holds a change of the peer's
    // device keys the user has not looked at.
    const Rx<bool>& peerKeyChanged() const { return m_peerKeyChanged; }
    const Rx<bool>& peerOnline() const { return m_peerOnline; }
    const Rx<QList<GroupMember>>& members() const { return m_members; }
    const Rx<std::optional<GroupReadStat>>& readStat() const { return m_readStat; }

    // Takes the peer's online state from the engine.
    void followPresence();
    // The bar's title: the peer's name (else roomName, else the id) with their presence.
    QString presenceTitle(const QString& roomName) const;

    // --- intents
    // Asks the server for an own group message's read statistics: shown
    // through readStatReady, or the toast "chat_read_unavailable".
    void askReadStat(const ChatMessage& message);

    // --- the work (awaited by the controller and tests)
    QCoro::Task<> refreshReadStat();
    QCoro::Task<> loadMembers();
    // The read statistics of one own group message; none outside groups, for
    // a message the server has not numbered, or when the server gives none.
    QCoro::Task<std::optional<GroupReadStat>> readStatOf(ChatMessage message);
    QCoro::Task<> showReadStat(ChatMessage message);

    // --- what bubbles ask
    QString displayName(const QString& sn) const;
    SenderInfo senderOf(const QString& sn) const;
    bool statBelongsTo(const ChatMessage& message) const;
    bool canAskReadStat(const ChatMessage& message) const;

Q_SIGNALS:
    // The read statistics asked for from the menu came.
    void readStatReady(const zk::GroupReadStat& stat);
    // The members' names changed (at most once per kNamesRefreshMs): bubbles show them.
    void namesChanged();
    // The peer's presence or friend entry changed: the bar's title follows.
    void presenceChanged();

private:
    void onTyping(const QString& sn);

    ChatRoomScope m_scope;
    const Rx<QList<ChatMessage>>& m_messages;
    QObject m_subscriptions;  // every engine connection and watch, dropped at close
    Rx<bool> m_peerTyping{false};
    Rx<bool> m_peerKeyChanged{false};
    Rx<bool> m_peerOnline{false};
    Rx<QList<GroupMember>> m_members;
    Rx<std::optional<GroupReadStat>> m_readStat;
    QString m_readStatFor;
    bool m_membersLoading = false;
    QHash<QString, GroupMember> m_memberIndex;
    std::unique_ptr<OneShotTimer> m_typingTimer;
    std::unique_ptr<OneShotTimer> m_namesRefresh;
    std::function<void()> m_presenceLease;
    bool m_closed = false;
};

}  // namespace zk
