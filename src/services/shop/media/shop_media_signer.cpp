/*
 * Keeps a table of signed picture URLs and renews it in batches through the shop's API. Page data
 * enters through absorb(), and urlOf(), expOf() and pendingOf() prefer the table to the values in
 * the media itself. refresh() gathers keys in a per-owner queue and waits; pump() empties the
 * queue in slices through sign() or signCatalog(), whose answers are stored by put(). The
 * generation number and the shared alive flag are checked after a suspension, because clear() or
 * the destructor may have run meanwhile.
 */
#include "services/shop/media/shop_media_signer.h"

#include "core/async_util.h"
#include "core/diag/app_diag.h"
#include "core/uncaught_error.h"
#include "models/shop/common/shop_query.h"
#include "models/shop/common/shop_read.h"
#include "repositories/shop/common/shop_repository.h"

#include <QTimer>

#include <qcoro/qcorosignal.h>

#include <algorithm>

namespace zk {

namespace shop_media_signer_detail {

namespace rd = shop_read;

// Built outside the coroutines: the compiler mishandles braced JSON inside them.
Json signItem(const ShopMediaRef& owner, const QStringList& keys) {
    // One owner goes out per request, so signProducts gets an array with a single item holding all
    // keys of the slice.
    Json item = {{"merchantid", toStd(owner.merchantid)},
                 {"productid", toStd(owner.productid)},
                 {"locationid", toStd(owner.locationid)},
                 {"keys", Json::array()}};
    for (const QString& k : keys) item["keys"].push_back(toStd(k));
    return Json::array({std::move(item)});
}

Json productsBody(Json items, bool admin, bool draft) {
    Json body = {{"items", std::move(items)}};
    // The draft flag is sent on the customer path only; the staff body holds nothing but the
    // items.
    if (!admin) body["draft"] = draft;
    return body;
}

Json catalogBody(const QString& merchantid, const QString& catalogid, const QStringList& keys) {
    Json list = Json::array();
    for (const QString& k : keys) list.push_back(toStd(k));
    return Json{{"merchantid", toStd(merchantid)}, {"catalogid", toStd(catalogid)}, {"keys", std::move(list)}};
}

// The catalogue area's answer in the sign reply's own form.
Json catalogReply(const QHash<QString, QPair<QString, qint64>>& got) {
    Json items = Json::array();
    for (auto it = got.cbegin(); it != got.cend(); ++it)
        items.push_back(
            Json{{"key", toStd(it.key())}, {"url", toStd(it.value().first)}, {"exp_ms", it.value().second}});
    return Json{{"items", std::move(items)}};
}

// Takes its arguments by value because it runs detached: the exception must outlive the coroutine
// that caught it.
QCoro::Task<> failDiag(QString stage, std::exception_ptr error) {
    co_await AppDiag::fail(AppDiagArea::shopMedia, std::move(stage), {}, DiagError::of(error));
}

}  // namespace shop_media_signer_detail

QCoro::Task<Json> ShopRepositorySignCalls::call(QString path, Json body) {
    if (!m_repository) throw ShopBrowseFailure(QStringLiteral("shop.unavailable"), Json::object());
    const Result r = co_await m_repository->call(std::move(path), std::move(body));
    // Tested ahead of the general failure so that a switched-off feature keeps its own exception
    // type.
    if (r.key() == QLatin1String("feature.off")) throw ShopFeatureOffError();
    const Json value = r.value().value_or(Json());
    if (!r.isSuccess()) throw ShopBrowseFailure::of(r.key(), value);
    // A reply that is not an object becomes an empty one, so the callers simply find no items in
    // it.
    co_return value.is_object() ? value : Json::object();
}

QCoro::Task<Json> ShopRepositorySignCalls::signProducts(Json items, bool admin, bool draft) {
    namespace d = shop_media_signer_detail;
    const QString path = admin ? QStringLiteral("/admin/shop/media/sign") : QStringLiteral("/shop/media/sign");
    co_return co_await call(path, d::productsBody(std::move(items), admin, draft));
}

QCoro::Task<Json> ShopRepositorySignCalls::signCatalog(QString merchantid, QString catalogid, QStringList keys) {
    co_return co_await call(QStringLiteral("/shop/catalog/sign"),
                            shop_media_signer_detail::catalogBody(merchantid, catalogid, keys));
}

// The prefix keeps a catalogue item and a product with equal ids apart. sign() builds the "p:"
// form again from the reply's ids, so both places must change together.
QString ShopMediaRef::group() const {
    if (catalog) return QStringLiteral("c:") + productid;
    return QStringLiteral("p:") + merchantid + QLatin1Char(':') + productid;
}

// The completion one pass's waiters share.
struct ShopMediaSigner::Pass {
    bool done = false;
    FlightSignal signal;
    void finish() {
        // Finishing twice is harmless. The flag is set before the signal goes out, so a wait()
        // that starts later returns at once instead of waiting for a signal that has passed.
        if (done) return;
        done = true;
        Q_EMIT signal.done();
    }
    // Static, with the pass held by value, so the waiting coroutine keeps the pass alive after the
    // queue has let go of it.
    static QCoro::Task<> wait(std::shared_ptr<Pass> pass) {
        if (!pass->done) co_await qCoro(&pass->signal, &FlightSignal::done);
    }
};

struct ShopMediaSigner::Queue {
    ShopMediaRef owner;
    // The generation the queue was created in; once it differs from m_gen, the queue's answers are
    // dropped.
    quint64 gen = 0;
    QStringList waiting;  // insertion order
    QSet<QString> waitingSet;
    // Stands for the keys still in waiting. The pump takes it together with them, so keys added
    // later get a new one.
    std::shared_ptr<Pass> completer;
    std::shared_ptr<Pass> running;  // the pump's task while it runs
};

ShopMediaSigner::ShopMediaSigner(ShopMediaSignCalls* calls, TimeSource time, ShopTurnScheduler schedule,
                                 QObject* parent)
    : QObject(parent), m_calls(calls), m_time(std::move(time)), m_schedule(std::move(schedule)) {
    if (!m_schedule) {
        // The signer is the timer's context object, so the call is not made once the signer is
        // destroyed.
        m_schedule = [this](std::function<void()> fn) { QTimer::singleShot(0, this, std::move(fn)); };
    }
}

ShopMediaSigner::~ShopMediaSigner() {
    *m_alive = false;
    // Nobody may wait on a signer that is gone.
    for (const auto& q : std::as_const(m_queues)) {
        if (q->completer) q->completer->finish();
        if (q->running) q->running->finish();
    }
}

std::optional<ShopSignedUrl> ShopMediaSigner::held(const QString& key) const {
    auto it = m_urls.constFind(key);
    if (it == m_urls.constEnd()) return std::nullopt;
    return *it;
}

const ShopSignedUrl* ShopMediaSigner::entry(const QString& key) {
    auto it = m_urls.constFind(key);
    if (it == m_urls.constEnd()) return nullptr;
    // A pending mark runs out lazily, on lookup: set at 5 000, it is dropped by the first lookup
    // at 25 000 or later. The returned pointer aims into m_urls and holds only until that table
    // changes.
    if (it->pending && now() - m_pendingAt.value(key, 0) >= kPendingMs) {
        clearPending(key);
        return nullptr;
    }
    return &*it;
}

// Removes the entry only if it is pending; a signed URL stays. The key is remembered in
// m_pendingGone so that pendingOf() also ignores the pending flag in the media, until put() stores
// an entry that is not pending.
void ShopMediaSigner::clearPending(const QString& key) {
    auto it = m_urls.find(key);
    if (it != m_urls.end() && it->pending) m_urls.erase(it);
    m_pendingAt.remove(key);
    m_pendingGone.insert(key);
}

bool ShopMediaSigner::pendingOf(const ShopMedia& media) {
    if (const ShopSignedUrl* e = entry(media.k)) return e->pending;
    return media.pending && !m_pendingGone.contains(media.k);
}

qint64 ShopMediaSigner::expOf(const ShopMedia& media) {
    if (const ShopSignedUrl* e = entry(media.k)) return e->expMs;
    return media.expMs;
}

QString ShopMediaSigner::urlOf(const ShopMedia& media, bool thumb) {
    // A held entry wins even if its URL is empty. A missing thumbnail falls back to the full
    // picture.
    if (const ShopSignedUrl* e = entry(media.k)) return thumb && !e->thUrl.isEmpty() ? e->thUrl : e->url;
    return thumb && !media.thUrl.isEmpty() ? media.thUrl : media.url;
}

bool ShopMediaSigner::stale(const ShopMedia& media) {
    const qint64 exp = expOf(media);
    // An expiry of 0 or less never counts as stale. With now at 100 000, an expiry of 129 999 is
    // stale and 130 000 is not; one already past is stale too.
    return exp >= 1 && exp - now() < kStaleMs;
}

// signCatalog() reads these pairs, since a catalogue answer carries one URL per key and the
// thumbnail has to be asked for under its own.
void ShopMediaSigner::noteThumb(const ShopMedia& media) {
    if (!media.th.isEmpty() && media.th != media.k) m_thumbs.insert(media.k, media.th);
}

void ShopMediaSigner::put(const QString& group, const ShopSignedUrl& e, bool force) {
    // Entered before the early return below, so dropProduct() finds the key even when the held URL
    // is kept.
    m_groups[group].insert(e.key);
    auto old = m_urls.constFind(e.key);
    // Keeps the URL that lasts longer when answers arrive out of order: held until 90 000, one
    // until 70 000 is ignored. The comparison needs two signed, non-pending entries with real
    // expiries; otherwise the new one replaces the old.
    if (!force && old != m_urls.constEnd() && !old->pending && !e.pending && old->expMs > 0 && e.expMs > 0 &&
        e.expMs < old->expMs)
        return;
    m_urls.insert(e.key, e);
    if (e.pending) {
        m_pendingAt.insert(e.key, now());
    } else {
        m_pendingAt.remove(e.key);
        m_pendingGone.remove(e.key);
    }
}

void ShopMediaSigner::absorb(const ShopMediaRef& ref, const QList<ShopMedia>& medias) {
    const QString group = ref.group();
    for (const ShopMedia& m : medias) {
        if (m.k.isEmpty()) continue;
        // A media with neither a URL nor a pending mark tells nothing and must not overwrite a
        // held entry.
        if (!m.pending && m.url.isEmpty() && m.thUrl.isEmpty()) continue;
        put(group, ShopSignedUrl{m.k, m.url, m.thUrl, m.expMs, m.pending});
    }
}

void ShopMediaSigner::dropProduct(const ShopMediaRef& ref) {
    const QSet<QString> keys = m_groups.take(ref.group());
    for (const QString& k : keys) {
        m_urls.remove(k);
        // Without its asked time a key can be requested again at once rather than after
        // kAskAgainMs.
        m_askedAt.remove(k);
        m_pendingAt.remove(k);
    }
}

void ShopMediaSigner::clear() {
    // A running pump holds its queue by shared pointer, so emptying m_queues does not end it; it
    // stops when it sees the new number. A refresh() meanwhile opens a fresh queue for the same
    // group.
    ++m_gen;
    m_urls.clear();
    m_askedAt.clear();
    m_pendingAt.clear();
    m_pendingGone.clear();
    m_groups.clear();
    m_queues.clear();
    m_forced.clear();
}

QCoro::Task<> ShopMediaSigner::refresh(ShopMediaRef owner, QStringList keys, bool force) {
    const QString group = owner.group();
    const qint64 t = now();
    QStringList wanted;
    for (const QString& k : std::as_const(keys)) {
        if (k.isEmpty() || wanted.contains(k)) continue;
        auto asked = m_askedAt.constFind(k);
        // Asked at 10 000, a key is left out until 40 000 unless forced.
        if (force || asked == m_askedAt.constEnd() || t - *asked >= kAskAgainMs) wanted.append(k);
    }
    if (wanted.isEmpty()) {
        // Nothing new to ask, but the keys may be in a request under way, so this waits for the
        // whole pump run.
        if (auto q = m_queues.value(group); q && q->running) co_await Pass::wait(q->running);
        co_return;
    }
    std::shared_ptr<Queue> q = m_queues.value(group);
    if (!q) {
        q = std::make_shared<Queue>();
        q->owner = std::move(owner);
        q->gen = m_gen;
        m_queues.insert(group, q);
    }
    for (const QString& k : std::as_const(wanted)) {
        // Marked even if the key already waits, so an ordinary request still in the queue turns
        // into a forced one.
        if (force) m_forced.insert(k);
        if (q->waitingSet.contains(k)) continue;
        q->waitingSet.insert(k);
        q->waiting.append(k);
    }
    if (!q->completer) q->completer = std::make_shared<Pass>();
    // Copied before the wait because the pump resets the queue's completer when it takes the keys.
    std::shared_ptr<Pass> pass = q->completer;
    if (!q->running) startPump(q);
    co_await Pass::wait(pass);
}

void ShopMediaSigner::startPump(const std::shared_ptr<Queue>& q) {
    // Set before the pump is scheduled, so further refresh() calls in this turn only add keys and
    // start no second pump.
    q->running = std::make_shared<Pass>();
    std::weak_ptr<bool> alive = m_alive;
    m_schedule([this, alive, q] {
        if (alive.expired() || !*alive.lock()) return;
        runDetached(pump(q), QStringLiteral("shop media sign"));
    });
}

QCoro::Task<> ShopMediaSigner::pump(std::shared_ptr<Queue> q) {
    std::weak_ptr<bool> alive = m_alive;
    auto gone = [&alive] { return alive.expired() || !*alive.lock(); };
    std::shared_ptr<Pass> running = q->running;
    while (!q->waiting.isEmpty()) {
        std::shared_ptr<Pass> pass = q->completer ? q->completer : std::make_shared<Pass>();
        // Keys and completer are taken together. Whatever refresh() adds during the requests below
        // forms the next round of this loop.
        q->completer.reset();
        const QStringList keys = q->waiting;
        q->waiting.clear();
        q->waitingSet.clear();
        if (q->owner.catalog) {
            for (qsizetype i = 0; i < keys.size(); i += kCatalogSlice) {
                const bool ok = co_await signCatalog(q, keys.mid(i, kCatalogSlice));
                // Sixty keys go as 25, 25 and 10. A failed slice ends the round here, while
                // product slices carry on after a failure. gone() must come first, as m_gen
                // belongs to the signer.
                if (gone() || !ok || q->gen != m_gen) break;
            }
        } else {
            for (qsizetype i = 0; i < keys.size(); i += kSlice) {
                co_await sign(q, keys.mid(i, kSlice));
                if (gone() || q->gen != m_gen) break;
            }
        }
        // Reached after failures as well, so no waiter of this round is left hanging.
        pass->finish();
        if (gone()) {
            running->finish();
            co_return;
        }
        if (q->gen != m_gen) break;
    }
    if (q->gen != m_gen) {
        // Keys queued under the old generation are not requested; their waiters are released all
        // the same.
        q->waiting.clear();
        q->waitingSet.clear();
        if (q->completer) q->completer->finish();
        q->completer.reset();
    }
    q->running.reset();
    const QString group = q->owner.group();
    if (!q->waiting.isEmpty() && q->gen == m_gen) {
        startPump(q);
    } else if (m_queues.value(group) == q) {
        m_queues.remove(group);
    }
    running->finish();
}

QCoro::Task<> ShopMediaSigner::sign(std::shared_ptr<Queue> q, QStringList keys) {
    namespace d = shop_media_signer_detail;
    namespace rd = shop_read;
    std::weak_ptr<bool> alive = m_alive;
    const ShopMediaRef owner = q->owner;
    if (!m_calls) co_return;
    Json items = d::signItem(owner, keys);
    Json reply;
    std::exception_ptr error;
    try {
        reply = co_await m_calls->signProducts(std::move(items), owner.admin, owner.draft);
    } catch (...) {
        error = std::current_exception();
    }
    if (alive.expired() || !*alive.lock()) co_return;
    if (error) {
        // The mark ends with the failed request, so a later ordinary answer is not stored as
        // forced. The asked time is not set either, which lets the next refresh() try again at
        // once.
        for (const QString& k : std::as_const(keys)) m_forced.remove(k);
        runDetached(d::failDiag(QStringLiteral("sign"), error));
        co_return;
    }
    if (q->gen != m_gen) co_return;
    const QSet<QString> asked(keys.begin(), keys.end());
    const qint64 t = now();
    // Every key sent is marked, answered or not, so one the server leaves out is not asked for in
    // a tight loop.
    for (const QString& k : std::as_const(keys)) m_askedAt.insert(k, t);
    bool gone = false;
    for (const Json& it : rd::list(rd::at(reply, "items"))) {
        const QString mid = rd::str(rd::at(it, "merchantid"));
        const QString pid = rd::str(rd::at(it, "productid"));
        const QString group = QStringLiteral("p:") + mid + QLatin1Char(':') + pid;
        for (const Json& u : rd::list(rd::at(it, "urls"))) {
            const ShopMedia m = ShopMedia::fromJson(u);
            // Only what this slice asked for: the answer never plants URLs of its own.
            if (!asked.contains(m.k)) continue;
            put(group, ShopSignedUrl{m.k, m.url, m.thUrl, m.expMs, m.pending}, m_forced.contains(m.k));
        }
        // Only a customer's request can report the product as gone, and only when the reply names
        // this very owner.
        if (!owner.admin && rd::str(rd::at(it, "key")) == QLatin1String("shop.not_found") && mid == owner.merchantid &&
            pid == owner.productid)
            gone = true;
    }
    for (const QString& k : std::as_const(keys)) m_forced.remove(k);
    if (gone && m_forget) m_forget(owner);
}

QCoro::Task<bool> ShopMediaSigner::signCatalog(std::shared_ptr<Queue> q, QStringList keys) {
    namespace d = shop_media_signer_detail;
    namespace rd = shop_read;
    std::weak_ptr<bool> alive = m_alive;
    const ShopMediaRef owner = q->owner;
    QStringList ask;
    for (const QString& k : std::as_const(keys)) {
        // Thumbnails join the request, so a slice of 25 keys can ask for up to 50.
        ask.append(k);
        if (const QString th = m_thumbs.value(k); !th.isEmpty()) ask.append(th);
    }
    Json reply = Json::object();
    std::exception_ptr error;
    // Read before the first suspension: the signer may be gone after it.
    ShopCatalogSign catalogSign;
    if (!owner.admin) catalogSign = m_catalogSign;
    ShopMediaSignCalls* calls = m_calls;
    const ShopAdminCatalogSign adminSign = m_adminCatalog;
    try {
        // Customers go through the registered signing if there is one, else through the sign
        // calls; staff use the console's. With none set the reply stays empty and the keys still
        // count as asked.
        if (catalogSign) {
            const QHash<QString, QPair<QString, qint64>> got = co_await catalogSign(owner.merchantid, owner.productid, ask);
            reply = shop_media_signer_detail::catalogReply(got);
        } else if (!owner.admin) {
            if (calls) reply = co_await calls->signCatalog(owner.merchantid, owner.productid, ask);
        } else if (adminSign) {
            reply = co_await adminSign(owner.productid, ask);
        }
    } catch (...) {
        error = std::current_exception();
    }
    if (alive.expired() || !*alive.lock()) co_return false;
    if (error) {
        for (const QString& k : std::as_const(keys)) m_forced.remove(k);
        runDetached(d::failDiag(QStringLiteral("catalog_sign"), error));
        co_return false;
    }
    if (q->gen != m_gen) co_return false;
    struct Signed {
        QString url;
        qint64 exp = 0;
    };
    QHash<QString, Signed> got;
    const QSet<QString> asked(ask.begin(), ask.end());
    for (const Json& it : rd::list(rd::at(reply, "items"))) {
        const QString k = rd::str(rd::at(it, "key"));
        if (asked.contains(k)) got.insert(k, Signed{rd::str(rd::at(it, "url")), rd::integer(rd::at(it, "exp_ms"))});
    }
    const QString group = owner.group();
    const qint64 t = now();
    // Walks the picture keys, not the thumbnails: a thumbnail's URL is stored inside its picture's
    // entry.
    for (const QString& k : std::as_const(keys)) {
        m_askedAt.insert(k, t);
        auto own = got.constFind(k);
        const bool forced = m_forced.remove(k);
        if (own == got.constEnd()) continue;
        ShopSignedUrl e{k, own->url, {}, own->exp, false};
        if (auto th = got.constFind(m_thumbs.value(k)); th != got.constEnd() && m_thumbs.contains(k)) {
            e.thUrl = th->url;
            // The entry has one expiry for both URLs, so the earlier counts: 90 000 and 70 000
            // give 70 000.
            e.expMs = std::min(e.expMs, th->exp);
        }
        put(group, e, forced);
    }
    co_return true;
}

}  // namespace zk
