// Bringing the account's lists up to date: conversations and friends by the
// server's cursor (at most 50 pages a sync), requests and invitations whole.
#include "services/chat/im/im_service.h"

#include "core/caught.h"
#include "models/chat/im/conv_key.h"
#include "models/chat/im/conv_order.h"
#include "repositories/chat/im/im_repository.h"
#include "services/chat/im/im_store.h"

#include <QPointer>
#include <QSet>

#include <algorithm>

namespace zk {

QCoro::Task<> ImService::syncAll(bool force) {
    if (!m_syncGate->tryStart(force)) co_return;
    QPointer<ImService> self(this);
    m_syncing.set(true);
    auto syncing = caught([&] { return syncSteps(); });
    const Caught<void> synced = co_await std::move(syncing);
    if (!self) co_return;
    m_syncing.set(false);
    if (m_syncGate->finish()) background(QStringLiteral("sync rerun"), syncAll(true));
    synced.rethrow();
}

QCoro::Task<> ImService::syncSteps() {
    QPointer<ImService> self(this);
    co_await syncConversations();
    if (self) co_await syncFriends();
    if (self) co_await loadRequests();
    if (self) co_await loadGroupInvites(true);
}

// One list's pages from since: the records collected and the cursor to keep.
template <typename T>
QCoro::Task<std::pair<QList<T>, QString>> ImService::page(bool conversations, QString since) {
    QList<T> collected;
    QPointer<ImService> self(this);
    for (int asked = 0; asked < kMaxPages;) {
        QCoro::Task<Result> ask = conversations ? m_deps.repo->convList(since) : m_deps.repo->friendList(since);
        const Result r = co_await std::move(ask);
        ++asked;
        if (!self) break;
        const QList<Json> rows = ImRepository::listOf(r);
        if (rows.isEmpty()) break;
        for (const Json& row : rows) collected.append(T::fromJson(row));
        const QString next = ImRepository::nextOf(r);
        if (next.isEmpty() || next == since) break;
        since = next;
    }
    co_return std::pair<QList<T>, QString>{std::move(collected), since};
}

QCoro::Task<> ImService::syncConversations() {
    QPointer<ImService> self(this);
    const Run run = currentRun();
    co_await flushConvs();
    if (!self) co_return;
    const QString cursor = co_await m_deps.store->cursor(QStringLiteral("convs"));
    if (!self) co_return;
    auto [collected, since] = co_await page<Conversation>(true, cursor);
    if (!self || !isCurrent(run) || collected.isEmpty()) co_return;

    // Each synced conversation against the one the list holds: a read seq
    // that rose starts the burns, a newer clear floor clears the messages.
    QList<QPair<QString, QString>> clears;
    QList<QPair<QString, qint64>> burns;
    QSet<QString> synced;
    synced.reserve(collected.size());
    for (const Conversation& c : collected) {
        const QString key = c.key();
        synced.insert(key);
        const qsizetype at = indexOfConv(key);
        const Conversation* old = at < 0 ? nullptr : &m_conversations.get().at(at);
        const qint64 oldRead = old ? old->readSeq : 0;
        if (c.convtype == 1 && c.readSeq > 0 && c.readSeq > oldRead) burns.append({key, c.readSeq});
        if (!old || c.clearfloor.isEmpty()) continue;
        if (old->clearfloor.isEmpty() || compareMsgId(c.clearfloor, old->clearfloor) > 0) clears.append({key, c.clearfloor});
    }
    // The store's merge drops a preview made from a message the new floor clears.
    const quint64 basis = m_convKeyBasis;
    const quint64 moves = m_convKeyMoves;
    const QStringList asked = basis != 0 ? QStringList(m_convKeysMoved.cbegin(), m_convKeysMoved.cend()) : QStringList();
    ImStore::ConvMerge merge = co_await m_deps.store->mergeConvsSince(collected, basis, asked);
    if (!self || !isCurrent(run)) co_return;
    QList<Conversation>& merged = merge.list;
    // The counts as listed (the last of a key listed twice): the merge went by
    // the store's copy, which the list in memory may have passed since.
    struct Counts {
        qint64 seq, readSeq, unread;
    };
    QHash<QString, Counts> listed;
    listed.reserve(collected.size());
    for (const Conversation& c : collected) listed.insert(c.key(), Counts{c.seq, c.readSeq, c.unread});
    const auto settle = [this, &listed](Conversation& c) {
        const QString key = c.key();
        // A push or an ack while the listing was on its way is newer than it.
        const qsizetype now = indexOfConv(key);
        if (now >= 0) {
            if (const auto raw = listed.constFind(key); raw != listed.cend()) {
                c.seq = raw->seq;
                c.readSeq = raw->readSeq;
                c.unread = raw->unread;
            }
            c.keepNewerThan(m_conversations.get().at(now));
        }
        // A preview filled meanwhile is in memory only, its store write still
        // behind: the merge does not know it and would blank the row.
        if (c.preview.isEmpty()) {
            const auto pending = m_pendingConvs.constFind(key);
            if (pending != m_pendingConvs.constEnd() && pending->lastmsgid == c.lastmsgid) c.preview = pending->preview;
        }
    };
    // The synced ones and those the list lacks are written into the list, and
    // those the store no longer holds taken out: the rest stand as they were,
    // found by key alone, so a sync costs the rows it changed. While the list
    // followed the store's keys (no key of its own moved during the merge),
    // the keys that may differ are those the store and the list moved since.
    const bool followed = basis != 0 && merge.moved && m_convKeyMoves == moves;
    const ConvKeyMatch match = followed ? m_convIndex.follow(m_conversations.get(), merge.places, *merge.moved)
                                        : m_convIndex.match(m_conversations.get(), merged, synced);
    if (match.twice) {
        // A key twice: the list is set whole from the store's.
        for (Conversation& c : merged) settle(c);
        setConversations(std::move(merged));
    } else {
        ConvDiff diff{match.missing, {}};
        diff.changed.reserve(match.picked.size());
        for (const qsizetype i : match.picked) {
            Conversation c = merged.at(i);
            settle(c);
            diff.changed.append(std::move(c));
        }
        editConversations(diff);
        // The list holds the store's keys as of the merge.
        m_convKeyBasis = merge.keySerial;
        m_convKeysMoved.clear();
    }
    for (const auto& [key, readSeq] : burns) Q_EMIT readElsewhere(key, readSeq);
    background(QStringLiteral("previews"), fillPreviews());

    for (const auto& [key, floor] : clears) {
        co_await m_deps.store->clearMessagesUpTo(key, floor);
        if (!self || !isCurrent(run)) co_return;
        if (m_deps.e2e.media) m_deps.e2e.media->forgetUpTo(key, floor);
        Q_EMIT clearedLocally(key);
    }
    if (since != cursor) co_await m_deps.store->setCursor(QStringLiteral("convs"), since);
}

QCoro::Task<> ImService::fillPreviews() {
    QList<Conversation> missing;
    const ConvList& list = m_conversations.get();
    if (m_lackingPreview.size() <= kLackingLookedAt && m_convIndex.size() == list.size()) {
        // The few without a preview, in the list's order.
        QList<qsizetype> places;
        places.reserve(m_lackingPreview.size());
        for (const QString& key : std::as_const(m_lackingPreview))
            if (const qsizetype at = indexOfConv(key); at >= 0) places.append(at);
        std::sort(places.begin(), places.end());
        for (const qsizetype at : places) {
            if (previewToAsk(list.at(at))) missing.append(list.at(at));
            if (missing.size() >= kPreviewFills) break;
        }
    } else {
        for (const Conversation& c : list) {
            if (previewToAsk(c)) missing.append(c);
            if (missing.size() >= kPreviewFills) break;
        }
    }
    co_await fillPreviewList(std::move(missing));
}

bool ImService::previewToAsk(const Conversation& c) const {
    return c.lacksPreview() && m_previewAsked.value(c.key()) != c.lastmsgid;
}

void ImService::fillShownPreviews(const QStringList& keys) {
    QList<Conversation> missing;
    for (const QString& key : keys) {
        const qsizetype index = indexOfConv(key);
        if (index < 0) continue;
        const Conversation& c = m_conversations.get().at(index);
        if (previewToAsk(c)) missing.append(c);
        if (missing.size() >= kPreviewFills) break;
    }
    if (!missing.isEmpty()) background(QStringLiteral("previews"), fillPreviewList(std::move(missing)));
}

QCoro::Task<> ImService::fillPreviewList(QList<Conversation> missing) {
    QPointer<ImService> self(this);
    const Run run = currentRun();
    // Marked before the first answer, so a list that asks again while these run
    // asks none of them twice.
    for (const Conversation& c : missing) m_previewAsked.insert(c.key(), c.lastmsgid);
    for (const Conversation& c : missing) {
        const QString key = c.key();
        const Result r = co_await m_deps.repo->history(c.convtype, c.id, QString());
        if (!self || !isCurrent(run)) co_return;
        // The sealed bodies come as blobs, one per entry of the list, in its order.
        const Json list = r.isSuccess() && r.value() && r.value()->is_object() ? r.value()->value("list", Json()) : Json();
        if (!list.is_array()) continue;
        const auto& blobs = r.blobs();
        std::optional<ChatMessage> newest;
        for (qsizetype i = 0; i < qsizetype(list.size()); ++i) {
            const Json& row = list[size_t(i)];
            if (!row.is_object()) continue;
            std::optional<QByteArray> cipher;
            if (i < blobs.size() && !blobs[i].isEmpty()) cipher = blobs[i].toByteArray();
            ChatMessage m = ChatMessage::fromJson(row, key, cipher);
            if (!newest || compareMsgId(m.id, newest->id) > 0) newest = std::move(m);
        }
        if (!newest) continue;
        std::optional<ChatMessage> opened;
        if (!newest->cipher || newest->cipher->isEmpty()) {
            opened = newest;
        } else if (m_deps.open) {
            try {
                opened = co_await m_deps.open(key, *newest);
            } catch (const std::exception& e) {
                if (!self) co_return;
                log(QStringLiteral("opening the newest message of %1 failed: %2").arg(key, QString::fromUtf8(e.what())));
            }
            if (!self || !isCurrent(run)) co_return;
        }
        // A preview set meanwhile (a push, an own send) is newer than this one.
        const qsizetype index = indexOfConv(key);
        if (!opened || index < 0 || !m_conversations.get().at(index).preview.isEmpty()) continue;
        touchPreview(key, opened);
    }
}

QCoro::Task<> ImService::syncFriends() {
    QPointer<ImService> self(this);
    SerialGate::Hold hold = co_await m_friendSyncs.acquire();
    if (!self) co_return;
    co_await syncFriendsNow();
}

QCoro::Task<> ImService::syncFriendsNow() {
    QPointer<ImService> self(this);
    const Run run = currentRun();
    const QString cursor = co_await m_deps.store->cursor(QStringLiteral("friends"));
    if (!self) co_return;
    auto [collected, since] = co_await page<Friend>(false, cursor);
    if (!self || !isCurrent(run) || collected.isEmpty()) co_return;
    QList<Friend> merged = co_await m_deps.store->mergeFriends(collected);
    if (!self || !isCurrent(run)) co_return;
    m_friends.set(std::move(merged));
    if (since != cursor) co_await m_deps.store->setCursor(QStringLiteral("friends"), since);
}

QCoro::Task<> ImService::loadRequests() {
    QPointer<ImService> self(this);
    const Run run = currentRun();
    const Result r = co_await m_deps.repo->requests();
    if (!self || !isCurrent(run)) co_return;
    QList<FriendRequest> list;
    for (const Json& row : ImRepository::listOf(r)) list.append(FriendRequest::fromJson(row));
    m_requests.set(std::move(list));
}

QCoro::Task<> ImService::loadGroupInvites(bool force) {
    if (!m_inviteGate->tryStart(force)) co_return;
    QPointer<ImService> self(this);
    auto taking = caught([&] { return takeGroupInvites(currentRun()); });
    const Caught<void> taken = co_await std::move(taking);
    if (!self) co_return;
    if (m_inviteGate->finish()) background(QStringLiteral("invitations"), loadGroupInvites(true));
    taken.rethrow();
}

QCoro::Task<> ImService::takeGroupInvites(Run run) {
    QPointer<ImService> self(this);
    const Result r = co_await m_deps.repo->groupInvites();
    if (self && isCurrent(run) && r.isSuccess() && r.value() && r.value()->is_object() &&
        r.value()->contains("list") && r.value()->at("list").is_array()) {
        QList<GroupRequest> list;
        for (const Json& row : ImRepository::listOf(r)) list.append(GroupRequest::fromJson(row));
        m_groupInvites.set(mergeInviteSnapshot(list));
    }
}

QList<GroupRequest> ImService::mergeInviteSnapshot(const QList<GroupRequest>& list) {
    QSet<QString> ids;
    for (const GroupRequest& g : list) ids.insert(g.id);
    for (auto it = m_handledInvites.begin(); it != m_handledInvites.end();) {
        if (!ids.contains(*it)) it = m_handledInvites.erase(it);
        else ++it;
    }
    QList<GroupRequest> out;
    for (const GroupRequest& g : list)
        if (!m_handledInvites.contains(g.id)) out.append(g);
    return out;
}

}  // namespace zk
