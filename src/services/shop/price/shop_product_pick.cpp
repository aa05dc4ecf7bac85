/*
 * Reads a store's products page by page into one observed state. A search or start clears the rows
 * and begins anew, while more() appends from the stored cursor. Each reset takes a new ticket, so
 * an answer to an earlier keyword cannot mix into the new list.
 */
#include "services/shop/price/shop_product_pick.h"

#include "core/translator.h"

#include <QPointer>

namespace zk {

ShopProductPickController::ShopProductPickController(QString merchantid, ShopPriceApi* api, QSet<QString> exclude,
                                                     QObject* parent)
    : BaseController(parent), m_merchantid(std::move(merchantid)), m_api(api), m_exclude(std::move(exclude)) {}

void ShopProductPickController::onClose() {
    // Makes the ticket of a load still waiting stale, so its answer is dropped.
    m_gen.invalidate();
    BaseController::onClose();
}

void ShopProductPickController::search(const QString& text) {
    m_keyword = text.trimmed();
    launch(load(true));
}

QCoro::Task<> ShopProductPickController::load(bool reset) {
    if (!m_api || (!reset && m_state.get().loading)) co_return;
    if (!reset && m_state.get().loaded && m_state.get().next.isEmpty()) co_return;
    const quint64 ticket = reset ? m_gen.next() : m_gen.current();
    const QString after = reset ? QString() : m_state.get().next;
    m_state.update([&](ShopProductPickState& s) {
        s.loading = true;
        s.error.reset();
        if (reset) {
            s.rows.clear();
            s.next.clear();
            s.loaded = false;
        }
    });
    QPointer guard = this;
    std::optional<ShopPriceProductPage> page;
    QString error;
    try {
        page = co_await m_api->productPage(m_merchantid, after, m_keyword);
    } catch (const ShopPriceError& e) {
        error = e.text();
    } catch (const std::exception&) {
        error = zk::tr(QStringLiteral("sys_load_failed"));
    }
    // The guard comes first: the controller may be gone after the await, and m_gen with it.
    if (!guard || !m_gen.isCurrent(ticket)) co_return;
    m_state.update([&](ShopProductPickState& s) {
        s.loading = false;
        // A failed page leaves rows, next and loaded as they were, so retry() asks from the same
        // cursor.
        if (!page) {
            s.error = error;
            return;
        }
        for (const auto& row : page->items)
            if (!m_exclude.contains(row.first)) s.rows.append(row);
        s.next = page->next;
        s.loaded = true;
    });
}

}  // namespace zk
