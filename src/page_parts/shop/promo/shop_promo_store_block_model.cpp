/*
 * Holds a store's promotions and runs coupon claims for a view that redraws on changed(). load()
 * and claim() are coroutines that start() runs detached, so each checks after its wait that the
 * object still lives. Loads carry a generation number, and a finished claim loads again to bring
 * the shown offers up to date.
 */
#include "page_parts/shop/promo/shop_promo_store_block_model.h"

#include "core/translator.h"
#include "core/uncaught_error.h"
#include "repositories/shop/promo/shop_promo_api.h"

#include <QPointer>
#include <QTimer>

namespace zk {

ShopPromoStoreBlockModel::ShopPromoStoreBlockModel(ShopPromoStoreBlockDeps deps, QString merchantid, QString productid,
                                                   QObject* parent)
    : QObject(parent), m_deps(std::move(deps)), m_merchantid(std::move(merchantid)), m_productid(std::move(productid)) {}

ShopPromoStoreBlockModel::~ShopPromoStoreBlockModel() {
    m_disposed = true;
    m_gen.invalidate();
}

void ShopPromoStoreBlockModel::start(QCoro::Task<> task) { runDetached(std::move(task), QStringLiteral("shop promo block")); }

QCoro::Task<> ShopPromoStoreBlockModel::load() {
    // Leaving here keeps m_started false, so drawn() can still start the first load after a later
    // sign-in.
    if (!m_deps.api || m_merchantid.isEmpty() || !m_deps.active || !m_deps.active()) co_return;
    QPointer<ShopPromoStoreBlockModel> self(this);
    m_started = true;
    // Makes the replies of earlier loads stale: of two quick refreshes, only the second may set
    // m_view.
    const quint64 gen = m_gen.next();
    std::optional<ShopPromoStoreView> reply;
    try {
        auto loading = m_deps.api->store(m_merchantid, m_productid);
        reply = co_await loading;
    } catch (...) {
        // Silent: the block keeps what it showed (nothing at first).
    }
    // self comes first, because m_gen is a member and gone with the object.
    if (!self || !m_gen.isCurrent(gen) || !reply) co_return;
    m_view = std::move(reply);
    Q_EMIT changed();
}

void ShopPromoStoreBlockModel::drawn() {
    if (m_started || m_scheduled || !m_deps.active || !m_deps.active()) return;
    // Someone signed in since: one load right after this draw.
    m_started = true;
    // Set before the timer fires, so further draws in the meantime queue no second load.
    m_scheduled = true;
    QPointer<ShopPromoStoreBlockModel> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self) return;
        self->m_scheduled = false;
        self->start(self->load());
    });
}

void ShopPromoStoreBlockModel::setHost(const QString& merchantid, const QString& productid) {
    if (merchantid == m_merchantid && productid == m_productid) return;
    m_merchantid = merchantid;
    m_productid = productid;
    start(load());
}

void ShopPromoStoreBlockModel::refresh() { start(load()); }

void ShopPromoStoreBlockModel::begin() { start(load()); }

void ShopPromoStoreBlockModel::claimTapped(const QString& promoid) { start(claim(promoid)); }

QCoro::Task<> ShopPromoStoreBlockModel::claim(QString promoid) {
    if (!m_deps.api || m_busy.contains(promoid)) co_return;
    QPointer<ShopPromoStoreBlockModel> self(this);
    // Marked before the first wait, so a second tap on this coupon returns above while other
    // coupons can still be claimed.
    m_busy.insert(promoid);
    Q_EMIT changed();
    bool ok = false;
    try {
        auto claiming = m_deps.api->claim(m_merchantid, promoid);
        co_await claiming;
        ok = true;
    } catch (...) {
        // The transport has shown the server's message.
    }
    if (!self || m_disposed) co_return;
    if (ok && m_deps.said) m_deps.said(zk::tr(QStringLiteral("spromo_claimed")));
    // Cleared before changed(), or the redraw would still find the coupon busy.
    m_busy.remove(promoid);
    Q_EMIT changed();
    co_await load();
}

}  // namespace zk
