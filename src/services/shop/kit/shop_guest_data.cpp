/*
 * Carries a guest's trail, cart and favourites over to an account, in that order, and keeps notes
 * for one later reader each. mergeAfterLogin() joins calls for the same account, queued() lets
 * merges of different accounts wait for each other, and merge() runs the steps. Guest entries are
 * removed only after their destination took them, so an interrupted run leaves the rest for the
 * next merge. The object may be destroyed during a wait, so the coroutines take a liveness token
 * beforehand and test it before they touch members again.
 */
#include "services/shop/kit/shop_guest_data.h"

#include "services/shop/fav/shop_fav_api.h"
#include "services/shop/kit/shop_local.h"
#include "services/shop/fav/shop_local_fav.h"
#include "services/shop/cart/shop_cart_api.h"
#include "services/shop/cart/shop_cart_count.h"
#include "services/shop/cart/shop_guest_cart.h"

#include <QDebug>

namespace zk {

ShopGuestData::ShopGuestData(ShopGuestDataDeps deps) : m_deps(std::move(deps)) {
    // A null clock or an empty storeOf falls back to the default here, so the other methods use
    // both without a check.
    if (!m_deps.clock) m_deps.clock = &Clock::system();
    if (!m_deps.storeOf) m_deps.storeOf = ShopLocalStore::device;
    if (m_deps.resident) {
        m_unlisten = m_deps.resident->listen([this](const ResidentChange& change) {
            if (change.kind == ResidentChangeKind::cleared && change.reason == ResidentClearReason::session) dropNotes();
        });
    }
}

ShopGuestData::~ShopGuestData() {
    // Killing the token first makes a coroutine that resumes later stop early. The listener has to
    // go too, because its lambda holds this.
    m_alive.kill();
    if (m_unlisten) m_unlisten();
}

bool ShopGuestData::stillCurrent(const QString& sn) const {
    // The guest owner is refused like an empty one: merging it would write the guest trail into
    // itself and then clear it.
    if (sn.isEmpty() || sn == QLatin1String(ShopLocalKeys::kGuest)) return false;
    return m_deps.signedInSn && m_deps.signedInSn() == sn;
}

ShopTrail ShopGuestData::trailOf(const QString& owner) const {
    // The lambda fixes the owner, so the trail stays this one's even if another account signs in
    // meanwhile.
    return ShopTrail(m_deps.storeOf, [owner] { return owner; }, m_deps.clock);
}

void ShopGuestData::dropNotes() {
    m_lastFav.reset();
    m_cartSkipped.reset();
    m_cartBrought.reset();
}

QCoro::Task<ShopGuestMergeResult> ShopGuestData::mergeAfterLogin(QString sn) {
    return m_pending.run(sn, [this, sn] { return queued(sn); });
}

std::optional<QCoro::Task<ShopGuestMergeResult>> ShopGuestData::pendingFor(const QString& sn) {
    if (sn.isEmpty() || !m_pending.running(sn)) return std::nullopt;
    // Joins the running flight; the start function is not called.
    return m_pending.run(sn, [] { return QCoro::Task<ShopGuestMergeResult>(); });
}

QCoro::Task<ShopGuestMergeResult> ShopGuestData::queued(QString sn) {
    auto alive = m_alive.token();
    auto gate = m_running.acquire();
    // The hold lasts to the end of this coroutine and so spans the whole merge. The account may
    // change while waiting here, which is why merge() begins by checking it.
    SerialGate::Hold hold = co_await gate;
    if (alive.expired()) co_return ShopGuestMergeResult{};
    auto run = merge(sn);
    ShopGuestMergeResult result = co_await run;
    co_return result;
}

QCoro::Task<ShopGuestMergeResult> ShopGuestData::merge(QString sn) {
    auto alive = m_alive.token();
    if (!stillCurrent(sn)) co_return ShopGuestMergeResult{};

    ShopTrail guestTrail = trailOf(QString::fromLatin1(ShopLocalKeys::kGuest));
    const QList<ShopTrailItem> trail = guestTrail.read();
    if (!trail.isEmpty() && stillCurrent(sn)) {
        trailOf(sn).mergeAll(trail);
        guestTrail.clear();
    }

    auto cart = mergeCart(sn);
    co_await cart;
    if (alive.expired()) co_return ShopGuestMergeResult{};

    const QString favKey = QString::fromLatin1(ShopLocalKeys::kGuestFavKey);
    QList<ShopGuestFavItem> favs = ShopGuestFav(m_deps.storeOf(favKey), m_deps.clock).items(ShopGuestFavItem::kProduct);
    favs += ShopGuestFav(m_deps.storeOf(favKey), m_deps.clock).items(ShopGuestFavItem::kStore);
    if (favs.isEmpty()) co_return ShopGuestMergeResult{};

    qint64 skipped = 0;
    qint64 added = 0;
    // Sends products first, then stores: 450 favourites go as batches of 200, 200 and 50. The
    // account is checked before each batch, as it may have changed while the last one was on its
    // way.
    for (qsizetype from = 0; from < favs.size(); from += kFavBatch) {
        if (!stillCurrent(sn) || !m_deps.fav) break;
        const QList<ShopGuestFavItem> batch = favs.mid(from, kFavBatch);
        QList<ShopFavMergeItem> items;
        items.reserve(batch.size());
        for (const ShopGuestFavItem& f : batch) items.append({f.kind, f.merchantid, f.productid, f.atMs});
        std::optional<ShopFavMergeResult> reply;
        try {
            auto send = m_deps.fav->merge(std::move(items));
            reply = co_await send;
        } catch (const std::exception& e) {
            qWarning().noquote() << "shop guest merge: favourites stopped:" << e.what();
        }
        if (alive.expired()) co_return ShopGuestMergeResult{};
        // Without a reply this batch and those after it stay on the device; the batches already
        // removed are not affected.
        if (!reply) break;
        // The server holds the whole batch now, skipped entries included.
        ShopGuestFav(m_deps.storeOf(favKey), m_deps.clock).removeAll(batch);
        skipped += reply->skipped.size();
        bool ok = false;
        const qint64 n = reply->added.trimmed().toLongLong(&ok, 10);
        // A count that is not a number adds nothing, and with a total of 0 the favourites zone is
        // not marked stale.
        if (ok) added += n;
    }
    if (added > 0 && m_deps.resident) m_deps.resident->invalidate(kFavZone);
    const ShopGuestMergeResult result{sn, skipped};
    if (skipped > 0) m_lastFav = result;
    co_return result;
}

QCoro::Task<> ShopGuestData::mergeCart(QString sn) {
    auto alive = m_alive.token();
    // Both parts of the expectation are taken before the early returns below, so one left from
    // this sign-in cannot serve a later merge.
    const std::optional<QSet<QString>> ids = std::exchange(m_expectIds, std::nullopt);
    const bool expect = takeExpect();
    const QString key = QString::fromLatin1(ShopGuestCart::kKey);
    const QList<ShopGuestCartLine> lines =
        ShopGuestCart(m_deps.storeOf(key)).items().value_or(QList<ShopGuestCartLine>()).mid(0, kCartLines);
    if (lines.isEmpty() || !stillCurrent(sn) || !m_deps.cart) co_return;

    std::optional<ShopCartMergeResult> reply;
    try {
        auto send = m_deps.cart->merge(lines);
        reply = co_await send;
    } catch (const std::exception& e) {
        qWarning().noquote() << "shop guest merge: cart kept on the device:" << e.what();
    }
    if (alive.expired() || !reply) co_return;

    // Removes the lines that were sent instead of emptying the cart, which also keeps lines added
    // during the wait.
    ShopGuestCart(m_deps.storeOf(key)).removeAll(lines);
    m_cartSkipped.reset();
    if (!reply->skipped.isEmpty()) m_cartSkipped = Note<qint64>{reply->skipped.size(), sn};
    QStringList brought;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const ShopGuestCartLine& line = lines[i];
        if (!line.checked) continue;
        if (ids && !ids->contains(line.id)) continue;
        const QString itemid = reply->mapped.value(int(i));
        if (itemid.isEmpty() || brought.contains(itemid)) continue;
        brought.append(itemid);
    }
    m_cartBrought.reset();
    // An expected checkout gets its note even when brought is empty, so the reader can tell
    // "nothing came along" from "no checkout was expected".
    if (expect) m_cartBrought = Note<QStringList>{brought, sn};
    if (m_deps.cartCount) m_deps.cartCount->set(std::nullopt, sn);
}

