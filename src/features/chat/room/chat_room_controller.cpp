/*
 * Joins the parts of one chat room and runs its life cycle. The constructor builds the timeline,
 * peer, composer and media send over one shared scope; onInit starts the room, binds signals to
 * m_subscriptions and launches boot; onClose cuts those bindings, closes the parts and saves the
 * draft. In between, taps and menu picks are routed to the part or host callback that handles
 * them, while arrivals and presence changes flow back into the title and avatar. Coroutines test
 * their QPointer after a wait, since the controller may be gone by then.
 */
#include "features/chat/room/chat_room_controller.h"

#include "core/json.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "features/chat/room/card_body.h"
#include "layout/im_layout_controller.h"
#include "models/chat/im/conversation.h"
#include "models/chat/im/location_body.h"
#include "models/chat/im/sys_message.h"
#include "models/common/json_read.h"
#include "services/chat/im/im_kind_hooks.h"

#include <QIcon>
#include <QPointer>

namespace zk {

namespace chat_room_detail {

ChatRoomDeps withDefaults(ChatRoomDeps d) {
    // Checked while m_deps is being initialised, before a part is built, so the code below uses
    // the engine without testing it.
    if (!d.engine) throw std::logic_error("the chat room needs the IM engine");
    if (!d.toast) {
        d.toast = [](const QString& text, bool failed) {
            SnackbarUtil::say(text, failed ? MessageType::fail : MessageType::success);
        };
    }
    if (!d.timeline.showResult) d.timeline.showResult = [](const Result& r) { SnackbarUtil::show(r); };
    return d;
}

ChatRoomScope scopeOf(const ChatRoomDeps& d, const ChatRoomArgs& args) {
    ChatRoomScope s;
    s.engine = d.engine;
    // Any type other than 2, the group, becomes 1, the direct chat: 0 or 7 opens as direct.
    s.convType = args.convtype == 2 ? 2 : 1;
    s.convId = args.id;
    s.time = d.time;
    s.kinds = d.kinds;
    s.toast = d.toast;
    s.log = d.log;
    return s;
}

}  // namespace chat_room_detail

// Each member here is built from earlier ones: the scope from deps and args, the peer from the
// timeline's messages, the composer from the peer's members, the media send from timeline and
// composer. Members are initialised in the order of their declaration, so the class must declare
// them in this same order.
ChatRoomController::ChatRoomController(ChatRoomDeps deps, ChatRoomArgs args, QObject* parent)
    : BaseController(parent), m_deps(chat_room_detail::withDefaults(std::move(deps))), m_args(std::move(args)),
      m_scope(chat_room_detail::scopeOf(m_deps, m_args)), m_chrome(std::make_unique<ImPageChrome>(m_deps.shell)),
      m_timeline(std::make_unique<ChatRoomTimeline>(m_scope, m_deps.timeline)),
      m_peer(std::make_unique<ChatRoomPeer>(m_scope, m_timeline->messages())),
      m_composer(std::make_unique<ChatRoomComposer>(m_scope, m_deps.composer, *m_timeline, m_peer->members())),
      m_mediaSend(std::make_unique<ChatRoomMediaSend>(m_scope, m_deps.mediaSend, *m_timeline, *m_composer)) {
    m_convName.set(m_args.name);
    // Without a media service there is no loader, so m_bubbleMedia needs a null test before use.
    // The loader is a QObject child of the controller, which deletes it.
    if (m_deps.mediaSend.media)
        m_bubbleMedia = new BubbleMediaLoader(m_deps.mediaSend.media, [this](const QString& text, bool failed) { m_scope.say(text, failed); }, this);
    // Asked statistics show in their sheet.
    connect(m_peer.get(), &ChatRoomPeer::readStatReady, this, [this](const GroupReadStat& stat) {
        // This connection is bound to the controller, not to m_subscriptions, so it outlasts
        // onClose; the m_closed test keeps a late answer from opening a sheet.
        if (m_deps.sheets.readStat && !m_closed) launch(m_deps.sheets.readStat(stat));
    });
}

ChatRoomController::~ChatRoomController() = default;

// Accepts the type as a number or as text: 2 and "2" give a group, 3 and "x" a direct chat. A
// missing, fractional or otherwise typed value keeps the default of ChatRoomArgs, and a map that
// is no object gives the defaults throughout.
ChatRoomArgs ChatRoomController::argsOf(const Json& map) {
    ChatRoomArgs a;
    if (!map.is_object()) return a;
    const auto t = map.find("convtype");
    if (t != map.end() && t->is_number_integer()) a.convtype = json_read::truncatedNumber(*t) == 2 ? 2 : 1;
    if (t != map.end() && t->is_string()) a.convtype = toQString(t->get<std::string>()) == QLatin1String("2") ? 2 : 1;
    a.id = mapTextOf(map, "id");
    a.name = mapTextOf(map, "name");
    return a;
}

bool ChatRoomController::burnOn() const {
    // Groups answer false without asking the engine, so the screen guard stays off for them.
    return convType() == 1 && m_deps.engine->convFlag(1, convId(), ConvFlag::burn);
}

std::optional<Conversation> ChatRoomController::conversation() const {
    return m_deps.engine->conversationOf(convKey());
}

// --- life

void ChatRoomController::onInit() {
    BaseController::onInit();
    m_chrome->onInit();
    m_chrome->enterPage();
    // A room without an id gets only the bare bar: no part starts and m_screen stays null, which
    // is why its users test it.
    if (convId().isEmpty()) return;
    m_chrome->setTitle(m_convName.get().isEmpty() ? convId() : m_convName.get());
    m_chrome->setActions({});
    writeChrome();

    m_timeline->start();
    m_peer->start();
    // The context is m_subscriptions and not this, so onClose can cut these connections while the
    // controller lives on.
    connect(m_timeline.get(), &ChatRoomTimeline::arrived, &m_subscriptions, [this](const ChatMessage& m) { onArrived(m); });
    connect(m_peer.get(), &ChatRoomPeer::namesChanged, &m_subscriptions, [this] { m_timeline->repaint(); });
    connect(m_peer.get(), &ChatRoomPeer::presenceChanged, &m_subscriptions, [this] { applyPresence(); });
    // The screen guard follows the burn flag while the room is open.
    m_screen = std::make_unique<ChatScreenGuard>(m_deps.screen, convId(), [this] {
        m_scope.say(zk::tr(QStringLiteral("chat_guard_unavailable")), false);
    });
    // Applies the flag as it stands at opening; the subscription below follows its later changes.
    m_screen->sync(burnOn());
    m_deps.engine->conversations().changes(&m_subscriptions, [this](const auto&) {
        if (m_screen && !m_closed) m_screen->sync(burnOn());
    });
    launch(boot());
}

void ChatRoomController::onClose() {
    // Set first, so that a coroutine resuming during or after the teardown stops at its own check.
    m_closed = true;
    if (m_screen) m_screen->close();
    m_subscriptions.disconnect();
    // Subscriptions to Rx values are bound to this context object.
    for (QObject* child : m_subscriptions.children()) delete child;
    // The earlier disconnect() drops only what m_subscriptions itself emits; connections in which
    // it is the receiver are cut from the sender's side, here and in the next two lines.
    QObject::disconnect(m_deps.engine, nullptr, &m_subscriptions, nullptr);
    QObject::disconnect(m_timeline.get(), nullptr, &m_subscriptions, nullptr);
    QObject::disconnect(m_peer.get(), nullptr, &m_subscriptions, nullptr);
    m_peer->close();
    m_timeline->close();
    m_mediaSend->close();
    m_composer->close();
    // Works after close(), which only sets the composer's flag; flushDraft does not look at it.
    m_composer->flushDraft();
    m_chrome->onClose();
    BaseController::onClose();
}

// Opens the room in order: the draft, the store, the server's newest page
// (and a direct chat's missed ones), a first older page when few, the read
// mark; then the group's statistics and members or the peer's presence.
QCoro::Task<> ChatRoomController::boot() {
    QPointer<ChatRoomController> self(this);
    m_composer->restoreDraft();
    co_await m_timeline->openStored();
    // Both tests are needed: self is null once the controller is destroyed, m_closed is set when
    // the room was closed but the object still exists.
    if (!self || m_closed) co_return;
    co_await m_timeline->catchUpNewest();
    if (!self || m_closed) co_return;
    // Launched and not awaited, so the steps below do not wait for the missed messages.
    if (convType() == 1) launch(m_timeline->pullMissed());
    // Both conditions must hold: fewer messages than one store page, and no sign yet that the
    // history has ended.
    if (m_timeline->messages().get().size() < MessagePaging::kStorePage && !m_timeline->noMore().get()) {
        co_await m_timeline->loadMore();
        if (!self || m_closed) co_return;
    }
    co_await m_timeline->markRead();
    if (!self || m_closed) co_return;
    // Comes after the possible older page, so the view ends at the newest message whatever was
    // loaded above it.
    m_timeline->showNewest();
    if (isGroup()) {
        launch(m_peer->refreshReadStat());
        launch(m_peer->loadMembers());
    } else {
        m_peer->watchPeer();
        // Shows the presence already known, before a fresh one is requested.
        applyPresence();
        m_deps.engine->refreshPresence(convId());
    }
}

void ChatRoomController::onArrived(const ChatMessage& message) {
    // Only a group's own system line renames it, never a text that looks like one.
    if (isGroup() && message.kind == MsgKind::system) {
        if (const std::optional<SysMessage> ev = SysMessage::parse(message.content);
            ev && ev->ev == QLatin1String("name") && !ev->text.isEmpty()) {
            m_convName.set(ev->text);
            m_chrome->setTitle(ev->text);
        }
    }
    const QString me = m_deps.engine->mySn();
    // The empty test keeps a message without a sender from passing as the user's own while no
    // account number is known.
    if (!me.isEmpty() && message.fromsn == me) launch(m_peer->refreshReadStat());
}

// --- the bar

void ChatRoomController::writeChrome() {
    // The bar keeps these callbacks, so they hold a QPointer and do nothing once the controller is
    // gone.
    QPointer<ChatRoomController> self(this);
    m_chrome->setLeadings({ActionItem(m_deps.floatIcon, [self] {
        if (self) self->minimizeToBubble();
    }, zk::tr(QStringLiteral("chat_float")))});
    refreshTitleAvatar();
    m_chrome->setMenus({MenuItem{zk::tr(QStringLiteral("chat_view_profile")), [self] { if (self) self->openProfile(); }},
                        MenuItem{zk::tr(QStringLiteral("chat_clear_history")),
                                 [self] { if (self) self->confirmClearHistory(); }}});
}

// Only marks the bar as stale; refreshChrome does the work, so several language changes before it
// runs cost one rewrite.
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
        // A direct chat's title comes from presenceTitle, so it is rebuilt there and not set from
        // the name alone.
        applyPresence();
    }
}

