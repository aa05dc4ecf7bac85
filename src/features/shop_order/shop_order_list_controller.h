// The buyer's order list "/shop/orders": six tabs, a search (400 ms after the
// last change) and a filter sheet (time range, store, pay method), and the
// orders of the tab a page at a time through the server's cursor. Only the
// newest first load lands (LoadGeneration, moved on by every load and by the
// closing page); a further page of an older load neither appends nor clears
// its flag. Prepare steps of the order action registry may drop orders:
// where the registry says a tab waits for them, the page shows the prepared
// list and tops it up to 6 orders by itself; elsewhere they run after the page
// is shown and only make the cards draw their actions again.
#pragma once

#include "core/async_util.h"
#include "core/clock.h"
#include "core/controller/base_controller.h"
#include "core/one_shot_timer.h"
#include "core/rx.h"
#include "features/shop_order/shop_order_list_rules.h"
#include "models/shop_order/shop_order.h"
#include "services/shop_order/shop_order_api.h"

#include <QList>
#include <QPair>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

struct ShopOrderListState {
    QList<ShopOrderCard> cards;  // in the server's order
    // Merchant id and store name of every store a first page held, in the order first met.
    QList<QPair<QString, QString>> stores;
    QString cursor;  // "" : no further page
    bool loading = true;
    bool failed = false;
    bool loadingMore = false;
    bool off = false;
    // Moves when the cards are replaced by a first page, or must draw their actions
    // again after a background prepare pass; a further page only appends.
    int layout = 0;
};

// The registry's prepare steps, as the list uses them.
struct ShopOrderListPrepare {
    std::function<bool()> any;                // a step is registered
    std::function<bool(const QString&)> wait;  // the tab shows only the prepared list
    std::function<QCoro::Task<QList<ShopOrderCard>>(QString tab, QList<ShopOrderCard> cards)> run;
};

struct ShopOrderListDeps {
    // A page of the tab with the filter after the cursor ("" : the first); throws
    // ShopFeatureOffError or the order API's failure.
    std::function<QCoro::Task<ShopOrderPage>(QString tab, ShopOrderFilter filter, QString cursor)> list;
    ShopOrderListPrepare prepare;
    // Opens the order's page and ends when it is closed.
    std::function<QCoro::Task<>(QString merchantid, QString orderid)> open;
    // Sends what the payment page left unsent (crypto payments kept on this device).
    std::function<void()> flushSent;
    TimeSource time;
};

class ShopOrderListController : public BaseController {
    Q_OBJECT
public:
    static constexpr qint64 kSearchDelayMs = 400;
    static constexpr int kFillBelow = 6;

    explicit ShopOrderListController(ShopOrderListDeps deps, QObject* parent = nullptr);
    ~ShopOrderListController() override;
    void onClose() override;

    const Rx<ShopOrderListState>& state() const { return m_state; }
    const Rx<int>& tab() const { return m_tab; }
    const Rx<ShopOrderFilter>& filter() const { return m_filter; }
    ShopOrderRange range() const { return m_range; }
    QString tabName() const { return shopOrderTabName(m_tab.get()); }

    // Intents. start() runs once, with the route's "tab" parameter.
    void start(const QString& tab = {});
    void pickTab(int index);
    void query(const QString& text);
    // Loads the first page again, keeping the shown cards until it lands.
    void refresh() { launch(load(true)); }
    // The full error's retry: a fresh first load.
    void retry() { launch(load(false)); }
    // The list is near its end.
    void nearEnd();
    // What the filter sheet starts from.
    ShopOrderFilterPick filterPick() const;
    // The sheet was confirmed with pick: an unchanged filter loads nothing.
    void applyFilter(const ShopOrderFilterPick& pick);
    void open(const ShopOrderCard& card);

    QCoro::Task<> load(bool keep);
    QCoro::Task<> loadMore();
    QCoro::Task<> pull() { return load(true); }

private:
    void fill();
    // The cards of a page to show: the prepared list where the tab waits for it,
    // else the page as it came, its steps run in the background. None once the
    // load is no longer current.
    QCoro::Task<std::optional<QList<ShopOrderCard>>> toShow(quint64 gen, QString tab, QList<ShopOrderCard> items);
    QCoro::Task<> prepareLater(quint64 gen, QString tab, QList<ShopOrderCard> cards);
    QCoro::Task<> openOrder(QString merchantid, QString orderid);
    bool current(quint64 gen) const { return !isClosed() && m_gen.isCurrent(gen); }

    ShopOrderListDeps m_deps;
    Rx<ShopOrderListState> m_state;
    Rx<int> m_tab;
    Rx<ShopOrderFilter> m_filter;
    ShopOrderRange m_range = ShopOrderRange::all;
    LoadGeneration m_gen;
    std::unique_ptr<OneShotTimer> m_search;
    bool m_started = false;
};

}  // namespace zk
