/*
 * Runs one open conversation, from loading and paging its messages to live events, sending,
 * resending, recalling and forwarding. onInit wires the engine's signals and launches boot, which
 * fills the list from the store first and the server second, and onClose cuts it all again.
 * Changes to m_messages go through writeMessages, appendMessage, replaceAt or dropMessage, which
 * note the kind of edit beside the list. Coroutines hold a QPointer to the controller and look at
 * it after an await before they touch members, because the room may be gone by then. Typed texts,
 * direct sends and uploads share the m_sending flag, and sendIdle wakes whoever waits for it.
 */
#include "features/chat_room/chat_room_controller.h"

#include "core/snackbar_util.h"
#include "core/translator.h"
#include "layout/im_layout_controller.h"
#include "models/im/conv_key.h"
#include "models/im/conversation.h"
#include "models/im/sys_message.h"
#include "services/im/im_kind_hooks.h"
#include "services/im/server_merge.h"

#include <QDebug>
#include <QIcon>

#include <qcoro/qcorosignal.h>

#include <algorithm>

namespace zk {

namespace chat_room_detail {

// Runs while the controller's members are initialised, so a missing engine throws before any page
// state exists. After it toast and showResult can be called without a test; the other optional
// callbacks stay empty and are tested where they are used.
ChatRoomDeps withDefaults(ChatRoomDeps d) {
    if (!d.engine) throw std::logic_error("the chat room needs the IM engine");
    if (!d.toast) {
        d.toast = [](const QString& text, bool failed) {
            SnackbarUtil::say(text, failed ? MessageType::fail : MessageType::success);
        };
    }
    if (!d.showResult) d.showResult = [](const Result& r) { SnackbarUtil::show(r); };
    return d;
}

// Ids may come as text or as whole numbers, so {"id": 42} and {"id": "42"} both give "42". A
// missing key, null, a fraction, a boolean or a nested value gives an empty string, which callers
// treat as absent.
QString textOf(const Json& map, const char* key) {
    const auto it = map.find(key);
    if (it == map.end() || it->is_null()) return {};
    if (it->is_string()) return QString::fromStdString(it->get<std::string>());
    if (it->is_number_integer()) return QString::number(it->get<qint64>());
    return {};
}

}  // namespace chat_room_detail

// The chrome and the recall tracker are built from m_deps, so m_deps must stay declared ahead of
// both in the class: members are initialised in declaration order, not in the order written here.
ChatRoomController::ChatRoomController(ChatRoomDeps deps, ChatRoomArgs args, QObject* parent)
    : BaseController(parent), m_deps(chat_room_detail::withDefaults(std::move(deps))), m_args(std::move(args)),
      m_chrome(std::make_unique<ImPageChrome>(m_deps.shell)),
      m_recalls(m_deps.time, [this](const QString& id) { recallExpired(id); }) {
    m_convName.set(m_args.name);
    if (m_deps.media)
        m_bubbleMedia = new BubbleMediaLoader(m_deps.media, [this](const QString& text, bool failed) { toast(text, failed); }, this);
}

ChatRoomController::~ChatRoomController() = default;

// Accepts the type as a number or as text: 2 and "2" give a group, any other number or text gives
// 1. Without a usable convtype the default of ChatRoomArgs stays, and a map that is no object
// gives the defaults throughout.
ChatRoomArgs ChatRoomController::argsOf(const Json& map) {
    ChatRoomArgs a;
    if (!map.is_object()) return a;
    const auto t = map.find("convtype");
    if (t != map.end() && t->is_number_integer()) a.convtype = t->get<int>() == 2 ? 2 : 1;
    if (t != map.end() && t->is_string()) a.convtype = QString::fromStdString(t->get<std::string>()) == QLatin1String("2") ? 2 : 1;
    a.id = chat_room_detail::textOf(map, "id");
    a.name = chat_room_detail::textOf(map, "name");
    return a;
}

QString ChatRoomController::convKey() const { return convKeyOf(convType(), convId()); }

bool ChatRoomController::isOwn(const ChatMessage& message) const { return message.isOwn(m_deps.engine->mySn()); }

// Burning is a flag of one-to-one conversations only, so a group answers false without asking the
// engine.
bool ChatRoomController::burnOn() const {
    return convType() == 1 && m_deps.engine->convFlag(1, convId(), ConvFlag::burn);
}

bool ChatRoomController::historyLocked() const {
    return !m_hintDismissed.get() && historyHintDue(m_messages.get());
}

void ChatRoomController::toast(const QString& text, bool failed) const { m_deps.toast(text, failed); }

void ChatRoomController::log(const QString& line) const {
    if (m_deps.log) {
        m_deps.log(line);
    } else {
        qInfo().noquote() << "chat room:" << line;
    }
}

// --- life

void ChatRoomController::onInit() {
    BaseController::onInit();
    m_chrome->onInit();
    m_chrome->enterPage();
    // A room without an id gets its chrome but no subscriptions, screen guard or boot. That is why
    // flushDraft, refreshChrome, loadMore and sendText test for an empty id themselves.
    if (convId().isEmpty()) return;
    m_chrome->setTitle(m_convName.get().isEmpty() ? convId() : m_convName.get());
    QPointer<ChatRoomController> self(this);
    m_chrome->setActions({});
    writeChrome();

    ChatRoomEngine* e = m_deps.engine;
    // Connections are bound to this member object, not to the controller, so onClose can end them
    // all while the controller itself lives on. A new engine subscription should use the same
    // context, or it will outlast the open page.
    QObject* ctx = &m_subscriptions;
    connect(e, &ChatRoomEngine::message, ctx, [this](const ChatMessage& m) { onIncoming(m); });
    connect(e, &ChatRoomEngine::acked, ctx, [this](const ImAck& a) { onAck(a); });
    connect(e, &ChatRoomEngine::read, ctx, [this](const ImRead& r) { onRead(r); });
    connect(e, &ChatRoomEngine::delivered, ctx, [this](const ImDelivered& d) { onDelivered(d); });
    connect(e, &ChatRoomEngine::recalled, ctx, [this](const ChatMessage& m) { onReplaced(m); });
    connect(e, &ChatRoomEngine::burned, ctx, [this](const ChatMessage& m) { onReplaced(m); });
    connect(e, &ChatRoomEngine::outboxSettled, ctx, [this](const QString& id, bool sent) { onOutbox(id, sent); });
    connect(e, &ChatRoomEngine::sendRejected, ctx, [this](const SendReject& r) { onSendRejected(r); });
    connect(e, &ChatRoomEngine::keysRefreshed, ctx, [this](const QString& sn) { onKeysRefreshed(sn); });
    connect(e, &ChatRoomEngine::clearedLocally, ctx, [this](const QString& key) { onClearedLocally(key); });
    if (!isGroup())
        e->keyChangedPeers().subscribe(ctx, [this](const QSet<QString>& peers) { m_peerKeyChanged.set(peers.contains(convId())); });
    // The screen guard follows the burn flag while the room is open.
    m_screen = std::make_unique<ChatScreenGuard>(m_deps.screen, convId(), [this] {
        toast(zk::tr(QStringLiteral("chat_guard_unavailable")), false);
    });
    // Applied once here, since the subscription below answers later changes to the conversations
    // and the burn flag may already be on when the room opens.
    m_screen->sync(burnOn());
    e->conversations().changes(ctx, [this](const auto&) {
        if (m_screen && !m_closed) m_screen->sync(burnOn());
    });
    m_members.changes(ctx, [this](const QList<GroupMember>& list) {
        m_memberIndex.clear();
        for (const GroupMember& g : list) m_memberIndex.insert(g.sn, g);
        // Bubbles show the new names, at most once per 200 ms.
        if (m_membersRefresh) return;
        QPointer<ChatRoomController> guard(this);
        m_membersRefresh = m_deps.time.oneShot(200, [guard] {
            if (!guard) return;
            guard->m_membersRefresh.reset();
            guard->writeMessages(guard->m_messages.get());
        });
    });
    launch(boot());
}

void ChatRoomController::onClose() {
    // Set before anything is torn down, so a coroutine or handler that runs from here on sees a
    // closed room and leaves the list and the chrome alone.
    m_closed = true;
    if (m_screen) m_screen->close();
    m_subscriptions.disconnect();
    // Subscriptions to Rx values are bound to this context object.
    for (QObject* child : m_subscriptions.children()) delete child;
    // One call drops every engine signal connected in onInit and boot, because they all name
    // m_subscriptions as the receiver.
    QObject::disconnect(m_deps.engine, nullptr, &m_subscriptions, nullptr);
    m_membersRefresh.reset();
    m_highlightTimer.reset();
    m_typingTimer.reset();
    m_recalls.clear();
    closeMedia();
    if (m_presenceLease) {
        // The member is emptied before the lease is ended, so a second close, even one caused by
        // the call itself, finds nothing to release again.
        auto end = std::exchange(m_presenceLease, nullptr);
        end();
    }
    // Saved after the subscriptions are cut, so a conversation change caused by the save is no
    // longer answered by this room.
    flushDraft();
    m_chrome->onClose();
    BaseController::onClose();
}

std::optional<Conversation> ChatRoomController::conversation() const {
    return m_deps.engine->conversationOf(convKey());
}

// Compares trimmed text with the stored draft and writes only on a difference: "hi " over a stored
// "hi" saves nothing. An empty input over a stored draft does save, and that is how takeInput
// clears the draft once a text is sent.
void ChatRoomController::flushDraft() {
    if (convId().isEmpty()) return;
    const QString text = m_input.get().trimmed();
    const std::optional<Conversation> c = conversation();
    if (text != (c ? c->draft : QString())) m_deps.engine->saveDraft(convType(), convId(), text);
}

void ChatRoomController::writeChrome() {
    QPointer<ChatRoomController> self(this);
    m_chrome->setLeadings({ActionItem(m_deps.floatIcon, [self] {
        if (self) self->minimizeToBubble();
    }, zk::tr(QStringLiteral("chat_float")))});
    refreshTitleAvatar();
    m_chrome->setMenus({MenuItem{zk::tr(QStringLiteral("chat_view_profile")), [self] { if (self) self->openProfile(); }},
                        MenuItem{zk::tr(QStringLiteral("chat_clear_history")),
                                 [self] { if (self) self->confirmClearHistory(); }}});
}

// Only marks the chrome as stale; the texts are fetched again when refreshChrome is called, which
// does nothing unless this mark is set.
void ChatRoomController::retranslate() { m_chromeStale = true; }

void ChatRoomController::refreshChrome() {
    if (!m_chromeStale || m_closed || convId().isEmpty()) return;
    m_chromeStale = false;
    // A name given as a translation key (the support room's) follows the language.
    if (!m_args.nameKey.isEmpty()) m_convName.set(zk::tr(m_args.nameKey));
    writeChrome();
    if (isGroup()) {
        m_chrome->setTitle(m_convName.get().isEmpty() ? convId() : m_convName.get());
    } else {
        // A one-to-one title carries the presence too, so it is composed there and not set from
        // the bare name as for a group.
        applyPresence();
    }
}

void ChatRoomController::refreshTitleAvatar() {
    ChatRoomEngine* e = m_deps.engine;
    const std::optional<Friend> contact = convType() == 1 ? e->contactBySN(convId()) : std::nullopt;
    const std::optional<Conversation> c = conversation();
    TitleAvatar a;
    a.id = convId();
    a.remark = contact ? contact->remark : QString();
    a.name = contact ? contact->name : m_convName.get();
    // Greyed only for a contact who is known to this account, is not the user and is not online.
    // m_peerOnline must be up to date before this runs, which is why applyPresence sets it first.
    a.greyed = contact.has_value() && convType() == 1 && convId() != e->mySn() && !m_peerOnline.get();
    // The conversation's own avatar wins; the contact's is the fallback and only in a one-to-one
    // room, so a group without an avatar gets an empty key.
    a.avatarKey = c && !c->avatar.isEmpty() ? c->avatar : (contact && convType() == 1 ? contact->avatar : QString());
    a.group = isGroup();
    m_chrome->setTitleAvatar(a);
}

QCoro::Task<> ChatRoomController::boot() {
    QPointer<ChatRoomController> self(this);
    ChatRoomEngine* e = m_deps.engine;
    const QString key = convKey();
    // The stored draft fills the box only while it is empty, so text typed before boot got here is
    // kept. The revision is raised so the box knows the value was set from outside.
    if (const std::optional<Conversation> c = conversation(); c && !c->draft.isEmpty() && m_input.get().isEmpty()) {
        m_input.set(c->draft);
        m_inputRev.set(m_inputRev.get() + 1);
    }
    // The deleted ids must be known before the first page is shown: the store's rows are filtered
    // with them here, and messagesOf filters every server page with the same set.
    const QSet<QString> deleted = co_await e->deletedIds(key);
    if (!self || m_closed) co_return;
    m_deleted.unite(deleted);
    const QList<ChatMessage> stored = co_await e->loadMessages(key);
    if (!self || m_closed) co_return;
    // Merged into the present list instead of replacing it, because the signals were connected
    // before boot began and a live message may have been appended during the two awaits.
    writeMessages(MessagePaging::without(MessagePaging::merge(m_messages.get(), stored), m_deleted));
    co_await catchUpNewest();
    if (!self || m_closed) co_return;
    if (convType() == 1) launch(pullMissed());
    // When the store and the newest server page together give less than one store page, an older
    // page is fetched at once, so the room does not open nearly empty while more history exists.
    if (m_messages.get().size() < MessagePaging::kStorePage && !m_noMore.get()) {
        co_await loadMore();
        if (!self || m_closed) co_return;
    }
    co_await markRead();
    if (!self || m_closed) co_return;
    const QList<ChatMessage>& now = m_messages.get();
    e->touchPreview(key, now.isEmpty() ? std::nullopt : std::optional<ChatMessage>(now.last()));
    Q_EMIT jumpToNewest();
    if (isGroup()) {
        launch(refreshReadStat());
        launch(loadMembers());
    } else {
        // No await lies between the last closed check and this line, so a lease is not taken for a
        // closed room, and onClose later finds it in the member and ends it.
        m_presenceLease = e->watchPresenceOf(convId());
        e->presence().changes(&m_subscriptions, [self](const auto&) { if (self) self->applyPresence(); });
        e->friends().changes(&m_subscriptions, [self](const auto&) { if (self) self->applyPresence(); });
        connect(e, &ChatRoomEngine::typing, &m_subscriptions, [this](const QString& sn) { onTyping(sn); });
        applyPresence();
        e->refreshPresence(convId());
    }
}

// --- paging

QList<ChatMessage> ChatRoomController::messagesOf(const Result& reply) const {
    QList<ChatMessage> out;
    if (!reply.isSuccess() || !reply.value() || !reply.value()->is_object()) return out;
    const Json& value = *reply.value();
    const auto list = value.find("list");
    if (list == value.end() || !list->is_array()) return out;
    const QString key = convKey();
    const auto& blobs = reply.blobs();
    for (size_t i = 0; i < list->size(); ++i) {
        const Json& item = (*list)[i];
        if (!item.is_object()) continue;
        std::optional<QByteArray> cipher;
        // Blobs are paired by the item's position in the reply, so a skipped entry must not shift
        // them: with the list [a, 5, c] the number is passed over and c still gets the blob at
        // index 2. A missing or empty blob leaves the message without cipher bytes.
        if (qsizetype(i) < blobs.size() && !blobs[qsizetype(i)].isEmpty()) cipher = blobs[qsizetype(i)].toByteArray();
        out << ChatMessage::fromJson(item, key, cipher);
    }
    return MessagePaging::without(out, m_deleted);
}

QCoro::Task<QList<ChatMessage>> ChatRoomController::openAll(QList<ChatMessage> page) {
    ChatRoomEngine* e = m_deps.engine;
    // Captures the engine pointer and not the controller, so decrypting a batch can run on after
    // the page is gone. The engine therefore has to outlive the room.
    std::function<QCoro::Task<ChatMessage>(ChatMessage)> open = [e](ChatMessage m) { return e->decrypt(std::move(m)); };
    co_return co_await decryptBatch<ChatMessage, ChatMessage>(std::move(page), open);
}

QCoro::Task<QList<ChatMessage>> ChatRoomController::keepLocal(QList<ChatMessage> page) {
    QPointer<ChatRoomController> self(this);
    // The page is first merged by the engine, then compared with m_messages as it stands after the
    // await, so rows that changed meanwhile are taken into account. An empty result can also mean
    // the controller is gone, so callers test self first.
    const ImStore::ServerMergeResult merged = co_await m_deps.engine->mergeServerMessages(convKey(), page);
    if (!self) co_return {};
    co_return ServerMerge::keepLocalAll(m_messages.get(), merged.list);
}

QCoro::Task<> ChatRoomController::catchUpNewest() {
    QPointer<ChatRoomController> self(this);
    ChatRoomEngine* e = m_deps.engine;
    const QString key = convKey();
    // Read before the page is fetched and merged, because the test at the end needs the newest id
    // as it was without this page.
    const QString stored = co_await e->lastMessageId(key);
    if (!self || m_closed) co_return;
    const Result reply = co_await e->history(convType(), convId(), QString());
    if (!self || m_closed) co_return;
    QList<ChatMessage> page = co_await openAll(messagesOf(reply));
    if (!self || m_closed || page.isEmpty()) co_return;
    const QList<ChatMessage> kept = co_await keepLocal(page);
    if (!self || m_closed || kept.isEmpty()) co_return;
    // Local bubbles that the page now brings under their server ids are dropped before the merge;
    // otherwise one sent message would show twice, once under each id.
    const QList<ChatMessage> merged =
        MessagePaging::merge(dropLocalDuplicates(m_messages.get(), kept, e->mySn()), kept);
    writeMessages(merged);
    QString oldest = kept.first().id;
    for (const ChatMessage& m : kept)
        if (compareMsgId(m.id, oldest) < 0) oldest = m.id;
    // Delivery is reported only when no gap can lie between store and page. With 100 stored and a
    // page from 90 to 120 the two overlap; a page from 140 to 170 may leave messages missing, so
    // nothing is reported. With an empty store only a page shorter than kServerPage proves that it
    // reaches back to the start.
    const bool connects = stored.isEmpty() ? kept.size() < MessagePaging::kServerPage : compareMsgId(oldest, stored) <= 0;
    if (connects && !merged.isEmpty()) e->reportDelivered(key, merged.last().id);
}

QCoro::Task<> ChatRoomController::pullMissed() {
    QPointer<ChatRoomController> self(this);
    ChatRoomEngine* e = m_deps.engine;
    const QString start = co_await e->lastMessageId(convKey());
    if (!self || m_closed) co_return;
    const int type = convType();
    const QString id = convId();
    MessagePaging::Fetch fetch = [self, e, type, id](QString cursor) -> QCoro::Task<QPair<QList<ChatMessage>, QString>> {
        // A closed room answers with an empty page and an empty cursor, the same answer a failed
        // reply leads to, so the pull is given nothing to go on with.
        if (!self || self->m_closed) co_return qMakePair(QList<ChatMessage>(), QString());
        const Result reply = co_await e->pullMissed(type, id, cursor);
        if (!self || self->m_closed) co_return qMakePair(QList<ChatMessage>(), QString());
        QList<ChatMessage> page = co_await self->openAll(self->messagesOf(reply));
        QString next;
        if (reply.isSuccess() && reply.value() && reply.value()->is_object())
            next = chat_room_detail::textOf(*reply.value(), "next");
        co_return qMakePair(page, next);
    };
    const QList<ChatMessage> list = co_await MessagePaging::pullAll(start, fetch);
    if (!self || m_closed || list.isEmpty()) co_return;
    const QList<ChatMessage> kept = co_await keepLocal(list);
    if (!self || m_closed || kept.isEmpty()) co_return;
    e->reportDelivered(convKey(), kept.last().id);
    writeMessages(MessagePaging::merge(dropLocalDuplicates(m_messages.get(), kept, e->mySn()), kept));
}

QCoro::Task<> ChatRoomController::loadMore() {
    if (m_loadingMore.get() || m_noMore.get() || convId().isEmpty()) co_return;
    QPointer<ChatRoomController> self(this);
    ChatRoomEngine* e = m_deps.engine;
    const QString key = convKey();
    // Taken before the first await, so a second call made while scrolling returns at once. The
    // Clear object gives it back on every way out, including an exception, and skips that when the
    // controller no longer exists.
    m_loadingMore.set(true);
    struct Clear {
        QPointer<ChatRoomController> c;
        ~Clear() {
            if (c) c->m_loadingMore.set(false);
        }
    } clear{self};
    const QString cursor = MessagePaging::cursorBefore(m_messages.get());
    if (!cursor.isEmpty()) {
        const QList<ChatMessage> local = co_await e->loadBefore(key, cursor);
        if (!self) co_return;
        // The store answers first. If it has older rows the server is not asked in this call; the
        // next call starts from the new oldest row and turns to the server once the store has
        // nothing more.
        if (!local.isEmpty()) {
            writeMessages(MessagePaging::without(MessagePaging::merge(m_messages.get(), local), m_deleted));
            co_return;
        }
    }
    const Result reply = co_await e->history(convType(), convId(), cursor);
    if (!self) co_return;
    const QList<ChatMessage> page = co_await openAll(messagesOf(reply));
    if (!self) co_return;
    const QList<ChatMessage> kept = ServerMerge::keepLocalAll(m_messages.get(), page);
    const QList<ChatMessage> base = dropLocalDuplicates(m_messages.get(), kept, e->mySn());
    const QList<ChatMessage> merged = MessagePaging::merge(base, kept);
    // Two signs end the paging: a page with fewer than kServerPage rows, or one that adds no row
    // to the list. Without the second, a full page of known rows would leave the cursor where it
    // was and the same request would go out again and again.
    if (kept.size() < MessagePaging::kServerPage || merged.size() <= base.size()) m_noMore.set(true);
    if (kept.isEmpty()) co_return;
    writeMessages(merged);
    // The unreduced page is stored in the background, after the rows are already on screen, so
    // scrolling does not wait for the store.
    QCoro::Task<ImStore::ServerMergeResult> store = e->mergeServerMessages(key, page);
    QCoro::connect(std::move(store), &m_subscriptions, [](const ImStore::ServerMergeResult&) {});
}

void ChatRoomController::nearOldestEnd() {
    if (m_loadingMore.get() || m_noMore.get()) return;
    launch(loadMore());
}

// Started through launch with nobody awaiting its result, so a failure is caught and logged here.
QCoro::Task<> ChatRoomController::syncAfterDuplicateAck() {
    try {
        co_await catchUpNewest();
    } catch (const std::exception& ex) {
        log(QStringLiteral("catch-up after a duplicate failed: ") + QString::fromUtf8(ex.what()));
    }
}

// --- events

std::optional<qsizetype> ChatRoomController::indexOf(const QString& id) const {
    // Searches from the newest end, since acks, receipts and send results mostly concern recent
    // rows. An id that is not loaded gives nullopt, and every caller has to allow for that.
    const QList<ChatMessage>& list = m_messages.get();
    for (qsizetype i = list.size() - 1; i >= 0; --i)
        if (list[i].id == id) return i;
    return std::nullopt;
}

void ChatRoomController::writeMessages(QList<ChatMessage> list) {
    // The edit is noted before the list changes, so an observer woken by m_messages already reads
    // the matching edit. The serial rises each time and tells two like edits apart; unknown means
    // that no single row can be named.
    m_lastEdit = MessageListEdit{MessageListEdit::Kind::unknown, 0, ++m_editSerial};
    m_messages.set(std::move(list));
}

void ChatRoomController::appendMessage(const ChatMessage& message) {
    // The size before the append is the new row's index: with three rows the edit says 3.
    m_lastEdit = MessageListEdit{MessageListEdit::Kind::append, m_messages.get().size(), ++m_editSerial};
    m_messages.update([&](QList<ChatMessage>& list) { list << message; });
}

// The index must be valid for the present list. Callers look it up and use it without an await
// between, since a paging merge could move the rows.
void ChatRoomController::replaceAt(qsizetype index, const ChatMessage& message) {
    m_lastEdit = MessageListEdit{MessageListEdit::Kind::replace, index, ++m_editSerial};
    m_messages.update([&](QList<ChatMessage>& list) { list[index] = message; });
}

void ChatRoomController::dropMessage(const QString& id) {
    const std::optional<qsizetype> at = indexOf(id);
    if (!at) return;
    m_lastEdit = MessageListEdit{MessageListEdit::Kind::remove, *at, ++m_editSerial};
    m_messages.update([&](QList<ChatMessage>& list) { list.remove(*at); });
}

void ChatRoomController::onIncoming(const ChatMessage& message) {
    if (message.convkey != convKey()) return;
    // Only a group's own system line renames it, never a text that looks like one.
    if (isGroup() && message.kind == MsgKind::system) {
        if (const std::optional<SysMessage> ev = SysMessage::parse(message.content);
            ev && ev->ev == QLatin1String("name") && !ev->text.isEmpty()) {
            m_convName.set(ev->text);
            m_chrome->setTitle(ev->text);
        }
    }
    const QString me = m_deps.engine->mySn();
    const bool own = !me.isEmpty() && message.fromsn == me;
    if (own) {
        const QList<ChatMessage> before = m_messages.get();
        // An own message coming from the server may already be here as a local bubble. That bubble
        // is removed first, and the list is written only when a row really went, so other own
        // messages cost no full rewrite.
        const QList<ChatMessage> after = dropLocalDuplicates(before, {message}, me);
        if (after.size() != before.size()) writeMessages(after);
    }
    // The same id may arrive more than once, so a known row is replaced where it stands and only a
    // new one is appended.
    if (const auto at = indexOf(message.id)) {
        replaceAt(*at, message);
    } else {
        appendMessage(message);
    }
    Q_EMIT jumpToNewest();
    // A message without a number passes 0 here, which makes markRead work out the highest number
    // itself.
    launch(markRead(message.seq));
    if (own) launch(refreshReadStat());
}

void ChatRoomController::onAck(const ImAck& ack) {
    if (ack.messageId.isEmpty()) return;
    // The remove comes before the test of the number, so a resent id is forgotten with its first
    // ack whatever that says. Only an ack with seq 0 for such an id starts the catch-up, which
    // brings the row as the server has it.
    if (!ack.cid.isEmpty() && m_resent.remove(ack.cid) && ack.seq == 0) launch(syncAfterDuplicateAck());
    // As applyAck: the local copy by cid takes the server's id and number, else
    // the message by id its number; written as one row.
    std::optional<qsizetype> at = ack.cid.isEmpty() ? std::nullopt : indexOf(ack.cid);
    const bool byCid = at.has_value();
    if (!at) at = indexOf(ack.messageId);
    if (!at) return;
    // With cid "L1", message id "900" and seq 12, the row found as L1 becomes id 900, seq 12,
    // neither pending nor failed. A row found only by its server id just takes the number.
    ChatMessage m = m_messages.get()[*at];
    m.seq = ack.seq;
    if (byCid) {
        m.id = ack.messageId;
        m.pending = false;
        m.failed = false;
    }
    // A repeated ack changes nothing, so it causes neither a list edit nor another write to the
    // store.
    if (m == m_messages.get()[*at]) return;
    replaceAt(*at, m);
    if (ack.cid.isEmpty()) return;
    if (const auto at = indexOf(ack.messageId)) launch(storeAck(ack.cid, m_messages.get()[*at]));
}

QCoro::Task<> ChatRoomController::storeAck(QString cid, ChatMessage acked) {
    ChatRoomEngine* e = m_deps.engine;
    const QString key = convKey();
    try {
        // The row under the local id goes before the acked one is put; with both kept, the next
        // visit would load the message twice. After this first await only local copies are used,
        // so the work can finish without the controller.
        co_await e->removeMessage(key, cid);
        co_await e->putMessage(key, acked);
        e->armBurn(key, acked.id, ChatMessage::kMaxBurnSecs);
    } catch (const std::exception& ex) {
        qInfo().noquote() << "chat room: storing an ack failed:" << ex.what();
    }
}

void ChatRoomController::onRead(const ImRead& receipt) {
    if (receipt.convType != convType() || receipt.from != convId() || receipt.seq <= 0) return;
    QList<ChatMessage> list = m_messages.get();
    bool changed = false;
    for (ChatMessage& m : list) {
        // A receipt for 10 marks own messages numbered 1 to 10. Those with seq 0 have no server
        // number yet and must be left out, or the comparison would count them as read.
        if (isOwn(m) && !m.readByPeer && m.seq != 0 && m.seq <= receipt.seq) {
            m.readByPeer = true;
            changed = true;
        }
    }
    if (changed) writeMessages(list);
}

void ChatRoomController::onDelivered(const ImDelivered& receipt) {
    if (receipt.convType != convType() || receipt.from != convId() || receipt.msgId.isEmpty()) return;
    QList<ChatMessage> list = m_messages.get();
    bool changed = false;
    for (ChatMessage& m : list) {
        // Delivery goes by message id instead of number. Pending, failed and local rows are
        // skipped because their ids are not the server's and cannot be ordered against the
        // receipt.
        if (isOwn(m) && !m.deliveredToPeer && !m.pending && !m.failed && !MessagePaging::isLocal(m.id) &&
            compareMsgId(m.id, receipt.msgId) <= 0) {
            m.deliveredToPeer = true;
            changed = true;
        }
    }
    if (changed) writeMessages(list);
}

void ChatRoomController::onReplaced(const ChatMessage& message) {
    if (message.convkey != convKey()) return;
    // Serves recalls and burns alike. The wait for a recall ends even when the row is not loaded,
    // so recallExpired does not later complain about a recall that did arrive.
    if (message.state != MsgState::normal) m_recalls.settle(message.id);
    if (const auto at = indexOf(message.id)) replaceAt(*at, message);
}

void ChatRoomController::onOutbox(const QString& localId, bool sent) {
    const auto at = indexOf(localId);
    // If the ack came first, the row already bears the server's id and is not found here, which is
    // fine because onAck cleared its pending mark.
    if (!at) return;
    ChatMessage m = m_messages.get()[*at];
    m.pending = false;
    m.failed = !sent;
    replaceAt(*at, m);
    if (!sent) toast(zk::tr(QStringLiteral("chat_send_unavailable")), true);
}

void ChatRoomController::onSendRejected(const SendReject& reject) {
    const QList<ChatMessage>& list = m_messages.get();
    for (qsizetype i = 0; i < list.size(); ++i) {
        // Looks at the cid as well as the id, since an ack may already have given the row its
        // server id. The loop returns right after replaceAt, so the list reference is not walked
        // on after the edit.
        if (list[i].id != reject.cid && list[i].cid != reject.cid) continue;
        ChatMessage m = list[i];
        m.pending = false;
        m.failed = true;
        replaceAt(i, m);
        toast(zk::tr(rejectKey(reject.code)), true);
        return;
    }
}

void ChatRoomController::onKeysRefreshed(const QString& sn) {
    if (convType() != 1 || sn != convId()) return;
    QList<ChatMessage> list = m_messages.get();
    bool changed = false;
    for (ChatMessage& m : list) {
        if (isOwn(m) || m.senderKey.isEmpty()) continue;
        // Checked both ways: a refreshed key set can clear the mark on older messages as well as
        // set it. Own messages and those without a sender key are not judged.
        const bool unverified = !m_deps.engine->isVerifiedSender(sn, m.senderKey);
        if (unverified != m.fromUnverified) {
            m.fromUnverified = unverified;
            changed = true;
        }
    }
    if (changed) writeMessages(list);
}

void ChatRoomController::onClearedLocally(const QString& key) {
    if (key != convKey()) return;
    QPointer<ChatRoomController> self(this);
    // The values are passed as parameters and not captured, because this lambda is a temporary
    // that dies after the statement, while a coroutine keeps its parameters in its own frame
    // across the await.
    launch([](QPointer<ChatRoomController> self, ChatRoomEngine* e, QString key) -> QCoro::Task<> {
        const QList<ChatMessage> left = co_await e->loadMessages(key);
        if (self && !self->m_closed) self->writeMessages(left);
    }(self, m_deps.engine, key));
}

void ChatRoomController::onTyping(const QString& sn) {
    if (sn != convId()) return;
    m_peerTyping.set(true);
    QPointer<ChatRoomController> self(this);
    // Assigning a new timer replaces the running one, so each signal starts the time anew and the
    // hint goes kTypingMs after the last of them.
    m_typingTimer = m_deps.time.oneShot(kTypingMs, [self] {
        if (self) self->m_peerTyping.set(false);
    });
}

void ChatRoomController::applyPresence() {
    const QMap<QString, Presence>& all = m_deps.engine->presence().get();
    const std::optional<Presence> p = all.contains(convId()) ? std::optional<Presence>(all.value(convId())) : std::nullopt;
    const std::optional<Friend> contact = m_deps.engine->contactBySN(convId());
    QString name = contact ? contact->display() : QString();
    if (name.isEmpty()) name = m_convName.get();
    if (name.isEmpty()) name = convId();
    m_chrome->setTitle(presenceTitle(name, p, m_deps.time.clock->nowMs()));
    // Must come before refreshTitleAvatar, which reads it to decide whether the avatar is greyed.
    m_peerOnline.set(p && p->online);
    refreshTitleAvatar();
}

// --- read state and members

QCoro::Task<> ChatRoomController::markRead(qint64 seq) {
    QPointer<ChatRoomController> self(this);
    // Without a number the highest known one is used: with 40 in the conversation and messages
    // from others at 38 and 43, 43 is reported. Own messages do not count, and when nothing has a
    // number no receipt is sent.
    if (seq < 1) {
        const std::optional<Conversation> c = conversation();
        seq = c ? c->seq : 0;
        for (const ChatMessage& m : m_messages.get())
            if (!isOwn(m)) seq = std::max(seq, m.seq);
    }
    if (seq <= 0) co_return;
    // The engine is told which loaded messages may burn before it is told that they were read.
    m_deps.engine->noteBurnableIn(convKey(), m_messages.get());
    co_await m_deps.engine->markRead(convType(), convId(), seq);
}

std::optional<ChatMessage> ChatRoomController::lastOwnSent() const {
    const QList<ChatMessage>& list = m_messages.get();
    for (qsizetype i = list.size() - 1; i >= 0; --i) {
        const ChatMessage& m = list[i];
        // Recalled, unnumbered and local rows are passed over and not taken as the end, so an
        // older own message is still found behind a bubble that is being sent.
        if (m.state == MsgState::recalled || m.seq <= 0 || MessagePaging::isLocal(m.id)) continue;
        if (isOwn(m)) return m;
    }
    return std::nullopt;
}

QCoro::Task<> ChatRoomController::refreshReadStat() {
    if (!isGroup()) co_return;
    QPointer<ChatRoomController> self(this);
    const std::optional<ChatMessage> own = lastOwnSent();
    if (!own) {
        m_readStat.set(std::nullopt);
        m_readStatFor.clear();
        co_return;
    }
    const QString id = own->id;
    const std::optional<GroupReadStat> stat = co_await m_deps.engine->groupReadStat(convId(), id, own->seq);
    if (!self || m_closed) co_return;
    // Another own message may have been sent or recalled during the await. The answer then belongs
    // to a message that is no longer the last one and is dropped, so a slow reply cannot overwrite
    // a newer one.
    const std::optional<ChatMessage> still = lastOwnSent();
    if (!still || still->id != id) co_return;
    // The id is set before the value, so an observer of m_readStat that asks statBelongsTo gets
    // the answer for the new message.
    m_readStatFor = id;
    m_readStat.set(stat);
}

QCoro::Task<> ChatRoomController::loadMembers() {
    if (!isGroup() || !m_members.get().isEmpty() || m_membersLoading) co_return;
    QPointer<ChatRoomController> self(this);
    ChatRoomEngine* e = m_deps.engine;
    m_membersLoading = true;
    struct Clear {
        QPointer<ChatRoomController> c;
        ~Clear() {
            if (c) c->m_membersLoading = false;
        }
    } clear{self};
    const ImRows::Members stored = co_await e->loadMembers(convId());
    if (!self) co_return;
    // Names from the store are shown at once, while the server's list is still being fetched.
    if (!stored.list.isEmpty()) m_members.set(stored.list);
    QList<GroupMember> collected;
    qint64 epoch = 0;
    QString cursor;
    bool first = true;
    while (collected.size() < kMaxMembers) {
        // Only the first request carries the stored epoch, so only its reply can say "unchanged";
        // later pages belong to a full list and ask with 0.
        const qint64 askEpoch = first ? stored.epoch : 0;
        const Result reply = co_await e->groupMembers(convId(), cursor, askEpoch);
        if (!self) co_return;
        if (!reply.isSuccess() || !reply.value() || !reply.value()->is_object()) break;
        const Json& value = *reply.value();
        if (first) {
            const auto ep = value.find("epoch");
            if (ep != value.end() && ep->is_number_integer()) epoch = ep->get<qint64>();
            if (ep != value.end() && ep->is_string()) epoch = QString::fromStdString(ep->get<std::string>()).toLongLong();
            const auto unchanged = value.find("unchanged");
            // The stored list set above is still good, so nothing is fetched further or saved.
            if (unchanged != value.end() && unchanged->is_boolean() && unchanged->get<bool>()) co_return;
        }
        first = false;
        const auto list = value.find("list");
        if (list == value.end() || !list->is_array()) break;
        qsizetype parsed = 0;
        for (const Json& item : *list) {
            if (!item.is_object()) continue;
            collected << GroupMember::fromJson(item);
            ++parsed;
        }
        const QString next = chat_room_detail::textOf(value, "next");
        // Stops on a missing cursor, on one that repeats and on a page without a usable member, so
        // a reply that does not advance cannot keep the loop going. The kMaxMembers limit is
        // tested between pages, so the last page may go past it.
        if (parsed == 0 || next.isEmpty() || next == cursor) break;
        cursor = next;
    }
    // With nothing collected, the stored members stay on screen and in the store.
    if (collected.isEmpty()) co_return;
    m_members.set(collected);
    QCoro::Task<> save = e->saveMembers(convId(), epoch, collected);
    QCoro::connect(std::move(save), &m_subscriptions, [] {});
}

// --- sending

ChatMessage ChatRoomController::localMessage(const QString& id, int kind, const QString& content, const QString& extra,
                                             const QString& replyTo) const {
    ChatMessage m;
    m.id = id;
    m.convkey = convKey();
    // Local bubbles carry the placeholder kMe as sender instead of the user's number; displayName
    // knows both.
    m.fromsn = QString::fromLatin1(ChatMessage::kMe);
    m.kind = kind;
    m.content = content;
    m.extra = extra;
    m.replyto = replyTo;
    m.state = MsgState::normal;
    m.createtime = localCreateTime(m_deps.time.clock->now());
    m.pending = true;
    return m;
}

// The flag changes before the signal goes out, so a waiter that wakes and tests it again finds the
// send finished.
void ChatRoomController::setSending(bool on) {
    m_sending.set(on);
    if (!on) Q_EMIT sendIdle();
}

// Tests again after every wake, because one sendIdle can wake several waiters: the first may start
// its send and take the flag, and the others then have to wait for the next signal.
QCoro::Task<> ChatRoomController::waitSendIdle() {
    QPointer<ChatRoomController> self(this);
    while (self && m_sending.get()) co_await qCoro(this, &ChatRoomController::sendIdle);
}

void ChatRoomController::setInput(const QString& text) {
    // Held to the limit while typing; a longer paste is cut and the box shows the cut text.
    const QString kept = InputLimit::clipped(text);
    const bool cut = kept.size() != text.size();
    // A cut text is written even when it equals the present one. With the box at its limit, one
    // more character is cut back to the same text, and only the raised revision makes the box drop
    // the extra character.
    if (!cut && kept == m_input.get()) return;
    m_input.set(kept);
    m_inputRev.set(m_inputRev.get() + 1);
    if (cut) toast(zk::tr(QStringLiteral("chat_too_long")), true);
}

void ChatRoomController::applyInput(const InputState& edited) {
    if (edited.text == m_input.get() && edited.cursor == m_inputCursor) return;
    m_input.set(InputLimit::clipped(edited.text));
    // The edit may be clipped, so the cursor is held to what is left: in a text clipped to 100
    // characters a cursor at 104 becomes 100. The value -1, which means the end, passes through
    // unchanged.
    m_inputCursor = std::min(edited.cursor, int(m_input.get().size()));
    m_inputRev.set(m_inputRev.get() + 1);
}

// The input is emptied before flushDraft runs, so the draft is overwritten with an empty one and
// the sent text does not come back on the next visit.
void ChatRoomController::takeInput() {
    m_input.set(QString());
    m_inputRev.set(m_inputRev.get() + 1);
    flushDraft();
}

void ChatRoomController::setBubble(const QString& id, bool failed, bool pending) {
    const auto at = indexOf(id);
    if (!at) return;
    ChatMessage m = m_messages.get()[*at];
    m.failed = failed;
    m.pending = pending;
    replaceAt(*at, m);
}

QCoro::Task<> ChatRoomController::sendText(std::optional<QString> given) {
    const QString text = (given ? *given : m_input.get()).trimmed();
    // No await comes between this test and sendTyped taking the flag, so two quick taps cannot
    // both pass.
    if (text.isEmpty() || convId().isEmpty() || m_sending.get()) co_return;
    if (ImLimits::textTooLong(text)) {
        toast(zk::tr(QStringLiteral("chat_too_long")), true);
        co_return;
    }
    // A text handed in by the caller leaves the box and its draft alone, but it still takes the
    // reply target and the mentions below.
    if (!given) takeInput();
    TypedText typed;
    typed.text = text;
    // The id is copied before the reply bar is cleared on the next line.
    typed.replyId = m_replyTo.get() ? m_replyTo.get()->id : QString();
    m_replyTo.set(std::nullopt);
    if (isGroup()) {
        typed.at = m_mentions.take(text);
        typed.atAll = m_mentions.takeAll(text, zk::tr(QStringLiteral("chat_at_all")));
    }
    co_await sendTyped(std::move(typed));
}

QCoro::Task<> ChatRoomController::sendTyped(TypedText typed) {
    QPointer<ChatRoomController> self(this);
    ChatRoomEngine* e = m_deps.engine;
    const QString key = convKey();
    setSending(true);
    struct Clear {
        QPointer<ChatRoomController> c;
        ~Clear() {
            if (c) c->setSending(false);
        }
    } clear{self};
    const QString id = e->nextLocalId();
    ChatMessage local =
        localMessage(id, MsgKind::text, typed.text, e->stampBurn(convType(), convId(), QString()), typed.replyId);
    // The mentions stay with the stored copy, so a resend after a restart names them again.
    local.at = typed.at;
    local.atAll = typed.atAll;
    appendMessage(local);
    Q_EMIT jumpToNewest();
    const int type = convType();
    const QString to = convId();
    // Stored as pending before it is sent, so the message is still there for the next visit if the
    // room closes during the send.
    co_await e->putMessage(key, local);
    // Handed on even when the room closed meanwhile: the engine settles or queues it.
    const SendOutcome outcome = co_await e->sendOrQueue(id, type, to, typed.text, typed.at, typed.atAll, typed.replyId);
    if (!self) co_return;
    const auto index = indexOf(id);
    // The row may have been deleted, or renamed by onAck, during the send; either way there is no
    // bubble left to settle here. A queued message stays pending until onOutbox reports on it.
    if (!index) co_return;
    if (outcome == SendOutcome::sent) {
        setBubble(id, false, false);
    } else if (outcome == SendOutcome::failed) {
        // The failed state is written to the store too; otherwise the copy put there before the
        // send would still say pending.
        setBubble(id, true, false);
        QCoro::Task<> store = e->putMessage(key, m_messages.get()[*indexOf(id)]);
        QCoro::connect(std::move(store), &m_subscriptions, [] {});
    }
}

QCoro::Task<SendResult> ChatRoomController::sendWithBubble(int kind, QString content) {
    QPointer<ChatRoomController> self(this);
    ChatRoomEngine* e = m_deps.engine;
    // These members are arguments for one call, set by resend. Each is put back to its default
    // here, before the first await, so the next send does not inherit the id, extra or reply
    // target of this one.
    const bool takeReply = std::exchange(m_takeReply, true);
    const std::optional<QString> overrideId = std::exchange(m_resendId, std::nullopt);
    const QString extra = std::exchange(m_resendExtra, std::nullopt).value_or(QString());
    const std::optional<QString> replyOverride = std::exchange(m_resendReplyTo, std::nullopt);
    std::optional<ChatMessage> target;
    if (takeReply) {
        target = m_replyTo.get();
        m_replyTo.set(std::nullopt);
    }
    // The reply bar's target wins when it is taken; a resend turns that off and passes the
    // message's own target, so the bar stays as the user left it.
    const QString replyId = target ? target->id : replyOverride.value_or(QString());
    const QString id = overrideId.value_or(e->nextLocalId());
    appendMessage(localMessage(id, kind, content, extra, replyId));
    Q_EMIT jumpToNewest();
    ImOutgoing out;
    out.convType = convType();
    out.id = convId();
    out.content = content;
    out.cid = id;
    out.kind = kind;
    out.extra = extra;
    out.replyTo = replyId;
    const SendResult result = co_await e->sendText(out);
    if (!self) co_return result;
    // When the ack arrives before this result, the row already has its server id and is not found,
    // so the state set by onAck stands. The result goes back to the caller in both cases.
    if (indexOf(id)) setBubble(id, result != SendResult::sent, false);
    co_return result;
}

QCoro::Task<> ChatRoomController::resend(ChatMessage message) {
    // The copy passed in may be old, so the live list is asked as well: a second tap on a bubble
    // that is already going out again must not send it twice.
    if (message.pending) co_return;
    for (const ChatMessage& m : m_messages.get())
        if (m.id == message.id && m.pending) co_return;
    QPointer<ChatRoomController> self(this);
    ChatRoomEngine* e = m_deps.engine;
    const QString key = convKey();
    // Empty content tells that no uploaded file stands behind the message, so this case is handled
    // before the bubble and its stored row are removed below.
    if (message.kind >= MsgKind::image && message.kind <= MsgKind::file && message.content.isEmpty()) {
        // The upload never succeeded: the kept draft goes up again.
        co_await resendMedia(message);
        co_return;
    }
    dropMessage(message.id);
    co_await e->removeMessage(key, message.id);
    if (!self) co_return;
    // Uploaded media and composed kinds go again with the same content, id and reply.
    if (message.kind == MsgKind::location || message.kind == MsgKind::card || message.kind == MsgKind::walletTransfer ||
        (message.kind >= MsgKind::image && message.kind <= MsgKind::file)) {
        co_await waitSendIdle();
        if (!self) co_return;
        // Set only after the wait, with no await left before sendWithBubble reads them. Set any
        // earlier, they could be used up by another send that was next in line.
        m_takeReply = false;
        m_resendReplyTo = message.replyto;
        if (message.kind >= MsgKind::image && message.kind <= MsgKind::file) m_resendExtra = message.extra;
        if (MessagePaging::isLocal(message.id)) {
            m_resendId = message.id;
            // Keeping the local id lets the server recognise a message it already has. The id is
            // noted so that onAck can tell such a duplicate by its seq of 0 and fetch the real
            // row.
            m_resent.insert(message.id);
        }
        // sendWithBubble does not touch the flag, so its caller takes it and gives it back.
        setSending(true);
        const SendResult r = co_await sendWithBubble(message.kind, message.content);
        if (!self) co_return;
        setSending(false);
        if (r != SendResult::sent)
            toast(zk::tr(r == SendResult::notEncrypted ? QStringLiteral("chat_not_encrypted") : QStringLiteral("chat_send_failed")), true);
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

void ChatRoomController::startReply(const ChatMessage& message) {
    if (message.state == MsgState::recalled) return;
    m_replyTo.set(message);
}

void ChatRoomController::cancelReply() { m_replyTo.set(std::nullopt); }

// --- message actions

QCoro::Task<> ChatRoomController::recall(ChatMessage message) {
    // The bubble says "recalling" until the server pushes the recall back.
    if (message.state == MsgState::recalled || !m_recalls.start(message.id)) co_return;
    QPointer<ChatRoomController> self(this);
    const Result reply = co_await m_deps.engine->recall(convType(), convId(), message.id);
    if (!self || m_closed) co_return;
    // Success only means that the request was accepted. The recall stays open until onReplaced
    // settles it or its time runs out and recallExpired tells the user.
    if (reply.isSuccess()) co_return;
    m_recalls.settle(message.id);
    m_deps.showResult(reply);
}

void ChatRoomController::recallExpired(const QString& id) {
    const auto at = indexOf(id);
    // Gone, or recalled by a page that came meanwhile: nothing to tell.
    if (m_closed || !at || m_messages.get()[*at].state != MsgState::normal) return;
    toast(zk::tr(QStringLiteral("chat_recall_unconfirmed")), true);
}

QCoro::Task<> ChatRoomController::deleteLocal(ChatMessage message) {
    // The engine and the key are copied first, because nothing of the controller is used after the
    // first await: both store steps finish even when the room closes.
    ChatRoomEngine* e = m_deps.engine;
    const QString key = convKey();
    m_deleted.insert(message.id);
    forgetDraft(message.id);
    dropMessage(message.id);
    if (m_replyTo.get() && m_replyTo.get()->id == message.id) m_replyTo.set(std::nullopt);
    // Remembered first: a page that arrives meanwhile leaves it out, and so do later visits.
    co_await e->noteDeleted(key, message.id);
    co_await e->removeMessage(key, message.id);
}

QCoro::Task<> ChatRoomController::pickAndForward(ChatMessage message) {
    if (!m_deps.pickForwardTarget) co_return;
    QPointer<ChatRoomController> self(this);
    QList<Conversation> conversations = m_deps.engine->conversations().get().toList();
    QList<Friend> friends = m_deps.engine->friends().get();
    const std::optional<Conversation> target = co_await m_deps.pickForwardTarget(std::move(conversations), std::move(friends));
    if (!self || !target) co_return;
    co_await forward(message, *target);
}

QCoro::Task<> ChatRoomController::forward(ChatMessage message, Conversation target) {
    // Transfer and shop cards are not forwarded here, nor what was recalled.
    if (message.kind == MsgKind::walletTransfer || message.kind == MsgKind::shopCard || message.state == MsgState::recalled ||
        target.id.isEmpty())
        co_return;
    QPointer<ChatRoomController> self(this);
    ChatRoomEngine* e = m_deps.engine;
    ImOutgoing out;
    out.convType = target.convtype;
    out.id = target.id;
    out.cid = e->nextLocalId();
    out.kind = message.kind;
    // Without a media service, or for a kind without an attachment, this is nullopt and the
    // content goes to the target as it stands.
    const std::optional<Attachment> attachment = m_deps.media ? m_deps.media->attachmentOf(message) : std::nullopt;
    // Starts as failed, so a fetch or upload that brings nothing ends in the failure toast without
    // a branch of its own.
    SendResult result = SendResult::failed;
    if (!attachment) {
        out.content = message.content;
        result = co_await e->sendText(out);
    } else {
        // The plain bytes go up again under a fresh key of their own, sealed for the target.
        setSending(true);
        struct Clear {
            QPointer<ChatRoomController> c;
            ~Clear() {
                if (!c) return;
                c->m_uploadProgress.set(0.0);
                c->setSending(false);
            }
        } clear{self};
        ImMediaFetch fetched = co_await m_deps.media->fetch(*attachment, message.kind, false);
        if (!self) co_return;
        const std::optional<QByteArray> bytes = fetched.bytes;
        // Released only after the bytes were taken out above, and before the upload, which may run
        // for long.
        fetched.release();
        std::optional<MediaPayload> payload;
        if (fetched.state == MediaFetchState::ok && bytes) {
            MediaDraft draft;
            draft.kind = message.kind;
            draft.name = attachment->name;
            draft.bytes = *bytes;
            draft.mime = attachment->mime;
            draft.seconds = int(attachment->seconds);
            // The upload may report after the page is gone, so the callback holds a QPointer and
            // then does nothing.
            std::function<void(double)> progress = [self](double f) {
                if (self) self->m_uploadProgress.set(f);
            };
            payload = co_await m_deps.media->upload(draft, target.id, target.convtype, std::move(progress), draft.seconds);
            if (!self) co_return;
        }
        if (payload) {
            out.content = payload->content;
            out.extra = payload->extra;
            result = co_await e->sendText(out);
        }
    }
    if (!self) co_return;
    if (result == SendResult::sent)
        toast(zk::tr(QStringLiteral("chat_forwarded")) + QStringLiteral(" · ") +
                  (!target.remark.isEmpty() ? target.remark : !target.name.isEmpty() ? target.name : target.id),
              false);
    else
        toast(zk::tr(QStringLiteral("chat_forward_failed")), true);
}

QCoro::Task<std::optional<GroupReadStat>> ChatRoomController::readStatOf(ChatMessage message) {
    if (!isGroup() || message.seq <= 0) co_return std::nullopt;
    co_return co_await m_deps.engine->groupReadStat(convId(), message.id, message.seq);
}

QCoro::Task<> ChatRoomController::showReadStat(ChatMessage message) {
    QPointer<ChatRoomController> self(this);
    const std::optional<GroupReadStat> stat = co_await readStatOf(std::move(message));
    if (!self || m_closed) co_return;
    if (!stat) {
        toast(zk::tr(QStringLiteral("chat_read_unavailable")), true);
        co_return;
    }
    Q_EMIT readStatReady(*stat);
    if (m_deps.sheets.readStat) co_await m_deps.sheets.readStat(*stat);
}

// Returns null when the kind is wrong, no viewer is supplied or the message has no menu. The copy
// gets the room's key when its own is empty, since the viewer works from the message alone; the
// video and file variants do the same.
std::unique_ptr<ImageViewerController> ChatRoomController::imageViewerFor(const ChatMessage& message) const {
    if (message.kind != MsgKind::image || !m_deps.imageViewer || !hasMessageMenu(message)) return nullptr;
    ChatMessage shown = message;
    if (shown.convkey.isEmpty()) shown.convkey = convKey();
    return std::make_unique<ImageViewerController>(m_deps.imageViewer(), shown);
}

std::unique_ptr<VideoPageController> ChatRoomController::videoPageFor(const ChatMessage& message) const {
    if (message.kind != MsgKind::video || !m_deps.videoPage || message.content.isEmpty()) return nullptr;
    ChatMessage shown = message;
    if (shown.convkey.isEmpty()) shown.convkey = convKey();
    return std::make_unique<VideoPageController>(m_deps.videoPage(), shown);
}

std::unique_ptr<FileViewerController> ChatRoomController::fileViewerFor(const ChatMessage& message) const {
    if (message.kind != MsgKind::file || !m_deps.fileViewer || message.content.isEmpty()) return nullptr;
    ChatMessage shown = message;
    if (shown.convkey.isEmpty()) shown.convkey = convKey();
    return std::make_unique<FileViewerController>(m_deps.fileViewer(), shown);
}

QList<MessageAction> ChatRoomController::menuOf(const ChatMessage& message) const {
    MessageMenuFacts facts;
    facts.own = isOwn(message);
    facts.canForward = bool(m_deps.pickForwardTarget);
    facts.canAskReadStat = canAskReadStat(message);
    return messageMenu(message, facts);
}

void ChatRoomController::copyMessage(const ChatMessage& message) {
    if (message.kind != MsgKind::text || message.content.isEmpty() || !m_deps.copyText) return;
    m_deps.copyText(message.content);
    toast(zk::tr(QStringLiteral("copied")), false);
}

std::optional<ChatMessage> ChatRoomController::quoted(const ChatMessage& message) const {
    // Finds only rows that are loaded: the answer to an older message gives nullopt until paging
    // brings that row in.
    if (message.replyto.isEmpty()) return std::nullopt;
    if (const auto at = indexOf(message.replyto)) return m_messages.get()[*at];
    return std::nullopt;
}

void ChatRoomController::jumpToQuoted(const ChatMessage& message) {
    if (message.replyto.isEmpty() || !indexOf(message.replyto)) return;
    const QString id = message.replyto;
    m_highlightId.set(id);
    QPointer<ChatRoomController> self(this);
    // A second jump replaces the timer, and the id is compared as well, so an earlier jump's end
    // cannot take the mark off a newer target.
    m_highlightTimer = m_deps.time.oneShot(kHighlightMs, [self, id] {
        if (self && self->m_highlightId.get() == id) self->m_highlightId.set(QString());
    });
    Q_EMIT jumpTo(id);
}

QString ChatRoomController::bodyText(const ChatMessage& message) const {
    if (message.kind == MsgKind::system) {
        // The group page words its events; here the line carries its text or the kind's name.
        const std::optional<SysMessage> ev = SysMessage::parse(message.content);
        // An event with its own text shows that text, one without shows the general system label,
        // and content that does not parse as an event is shown as it is.
        if (ev && !ev->text.isEmpty()) return ev->text;
        return ev ? zk::tr(QStringLiteral("msg_system")) : message.content;
    }
    // An undecryptable message bypasses the kind's wording, which would have to read content that
    // was never opened.
    if (m_deps.kinds && !message.undecryptable) return m_deps.kinds->textOf(message);
    return message.content;
}

QString ChatRoomController::displayName(const QString& sn) const {
    // Own messages appear under the placeholder in local bubbles and under the real number once
    // they come from the server. The test for an empty own number keeps an empty sender from
    // passing as the user before the number is known.
    if (sn == QLatin1String(ChatMessage::kMe) || (!sn.isEmpty() && sn == m_deps.engine->mySn()))
        return zk::tr(QStringLiteral("chat_me"));
    if (sn.isEmpty()) return zk::tr(QStringLiteral("chat_user_gone"));
    const std::optional<Friend> f = m_deps.engine->friendBySN(sn);
    if (!f) return sn;
    return !f->remark.isEmpty() ? f->remark : (!f->name.isEmpty() ? f->name : sn);
}

SenderInfo ChatRoomController::senderOf(const QString& sn) const {
    // Uses the index built from m_members, so until the members are loaded a sender is described
    // by the friend entry and the number alone.
    const auto it = m_memberIndex.constFind(sn);
    return SenderInfo::of(sn, m_deps.engine->friendBySN(sn),
                          it == m_memberIndex.constEnd() ? std::nullopt : std::optional<GroupMember>(*it));
}

// The empty test matters: with no statistic held, a message without an id would otherwise match.
bool ChatRoomController::statBelongsTo(const ChatMessage& message) const {
    return !m_readStatFor.isEmpty() && m_readStatFor == message.id;
}

bool ChatRoomController::canAskReadStat(const ChatMessage& message) const {
    return isGroup() && message.seq > 0 && !MessagePaging::isLocal(message.id) &&
           message.state != MsgState::recalled && isOwn(message);
}

// --- room actions

void ChatRoomController::minimizeToBubble() {
    if (m_deps.minimize) m_deps.minimize(convType(), convId(), m_convName.get());
    if (m_deps.back) m_deps.back();
}

void ChatRoomController::openSafetyCode() {
    // Safety codes belong to one-to-one rooms, so in a group this does nothing.
    if (!isGroup() && m_deps.openProfile) m_deps.openProfile(false, convId());
}

void ChatRoomController::openProfile() {
    if (m_deps.openProfile) m_deps.openProfile(isGroup(), convId());
}

void ChatRoomController::confirmClearHistory() {
    if (!m_deps.confirmClearScope) return;
    QPointer<ChatRoomController> self(this);
    launch([](QPointer<ChatRoomController> self, ChatRoomDeps deps, int type, QString id) -> QCoro::Task<> {
        // No scope means that the user backed out. Once one is chosen the clearing runs even if
        // the room closes, because the engine pointer, type and id sit in the coroutine's own
        // parameters.
        const std::optional<int> scope = co_await deps.confirmClearScope(type == 1, id);
        if (!self || !scope) co_return;
        const bool ok = co_await deps.engine->clearHistory(type, id, *scope);
        // The list is emptied only after the engine reports success, so a failed clear leaves the
        // messages on screen.
        if (self && ok) self->writeMessages({});
    }(self, m_deps, convType(), convId()));
}

}  // namespace zk
