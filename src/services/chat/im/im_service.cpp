/*
 * Runs the instant messaging engine through a session and keeps the conversation list, its derived
 * totals, and presence in memory. A start fills the lists from the store, readies the keys,
 * connects the socket, then syncs and polls presence in the background. Coroutines hold a
 * QPointer, and those tied to a session also a Run snapshot, and check them after an await before
 * touching members. Writes to the conversation list go through a few helpers that move the unread
 * sum, key index and edit record along with it. Changed conversations are gathered by key and
 * written to the store after a short delay, or at once by a flush.
 */
#include "services/chat/im/im_service.h"

#include "models/chat/im/conv_order.h"
#include "repositories/chat/im/im_repository.h"
#include "services/chat/im/im_store.h"

#include <QDateTime>
#include <QPointer>
#include <QTimeZone>
#include <QtDebug>

#include <algorithm>
#include <iterator>

namespace zk {

ImService::ImService(ImServiceDeps deps, QObject* parent) : QObject(parent), m_deps(std::move(deps)) {
    ImSocketDeps socketDeps;
    socketDeps.net = m_deps.net;
    socketDeps.token = m_deps.token;
    socketDeps.time = m_deps.time;
    socketDeps.jitterMs = m_deps.jitterMs;
    m_socket = std::make_unique<ImSocket>(std::move(socketDeps));
    m_syncGate = std::make_unique<SyncGate>(kSyncIntervalMs, m_deps.time, [this] { background(QStringLiteral("deferred sync"), syncAll(true)); });
    m_inviteGate = std::make_unique<SyncGate>(kInviteIntervalMs, m_deps.time);
    // Connected first, so the list's readers see the total of the list they read.
    m_conversations.changes(this, [this](const ConvList&) {
        // m_unreadSum has to be up to date before the list announces a write, which is why the
        // list helpers adjust it before or inside that write. An equal total ends here, so a mere
        // reordering emits no signal.
        const qint64 total = m_unreadSum;
        if (total == m_unreadTotal.get()) return;
        m_unreadTotal.set(total);
        Q_EMIT unreadTotalChanged(total);
    });
    // m_friendIndex holds positions derived from the friend list, so any write of that list drops
    // it.
    m_friends.changes(this, [this](const QList<Friend>&) { m_friendIndex.reset(); });
    m_socket->state().changes(this, [this](const ImConnState& s) { Q_EMIT connectionStateChanged(s); });
}

ImService::~ImService() {
    // The QPointer in guarded() is cleared only in the QObject destructor, after this class's
    // members are gone. Dropping m_alive first lets a task that ends in between see that it may no
    // longer log.
    m_alive.reset();
    m_closed = true;
}

void ImService::init() {
    m_socket->subscribeEvents(this, [this](const Json& event) { onEvent(event); });
}

void ImService::close() {
    if (m_closed) return;
    // Set first, so isCurrent() is false from here on and session steps still in flight end at
    // their next check. The flush below does not ask isCurrent(), so its write still starts.
    m_closed = true;
    pausePresence();
    m_syncGate->reset();
    m_strangerSync.reset();
    m_keysRetry.reset();
    m_friendIndex.reset();
    background(QStringLiteral("write-behind at close"), flushConvs());
    m_socket->dispose();
}

QString ImService::mySn() const { return m_deps.mySn ? m_deps.mySn() : QString(); }

void ImService::log(const QString& line) const {
    if (m_deps.log) m_deps.log(line);
    else qInfo().noquote() << "im:" << line;
}

qint64 ImService::serverNow() const {
    return m_deps.serverNowMs ? m_deps.serverNowMs() : m_deps.time.clock->nowMs();
}

// Shifts by 28,800,000 ms and formats as UTC, so the machine's own zone has no effect: ms = 0
// gives the time of day 08:00:00.000.
QString ImService::serverTimeText(qint64 ms) {
    // The server writes its times in UTC+8 without a zone mark; readers of
    // such texts subtract the 8 hours again.
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(ms + 8LL * 3600 * 1000, QTimeZone::utc());
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

ImService::Run ImService::currentRun() const {
    // Without a sessionEpoch function the epoch stays 0 and isCurrent() goes by the generation and
    // m_closed alone.
    return Run{m_generation, m_deps.sessionEpoch ? m_deps.sessionEpoch() : 0};
}

bool ImService::isCurrent(const Run& run) const {
    // Reads members, so a coroutine must test its QPointer before calling this, as in "!self ||
    // !isCurrent(run)".
    if (m_closed || run.generation != m_generation) return false;
    return !m_deps.sessionEpoch || m_deps.sessionEpoch() == run.epoch;
}

// Label and task are taken by value because this frame outlives the caller's statement. Exceptions
// end here as a log line, since nobody awaits a background task.
QCoro::Task<> ImService::guarded(QString label, QCoro::Task<> task) {
    std::weak_ptr<int> alive = m_alive;
    QPointer<ImService> self(this);
    QString failure;
    try {
        co_await std::move(task);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failure = QStringLiteral("unknown error");
    }
    if (!failure.isEmpty() && self && !alive.expired()) self->log(label + QStringLiteral(" failed: ") + failure);
}

void ImService::background(QString label, QCoro::Task<> task) {
    // QCoro tasks start eagerly, so the work has already run to its first suspension when it
    // arrives here. The empty callback is there because the result is not needed.
    QCoro::connect(guarded(std::move(label), std::move(task)), this, [] {});
}

QCoro::Task<> ImService::reloadLists() {
    QPointer<ImService> self(this);
    QList<Conversation> convs = co_await m_deps.store->loadConvs();
    if (!self) co_return;
    setConversations(std::move(convs));
    QList<Friend> friends = co_await m_deps.store->loadFriends();
    if (!self) co_return;
    m_friends.set(std::move(friends));
}

// --- life per session

QCoro::Task<> ImService::start() {
    const QString token = m_deps.token ? m_deps.token() : QString();
    // Returns before the store is touched, so a start with nobody signed in changes nothing.
    if (token.isEmpty() || mySn().isEmpty()) co_return;
    m_deps.store->beginAccount();
    // Taken before the first await. A stop or a session change during any later await makes this
    // snapshot stale, and the start then ends without writing to the lists.
    const Run run = currentRun();
    QPointer<ImService> self(this);
    if (m_deps.sweepTemp) m_deps.sweepTemp();

    QList<Conversation> convs = co_await m_deps.store->loadConvs();
    if (!self || !isCurrent(run)) co_return;
    setConversations(std::move(convs));
    QList<Friend> friends = co_await m_deps.store->loadFriends();
    if (!self || !isCurrent(run)) co_return;
    m_friends.set(std::move(friends));

    if (m_deps.startParts) {
        co_await m_deps.startParts();
        if (!self || !isCurrent(run)) co_return;
    }

    // Back to 0, so the first failure of this session waits the shortest delay again.
    m_keysRetries = 0;
    // Keys that are not ready do not hold up the connection: readyKeys() records the outcome in
    // m_e2eReady, arms its own retry and returns normally.
    co_await readyKeys(run);
    if (!self || !isCurrent(run)) co_return;

    co_await m_socket->connect();
    if (!self || !isCurrent(run)) co_return;
    background(QStringLiteral("sync"), syncAll(false));
    watchPresence();
}

QCoro::Task<> ImService::readyKeys(Run run) {
    QPointer<ImService> self(this);
    bool ready = false;
    // With neither source set, ready stays false and the retry is armed as after a failure.
    if (m_deps.ensureKeys) ready = co_await m_deps.ensureKeys();
    else if (m_deps.e2e.e2e) ready = co_await m_deps.e2e.e2e->ensureKeys();
    if (!self || !isCurrent(run)) co_return;
    m_e2eReady.set(ready);
    if (ready) {
        m_keysRetry.reset();
        m_keysRetries = 0;
        co_return;
    }
    // The index stops at the last entry: 0, 1 and 2 earlier failures give 3,000, 10,000 and 30,000
    // ms, and 7 gives min(7, 2) = 2, again 30,000 ms.
    const qint64 delay = kKeysRetryMs[std::min<int>(m_keysRetries, int(std::size(kKeysRetryMs)) - 1)];
    // The count is tested before it rises, so a row of failures is logged once.
    if (m_keysRetries++ == 0) log(QStringLiteral("IM: own keys not ready; trying again from %1 ms on").arg(delay));
    m_keysRetry = m_deps.time.oneShot(delay, [this, run] {
        // A suspended engine tries again when it resumes.
        if (isCurrent(run) && !m_suspended) background(QStringLiteral("keys"), readyKeys(run));
    });
}

QCoro::Task<> ImService::suspend() {
    // The generation does not move and the lists stay, since the account is still signed in. A key
    // retry may still fire, but its callback checks this flag and does nothing.
    m_suspended = true;
    pausePresence();
    m_syncGate->reset();
    m_socket->close();
    co_return;
}

QCoro::Task<> ImService::resumeConnection() {
    m_suspended = false;
    const Run run = currentRun();
    QPointer<ImService> self(this);
    // Unlike start(), this does not wait for the keys before connecting.
    if (!m_e2eReady.get() && !mySn().isEmpty()) background(QStringLiteral("keys"), readyKeys(run));
    co_await m_socket->connect();
    if (!self || !isCurrent(run)) co_return;
    background(QStringLiteral("sync"), syncAll(false));
    watchPresence();
}

QCoro::Task<> ImService::stop() {
    // Whatever a start or resume still has in flight belongs to the run that ends here.
    ++m_generation;
    // Emitted while the lists and keys are still in place, so handlers can work with the ending
    // account's state.
    Q_EMIT stopping();
    m_suspended = false;
    pausePresence();
    m_syncGate->reset();
    m_strangerSync.reset();
    m_previewAsked.clear();
    m_presence.set({});
    m_socket->close();
    if (m_deps.e2e.e2e) m_deps.e2e.e2e->forget();
    if (m_deps.e2e.groupKeys) m_deps.e2e.groupKeys->clear();
    m_e2eReady.set(false);
    m_keysRetry.reset();
    m_keysRetries = 0;

    QPointer<ImService> self(this);
    // Must precede endAccount(), so that the queued rows are written while their account is still
    // open in the store.
    co_await flushConvs();
    if (!self) co_return;
    co_await m_deps.store->endAccount();
    if (!self) co_return;

    // The lists are emptied after the store has ended the account. An owner deleted during either
    // await leaves nothing to empty, hence the checks above.
    setConversations({});
    m_friends.set({});
    m_friendIndex.reset();
    m_requests.set({});
    m_sentRequests.set({});
    m_blocked.set({});
    m_groupInvites.set({});
    m_groupApplies.set({});
    m_appliesNext.clear();
    m_appliesLoaded = false;
    m_handledInvites.clear();
    m_tags.set({});
}

QCoro::Task<> ImService::clearLocalData() {
    // Queue and timer go before the store is cleared; otherwise a pending write-behind could put
    // old rows back afterwards.
    m_pendingConvs.clear();
    m_convPersist.reset();
    QPointer<ImService> self(this);
    co_await m_deps.store->clearAll();
    if (!self) co_return;
    setConversations({});
    m_friends.set({});
}

// --- write-behind

void ImService::persistConv(const Conversation& conversation) {
    // A later value for the same key replaces the earlier one, so ten changes to one conversation
    // cost one row.
    m_pendingConvs.insert(conversation.key(), conversation);
    scheduleConvFlush();
}

void ImService::scheduleConvFlush() {
    // Each call replaces the timer, so the wait counts from the latest change: changes at 0 and
    // 150 ms are written at about 350 ms.
    m_convPersist = m_deps.time.oneShot(kWriteBehindMs, [this] {
        // The handle may not be destroyed inside its own callback's frame.
        QMetaObject::invokeMethod(this, [this] { background(QStringLiteral("write-behind"), flushConvs()); },
                                  Qt::QueuedConnection);
    });
}

QCoro::Task<> ImService::flushConvs() {
    if (m_convPersist) {
        // Moving the handle into this block destroys it at the closing brace, which cancels the
        // scheduled write that this flush makes needless.
        auto timer = std::move(m_convPersist);
        Q_UNUSED(timer);
    }
    if (m_pendingConvs.isEmpty()) co_return;
    const QList<Conversation> taken = m_pendingConvs.values();
    // Emptied before the await, so a conversation queued while the write runs lands in a fresh map
    // and gets its own flush.
    m_pendingConvs.clear();
    QPointer<ImService> self(this);
    try {
        co_await m_deps.store->putConvs(taken);
    } catch (const std::exception& e) {
        // The exception stops here, which lets stop() go on to end the account after a failed
        // save.
        if (self) self->log(QStringLiteral("saving %1 conversations failed: %2").arg(taken.size()).arg(QString::fromUtf8(e.what())));
    }
}

// --- lists

void ImService::setConversations(QList<Conversation> all) {
    // A list held is brought to the new one by the edits between them (a
    // reload from the store), so the pages move the few rows that
    // changed instead of comparing every row. A list first filled or emptied,
    // one of doubled keys, or one mostly changed is written whole.
    // Whatever the store holds now, its keys are compared in full at the next sync.
    const auto unfollowed = [this] {
        m_convKeyBasis = 0;
        m_convKeysMoved.clear();
        ++m_convKeyMoves;
    };
    const ConvList& held = m_conversations.get();
    std::optional<ConvDiff> diff;
    if (!held.isEmpty() && !all.isEmpty()) diff = m_convIndex.diff(held, all);
    // With 100 conversations the limit is max(64, 50) = 64 edits; with 400 it is 200, and 201
    // edits write the list whole.
    if (diff && diff->size() <= std::max<qsizetype>(kWholeListEdits, all.size() / 2)) {
        editConversations(*diff);
        // Comes after the edits because they may record key moves through noteOwnKeyMove(); those
        // are discarded here together with the basis they refer to.
        unfollowed();
        return;
    }
    unfollowed();
    ConvList list = ConvOrder::sorted(ConvList(all));
    m_convEdit = ConvListEdit{ConvListEdit::Kind::unknown, -1, -1, ++m_convSerial, {}};
    // Sum, preview set and index are computed from the sorted list before set() announces it, and
    // before the move leaves the local list empty.
    m_unreadSum = unreadSumOf(list);
    m_lackingPreview.clear();
    for (const Conversation& c : list)
        if (c.lacksPreview()) m_lackingPreview.insert(c.key());
    // Before the list's readers hear of it: they look conversations up.
    m_convIndex.rebuild(list);
    m_conversations.set(std::move(list));
}

qsizetype ImService::indexOfConv(const QString& key) const { return m_convIndex.indexOf(m_conversations.get(), key); }

std::optional<Conversation> ImService::conversationOf(const QString& key) const {
    const qsizetype i = indexOfConv(key);
    if (i < 0) return std::nullopt;
    return m_conversations.get().at(i);
}

void ImService::replaceConv(qsizetype index, const Conversation& updated) {
    // Also catches the -1 that indexOfConv() gives for an unknown key.
    if (index < 0 || index >= m_conversations.get().size()) return;
    // In place: the list is copied only while someone else holds it.
    m_unreadSum += unreadCounted(updated) - unreadCounted(m_conversations.get().at(index));
    m_conversations.update([&](ConvList& list) {
        // The row may land elsewhere in the order, so the edit names both the old and the new
        // position. The updated value must keep the old row's key, because no key move is noted
        // here.
        const qsizetype to = ConvOrder::replaceIn(list, index, updated);
        m_convIndex.noteReplaced(list, to);
        m_convEdit = ConvListEdit{ConvListEdit::Kind::replace, index, to, ++m_convSerial, {}};
    });
    noteLacking(updated);
}

void ImService::noteLacking(const Conversation& c) {
    if (c.lacksPreview()) m_lackingPreview.insert(c.key());
    else m_lackingPreview.remove(c.key());
}

void ImService::noteOwnKeyMove(const QString& key) {
    // Counted even when no basis is known, unlike the set below, which means something only
    // relative to a basis.
    ++m_convKeyMoves;
    if (m_convKeyBasis == 0) return;
    m_convKeysMoved.insert(key);
    // So many that the next sync compares every key anyway.
    if (m_convKeysMoved.size() > kOwnKeyMoves) {
        m_convKeyBasis = 0;
        m_convKeysMoved.clear();
    }
}

void ImService::mergeIntoConversations(const QList<Conversation>& changed) { editConversations(ConvDiff{{}, changed}); }

void ImService::editConversations(const ConvDiff& diff) {
    // An empty diff makes no write at all, so readers are not told and the serial stays.
    if (diff.size() == 0) return;
    m_conversations.update([&](ConvList& list) {
        QList<ConvListStep> steps;
        for (const QString& key : diff.removed) {
            const ConvListStep step = m_convIndex.remove(list, key);
            // A key the list does not hold yields no record and leaves the sum and the steps
            // alone.
            if (!step.record) continue;
            m_unreadSum -= unreadCounted(step.record->value);
            m_lackingPreview.remove(key);
            steps.append(step);
        }
        for (const Conversation& c : diff.changed) {
            // One at a time, so the unread total moves by what each replaced.
            const qsizetype at = m_convIndex.indexOf(list, c.key());
            // Read before the merge replaces the row. A conversation new to the list starts from
            // 0, so its whole count is added.
            const qint64 before = at >= 0 ? unreadCounted(list.at(at)) : 0;
            const QList<ConvListStep> taken = m_convIndex.merge(list, {c});
            if (taken.isEmpty()) continue;
            m_unreadSum += unreadCounted(c) - before;
            noteLacking(c);
            steps += taken;
        }
        m_convEdit = ConvListEdit{ConvListEdit::Kind::steps, -1, -1, ++m_convSerial, std::move(steps)};
    });
    for (const ConvListStep& step : m_convEdit.steps)
        if (step.from < 0 || step.to < 0) noteOwnKeyMove(step.record->value.key());
}

bool ImService::removeConversation(const QString& key) {
    // An unknown key returns before any write, so readers do not hear of a removal that did not
    // happen.
    if (indexOfConv(key) < 0) return false;
    m_conversations.update([&](ConvList& list) {
        const ConvListStep step = m_convIndex.remove(list, key);
        if (step.record) m_unreadSum -= unreadCounted(step.record->value);
        m_convEdit = ConvListEdit{ConvListEdit::Kind::steps, -1, -1, ++m_convSerial, {step}};
    });
    m_lackingPreview.remove(key);
    noteOwnKeyMove(key);
    return true;
}

// --- presence

std::function<void()> ImService::watchPresenceOf(const QString& sn) {
    if (sn.isEmpty() || sn == mySn()) return [] {};
    m_presenceWatch[sn] += 1;
    if (!m_presenceOrder.contains(sn)) m_presenceOrder.append(sn);
    // Shared by all copies of the returned function, so calling two copies still releases one
    // watcher.
    auto done = std::make_shared<bool>(false);
    QPointer<ImService> self(this);
    return [self, sn, done] {
        if (*done || !self) return;
        *done = true;
        auto it = self->m_presenceWatch.find(sn);
        // With two watchers the first release lowers the count to 1 and sn keeps its place in the
        // order; the second removes it from both containers.
        if (it == self->m_presenceWatch.end() || it.value() <= 1) {
            self->m_presenceWatch.remove(sn);
            self->m_presenceOrder.removeAll(sn);
        } else {
            it.value() -= 1;
        }
    };
}

QStringList ImService::presenceTargets() const {
    QStringList out;
    const QString me = mySn();
    for (const QString& sn : m_presenceOrder) {
        // The own sn is tested again because the signed-in account may differ from the one at
        // registration.
        if (sn == me || !m_presenceWatch.contains(sn)) continue;
        out.append(sn);
        // Those watched earliest win: with 25 watched, the first 20 are asked about and the rest
        // wait until places free up.
        if (out.size() == kPresenceTargets) break;
    }
    return out;
}

void ImService::watchPresence() {
    m_presenceTimer.reset();
    // The first refresh runs at once, as the periodic timer first fires a full period later.
    background(QStringLiteral("presence"), refreshPresence());
    m_presenceTimer = m_deps.time.periodic(kPresenceMs, [this] { background(QStringLiteral("presence"), refreshPresence()); });
}

void ImService::pausePresence() { m_presenceTimer.reset(); }

QCoro::Task<> ImService::refreshPresence(std::optional<QStringList> sns) {
    const QStringList targets = sns ? *sns : presenceTargets();
    if (targets.isEmpty()) co_return;
    QPointer<ImService> self(this);
    const QMap<QString, Presence> got = co_await presenceOf(targets);
    // An empty answer writes nothing, so a failed request leaves the known presence standing.
    if (!self || got.isEmpty()) co_return;
    m_presence.update([&](QMap<QString, Presence>& map) {
        // Merged by sn: entries missing from this answer keep their last known state.
        for (auto it = got.begin(); it != got.end(); ++it) map.insert(it.key(), it.value());
    });
}

QCoro::Task<QMap<QString, Presence>> ImService::presenceOf(QStringList sns) {
    QMap<QString, Presence> out;
    if (sns.isEmpty()) co_return out;
    // Only the first 100 are asked about; of 130 given, the last 30 are absent from the result.
    const Result r = co_await m_deps.repo->onlineOf(sns.mid(0, kPresenceBatch));
    // The caller sees the same empty map for a failed request as for an answer without rows.
    if (!r.isSuccess()) co_return out;
    for (const Json& row : ImRepository::listOf(r)) {
        Presence p = Presence::fromJson(row);
        if (!p.sn.isEmpty()) out.insert(p.sn, p);
    }
    co_return out;
}

}  // namespace zk
