// The headless core of instant messaging: one long-lived service owning the IM
// socket, the "/im/" endpoints and the handle on the signed-in account's store,
// holding the lists pages read (conversations, friends, requests, tags, blocked
// contacts, group invitations and applications, presence) and announcing what
// arrives as Qt signals.
//
// Life per session: start (lists from the store, keys, socket, sync, presence),
// suspend and resumeConnection (the "unit:im" switch), stop (everything of the
// account forgotten, in memory and on disk). A run generation moved by every
// stop, together with the session's epoch, keeps a start or resume still
// running when the session ends from filling the next account's state.
//
// Split by concern: im_service.cpp (life, write-behind, presence),
// im_service_events.cpp (socket events, pushes, recalls), im_service_sync.cpp
// (cursor sync, requests, invitations), im_service_ops.cpp (contacts, tags,
// groups and conversation operations). UI thread only.
#pragma once

#include "core/clock.h"
#include "core/json.h"
#include "core/result.h"
#include "core/rx.h"
#include "core/serial_gate.h"
#include "core/sync_gate.h"
#include "models/chat/im/chat_message.h"
#include "models/chat/im/contact_records.h"
#include "models/chat/im/conv_index.h"
#include "models/chat/im/conv_list.h"
#include "models/chat/im/conv_list_edit.h"
#include "models/chat/im/conversation.h"
#include "models/chat/im/group_records.h"
#include "services/chat/im/im_e2e.h"
#include "services/chat/im/im_sender.h"
#include "services/chat/im/im_socket.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class ImOutbox;
class ImRepository;
class ImStore;
class NetHooks;

struct ImServiceDeps {
    ImRepository* repo = nullptr;  // the "/im/" endpoints
    ImStore* store = nullptr;      // the signed-in account's rows
    NetHooks* net = nullptr;       // prepares the socket (pinning)
    std::function<QString()> mySn;         // "" when nobody is signed in
    std::function<QString()> token;        // the session token; "" none
    std::function<quint64()> sessionEpoch; // moves whenever a session ends or changes
    TimeSource time;                       // every timer of the service and its socket
    // The server-aligned wall time in ms since the epoch (TimeService::nowMillis);
    // none: the clock's wall time.
    std::function<qint64()> serverNowMs;
    std::function<int()> jitterMs;  // the socket's reconnect jitter; none: random
    ImE2EPorts e2e;
    // Opens a pushed message (live); none: the message is kept as not openable.
    std::function<QCoro::Task<ChatMessage>(QString convKey, ChatMessage message)> open;
    // Queues a delivery receipt for a stored message; none: sent at once.
    std::function<void(const QString& convKey, const QString& messageId)> reportDelivered;
    // Reports a read position (coalesced, burns started); none: not reported.
    std::function<void(int convtype, const QString& id, qint64 seq)> reportRead;
    // Makes the own keys ready for sending; none: the E2E port's ensureKeys.
    std::function<QCoro::Task<bool>()> ensureKeys;
    // Awaited at start before the socket connects (the outbox restored, the
    // burn queue loaded); none: nothing.
    std::function<QCoro::Task<>()> startParts;
    // Started, not awaited, at each start for a signed-in account: the stale
    // temporary video copies and share directories go. None: nothing.
    std::function<void()> sweepTemp;
    // The sending side's handlers of socket events; the dispatcher hands them
    // their events and keeps none itself. None: the event is dropped.
    std::function<void(const Json&)> sendEvent;     // "ack", "error"
    std::function<void(const Json&)> receiptEvent;  // "read", "delivered"
    std::function<void(const Json&)> keysStale;     // "keys_stale"
    // Shows a failed server reply to the user (a toast); none: not shown.
    std::function<void(const Result&)> showResult;
    std::function<void(const QString&)> log;  // developer log; none: Qt's info log
};