void ChatRoomController::refreshTitleAvatar() {
    ChatRoomEngine* e = m_deps.engine;
    // Contacts are looked up for direct chats only, so a group id that equals someone's number
    // cannot borrow that contact's name or avatar.
    const std::optional<Friend> contact = convType() == 1 ? e->contactBySN(convId()) : std::nullopt;
    const std::optional<Conversation> c = conversation();
    TitleAvatar a;
    a.id = convId();
    a.remark = contact ? contact->remark : QString();
    a.name = contact ? contact->name : m_convName.get();
    // Grey needs a known contact who is not the user and is not online; a stranger's avatar is
    // never greyed, as nothing is assumed about their presence.
    a.greyed = contact.has_value() && convType() == 1 && convId() != e->mySn() && !m_peer->peerOnline().get();
    // The conversation's own avatar comes first, then the contact's in a direct chat, otherwise an
    // empty key.
    a.avatarKey = c && !c->avatar.isEmpty() ? c->avatar : (contact && convType() == 1 ? contact->avatar : QString());
    a.group = isGroup();
    m_chrome->setTitleAvatar(a);
}

void ChatRoomController::applyPresence() {
    m_chrome->setTitle(m_peer->presenceTitle(m_convName.get()));
    m_peer->followPresence();
    refreshTitleAvatar();
}