void ShopGuestData::expectCartCheckout(std::optional<QSet<QString>> lineIds) {
    m_expectAtUs = m_deps.clock->nowUs();
    m_expectIds = std::move(lineIds);
}

// The expectation is used up even when it is too old. The limit of 600,000,000 microseconds is 10
// minutes, and exactly 10 minutes still counts.
bool ShopGuestData::takeExpect() {
    const std::optional<qint64> at = std::exchange(m_expectAtUs, std::nullopt);
    return at && m_deps.clock->nowUs() - *at <= kExpectUs;
}

std::optional<qint64> ShopGuestData::takeSkipped(const QString& sn) {
    // The note is gone even if another account asks, so it cannot turn up later for its owner.
    const std::optional<ShopGuestMergeResult> note = std::exchange(m_lastFav, std::nullopt);
    if (!note || note->owner.isEmpty() || note->owner != sn || note->skipped <= 0) return std::nullopt;
    return note->skipped;
}

std::optional<qint64> ShopGuestData::takeCartSkipped(const QString& sn) {
    const std::optional<Note<qint64>> note = std::exchange(m_cartSkipped, std::nullopt);
    if (!note || note->sn.isEmpty() || note->sn != sn || note->value <= 0) return std::nullopt;
    return note->value;
}

std::optional<QStringList> ShopGuestData::takeCartBrought(const QString& sn) {
    const std::optional<Note<QStringList>> note = std::exchange(m_cartBrought, std::nullopt);
    if (!note || note->sn.isEmpty() || note->sn != sn) return std::nullopt;
    return note->value;
}

}  // namespace zk