class ImService : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kWriteBehindMs = 200;
    static constexpr qint64 kStrangerSyncMs = 200;
    static constexpr qint64 kSyncIntervalMs = 20'000;
    static constexpr qint64 kInviteIntervalMs = 30'000;
    static constexpr qint64 kPresenceMs = 60'000;
    static constexpr int kMaxPages = 50;
    static constexpr int kPresenceTargets = 20;
    static constexpr int kPresenceBatch = 100;
    // Keys that could not be set up (the upload failed) are tried again after
    // 3 s, 10 s, then every 30 s while the session runs.
    static constexpr qint64 kKeysRetryMs[] = {3'000, 10'000, 30'000};

    explicit ImService(ImServiceDeps deps, QObject* parent = nullptr);
    ~ImService() override;

    // Subscribes to the socket's events; once, right after construction.
    void init();
    // At process end: timers stopped, write-behind flushed without waiting, socket disposed.
    void close();

    // --- life per session
    QCoro::Task<> start();
    QCoro::Task<> suspend();
    QCoro::Task<> resumeConnection();
    void clearSuspended() { m_suspended = false; }
    QCoro::Task<> stop();
    bool suspended() const { return m_suspended; }
    // The storage page's "chat" row: the account's rows and the conversation
    // and friend lists go; the session goes on (a forced sync refills them).
    QCoro::Task<> clearLocalData();
    // The conversation and friend lists read again from the store, after
    // something merged into it (a restored backup).
    QCoro::Task<> reloadLists();

    // --- lists (read-only views; the service replaces them whole)
    const Rx<ConvList>& conversations() const { return m_conversations; }
    // The conversation of key ("type:id"), looked up by the list's index.
    std::optional<Conversation> conversationOf(const QString& key) const;
    // What the latest write of conversations did (read while it is announced).
    const ConvListEdit& conversationsEdit() const { return m_convEdit; }
    const Rx<QList<Friend>>& friends() const { return m_friends; }
    const Rx<QList<FriendRequest>>& requests() const { return m_requests; }
    const Rx<QList<FriendRequest>>& sentRequests() const { return m_sentRequests; }
    const Rx<QList<FriendTag>>& tags() const { return m_tags; }
    const Rx<QList<Friend>>& blocked() const { return m_blocked; }
    const Rx<QList<GroupRequest>>& groupInvites() const { return m_groupInvites; }
    const Rx<QList<GroupRequest>>& groupApplies() const { return m_groupApplies; }
    const Rx<QMap<QString, Presence>>& presence() const { return m_presence; }
    const Rx<bool>& syncing() const { return m_syncing; }
    const Rx<bool>& e2eReady() const { return m_e2eReady; }
    // The sum of unread counts of the conversations that are not muted.
    const Rx<qint64>& unreadTotal() const { return m_unreadTotal; }
    const Rx<ImConnState>& connectionState() const { return m_socket->state(); }
    ImSocket& socket() { return *m_socket; }
    QString mySn() const;

    // --- sending (the parts attached at start-up; without them nothing goes)
    void attachSending(ImSender* sender, ImOutbox* outbox);
    // Seals and sends one message; never throws for an ordinary failure.
    QCoro::Task<SendResult> sendText(ImOutgoing message);
    // Sends a typed text (kind 1) or queues it in the outbox when it cannot go now.
    QCoro::Task<SendOutcome> sendOrQueue(QString localId, int convType, QString id, QString content,
                                         QStringList at = {}, bool atAll = false, QString replyTo = {});
    // Tells a direct peer that the user is typing.
    void sendTyping(const QString& to);

    // --- events (socket dispatch; never throws for a bad event)
    void onEvent(const Json& event);
    static QString directPeerOf(const QString& from, const QString& to, const QString& mySn);
    static QStringList groupIdsOf(const Json& params);
    static qint64 asInt(const Json& value, qint64 fallback = 0);
    // The last-message time of a pushed message: the server's form (zone-less
    // UTC+8, "yyyy-MM-dd HH:mm:ss.zzz") of the server-aligned time ms.
    static QString serverTimeText(qint64 ms);

    // --- presence
    // Registers one watcher of sn; the answer removes it (once, however often called).
    std::function<void()> watchPresenceOf(const QString& sn);
    QCoro::Task<> refreshPresence(std::optional<QStringList> sns = std::nullopt);
    QCoro::Task<QMap<QString, Presence>> presenceOf(QStringList sns);
    QStringList presenceTargets() const;
    void watchPresence();
    void pausePresence();

    // --- sync
    QCoro::Task<> syncAll(bool force = false);
    QCoro::Task<> syncConversations();
    QCoro::Task<> syncFriends();
    QCoro::Task<> loadRequests();
    QCoro::Task<> loadGroupInvites(bool force = false);
    QList<GroupRequest> mergeInviteSnapshot(const QList<GroupRequest>& list);

    // --- lookups
    std::optional<Friend> friendBySN(const QString& sn) const;
    std::optional<Friend> contactBySN(const QString& sn) const;
    std::optional<Friend> selfFriend() const;
    QList<FriendTag> labelsOf(const QString& sn) const;
    std::optional<FriendTag> groupOf(const Friend& f) const;
    bool convFlag(int convtype, const QString& id, qint64 bit) const;

    // --- contacts, tags, groups
    QCoro::Task<> loadSentRequests();
    QCoro::Task<> loadBlocked();
    // As loadBlocked; false (the list kept) when the server did not answer it.
    QCoro::Task<bool> reloadBlocked();
    QCoro::Task<bool> unblock(QString sn);
    QCoro::Task<bool> revokeFriendRequest(FriendRequest request);
    // An incoming request answered elsewhere (accepted or rejected): every entry with that id goes.
    void dropRequest(const QString& id);
    QCoro::Task<> loadTags();
    QCoro::Task<QString> createTag(int kind, QString name);
    QCoro::Task<bool> renameTag(QString id, QString name);
    QCoro::Task<bool> deleteTag(QString id);
    QCoro::Task<bool> setFriendGroup(QString sn, QString groupId);
    QCoro::Task<bool> setFriendTags(QString sn, QStringList ids);
    QCoro::Task<> markBlocked(QString sn);
    QCoro::Task<> forgetFriend(QString sn);
    void noteInviteHandled(const QString& id);
    QCoro::Task<> loadGroupApplies();
    QCoro::Task<> loadMoreApplies();
    // The cursor of the next page of applications ("" none) and whether a
    // page was loaded since the last reset.
    const QString& appliesCursor() const { return m_appliesNext; }
    bool appliesLoaded() const { return m_appliesLoaded; }
    QCoro::Task<bool> cancelGroupApply(GroupRequest request);

    // --- conversations
    QCoro::Task<> toggleConvFlag(int convtype, QString id, qint64 bit, std::optional<bool> on = std::nullopt);
    QCoro::Task<Result> softDeleteConv(int convtype, QString id);
    QCoro::Task<> removeConvLocally(QString groupId);
    QCoro::Task<bool> clearHistory(int convtype, QString id, int scope);
    void touchPreview(const QString& convKey, const std::optional<ChatMessage>& message);
    // A burned message's stub: the preview follows when it was the last message.
    void noteBurned(const ChatMessage& stub);
    // The user read a conversation up to seq: its unread count goes, the read
    // seq is stored, and the read is reported.
    QCoro::Task<> markRead(int convtype, QString id, qint64 seq);
    // The server numbered one of my own messages seq: the conversation's seq
    // moves on, so a later message of the peer counts from there, not from the
    // last read, and my own messages never count as unread.
    void noteOwnSeq(const QString& convKey, qint64 seq);
    // The user sent a message of kind with content (a text, or a media payload)
    // into a conversation: it moves up with the message's preview and the
    // present time, as a pushed one does, without an unread count.
    void noteOwnSend(int convtype, const QString& id, int kind, const QString& content);
    // Conversations listed without a preview (the local rows went with a sign-out)
    // take it from their newest message on the server, newest conversations
    // first and at most kPreviewFills of them.
    static constexpr int kPreviewFills = 20;
    QCoro::Task<> fillPreviews();
    // The same for conversations a list shows as the user scrolls to them: those
    // of keys still without a preview, each asked once per newest message.
    void fillShownPreviews(const QStringList& keys);
    QCoro::Task<> saveDraft(int convtype, QString id, QString draft);
    // Queues one conversation for the write-behind (200 ms, last value per key).
    void persistConv(const Conversation& conversation);
    // Writes what the write-behind holds now and waits.
    QCoro::Task<> flushConvs();

Q_SIGNALS:
    // A pushed message after it was opened and stored.
    void messageAnnounced(const QString& convKey, const zk::ChatMessage& message);
    void recalled(const zk::ChatMessage& recalledForm);
    void typing(const QString& sn);
    // A conversation sync removed local messages below a newer clear floor.
    void clearedLocally(const QString& convKey);
    // A direct conversation's read seq rose on another device (its burns start).
    void readElsewhere(const QString& convKey, qint64 readSeq);
    void unreadTotalChanged(qint64 total);
    // stop has begun, the ending account still signed in: the sending side
    // drops its queue, timers and reports here, before the rows go.
    void stopping();
    void connectionStateChanged(zk::ImConnState state);

private:
    // A snapshot of the run a coroutine belongs to: still current when no stop
    // ran and the session did not change since it was taken.
    struct Run {
        quint64 generation = 0;
        quint64 epoch = 0;
    };
    Run currentRun() const;
    bool isCurrent(const Run& run) const;
    // The steps of a sync and of an invitation load, run under their gates.
    QCoro::Task<> syncSteps();
    QCoro::Task<> takeGroupInvites(Run run);
    // The steps of a flag change and of a history clear, run while their key is marked busy.
    QCoro::Task<> convFlagSteps(int convtype, QString id, qsizetype index, Conversation old, qint64 flags);
    QCoro::Task<bool> clearHistorySteps(int convtype, QString id, int scope);

    void log(const QString& line) const;
    qint64 serverNow() const;
    void background(QString label, QCoro::Task<> task);
    // Without a preview, and not asked for it since its newest message came.
    bool previewToAsk(const Conversation& c) const;
    // Asks each conversation's newest message and takes its preview.
    QCoro::Task<> fillPreviewList(QList<Conversation> missing);
    // Sets e2eReady from the own keys' set-up; a failure arms the next try.
    QCoro::Task<> readyKeys(Run run);
    QCoro::Task<> guarded(QString label, QCoro::Task<> task);

    // events
    void onPush(const Json& event);
    QCoro::Task<> deliver(QString convKey, ChatMessage message);
    void bumpConv(int convtype, const QString& id, const ChatMessage& message);
    QCoro::Task<> onRecall(Json event);
    void sendDelivered(const QString& convKey, const QString& messageId);

    // sync
    template <typename T>
    QCoro::Task<std::pair<QList<T>, QString>> page(bool conversations, QString since);
    QCoro::Task<> syncFriendsNow();

    // lists
    // A new list that changes more than this many conversations (or half of
    // them, whichever is more) is written whole: each edit is a row edited on
    // every page that shows the list, and a list mostly new is compared once.
    static constexpr qsizetype kWholeListEdits = 64;
    // The list set to all, in any order: written as the edits it holds when a list is held.
    void setConversations(QList<Conversation> all);
    void replaceConv(qsizetype index, const Conversation& updated);
    // Each of changed written into the list in its place, as one write whose edit names the steps.
    void mergeIntoConversations(const QList<Conversation>& changed);
    // The same after the removed are taken out, in the same write.
    void editConversations(const ConvDiff& diff);
    // The conversation of key taken out, as one write naming that step; false when it had none.
    bool removeConversation(const QString& key);
    qsizetype indexOfConv(const QString& key) const;
    void scheduleStrangerSync();
    void scheduleConvFlush();

    ImServiceDeps m_deps;
    std::unique_ptr<ImSocket> m_socket;

    Rx<ConvList> m_conversations;
    qint64 m_unreadSum = 0;  // kept by every write of m_conversations
    ConvListEdit m_convEdit;
    ConvIndex m_convIndex;  // kept by every write of m_conversations
    quint64 m_convSerial = 0;
    // The list's keys against the store's: the store's key serial at which
    // the list last held the store's very keys (0: none known), and the keys
    // the list took in or let go by itself since (counted too). A sync asks
    // the store about those and what it changed since, not about every key.
    static constexpr qsizetype kOwnKeyMoves = 256;
    quint64 m_convKeyBasis = 0;
    QSet<QString> m_convKeysMoved;
    quint64 m_convKeyMoves = 0;
    void noteOwnKeyMove(const QString& key);
    // The keys of the list's conversations without a preview, kept by every
    // write of m_conversations: while few lack one, a fill after a sync looks
    // at those, not at every conversation.
    static constexpr qsizetype kLackingLookedAt = 256;
    QSet<QString> m_lackingPreview;
    void noteLacking(const Conversation& c);
    Rx<QList<Friend>> m_friends;
    Rx<QList<FriendRequest>> m_requests;
    Rx<QList<FriendRequest>> m_sentRequests;
    Rx<QList<FriendTag>> m_tags;
    Rx<QList<Friend>> m_blocked;
    Rx<QList<GroupRequest>> m_groupInvites;
    Rx<QList<GroupRequest>> m_groupApplies;
    Rx<QMap<QString, Presence>> m_presence;
    Rx<bool> m_syncing{false};
    Rx<bool> m_e2eReady{false};
    Rx<qint64> m_unreadTotal{0};

    QSet<QString> m_flagBusy;
    QSet<QString> m_clearing;
    mutable std::optional<QHash<QString, qsizetype>> m_friendIndex;
    bool m_suspended = false;
    std::unique_ptr<SyncGate> m_syncGate;
    std::unique_ptr<SyncGate> m_inviteGate;
    SerialGate m_friendSyncs;  // friend syncs one after another, in the order asked
    std::unique_ptr<PeriodicTimer> m_presenceTimer;
    QHash<QString, int> m_presenceWatch;
    QStringList m_presenceOrder;  // watched sns in the order first watched
    QString m_appliesNext;
    bool m_appliesLoaded = false;
    QSet<QString> m_handledInvites;
    QHash<QString, Conversation> m_pendingConvs;
    // By conversation key, the last message whose preview was asked of the server (once each).
    QHash<QString, QString> m_previewAsked;
    std::unique_ptr<OneShotTimer> m_convPersist;
    std::unique_ptr<OneShotTimer> m_strangerSync;
    std::unique_ptr<OneShotTimer> m_keysRetry;
    int m_keysRetries = 0;
    quint64 m_generation = 0;
    bool m_closed = false;
    QPointer<ImSender> m_sender;
    QPointer<ImOutbox> m_outbox;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

}  // namespace zk
