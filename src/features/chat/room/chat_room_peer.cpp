#include "features/chat/room/chat_room_peer.h"

#include "core/json.h"
#include "core/translator.h"
#include "core/uncaught_error.h"

#include <QPointer>

namespace zk {

ChatRoomPeer::ChatRoomPeer(ChatRoomScope scope, const Rx<QList<ChatMessage>>& messages, QObject* parent)
    : QObject(parent), m_scope(std::move(scope)), m_messages(messages) {}

ChatRoomPeer::~ChatRoomPeer() = default;

void ChatRoomPeer::start() {
    QObject* ctx = &m_subscriptions;
    if (!m_scope.isGroup()) {
        m_scope.engine->keyChangedPeers().subscribe(
            ctx, [this](const QSet<QString>& peers) { m_peerKeyChanged.set(peers.contains(m_scope.convId)); });
    }
    m_members.changes(ctx, [this](const QList<GroupMember>& list) {
        m_memberIndex.clear();
        for (const GroupMember& g : list) m_memberIndex.insert(g.sn, g);
        // Bubbles show the new names, at most once per 200 ms.
        if (m_namesRefresh) return;
        QPointer<ChatRoomPeer> guard(this);
        m_namesRefresh = m_scope.time.oneShot(kNamesRefreshMs, [guard] {
            if (!guard) return;
            guard->m_namesRefresh.reset();
            Q_EMIT guard->namesChanged();
        });
    });
}

void ChatRoomPeer::watchPeer() {
    ChatRoomEngine* e = m_scope.engine;
    QPointer<ChatRoomPeer> self(this);
    m_presenceLease = e->watchPresenceOf(m_scope.convId);
    e->presence().changes(&m_subscriptions, [self](const auto&) { if (self) Q_EMIT self->presenceChanged(); });
    e->friends().changes(&m_subscriptions, [self](const auto&) { if (self) Q_EMIT self->presenceChanged(); });
    connect(e, &ChatRoomEngine::typing, &m_subscriptions, [this](const QString& sn) { onTyping(sn); });
}

void ChatRoomPeer::close() {
    m_closed = true;
    m_subscriptions.disconnect();
    // Subscriptions to Rx values are bound to this context object.
    for (QObject* child : m_subscriptions.children()) delete child;
    QObject::disconnect(m_scope.engine, nullptr, &m_subscriptions, nullptr);
    m_namesRefresh.reset();
    m_typingTimer.reset();
    if (m_presenceLease) {
        auto end = std::exchange(m_presenceLease, nullptr);
        end();
    }
}

// --- presence and typing

void ChatRoomPeer::followPresence() {
    const QMap<QString, Presence>& all = m_scope.engine->presence().get();
    const auto it = all.constFind(m_scope.convId);
    m_peerOnline.set(it != all.constEnd() && it->online);
}

QString ChatRoomPeer::presenceTitle(const QString& roomName) const {
    const QMap<QString, Presence>& all = m_scope.engine->presence().get();
    const QString id = m_scope.convId;
    const std::optional<Presence> p = all.contains(id) ? std::optional<Presence>(all.value(id)) : std::nullopt;
    const std::optional<Friend> contact = m_scope.engine->contactBySN(id);
    QString name = contact ? contact->display() : QString();
    if (name.isEmpty()) name = roomName;
    if (name.isEmpty()) name = id;
    return zk::presenceTitle(name, p, m_scope.time.clock->nowMs());
}

void ChatRoomPeer::onTyping(const QString& sn) {
    if (sn != m_scope.convId) return;
    m_peerTyping.set(true);
    QPointer<ChatRoomPeer> self(this);
    m_typingTimer = m_scope.time.oneShot(kTypingMs, [self] {
        if (self) self->m_peerTyping.set(false);
    });
}

// --- members and read statistics

QCoro::Task<> ChatRoomPeer::refreshReadStat() {
    if (!m_scope.isGroup()) co_return;
    QPointer<ChatRoomPeer> self(this);
    const std::optional<ChatMessage> own = lastOwnSent(m_messages.get(), m_scope.engine->mySn());
    if (!own) {
        m_readStat.set(std::nullopt);
        m_readStatFor.clear();
        co_return;
    }
    const QString id = own->id;
    const std::optional<GroupReadStat> stat = co_await m_scope.engine->groupReadStat(m_scope.convId, id, own->seq);
    if (!self || m_closed) co_return;
    const std::optional<ChatMessage> still = lastOwnSent(m_messages.get(), m_scope.engine->mySn());
    if (!still || still->id != id) co_return;
    m_readStatFor = id;
    m_readStat.set(stat);
}

QCoro::Task<> ChatRoomPeer::loadMembers() {
    if (!m_scope.isGroup() || !m_members.get().isEmpty() || m_membersLoading) co_return;
    QPointer<ChatRoomPeer> self(this);
    ChatRoomEngine* e = m_scope.engine;
    const QString group = m_scope.convId;
    m_membersLoading = true;
    struct Clear {
        QPointer<ChatRoomPeer> c;
        ~Clear() {
            if (c) c->m_membersLoading = false;
        }
    } clear{self};
    const ImRows::Members stored = co_await e->loadMembers(group);
    if (!self) co_return;
    if (!stored.list.isEmpty()) m_members.set(stored.list);
    QList<GroupMember> collected;
    qint64 epoch = 0;
    QString cursor;
    bool first = true;
    while (collected.size() < kMaxMembers) {
        const qint64 askEpoch = first ? stored.epoch : 0;
        const Result reply = co_await e->groupMembers(group, cursor, askEpoch);
        if (!self) co_return;
        if (!reply.isSuccess() || !reply.value() || !reply.value()->is_object()) break;
        const Json& value = *reply.value();
        if (first) {
            const auto ep = value.find("epoch");
            if (ep != value.end() && ep->is_number_integer()) epoch = ep->get<qint64>();
            if (ep != value.end() && ep->is_string()) epoch = toQString(ep->get<std::string>()).toLongLong();
            const auto unchanged = value.find("unchanged");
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
        const QString next = mapTextOf(value, "next");
        if (parsed == 0 || next.isEmpty() || next == cursor) break;
        cursor = next;
    }
    if (collected.isEmpty()) co_return;
    m_members.set(collected);
    QCoro::Task<> save = e->saveMembers(group, epoch, collected);
    QCoro::connect(std::move(save), &m_subscriptions, [] {});
}

QCoro::Task<std::optional<GroupReadStat>> ChatRoomPeer::readStatOf(ChatMessage message) {
    if (!m_scope.isGroup() || message.seq <= 0) co_return std::nullopt;
    co_return co_await m_scope.engine->groupReadStat(m_scope.convId, message.id, message.seq);
}

void ChatRoomPeer::askReadStat(const ChatMessage& message) {
    runDetached(showReadStat(message), QStringLiteral("ChatRoomPeer"));
}

QCoro::Task<> ChatRoomPeer::showReadStat(ChatMessage message) {
    QPointer<ChatRoomPeer> self(this);
    const std::optional<GroupReadStat> stat = co_await readStatOf(std::move(message));
    if (!self || m_closed) co_return;
    if (!stat) {
        m_scope.say(zk::tr(QStringLiteral("chat_read_unavailable")), true);
        co_return;
    }
    Q_EMIT readStatReady(*stat);
}

// --- what bubbles ask

QString ChatRoomPeer::displayName(const QString& sn) const {
    if (sn == QLatin1String(ChatMessage::kMe) || (!sn.isEmpty() && sn == m_scope.engine->mySn()))
        return zk::tr(QStringLiteral("chat_me"));
    if (sn.isEmpty()) return zk::tr(QStringLiteral("chat_user_gone"));
    const std::optional<Friend> f = m_scope.engine->friendBySN(sn);
    if (!f) return sn;
    return !f->remark.isEmpty() ? f->remark : (!f->name.isEmpty() ? f->name : sn);
}

SenderInfo ChatRoomPeer::senderOf(const QString& sn) const {
    const auto it = m_memberIndex.constFind(sn);
    return SenderInfo::of(sn, m_scope.engine->friendBySN(sn),
                          it == m_memberIndex.constEnd() ? std::nullopt : std::optional<GroupMember>(*it));
}

bool ChatRoomPeer::statBelongsTo(const ChatMessage& message) const {
    return !m_readStatFor.isEmpty() && m_readStatFor == message.id;
}

bool ChatRoomPeer::canAskReadStat(const ChatMessage& message) const {
    return m_scope.isGroup() && message.seq > 0 && !MessagePaging::isLocal(message.id) &&
           message.state != MsgState::recalled && m_scope.isOwn(message);
}

}  // namespace zk
