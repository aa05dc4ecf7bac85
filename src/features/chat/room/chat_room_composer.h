// The chat room's send box: the input (held to its limit) with its cursor,
// the reply target, a group's "@" mentions, the draft, the send of typed
// texts through the outbox, the kinds composed here (contact cards, a
// transfer's card) and the resend of failed messages that need no upload.
// One send runs at a time; the media sends hold the same flag. Besides its
// deps it takes the timeline it writes bubbles into and the members the "@"
// picker lists.
#pragma once

#include "core/rx.h"
#include "core/translator.h"
#include "features/chat/room/chat_room_scope.h"
#include "features/chat/room/chat_room_timeline.h"
#include "features/chat/room/mention_picker.h"
#include "services/chat/im/im_kind_hooks.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct ChatRoomComposerDeps {
    // The card picker over the friend list, the direct chat's peer left out; none: dismissed. Unset: no cards.
    std::function<QCoro::Task<std::optional<Friend>>(const Rx<QList<Friend>>& friends, QString peerSn)> pickCard;
};

class ChatRoomComposer : public QObject {
    Q_OBJECT
public:
    ChatRoomComposer(ChatRoomScope scope, ChatRoomComposerDeps deps, ChatRoomTimeline& timeline,
                     const Rx<QList<GroupMember>>& members, QObject* parent = nullptr);
    ~ChatRoomComposer() override;

    void close() { m_closed = true; }

    // --- state
    const Rx<QString>& input() const { return m_input; }
    const Rx<int>& inputRev() const { return m_inputRev; }
    int inputCursor() const { return m_inputCursor; }
    const Rx<std::optional<ChatMessage>>& replyTo() const { return m_replyTo; }
    const Rx<bool>& sending() const { return m_sending; }
    const MentionRegistry& mentions() const { return m_mentions; }

    // --- intents
    void setInput(const QString& text);
    // Where the input's cursor is (the box tells on every move); -1: the end.
    void setInputCursor(int position) { m_inputCursor = position; }
    // The "@" picker of a group: its rows for a query, and the picks it writes into the input.
    QList<MentionRow> mentionRows(const QString& query) const {
        return m_mentionEdit.rows(m_members.get(), m_scope.engine->mySn(), query);
    }
    void insertMention(const GroupMember& member) { applyInput(m_mentionEdit.insertMention(inputState(), member)); }
    void removeMention(const GroupMember& member) { applyInput(m_mentionEdit.removeMention(inputState(), member)); }
    void mentionAll() { applyInput(m_mentionEdit.mentionAll(inputState())); }
    void removeMentionAll() { applyInput(m_mentionEdit.removeMentionAll(inputState())); }
    void send();
    void startReply(const ChatMessage& message);
    void cancelReply() { m_replyTo.set(std::nullopt); }
    // A message that went away is no longer answered.
    void forgetReplyTo(const QString& id);
    // The stored draft comes back into an empty input.
    void restoreDraft();
    // Saves the input as the conversation's draft when it differs from the stored one.
    void flushDraft();
    void shareCard(const Friend& contact) { launch(sendCard(contact)); }
    // The attach menu's card entry: the picker, then the chosen friend's card.
    bool canPickCard() const { return bool(m_deps.pickCard); }
    void pickCard() { launch(pickAndSendCard()); }
    // The transfer entry: a direct chat with another account while transfers are on.
    bool canWalletTransfer() const;
    // Opens the transfer to the peer (peerName: the room's name); the finished
    // transfer's card is posted here once.
    void startWalletTransfer(const QString& peerName);

    // --- the work (awaited by the controller and tests)
    QCoro::Task<> sendText(std::optional<QString> text);
    // A failed message that needs no upload: a text goes as a new message once
    // the running send ended, keeping its reply target and mentions; uploaded
    // media and composed kinds go again with their content, id and reply.
    QCoro::Task<> resend(ChatMessage message);
    // How a directly sent bubble is made: its reply target (none: the reply
    // bar's, which it takes), its extra and its id (none: a new local id).
    struct BubbleSend {
        std::optional<QString> replyId;
        QString extra;
        std::optional<QString> id;
    };
    // Sends a kind other than typed text directly, shown at once as a pending bubble.
    QCoro::Task<SendResult> sendWithBubble(int kind, QString content, BubbleSend how);
    QCoro::Task<SendResult> sendWithBubble(int kind, QString content) {
        return sendWithBubble(kind, std::move(content), BubbleSend{});
    }
    QCoro::Task<> sendCard(Friend contact);
    QCoro::Task<> pickAndSendCard();
    // Posts the card of a transfer started here by sn; nothing when the room closed,
    // another account signed in or the id was posted already.
    QCoro::Task<> postTransferCard(ImTransferSent sent, QString sn);
    // The reply bar's target for a new bubble, which takes it; "" without one.
    QString takeReply();
    void setSending(bool on);
    // Returns once no send runs.
    QCoro::Task<> waitSendIdle();

Q_SIGNALS:
    void sendIdle();

private:
    struct TypedText {
        QString text;
        QString replyId;
        QStringList at;
        bool atAll = false;
    };
    // Sends a text through the outbox under a new local id; the caller took it from the input.
    QCoro::Task<> sendTyped(TypedText typed);
    void takeInput();
    InputState inputState() const { return InputState{m_input.get(), m_inputCursor}; }
    void applyInput(const InputState& edited);
    void launch(QCoro::Task<> task);

    ChatRoomScope m_scope;
    ChatRoomComposerDeps m_deps;
    ChatRoomTimeline& m_timeline;
    const Rx<QList<GroupMember>>& m_members;
    QObject m_subscriptions;  // stores that finish after a failed send
    Rx<QString> m_input;
    Rx<int> m_inputRev{0};
    Rx<std::optional<ChatMessage>> m_replyTo;
    Rx<bool> m_sending{false};
    MentionRegistry m_mentions;
    MentionEditor m_mentionEdit{m_mentions, [] { return zk::tr(QStringLiteral("chat_at_all")); }};
    int m_inputCursor = -1;
    QSet<QString> m_postedTxids;  // transfers whose card this room posted
    bool m_closed = false;
};

}  // namespace zk
