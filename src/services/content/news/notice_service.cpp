/*
 * Keeps one slot of list, read mark and version per notice kind, and derives the unread and badge
 * counts from it. Slots are filled from the local copy by loadLocal() and from the server by
 * refresh(), which writes the copy back; reload() and enter() reach refresh() through the resident
 * cache when there is one. Changes to items, mark or live approvals run recount(), so code that
 * sets them need not update counts itself. Requests note the storage key before they wait and drop
 * the reply if account or language has changed since.
 */
#include "services/content/news/notice_service.h"

#include "core/json.h"
#include "core/keep_captures.h"
#include "core/kv_box.h"
#include "core/uncaught_error.h"
#include "models/common/json_read.h"
#include "models/content/notice/notice_copy.h"
#include "models/content/news/news_records.h"
#include "repositories/content/news/notice_repository.h"

#include <QDebug>
#include <QPointer>

#include <algorithm>
#include <limits>

namespace zk {

namespace notice_service_detail {

// Keys written now begin with the account's sn, so this prefix picks out the copies that carry no
// account.
const QString kLegacyPrefix = QStringLiteral("notice:");

// The mark of a reply's "mark": the empty mark when it is not a readable object.
NoticeMark markOf(const Json& value) {
    if (!value.is_object()) return NoticeMark::empty();
    const auto it = value.find("mark");
    if (it == value.end() || !it->is_object()) return NoticeMark::empty();
    try {
        return NoticeMark::fromMap(*it);
    } catch (const std::exception&) {
        return NoticeMark::empty();
    }
}

}  // namespace notice_service_detail

// Wires the counts together: the approval count and the expiry tick feed m_pendingLive, and that,
// like the items and marks, feeds recount(). The live value falls to 0 from the very millisecond
// of the expiry; without an expiry it is simply the count.
NoticeService::NoticeService(NoticeServiceDeps deps, QObject* parent) : QObject(parent), m_deps(std::move(deps)) {
    for (int kind : {kSystem, kAnnounce}) {
        Kind& k = slot(kind);
        k.items.changes(this, [this](const QList<NoticeItem>&) { recount(); });
        k.mark.changes(this, [this](const NoticeMark&) { recount(); });
    }
    const auto live = [this](int) {
        const qint64 now = m_deps.time.clock->nowMs();
        const bool expired = m_pendingCount.get() > 0 && m_expiryMs && now >= *m_expiryMs;
        m_pendingLive.set(expired ? 0 : m_pendingCount.get());
    };
    m_pendingCount.changes(this, live);
    m_expiryTick.changes(this, live);
    m_pendingLive.changes(this, [this](int) { recount(); });
}

NoticeService::~NoticeService() = default;

KvBox* NoticeService::box() const {
    return &KvBox::open(kBox);
}

QString NoticeService::language() const {
    return m_deps.language ? m_deps.language->get() : QString();
}

// Account "u7", kind 1 and language "en" give "u7:notice:1:en". Without an account the key is
// empty, and loadLocal() and saveLocal() then do nothing.
QString NoticeService::storageKey(int kind) const {
    const QString sn = m_deps.account ? m_deps.account() : QString();
    if (sn.isEmpty()) return {};
    return sn + QStringLiteral(":notice:") + QString::number(kind) + QLatin1Char(':') + language();
}

QString NoticeService::encodeCopy(const QString& version, const QList<NoticeItem>& items, const NoticeMark& mark) {
    return NoticeCopy{version, items, mark, false}.encode();
}

// Fills the slot from the stored copy. Decoding finishes before anything is set, so an unreadable
// copy is removed from the box and leaves the slot as it was. A missing copy changes nothing
// either, which is why callers that switch account or language clear the slot first.
void NoticeService::loadLocal(int kind) {
    const QString key = storageKey(kind);
    if (key.isEmpty()) return;
    KvBox* b = box();
    const std::optional<Json> stored = b->get(key);
    if (!stored || !stored->is_string()) {
        if (stored) b->remove(key);
        return;
    }
    try {
        NoticeCopy c = NoticeCopy::decode(toQString(stored->get<std::string>()));
        Kind& k = slot(kind);
        k.version = c.version;
        k.items.set(std::move(c.items));
        k.mark.set(std::move(c.mark));
    } catch (const std::exception& e) {
        qWarning().noquote() << "dropping an unreadable notice copy:" << e.what();
        b->remove(key);
    }
}

void NoticeService::saveLocal(int kind) {
    const QString key = storageKey(kind);
    if (key.isEmpty()) return;
    const Kind& k = slot(kind);
    box()->put(key, Json(encodeCopy(k.version, k.items.get(), k.mark.get()).toStdString()));
}

QCoro::Task<NoticeService*> NoticeService::init() {
    KvBox* b = box();
    for (const QString& key : b->keys()) {
        if (key.startsWith(notice_service_detail::kLegacyPrefix)) b->remove(key);
    }
    loadLocal(kSystem);
    loadLocal(kAnnounce);
    // m_watching keeps a second init() from registering a second watcher, which would send each
    // refresh twice.
    if (m_deps.language && !m_watching) {
        m_watching = true;
        m_deps.language->changes(this, [this](const QString&) {
            for (int kind : {kSystem, kAnnounce}) {
                Kind& k = slot(kind);
                // The version must go together with the items: if the old one were sent, an
                // "unchanged" reply would leave the list empty. The mark stays until a local copy
                // or a reply replaces it.
                k.version.clear();
                k.items.set({});
                loadLocal(kind);
                runDetached(refresh(kind), QStringLiteral("notice refresh"));
            }
        });
    }
    co_return this;
}

void NoticeService::forSession() {
    // The cache zone is keyed by kind alone, not by account, so its entries have to be dropped or
    // enter() could answer with the previous account's version.
    if (m_deps.resident) {
        m_deps.resident->invalidate(kZone);
        m_deps.resident->remove(kZone);
    }
    for (int kind : {kSystem, kAnnounce}) {
        Kind& k = slot(kind);
        // Emptied before loading, since loadLocal() leaves the slot alone when the new account has
        // no copy.
        k.items.set({});
        k.mark.set(NoticeMark::empty());
        k.version.clear();
        loadLocal(kind);
    }
}

// Sends the version held so that the server can answer "unchanged"; items and version then stay,
// while the mark and the translate flag are still taken from the reply. A failed or malformed
// reply changes nothing.
QCoro::Task<bool> NoticeService::refresh(int kind) {
    QPointer<NoticeService> guard = this;
    const QString key = storageKey(kind);
    const Result r = co_await m_deps.repository->list(kind, slot(kind).version);
    if (!guard) co_return false;
    if (!r.isSuccess() || !r.value() || !r.value()->is_object()) co_return false;
    // The account or language changed while the request was out, so this reply belongs to another
    // slot content and must not be shown or saved under the new key.
    if (storageKey(kind) != key) co_return false;
    const Json& v = *r.value();
    m_translate.set(news_read::flag(v, "translate"));
    Kind& k = slot(kind);
    k.mark.set(notice_service_detail::markOf(v));
    const auto unchanged = v.find("unchanged");
    if (!(unchanged != v.end() && unchanged->is_boolean() && unchanged->get<bool>())) {
        const auto version = v.find("version");
        // A reply without a version clears the held one, so the next request does not name a
        // version that no longer matches the list.
        k.version = version == v.end() ? QString() : jsonText(*version);
        QList<NoticeItem> items;
        const auto list = v.find("items");
        if (list != v.end() && list->is_array()) {
            for (const Json& e : *list) {
                if (!e.is_object()) continue;
                try {
                    items << NoticeItem::fromMap(e);
                } catch (const std::exception&) {
                    // One unreadable notice does not hide the others.
                }
            }
        }
        k.items.set(std::move(items));
    }
    saveLocal(kind);
    co_return true;
}

QCoro::Task<bool> NoticeService::reload(int kind) {
    if (!m_deps.resident) co_return co_await refresh(kind);
    QPointer<NoticeService> guard = this;
    // The captures of a coroutine lambda live in the closure, not in the coroutine frame, and
    // guard is read again after the wait, so the closure has to outlive the suspension. A failed
    // refresh yields nullopt, which reload() reports as false.
    ResidentCache::Loader<QString> loader = keepCaptures([guard, kind]() -> QCoro::Task<std::optional<QString>> {
        if (!guard) co_return std::nullopt;
        const bool ok = co_await guard->refresh(kind);
        if (!ok || !guard) co_return std::nullopt;
        co_return guard->versionOf(kind);
    });
    const std::optional<QString> v = co_await m_deps.resident->fetch<QString>(kZone, QString::number(kind), loader);
    co_return v.has_value();
}

QCoro::Task<std::optional<QString>> NoticeService::enter(int kind) {
    if (!m_deps.resident) {
        const bool ok = co_await refresh(kind);
        co_return ok ? std::optional<QString>(versionOf(kind)) : std::nullopt;
    }
    QPointer<NoticeService> guard = this;
    ResidentCache::Loader<QString> loader = keepCaptures([guard, kind]() -> QCoro::Task<std::optional<QString>> {
        if (!guard) co_return std::nullopt;
        const bool ok = co_await guard->refresh(kind);
        if (!ok || !guard) co_return std::nullopt;
        co_return guard->versionOf(kind);
    });
    co_return co_await m_deps.resident->get<QString>(kZone, QString::number(kind), loader);
}

// The monotonic clock keeps changes of the wall clock from affecting the throttle. After a run at
// 100000 ms, a call at 114999 is skipped and one at 115000 goes through. The time is noted before
// the requests, so a failed round counts too.
QCoro::Task<> NoticeService::refreshBadges(bool force) {
    const qint64 now = m_deps.time.clock->monotonicMs();
    if (!force && m_lastBadgesMs && now - *m_lastBadgesMs < kBadgeThrottleMs) co_return;
    m_lastBadgesMs = now;
    // All three are started before the first wait, so they run side by side.
    auto system = reload(kSystem);
    auto announce = reload(kAnnounce);
    auto approvals = refreshApprovals();
    co_await system;
    co_await announce;
    co_await approvals;
}

// A failed or malformed reply keeps the former count. Every entry of the list counts, but the
// expiry is read from the first entry only.
QCoro::Task<> NoticeService::refreshApprovals() {
    if (!m_deps.pendingApprovals) co_return;
    QPointer<NoticeService> guard = this;
    const Result r = co_await m_deps.pendingApprovals();
    if (!guard || !r.isSuccess() || !r.value() || !r.value()->is_object()) co_return;
    const Json& v = *r.value();
    const auto list = v.find("list");
    int count = 0;
    std::optional<qint64> expirein;
    if (list != v.end() && list->is_array()) {
        count = int(list->size());
        if (!list->empty() && list->front().is_object()) {
            const auto e = list->front().find("expirein");
            // Seconds the timer turns into milliseconds: beyond that range there is no expiry to set.
            const auto n = e != list->front().end() ? json_read::truncatedNumber(*e) : std::nullopt;
            if (n && *n <= std::numeric_limits<qint64>::max() / 1000 && *n >= std::numeric_limits<qint64>::min() / 1000)
                expirein = *n;
        }
    }
    setPendingApprovals(count, expirein);
}

// With 2 approvals expiring in 30 s at 1000000 ms, the expiry is 1030000 ms and the live count
// goes from 2 to 0 at that time. A count of 0 or a missing expiry leaves no timer. The expiry must
// be stored before m_pendingCount is set, because the watcher of the count reads it.
void NoticeService::setPendingApprovals(int count, std::optional<qint64> expireInSec) {
    m_expiryTimer.reset();
    if (count >= 1 && expireInSec) {
        m_expiryMs = m_deps.time.clock->nowMs() + *expireInSec * 1000;
    } else {
        m_expiryMs.reset();
    }
    // The count and the expiry change together, so the live count is set once.
    m_pendingCount.set(count);
    // Makes the live count be worked out again even when the new count equals the old and only the
    // expiry moved.
    m_expiryTick.set(m_expiryTick.get() + 1);
    if (m_expiryMs) {
        // An expiry already past gives 0 and not a negative delay. The timer itself only bumps the
        // tick; the watcher compares the wall clock and decides.
        const qint64 left = std::max<qint64>(0, *m_expiryMs - m_deps.time.clock->nowMs());
        m_expiryTimer = m_deps.time.oneShot(left, [this] { m_expiryTick.set(m_expiryTick.get() + 1); });
    }
}

int NoticeService::pendingApprovalsLive() const {
    return m_pendingLive.get();
}

int NoticeService::unreadCount(const QList<NoticeItem>& list, const NoticeMark& mark) {
    return int(std::count_if(list.begin(), list.end(), [&](const NoticeItem& n) { return !mark.isRead(n.id); }));
}

// Three unread system notices and two live approvals give unread 3 and badge 5; for announcements
// the two numbers are equal.
void NoticeService::recount() {
    for (int kind : {kSystem, kAnnounce}) {
        Kind& k = slot(kind);
        const int unread = unreadCount(k.items.get(), k.mark.get());
        k.unread.set(unread);
        k.badge.set(unread + (kind == kSystem ? m_pendingLive.get() : 0));
    }
}

const Rx<int>& NoticeService::badgeOf(int kind) const {
    return slot(kind).badge;
}

const Rx<int>& NoticeService::unreadOf(int kind) const {
    return slot(kind).unread;
}

// Unlike refresh(), which falls back to the empty mark, a reply without a readable mark leaves the
// present one in place, so a failed call does not turn read notices unread.
void NoticeService::applyMark(int kind, const Result& r) {
    if (!r.value() || !r.value()->is_object()) return;
    const auto it = r.value()->find("mark");
    if (it == r.value()->end() || !it->is_object()) return;
    try {
        slot(kind).mark.set(NoticeMark::fromMap(*it));
    } catch (const std::exception&) {
        return;
    }
    saveLocal(kind);
}

// A notice already read sends nothing. Otherwise the mark changes only when the reply brings a new
// one, so the counts stay as they are until then.
QCoro::Task<> NoticeService::markRead(int kind, qint64 id) {
    if (slot(kind).mark.get().isRead(id)) co_return;
    QPointer<NoticeService> guard = this;
    const QString key = storageKey(kind);
    const Result r = co_await m_deps.repository->read(kind, id);
    if (guard && storageKey(kind) == key) applyMark(kind, r);
}

QCoro::Task<> NoticeService::markAllRead(int kind) {
    QPointer<NoticeService> guard = this;
    const QString key = storageKey(kind);
    const Result r = co_await m_deps.repository->readAll(kind);
    if (guard && storageKey(kind) == key) applyMark(kind, r);
}

// Unread notices of level 2 come first when importantFirst is set, then the other unread ones,
// then the read ones whatever their level. Within a group the larger "at" leads, and the stable
// sort keeps the given order for equal times.
QList<NoticeItem> NoticeService::order(const QList<NoticeItem>& list, const NoticeMark& mark, bool importantFirst) {
    const auto rank = [&](const NoticeItem& n) {
        const bool unread = !mark.isRead(n.id);
        if (importantFirst && unread && n.level == 2) return 0;
        return unread ? 1 : 2;
    };
    QList<NoticeItem> out = list;
    std::stable_sort(out.begin(), out.end(), [&](const NoticeItem& a, const NoticeItem& b) {
        const int ra = rank(a), rb = rank(b);
        if (ra != rb) return ra < rb;
        return a.at > b.at;
    });
    return out;
}

// Both the server's flag and the app's language check must agree; without a needsTranslation
// callback the answer is false.
bool NoticeService::canTranslate(const NoticeItem& notice) const {
    if (!m_translate.get()) return false;
    return m_deps.needsTranslation ? m_deps.needsTranslation(notice.lang) : false;
}

}  // namespace zk
