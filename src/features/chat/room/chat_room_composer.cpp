/*
 * Holds what the user is composing and turns it into sends. Typed text goes from the input through
 * sendText, which takes the reply target and mentions with it, to sendTyped, which shows a bubble,
 * stores it and hands it to the outbox. Contact cards, transfer cards and resent media go through
 * sendWithBubble instead, straight to the engine. Typed, contact card and resent sends raise
 * m_sending, and lowering it emits sendIdle, which wakes a resend that had to wait. The coroutines
 * can outlive the composer, so a QPointer is tested after a wait before members are touched again.
 */
#include "features/chat/room/chat_room_composer.h"

#include "core/json.h"
#include "core/uncaught_error.h"
#include "features/chat/room/chat_room_rules.h"
#include "models/chat/im/conversation.h"

#include <QPointer>

#include <qcoro/qcorosignal.h>

#include <algorithm>

namespace zk {

ChatRoomComposer::ChatRoomComposer(ChatRoomScope scope, ChatRoomComposerDeps deps, ChatRoomTimeline& timeline,
                                   const Rx<QList<GroupMember>>& members, QObject* parent)
    : QObject(parent), m_scope(std::move(scope)), m_deps(std::move(deps)), m_timeline(timeline), m_members(members) {}

ChatRoomComposer::~ChatRoomComposer() = default;

// --- the input, the reply and the draft

void ChatRoomComposer::setInput(const QString& text) {
    // Held to the limit while typing; a longer paste is cut and the box shows the cut text.
    const QString kept = InputLimit::clipped(text);
    const bool cut = kept.size() != text.size();
    // A cut text passes even when the kept part equals the held input, because the box still shows
    // the longer text and needs the new revision.
    if (!cut && kept == m_input.get()) return;
    m_input.set(kept);
    m_inputRev.set(m_inputRev.get() + 1);
    if (cut) m_scope.say(zk::tr(QStringLiteral("chat_too_long")), true);
}

void ChatRoomComposer::applyInput(const InputState& edited) {
    if (edited.text == m_input.get() && edited.cursor == m_inputCursor) return;
    m_input.set(InputLimit::clipped(edited.text));
    // The cursor is held to the clipped text's length; -1, the end, passes through min unchanged.
    m_inputCursor = std::min(edited.cursor, int(m_input.get().size()));
    m_inputRev.set(m_inputRev.get() + 1);
}

void ChatRoomComposer::takeInput() {
    m_input.set(QString());
    m_inputRev.set(m_inputRev.get() + 1);
    // Runs after the input was emptied, so the stored draft becomes empty too and restoreDraft
    // cannot bring back a text that was already sent.
    flushDraft();
}

void ChatRoomComposer::startReply(const ChatMessage& message) {
    if (message.state == MsgState::recalled) return;
    m_replyTo.set(message);
}

void ChatRoomComposer::forgetReplyTo(const QString& id) {
    if (m_replyTo.get() && m_replyTo.get()->id == id) m_replyTo.set(std::nullopt);
}

QString ChatRoomComposer::takeReply() {
    // A copy, since the id is read after m_replyTo has been cleared.
    const std::optional<ChatMessage> target = m_replyTo.get();
    if (!target) return QString();
    m_replyTo.set(std::nullopt);
    return target->id;
}

void ChatRoomComposer::restoreDraft() {
    const std::optional<Conversation> c = m_scope.engine->conversationOf(m_scope.convKey());
    // Text typed before the restore wins over the stored draft.
    if (c && !c->draft.isEmpty() && m_input.get().isEmpty()) {
        m_input.set(c->draft);
        m_inputRev.set(m_inputRev.get() + 1);
    }
}

void ChatRoomComposer::flushDraft() {
    if (m_scope.convId.isEmpty()) return;
    const QString text = m_input.get().trimmed();
    const std::optional<Conversation> c = m_scope.engine->conversationOf(m_scope.convKey());
    // An unknown conversation counts as having an empty draft, so an empty input writes nothing
    // for it. The comparison uses the trimmed text: " hi " over a stored "hi" is no change.
    if (text != (c ? c->draft : QString())) m_scope.engine->saveDraft(m_scope.convType, m_scope.convId, text);
}

// --- sending

void ChatRoomComposer::setSending(bool on) {
    m_sending.set(on);
    // Emitted on each call with false, even when the flag was already down; waiters therefore
    // check the flag again.
    if (!on) Q_EMIT sendIdle();
}

// Loops because one sendIdle can wake several waiters, and the first to resume may raise the flag
// again before the next one looks.
QCoro::Task<> ChatRoomComposer::waitSendIdle() {
    QPointer<ChatRoomComposer> self(this);
    while (self && m_sending.get()) co_await qCoro(this, &ChatRoomComposer::sendIdle);
}

void ChatRoomComposer::launch(QCoro::Task<> task) { runDetached(std::move(task), QStringLiteral("ChatRoomComposer")); }

void ChatRoomComposer::send() { launch(sendText(std::nullopt)); }

// A given text is sent in place of the input, which then stays as it is; the reply target and a
// group's mentions are taken in both cases.
QCoro::Task<> ChatRoomComposer::sendText(std::optional<QString> given) {
    const QString text = (given ? *given : m_input.get()).trimmed();
    // Nothing suspends between this test and setSending(true) in sendTyped, so a second send
    // cannot slip in between. A refused text stays in the input, because takeInput comes after the
    // checks.
    if (text.isEmpty() || m_scope.convId.isEmpty() || m_sending.get()) co_return;
    if (ImLimits::textTooLong(text)) {
        m_scope.say(zk::tr(QStringLiteral("chat_too_long")), true);
        co_return;
    }
    if (!given) takeInput();
    TypedText typed;
    typed.text = text;
    typed.replyId = takeReply();
    if (m_scope.isGroup()) {
        typed.at = m_mentions.take(text);
        typed.atAll = m_mentions.takeAll(text, zk::tr(QStringLiteral("chat_at_all")));
    }
    co_await sendTyped(std::move(typed));
}

QCoro::Task<> ChatRoomComposer::sendTyped(TypedText typed) {
    QPointer<ChatRoomComposer> self(this);
    ChatRoomTimeline* timeline = &m_timeline;
    // Engine, key, type and id are copied into locals so that the store and the send below can go
    // on without the composer.
    ChatRoomEngine* e = m_scope.engine;
    const QString key = m_scope.convKey();
    setSending(true);
    // Lowers the flag on every way out of the coroutine, early returns and exceptions included, so
    // waiting resends are not stuck.
    struct Clear {
        QPointer<ChatRoomComposer> c;
        ~Clear() {
            if (c) c->setSending(false);
        }
    } clear{self};
    const QString id = e->nextLocalId();
    ChatMessage local = timeline->localMessage(id, MsgKind::text, typed.text,
                                               e->stampBurn(m_scope.convType, m_scope.convId, QString()), typed.replyId);
    // The mentions stay with the stored copy, so a resend after a restart names them again.
    local.at = typed.at;
    local.atAll = typed.atAll;
    // Added before the first co_await, so the bubble shows without waiting for the store.
    timeline->appendMessage(local);
    Q_EMIT timeline->jumpToNewest();
    const int type = m_scope.convType;
    const QString to = m_scope.convId;
    co_await e->putMessage(key, local);
    // Handed on even when the room closed meanwhile: the engine settles or queues it.
    const SendOutcome outcome = co_await e->sendOrQueue(id, type, to, typed.text, typed.at, typed.atAll, typed.replyId);
    if (!self) co_return;
    // The bubble may have been deleted while the send ran; then there is nothing left to mark.
    const auto index = timeline->indexOf(id);
    if (!index) co_return;
    // An outcome other than sent or failed leaves the bubble as it is.
    if (outcome == SendOutcome::sent) {
        timeline->setBubble(id, false, false);
    } else if (outcome == SendOutcome::failed) {
        timeline->setBubble(id, true, false);
        // Read back from the timeline after setBubble, so the stored copy carries the failed mark.
        // The store is not awaited, and the sending flag drops without waiting for it.
        QCoro::Task<> store = e->putMessage(key, timeline->messages().get()[*timeline->indexOf(id)]);
        QCoro::connect(std::move(store), &m_subscriptions, [] {});
    }
}

// Leaves the sending flag to its caller: sendCard and resend hold it around the call, so that it
// also covers the wait for the result.
QCoro::Task<SendResult> ChatRoomComposer::sendWithBubble(int kind, QString content, BubbleSend how) {
    QPointer<ChatRoomComposer> self(this);
    ChatRoomEngine* e = m_scope.engine;
    // A set but empty replyId means "no reply" and leaves the reply bar alone; only an unset one
    // takes the bar's target.
    const QString replyId = how.replyId ? *how.replyId : takeReply();
    const QString id = how.id.value_or(e->nextLocalId());
    m_timeline.appendMessage(m_timeline.localMessage(id, kind, content, how.extra, replyId));
    Q_EMIT m_timeline.jumpToNewest();
    ImOutgoing out;
    out.convType = m_scope.convType;
    out.id = m_scope.convId;
    out.content = content;
    out.cid = id;
    out.kind = kind;
    out.extra = how.extra;
    out.replyTo = replyId;
    const SendResult result = co_await e->sendText(out);
    // The result still reaches the caller when the composer is gone; only the bubble is left
    // alone.
    if (!self) co_return result;
    if (m_timeline.indexOf(id)) m_timeline.setBubble(id, result != SendResult::sent, false);
    co_return result;
}

QCoro::Task<> ChatRoomComposer::resend(ChatMessage message) {
    QPointer<ChatRoomComposer> self(this);
    ChatRoomEngine* e = m_scope.engine;
    const QString key = m_scope.convKey();
    // The old bubble and its stored copy go first, because both ways below append a new bubble,
    // possibly under the same id.
    m_timeline.dropMessage(message.id);
    co_await e->removeMessage(key, message.id);
    if (!self) co_return;
    // Media is a numeric range, so it depends on the order of the kind values from image to file.
    const bool media = message.kind >= MsgKind::image && message.kind <= MsgKind::file;
    // Uploaded media and composed kinds go again with the same content, id and reply.
    if (message.kind == MsgKind::location || message.kind == MsgKind::card || message.kind == MsgKind::walletTransfer ||
        media) {
        co_await waitSendIdle();
        if (!self) co_return;
        BubbleSend how;
        how.replyId = message.replyto;
        if (media) how.extra = message.extra;
        // Only a local id is used again; with any other id, sendWithBubble makes a new local one.
        if (MessagePaging::isLocal(message.id)) {
            how.id = message.id;
            m_timeline.noteResent(message.id);
        }
        setSending(true);
        const SendResult r = co_await sendWithBubble(message.kind, message.content, std::move(how));
        if (!self) co_return;
        setSending(false);
        if (r != SendResult::sent) m_scope.say(zk::tr(sendFailedKey(r)), true);
        co_return;
    }
    // A text goes again as a new message once the running send has ended, so it is never dropped;
    // it keeps its own reply target and mentions and leaves the reply bar alone.
    co_await waitSendIdle();
    if (!self || m_closed || message.content.trimmed().isEmpty()) co_return;
    TypedText typed;
    typed.text = message.content;
    typed.replyId = message.replyto;
    typed.at = message.at;
    typed.atAll = message.atAll;
    co_await sendTyped(std::move(typed));
}

// --- cards

QCoro::Task<> ChatRoomComposer::sendCard(Friend contact) {
    // A card asked for during a running send is dropped, not queued.
    if (m_sending.get() || m_scope.convId.isEmpty() || contact.sn.isEmpty()) co_return;
    QPointer<ChatRoomComposer> self(this);
    // Without a "t" field, CardBody::parse reads this back as a person's card.
    Json card = Json::object();
    card["sn"] = contact.sn.toStdString();
    card["name"] = contact.display().toStdString();
    setSending(true);
    const SendResult r = co_await sendWithBubble(MsgKind::card, jsonText(card));
    if (!self) co_return;
    setSending(false);
    if (r != SendResult::sent) m_scope.say(zk::tr(sendFailedKey(r)), true);
}

QCoro::Task<> ChatRoomComposer::pickAndSendCard() {
    if (!m_deps.pickCard || !m_scope.engine) co_return;
    QPointer<ChatRoomComposer> self(this);
    const std::optional<Friend> chosen = co_await m_deps.pickCard(m_scope.engine->friends(), m_scope.convId);
    // The room may have closed while the picker was open; sendCard then checks again for a send
    // started meanwhile.
    if (!self || m_closed || !chosen) co_return;
    co_await sendCard(*chosen);
}

bool ChatRoomComposer::canWalletTransfer() const {
    // The conditional yields a temporary optional, which the const reference keeps alive until the
    // function returns.
    const std::optional<ImTransferEntry>& entry = m_scope.kinds ? m_scope.kinds->transfer() : std::nullopt;
    if (!entry || !entry->start || m_scope.isGroup() || m_scope.convId.isEmpty() || !m_scope.engine) return false;
    if (m_scope.convId == m_scope.engine->mySn()) return false;
    // An entry without an on callback counts as switched on.
    return !entry->on || entry->on();
}

void ChatRoomComposer::startWalletTransfer(const QString& peerName) {
    if (!canWalletTransfer()) return;
    // The card goes out only for the account that started the transfer, and only from this room.
    const QString sn = m_scope.engine->mySn();
    QPointer<ChatRoomComposer> self(this);
    m_scope.kinds->transfer()->start(m_scope.convId, peerName, [self, sn](ImTransferSent sent) {
        if (self) self->launch(self->postTransferCard(std::move(sent), sn));
    });
}

QCoro::Task<> ChatRoomComposer::postTransferCard(ImTransferSent sent, QString sn) {
    if (m_closed || !m_scope.engine || m_scope.engine->mySn() != sn || sent.txid.isEmpty() ||
        m_postedTxids.contains(sent.txid))
        co_return;
    // Noted before the co_await, so a second report of the same transfer stops above even while
    // the first card is still being sent. A failed post keeps its id as well; its bubble can go
    // again through resend.
    m_postedTxids.insert(sent.txid);
    if (sent.card.isEmpty()) {
        m_scope.say(zk::tr(QStringLiteral("chat_wallet_card_unsent")), true);
        co_return;
    }
    QPointer<ChatRoomComposer> self(this);
    const SendResult r = co_await sendWithBubble(MsgKind::walletTransfer, sent.card);
    if (!self) co_return;
    if (r != SendResult::sent) m_scope.say(zk::tr(sendFailedKey(r)), true);
}

}  // namespace zk