// --- intents that span parts

QCoro::Task<> ChatRoomController::resend(ChatMessage message) {
    if (message.pending) co_return;
    // The caller's copy can be older than the timeline's, so the pending flag is read from both; a
    // message still under way is not sent again.
    for (const ChatMessage& m : m_timeline->messages().get())
        if (m.id == message.id && m.pending) co_return;
    if (ChatRoomMediaSend::needsUpload(message)) {
        co_await m_mediaSend->resend(std::move(message));
        co_return;
    }
    co_await m_composer->resend(std::move(message));
}

QCoro::Task<> ChatRoomController::deleteLocal(ChatMessage message) {
    // The draft and the reply target are dropped before the co_await, so no answer to this message
    // can start while it is being deleted.
    m_mediaSend->forgetDraft(message.id);
    m_composer->forgetReplyTo(message.id);
    co_await m_timeline->deleteLocal(std::move(message));
}

QCoro::Task<> ChatRoomController::pickAndForward(ChatMessage message) {
    if (!m_deps.pickForwardTarget) co_return;
    QPointer<ChatRoomController> self(this);
    // Both lists are copies handed over to the picker, so changes in the engine while it is open
    // do not reach them.
    QList<Conversation> conversations = m_deps.engine->conversations().get().toList();
    QList<Friend> friends = m_deps.engine->friends().get();
    const std::optional<Conversation> target = co_await m_deps.pickForwardTarget(std::move(conversations), std::move(friends));
    if (!self || !target) co_return;
    co_await m_mediaSend->forward(message, *target);
}

