// Contacts, tags, groups and conversation operations: list edits go to the
// server first and change the lists after it; flags and deletion change the
// local state first and undo it when the server refuses.
#include "services/chat/im/im_service.h"

#include "services/chat/im/im_outbox.h"

#include "core/caught.h"
#include "models/chat/im/conv_key.h"
#include "models/chat/im/conv_order.h"
#include "repositories/chat/im/im_repository.h"
#include "services/chat/im/im_store.h"

#include <QPointer>

namespace zk {

// --- lookups

std::optional<Friend> ImService::friendBySN(const QString& sn) const {
    const QList<Friend>& list = m_friends.get();
    // The index from sn to row is built on the first lookup after it was unset. Its positions hold
    // just for the list it was built from, so a change of m_friends has to unset it. Of two rows
    // with the same sn, the later one is found.
    if (!m_friendIndex) {
        QHash<QString, qsizetype> index;
        for (qsizetype i = 0; i < list.size(); ++i) index.insert(list[i].sn, i);
        m_friendIndex = std::move(index);
    }
    const auto it = m_friendIndex->constFind(sn);
    // The bound keeps a position past the end of a shorter list from reaching at().
    if (it == m_friendIndex->constEnd() || it.value() >= list.size()) return std::nullopt;
    return list.at(it.value());
}

// My own account is not looked up but made up on the spot, with the sn and both states set and the
// other fields at their defaults. Signed out, there is none.
std::optional<Friend> ImService::selfFriend() const {
    const QString me = mySn();
    if (me.isEmpty()) return std::nullopt;
    Friend f;
    f.sn = me;
    f.state = Friend::kActive;
    f.peerstate = Friend::kActive;
    return f;
}

std::optional<Friend> ImService::contactBySN(const QString& sn) const {
    if (sn.isEmpty()) return std::nullopt;
    // Asked before the friend list, so that my own sn is answered whether or not the list has a
    // row for it.
    if (sn == mySn()) return selfFriend();
    return friendBySN(sn);
}

// Labels and groups share m_tags and differ by kind. A label knows its members, while a group is
// found from the friend's groupid, as groupOf does.
QList<FriendTag> ImService::labelsOf(const QString& sn) const {
    QList<FriendTag> out;
    for (const FriendTag& t : m_tags.get())
        if (t.kind != FriendTag::kGroup && t.members.contains(sn)) out.append(t);
    return out;
}

std::optional<FriendTag> ImService::groupOf(const Friend& f) const {
    // Zero stands for no group. Other ids are compared as text, since a tag's id is a string:
    // groupid 12 matches the tag "12".
    if (f.groupid == 0) return std::nullopt;
    const QString id = QString::number(f.groupid);
    for (const FriendTag& t : m_tags.get())
        if (t.kind == FriendTag::kGroup && t.id == id) return t;
    return std::nullopt;
}

// A conversation that is not in the list reads as having the flag off.
bool ImService::convFlag(int convtype, const QString& id, qint64 bit) const {
    const qsizetype i = indexOfConv(convKeyOf(convtype, id));
    return i >= 0 && (m_conversations.get().at(i).flags & bit) != 0;
}

// --- contacts and tags

QCoro::Task<> ImService::loadSentRequests() {
    QPointer<ImService> self(this);
    const Result r = co_await m_deps.repo->sentRequests();
    if (!self) co_return;
    QList<FriendRequest> list;
    for (const Json& row : ImRepository::listOf(r)) list.append(FriendRequest::fromJson(row));
    m_sentRequests.set(std::move(list));
}

QCoro::Task<> ImService::loadBlocked() { co_await reloadBlocked(); }

// True means that the held list was replaced by the server's; loadBlocked is the same for callers
// that do not need to know.
QCoro::Task<bool> ImService::reloadBlocked() {
    QPointer<ImService> self(this);
    const Result r = co_await m_deps.repo->syncBlocked();
    if (!self) co_return false;
    // A failed reply keeps the list held: it is not an empty block list.
    if (!r.isSuccess()) co_return false;
    QList<Friend> list;
    for (const Json& row : ImRepository::listOf(r)) list.append(Friend::fromJson(row));
    m_blocked.set(std::move(list));
    co_return true;
}

void ImService::attachSending(ImSender* sender, ImOutbox* outbox) {
    m_sender = sender;
    m_outbox = outbox;
    // The ack brings the seq the server gave my own message, and noteOwnSeq moves the conversation
    // up to it. With this as the context, the connection ends with the service.
    if (sender)
        connect(sender, &ImSender::ackedIn, this, [this](const QString& key, const ImAck& ack) { noteOwnSeq(key, ack.seq); });
}

QCoro::Task<SendResult> ImService::sendText(ImOutgoing message) {
    QPointer<ImSender> sender = m_sender;
    if (!sender) co_return SendResult::notEncrypted;
    // Noted before the send, since the next line moves the message away. The row shows the new
    // text at once, whatever comes of the send; without a sender it is left alone.
    noteOwnSend(message.convType, message.id, message.kind, message.content);
    co_return co_await sender->sendText(std::move(message));
}

QCoro::Task<SendOutcome> ImService::sendOrQueue(QString localId, int convType, QString id, QString content,
                                                QStringList at, bool atAll, QString replyTo) {
    QPointer<ImOutbox> outbox = m_outbox;
    if (!outbox) co_return SendOutcome::failed;
    // As in sendText, the note has to come before id and content are moved into the outbox call.
    noteOwnSend(convType, id, MsgKind::text, content);
    co_return co_await outbox->sendOrQueue(std::move(localId), convType, std::move(id), std::move(content),
                                           std::move(at), atAll, std::move(replyTo));
}

void ImService::sendTyping(const QString& to) {
    if (m_sender) m_sender->sendTyping(to);
}

QCoro::Task<bool> ImService::unblock(QString sn) {
    QPointer<ImService> self(this);
    const Result r = co_await m_deps.repo->unblockFriend(sn);
    // False also covers a service that went away during the wait, so it does not prove that the
    // server refused.
    if (!self || !r.isSuccess()) co_return false;
    m_blocked.update([&](QList<Friend>& list) { list.removeIf([&](const Friend& f) { return f.sn == sn; }); });
    co_return true;
}

QCoro::Task<bool> ImService::revokeFriendRequest(FriendRequest request) {
    QPointer<ImService> self(this);
    const Result r = co_await m_deps.repo->revokeRequest(request.sn, request.id);
    if (!self || !r.isSuccess()) co_return false;
    // Matched by the request's id and not by sn, so another request to the same person stays
    // listed.
    m_sentRequests.update(
        [&](QList<FriendRequest>& list) { list.removeIf([&](const FriendRequest& q) { return q.id == request.id; }); });
    co_return true;
}

// Changes the list in memory alone; the server is not asked.
void ImService::dropRequest(const QString& id) {
    m_requests.update([&](QList<FriendRequest>& list) { list.removeIf([&](const FriendRequest& q) { return q.id == id; }); });
}

QCoro::Task<> ImService::loadTags() {
    QPointer<ImService> self(this);
    const Result r = co_await m_deps.repo->tags();
    // A failed reply leaves the tags held in place instead of emptying them.
    if (!self || !r.isSuccess()) co_return;
    QList<FriendTag> list;
    for (const Json& row : ImRepository::listOf(r)) list.append(FriendTag::fromJson(row));
    m_tags.set(std::move(list));
}

// Gives the new tag's id, or an empty string when the server refused or named none. The tags are
// reloaded first, so the caller can expect to find the new one in the list.
QCoro::Task<QString> ImService::createTag(int kind, QString name) {
    QPointer<ImService> self(this);
    const Result r = co_await m_deps.repo->createTag(kind, name);
    if (!self || !r.isSuccess()) co_return QString();
    co_await loadTags();
    if (!r.value() || !r.value()->is_object() || !r.value()->contains("id")) co_return QString();
    const Json& id = r.value()->at("id");
    co_return id.is_null() ? QString() : jsonText(id);
}

QCoro::Task<bool> ImService::renameTag(QString id, QString name) {
    QPointer<ImService> self(this);
    const Result r = co_await m_deps.repo->updateTag(id, name);
    if (!self || !r.isSuccess()) co_return false;
    co_await loadTags();
    // True tells that the server took the name; the reload before it may still have failed.
    co_return true;
}

QCoro::Task<bool> ImService::deleteTag(QString id) {
    QPointer<ImService> self(this);
    const Result r = co_await m_deps.repo->deleteTag(id);
    if (!self || !r.isSuccess()) co_return false;
    co_await loadTags();
    // Friends carry the id of their group, so deleting a tag can change their rows as well as the
    // tag list.
    if (self) co_await syncFriends();
    co_return true;
}

QCoro::Task<bool> ImService::setFriendGroup(QString sn, QString groupId) {
    QPointer<ImService> self(this);
    const Result r = co_await m_deps.repo->setFriendGroup(sn, groupId);
    if (!self || !r.isSuccess()) co_return false;
    // The group is a field of the friend, hence the friend sync. setFriendTags reloads the tags
    // instead, because labels hold their members.
    co_await syncFriends();
    co_return true;
}

QCoro::Task<bool> ImService::setFriendTags(QString sn, QStringList ids) {
    QPointer<ImService> self(this);
    const Result r = co_await m_deps.repo->setFriendTags(sn, ids);
    if (!self || !r.isSuccess()) co_return false;
    co_await loadTags();
    co_return true;
}

QCoro::Task<> ImService::markBlocked(QString sn) {
    // Copied before forgetFriend takes the row out, as the blocked entry below is made from it.
    const std::optional<Friend> was = friendBySN(sn);
    QPointer<ImService> self(this);
    co_await forgetFriend(sn);
    if (!self) co_return;
    // Someone who was not a friend has no row to build from, so the block list is fetched from the
    // server.
    if (!was) {
        co_await loadBlocked();
        co_return;
    }
    // The friend goes through its row form and back, with nothing but the state changed.
    Json row = was->toRow();
    row["state"] = 3;
    const Friend blockedFriend = Friend::fromJson(row);
    m_blocked.update([&](QList<Friend>& list) {
        // An entry already there is removed first, so that blocking twice does not list the person
        // twice.
        list.removeIf([&](const Friend& f) { return f.sn == sn; });
        list.append(blockedFriend);
    });
}

QCoro::Task<> ImService::forgetFriend(QString sn) {
    m_friends.update([&](QList<Friend>& list) { list.removeIf([&](const Friend& f) { return f.sn == sn; }); });
    co_await m_deps.store->removeFriend(sn);
}

void ImService::noteInviteHandled(const QString& id) {
    // The id is remembered because an invitation list asked for earlier may still contain it.
    // mergeInviteSnapshot filters it out, and forgets the id once the server no longer lists it.
    m_handledInvites.insert(id);
    m_groupInvites.update(
        [&](QList<GroupRequest>& list) { list.removeIf([&](const GroupRequest& g) { return g.id == id; }); });
}

QCoro::Task<> ImService::loadGroupApplies() {
    // Cursor, list and loaded flag are reset together before the first page is asked for; a cursor
    // left over would make loadMoreApplies start in the middle.
    m_appliesNext.clear();
    m_groupApplies.set({});
    m_appliesLoaded = false;
    co_await loadMoreApplies();
}

QCoro::Task<> ImService::loadMoreApplies() {
    // The end is reached when a page was loaded, no cursor followed and there are rows. An empty
    // list is asked for again each time.
    if (m_appliesLoaded && m_appliesNext.isEmpty() && !m_groupApplies.get().isEmpty()) co_return;
    QPointer<ImService> self(this);
    const Result r = co_await m_deps.repo->groupApplies(m_appliesNext);
    if (!self || !r.isSuccess()) co_return;
    m_appliesLoaded = true;
    QList<GroupRequest> more;
    for (const Json& row : ImRepository::listOf(r)) more.append(GroupRequest::fromJson(row));
    m_groupApplies.update([&](QList<GroupRequest>& list) { list.append(more); });
    // The cursor moves only after a page arrived, so a failed one is asked for again by the next
    // call.
    m_appliesNext = ImRepository::nextOf(r);
}

QCoro::Task<bool> ImService::cancelGroupApply(GroupRequest request) {
    QPointer<ImService> self(this);
    const Result r = co_await m_deps.repo->cancelGroupApply(request.groupid, request.id);
    if (!self) co_return false;
    if (r.isSuccess()) {
        co_await loadGroupApplies();
        co_return true;
    }
    if (m_deps.showResult) m_deps.showResult(r);
    // Two refusals show that the list is out of date. For a disbanded group just this row is
    // removed; for a request already handled the whole list is loaded again. The answer is false
    // in both cases, as nothing was cancelled.
    if (r.key() == QLatin1String("verify.group_disbanded")) {
        m_groupApplies.update(
            [&](QList<GroupRequest>& list) { list.removeIf([&](const GroupRequest& g) { return g.id == request.id; }); });
    } else if (r.key() == QLatin1String("verify.request_handled")) {
        co_await loadGroupApplies();
    }
    co_return false;
}

// --- conversations

QCoro::Task<> ImService::toggleConvFlag(int convtype, QString id, qint64 bit, std::optional<bool> on) {
    const QString key = convKeyOf(convtype, id);
    // One change per conversation at a time: a second call during the first is dropped, not
    // queued, so the undo in convFlagSteps cannot mix with another change.
    if (m_flagBusy.contains(key)) co_return;
    const qsizetype index = indexOfConv(key);
    if (index < 0) co_return;
    const Conversation old = m_conversations.get().at(index);
    qint64 flags = old.flags;
    // A given value sets or clears the bit, none flips it. With flags 5 and bit 4, flipping gives
    // 1, while switching on leaves 5 and ends at the next check without asking the server.
    if (on) flags = *on ? (flags | bit) : (flags & ~bit);
    else flags = (flags & bit) != 0 ? (flags & ~bit) : (flags | bit);
    if (flags == old.flags) co_return;

    m_flagBusy.insert(key);
    QPointer<ImService> self(this);
    // An exception is held back until the key is out of m_flagBusy and then thrown on. Otherwise
    // one failure would lock the conversation's flags for good.
    auto changing = caught([&] { return convFlagSteps(convtype, id, index, old, flags); });
    const Caught<void> changed = co_await std::move(changing);
    if (self) m_flagBusy.remove(key);
    changed.rethrow();
}

QCoro::Task<> ImService::convFlagSteps(int convtype, QString id, qsizetype index, Conversation old, qint64 flags) {
    QPointer<ImService> self(this);
    Conversation updated = old;
    updated.flags = flags;
    // The index comes from the caller and is used before the first wait here, while it still fits
    // the list.
    replaceConv(index, updated);
    co_await m_deps.store->putConv(updated);
    if (!self) co_return;
    const Result r = co_await m_deps.repo->setConvFlags(convtype, id, flags);
    if (!self || r.isSuccess()) co_return;
    // Looked up again, because the list may have been reordered or the row removed during the
    // waits.
    const qsizetype now = indexOfConv(convKeyOf(convtype, id));
    if (now >= 0) replaceConv(now, old);
    co_await m_deps.store->putConv(old);
    if (self && m_deps.showResult) m_deps.showResult(r);
}

// Takes the conversation out of list and store at once and puts it back when the server refuses.
// Its messages are not cleared here, unlike in removeConvLocally.
QCoro::Task<Result> ImService::softDeleteConv(int convtype, QString id) {
    const QString key = convKeyOf(convtype, id);
    const qsizetype index = indexOfConv(key);
    std::optional<Conversation> kept;
    if (index >= 0) kept = m_conversations.get().at(index);
    removeConversation(key);
    QPointer<ImService> self(this);
    co_await m_deps.store->removeConv(key);
    if (!self) co_return Result();
    const Result r = co_await m_deps.repo->deleteConv(convtype, id);
    if (!self) co_return r;
    // Without a copy there was no row in the list to begin with, so nothing is put back.
    if (!r.isSuccess() && kept) {
        mergeIntoConversations({*kept});
        co_await m_deps.store->putConv(*kept);
    }
    co_return r;
}

// Follows a removal the server has already made, so nothing is sent. The row leaves the list
// before the first wait, then row, messages and media are deleted.
QCoro::Task<> ImService::removeConvLocally(QString groupId) {
    const QString key = convKeyOf(2, groupId);
    removeConversation(key);
    QPointer<ImService> self(this);
    co_await m_deps.store->removeConv(key);
    if (!self) co_return;
    co_await m_deps.store->clearMessages(key);
    if (self && m_deps.e2e.media) m_deps.e2e.media->forgetConv(key);
}

QCoro::Task<bool> ImService::clearHistory(int convtype, QString id, int scope) {
    const QString key = convKeyOf(convtype, id);
    // A second call while one is running answers false without asking the server.
    if (m_clearing.contains(key)) co_return false;
    m_clearing.insert(key);
    QPointer<ImService> self(this);
    // As with the flags, the key leaves m_clearing before an exception goes on to the caller.
    auto clearing = caught([&] { return clearHistorySteps(convtype, id, scope); });
    const Caught<bool> cleared = co_await std::move(clearing);
    if (self) m_clearing.remove(key);
    cleared.rethrow();
    co_return cleared.value.value_or(false);
}

// The server goes first here: deleted messages could not be brought back the way a flag can, so a
// refusal must leave them untouched.
QCoro::Task<bool> ImService::clearHistorySteps(int convtype, QString id, int scope) {
    const QString key = convKeyOf(convtype, id);
    QPointer<ImService> self(this);
    const Result r = co_await m_deps.repo->clearHistory(convtype, id, scope);
    if (!self) co_return false;
    if (!r.isSuccess()) {
        if (m_deps.showResult) m_deps.showResult(r);
        co_return false;
    }
    co_await m_deps.store->clearMessages(key);
    if (!self) co_return false;
    if (m_deps.e2e.media) m_deps.e2e.media->forgetConv(key);
    // The conversation itself stays in the list; just its preview and draft are emptied. The index
    // is taken after the waits, when an earlier one might no longer fit.
    const qsizetype index = indexOfConv(key);
    if (index >= 0) {
        Conversation c = m_conversations.get().at(index);
        c.preview.clear();
        c.draft.clear();
        replaceConv(index, c);
        persistConv(c);
    }
    co_return true;
}

void ImService::touchPreview(const QString& convKey, const std::optional<ChatMessage>& message) {
    if (!message) return;
    const qsizetype index = indexOfConv(convKey);
    if (index < 0) return;
    const QString preview = Conversation::storedPreviewOf(*message);
    Conversation c = m_conversations.get().at(index);
    // An unchanged preview ends here and spares the list an update and the store a write.
    if (c.preview == preview) return;
    c.preview = preview;
    replaceConv(index, c);
    persistConv(c);
}

void ImService::noteBurned(const ChatMessage& stub) {
    const qsizetype index = indexOfConv(stub.convkey);
    // The preview belongs to the last message. When an older one burns, the row already shows
    // something newer and stays as it is.
    if (index < 0 || m_conversations.get().at(index).lastmsgid != stub.id) return;
    touchPreview(stub.convkey, stub);
}

QCoro::Task<> ImService::markRead(int convtype, QString id, qint64 seq) {
    const QString key = convKeyOf(convtype, id);
    const qsizetype index = indexOfConv(key);
    // The read position moves on also when nothing was counted unread: a later
    // message counts from it.
    if (index >= 0 && (m_conversations.get().at(index).unread > 0 || seq > m_conversations.get().at(index).readSeq)) {
        Conversation c = m_conversations.get().at(index);
        c.unread = 0;
        // The read position never goes back: with 9 held, reading at 5 clears the unread count but
        // keeps 9.
        if (seq > c.readSeq) c.readSeq = seq;
        replaceConv(index, c);
        persistConv(c);
    }
    // Reported even when the row did not change or is not in the list, so the report does not
    // depend on local state.
    if (m_deps.reportRead) m_deps.reportRead(convtype, id, seq);
    // Nothing is awaited above, so this statement is what makes the function a coroutine.
    co_return;
}

// Raises the seq to that of my own acknowledged message, so that bumpConv does not count it as
// unread. From seq 10, my ack of 11 and then an incoming 12 add 1; without the ack noted it would
// be 2.
void ImService::noteOwnSeq(const QString& convKey, qint64 seq) {
    const qsizetype index = indexOfConv(convKey);
    if (seq < 1 || index < 0 || m_conversations.get().at(index).seq >= seq) return;
    Conversation c = m_conversations.get().at(index);
    c.seq = seq;
    replaceConv(index, c);
    persistConv(c);
}

void ImService::noteOwnSend(int convtype, const QString& id, int kind, const QString& content) {
    const QString key = convKeyOf(convtype, id);
    const qsizetype index = indexOfConv(key);
    if (index < 0) {
        // A first message to a friend: the server lists the new conversation.
        scheduleStrangerSync();
        return;
    }
    // Exists just to have the preview made the same way as for a received message; kMe marks it as
    // mine. It is not stored.
    ChatMessage m;
    m.convkey = key;
    m.kind = kind;
    m.content = content;
    m.fromsn = QString::fromLatin1(ChatMessage::kMe);
    // Seq, unread count and lastmsgid stay as they are, since the server has not numbered the
    // message yet; the seq follows through noteOwnSeq.
    Conversation c = m_conversations.get().at(index);
    c.lastmsgtime = serverTimeText(serverNow());
    c.preview = Conversation::storedPreviewOf(m);
    replaceConv(index, c);
    persistConv(c);
}

QCoro::Task<> ImService::saveDraft(int convtype, QString id, QString draft) {
    const QString key = convKeyOf(convtype, id);
    const qsizetype index = indexOfConv(key);
    // The local row is written only when the draft differs, but the upload below happens in either
    // case, also for a conversation the list lacks.
    if (index >= 0 && m_conversations.get().at(index).draft != draft) {
        Conversation c = m_conversations.get().at(index);
        c.draft = draft;
        replaceConv(index, c);
        persistConv(c);
    }
    QPointer<ImService> self(this);
    const Result r = co_await m_deps.repo->setDraft(convtype, id, draft);
    // A failed upload is logged and not undone: the draft stays on this device.
    if (self && !r.isSuccess()) log(QStringLiteral("uploading the draft of %1 failed (state %2)").arg(key).arg(r.state()));
}

}  // namespace zk
