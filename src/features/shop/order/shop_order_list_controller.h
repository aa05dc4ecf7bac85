// The buyer's order list "/shop/orders" as a page: the loading of the tab's
// orders by cursor is ShopOrderListState's (the newest load lands, prepare
// steps, the top-up to six); this adds the search 400 ms after the last
// change, the filter sheet's range counted back from now, the way to an order
// and back (a reload keeping the cards), the sent-payment flush when the page
// opens, and what the view draws, as one observable value.
#pragma once

#include "core/clock.h"
#include "core/controller/base_controller.h"
#include "core/one_shot_timer.h"
#include "core/rx.h"
#include "features/shop/order/shop_order_list_rules.h"
#include "models/shop/order/shop_order.h"
#include "services/shop/order/shop_order_api.h"

#include <QList>
#include <QPair>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace zk {

class ShopOrderActions;
class ShopOrderListState;

// What the list view draws.
struct ShopOrderListShown {
    QList<ShopOrderCard> cards;  // in the server's order
    QList<QPair<QString, QString>> stores;  // merchant id and store name of every store a first page held
    QString cursor;  // "" : no further page
    bool loading = true;
    bool failed = false;
    bool loadingMore = false;
    bool off = false;
    // Moves whenever the cards must be drawn anew; a further page that only
    // appends leaves it.
    int layout = 0;
};

struct ShopOrderListDeps {
    ShopOrderApi* api = nullptr;
    const ShopOrderActions* actions = nullptr;  // none: no prepare steps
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

    explicit ShopOrderListController(ShopOrderListDeps deps, QObject* parent = nullptr);
    ~ShopOrderListController() override;
    void onClose() override;

    const Rx<ShopOrderListShown>& state() const { return m_state; }
    const Rx<int>& tab() const { return m_tab; }
    const Rx<ShopOrderFilter>& filter() const { return m_filter; }
    ShopOrderRange range() const { return m_range; }
    QString tabName() const { return shopOrderTabName(m_tab.get()); }

    // Intents. start() runs once, with the route's "tab" parameter.
    void start(const QString& tab = {});
    void pickTab(int index);
    void query(const QString& text);
    // Loads the first page again, keeping the shown cards until it lands.
    void refresh() { launch(pull()); }
    // The full error's retry: a fresh first load.
    void retry();
    // The list's end is remainingPx below what shows.
    void nearEnd(int remainingPx);
    // What the filter sheet starts from.
    ShopOrderFilterPick filterPick() const;
    // The sheet was confirmed with pick: an unchanged filter loads nothing.
    void applyFilter(const ShopOrderFilterPick& pick);
    void open(const ShopOrderCard& card);

    QCoro::Task<> pull();

private:
    void sync();
    void loadWith(ShopOrderFilter filter);
    QCoro::Task<> openOrder(QString merchantid, QString orderid);

    ShopOrderListDeps m_deps;
    std::unique_ptr<ShopOrderListState> m_list;
    Rx<ShopOrderListShown> m_state;
    Rx<int> m_tab;
    Rx<ShopOrderFilter> m_filter;
    ShopOrderRange m_range = ShopOrderRange::all;
    std::unique_ptr<OneShotTimer> m_search;
};

}  // namespace zk