void ChatRoomController::copyMessage(const ChatMessage& message) {
    // Kinds other than text go to their owner, and an undecryptable one is not offered to it at
    // all.
    if (message.kind != MsgKind::text) {
        // The owner copies what stands for its message (a card's link) and says so.
        if (const ImKindCopy* copy = m_deps.kinds && !message.undecryptable ? m_deps.kinds->copyOf(message) : nullptr)
            copy->copy(message.content);
        return;
    }
    if (message.content.isEmpty() || !m_deps.copyText) return;
    m_deps.copyText(message.content);
    m_scope.say(zk::tr(QStringLiteral("copied")), false);
}

// --- what bubbles ask

std::unique_ptr<ImageViewerController> ChatRoomController::imageViewerFor(const ChatMessage& message) const {
    // hasMessageMenu also keeps recalled and burned pictures from opening.
    if (message.kind != MsgKind::image || !m_deps.imageViewer || !hasMessageMenu(message)) return nullptr;
    ChatMessage shown = message;
    // A message without a conversation key gets this room's, filled in on a copy so that the
    // caller's message stays unchanged.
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
    facts.canAskReadStat = m_peer->canAskReadStat(message);
    // An undecryptable message leaves both kind facts false, so a kind other than text offers no
    // copy and a shop card no forward.
    if (m_deps.kinds && !message.undecryptable) {
        facts.kindCopy = m_deps.kinds->copyOf(message) != nullptr;
        facts.kindForward = m_deps.kinds->forwardOf(message) != nullptr;
    }
    return messageMenu(message, facts);
}

QString ChatRoomController::bodyText(const ChatMessage& message) const {
    if (message.kind == MsgKind::system) {
        // The group page words its events; here the line carries its text or the kind's name.
        const std::optional<SysMessage> ev = SysMessage::parse(message.content);
        if (ev && !ev->text.isEmpty()) return ev->text;
        // A system line that parses but has no text shows the kind's name; one that does not parse
        // shows its raw content.
        return ev ? zk::tr(QStringLiteral("msg_system")) : message.content;
    }
    if (m_deps.kinds && !message.undecryptable) return m_deps.kinds->textOf(message);
    return message.content;
}

// --- taps and room actions

void ChatRoomController::openLocation(const ChatMessage& message) {
    if (message.kind != MsgKind::location || !m_deps.openMap) return;
    const std::optional<Json> map = message.content.startsWith(QLatin1Char('{')) ? parseJson(message.content.toUtf8())
                                                                                : std::nullopt;
    // Content that is no JSON object, or in which LocationBody finds no place, makes the tap do
    // nothing.
    if (!map || !map->is_object()) return;
    const std::optional<LocationBody> body = LocationBody::parse(*map);
    if (body) m_deps.openMap(body->lat, body->lng);
}

void ChatRoomController::openCard(const ChatMessage& message) {
    if (message.kind != MsgKind::card || !m_deps.openContact) return;
    // A group card joins through the groups area, not from here.
    const std::optional<CardBody> card = CardBody::parse(message.content);
    if (!card || card->group) return;
    // The second argument tells the host whether this person is already a friend.
    m_deps.openContact(card->id, m_deps.engine->friendBySN(card->id).has_value());
}

void ChatRoomController::minimizeToBubble() {
    // The bubble is asked for before the page goes back, while the room is still open.
    if (m_deps.minimize) m_deps.minimize(convType(), convId(), m_convName.get());
    if (m_deps.back) m_deps.back();
}

void ChatRoomController::openSafetyCode() {
    if (isGroup()) return;
    if (m_deps.openSafetyCode) {
        m_deps.openSafetyCode(convId());
    } else if (m_deps.openProfile) {
        // Without a safety code page the peer's profile opens instead; false marks a person, not a
        // group.
        m_deps.openProfile(false, convId());
    }
}

void ChatRoomController::openProfile() {
    if (m_deps.openProfile) m_deps.openProfile(isGroup(), convId());
}

void ChatRoomController::confirmClearHistory() {
    if (!m_deps.confirmClearScope) return;
    QPointer<ChatRoomController> self(this);
    // The lambda captures nothing and takes all it needs as parameters: a coroutine keeps its
    // parameters in its frame, while captures would die with the temporary lambda at the first
    // suspension. The copied deps also keep the dialog callback alive.
    launch([](QPointer<ChatRoomController> self, ChatRoomDeps deps, int type, QString id) -> QCoro::Task<> {
        const std::optional<int> scope = co_await deps.confirmClearScope(type == 1, id);
        if (!self || !scope) co_return;
        const bool ok = co_await deps.engine->clearHistory(type, id, *scope);
        // The shown messages are emptied only after the engine reports success, so a failed clear
        // leaves them in view.
        if (self && ok) self->m_timeline->writeMessages({});
    }(self, m_deps, convType(), convId()));
}

}  // namespace zk
