// What the buyer's order list page ("/shop/orders") loads and holds: the tab,
// the filter, the orders of the first page and of further pages by cursor, the
// store names met, the counts per tab and the loading flags. Replies of an
// older load, or arriving after the page went, are dropped; the registry's
// prepare steps may make a tab wait for its prepared list or drop orders, and
// the list then keeps loading until it shows enough. The page draws from it
// and calls back on changed().
#pragma once

#include "core/async_util.h"
#include "models/shop/order/shop_order.h"
#include "services/shop/order/shop_order_api.h"

#include <QList>
#include <QMap>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

class ShopOrderActions;

class ShopOrderListState {
public:
    // Fewer orders shown than this load the next page by themselves.
    static constexpr int kFillBelow = 6;
    // The scroll loads the next page this close to the end (logical pixels).
    static constexpr int kMoreWithinPx = 300;

    struct Deps {
        ShopOrderApi* api = nullptr;
        const ShopOrderActions* actions = nullptr;  // none: no prepare steps
        std::function<void()> changed;              // the page rebuilds
    };

    // The route's "tab" among ShopOrderApi::tabs(); 0 ("all") for anything else.
    static int tabIndexOf(const QString& tabParam);

    ShopOrderListState(Deps deps, int tab);
    ~ShopOrderListState();
    ShopOrderListState(const ShopOrderListState&) = delete;
    ShopOrderListState& operator=(const ShopOrderListState&) = delete;

    int tab() const { return m_tab; }
    QString tabName() const;
    const ShopOrderFilter& filter() const { return m_filter; }
    const QList<ShopOrderCard>& orders() const { return m_orders; }
    // Merchant id -> store name of every store a first page showed; only grows.
    const QMap<QString, QString>& storeNames() const { return m_stores; }
    const QMap<QString, qint64>& counts() const { return m_counts; }
    const QString& cursor() const { return m_cursor; }
    bool loading() const { return m_loading; }
    bool loadingMore() const { return m_loadingMore; }
    bool failed() const { return m_failed; }
    bool featureOff() const { return m_featureOff; }

    // Another tab empties the list and loads it; the present one does nothing.
    void pickTab(int index);
    // A changed filter (search text trimmed) loads the first page again.
    void setFilter(ShopOrderFilter filter);
    // The first page; keep leaves the shown orders until the reply replaces them.
    QCoro::Task<> load(bool keep = false);
    QCoro::Task<> loadMore();
    // Whether the scroll, remainingPx above the end, should load the next page.
    bool wantsMore(int remainingPx) const;
    // Loads the next page when fewer than kFillBelow orders show.
    void fill();

private:
    QCoro::Task<QList<ShopOrderCard>> shown(QString tab, QList<ShopOrderCard> items, quint64 gen);
    void prepareLater(quint64 gen, QString tab, QList<ShopOrderCard> items);
    void changed() const;

    Deps m_deps;
    int m_tab = 0;
    ShopOrderFilter m_filter;
    QList<ShopOrderCard> m_orders;
    QMap<QString, QString> m_stores;
    QMap<QString, qint64> m_counts;
    QString m_cursor;
    bool m_loading = true;
    bool m_loadingMore = false;
    bool m_failed = false;
    bool m_featureOff = false;
    LoadGeneration m_gen;
    Liveness m_alive;
};

}  // namespace zk
