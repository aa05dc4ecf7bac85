// The chat room's send box: the input (held to its limit) with its cursor,
// the reply target, a group's "@" mentions, the draft, the send of typed
// texts through the outbox and the resend of failed messages that need no
// upload. One send runs at a time; the media sends hold the same flag.
// It needs only the room's scope, the timeline it writes bubbles into and the
// members the "@" picker lists.
#pragma once

#include "core/rx.h"
#include "core/translator.h"
#include "features/chat_room/chat_room_scope.h"
#include "features/chat_room/chat_room_timeline.h"
#include "features/chat_room/mention_picker.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zk {

class ChatRoomComposer : public QObject {
    Q_OBJECT
public:
    ChatRoomComposer(ChatRoomScope scope, ChatRoomTimeline& timeline, const Rx<QList<GroupMember>>& members,
                     QObject* parent = nullptr);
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

    ChatRoomScope m_scope;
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
    bool m_closed = false;
};

}  // namespace zk
