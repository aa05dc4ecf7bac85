// "/shop/m/orders": a store's orders for its staff, tab by tab (five with
// counts), searched by order number or buyer serial number, filtered by pay
// methods, days and location, paged by the server's cursor. "accept" runs on
// the row; every other action and a tap open the order. Only the newest fresh
// load's answer is applied, so answers of a tab left behind change nothing.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "models/shop/common/shop_manage.h"
#include "models/shop/common/shop_place.h"
#include "models/shop/morder/shop_morder.h"
#include "models/shop/order/shop_order.h"
#include "widgets/text_controller.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

// What one list request asks for.
struct ShopMListQuery {
    QString merchantid;
    QString tab;
    QString cursor;  // empty for the first page
    QString query;
    ShopMOrderFilter filter;
};

struct ShopMOrderListDeps {
    // Throws ShopMOrderFailure or ShopFeatureOffError.
    std::function<QCoro::Task<ShopOrderPage>(ShopMListQuery)> list;
    // A failure was shown by the transport (a toast path): it throws and the list reloads.
    std::function<QCoro::Task<>(ShopOrderCard)> accept;
    // The store's locations, for the filter; only with a store.
    std::function<QCoro::Task<QList<ShopLocation>>(QString merchantid)> locations;
    // Opens the order's page and ends when it is closed.
    std::function<QCoro::Task<>(ShopOrderCard)> open;
    // The filter sheet over the location options; none when dismissed.
    std::function<QCoro::Task<std::optional<ShopMOrderFilter>>(ShopMOrderFilter, QList<QPair<QString, QString>>)>
        pickFilter;
    std::function<void(QString text, MessageType kind)> toast;
    std::function<void()> close;  // pops the page
    std::function<QString()> language;  // the present language code, for location names
};

struct ShopMOrderListArgs {
    QString merchantid;  // given by the console; else the route's
    std::optional<ShopManage> manage;
    Json arguments;  // the route's arguments (a map, or anything)
    QMap<QString, QString> query;  // the route's URL parameters
};

struct ShopMOrderListState {
    QList<ShopOrderCard> items;
    QMap<QString, qint64> counts;
    QString cursor;
    bool loading = true;
    bool loadingMore = false;
    bool featureOff = false;
    std::optional<QString> error;
    // Moves on whenever the orders are replaced or cleared, not when a page is
    // appended: a view that drew the list under the same number shows the
    // same orders at the rows it built.
    quint64 listRevision = 0;
    bool operator==(const ShopMOrderListState&) const = default;
};

class ShopMOrderListController : public BaseController {
    Q_OBJECT
public:
    static const QStringList& tabs();

    ShopMOrderListController(ShopMOrderListDeps deps, ShopMOrderListArgs args, QObject* parent = nullptr);
    void onClose() override;
    // The title and a broken link's message are kept as texts: made again in the new language.
    void retranslate() override;

    const Rx<ShopMOrderListState>& state() const { return m_state; }
    const Rx<int>& tab() const { return m_tab; }
    const Rx<QString>& query() const { return m_query; }
    const Rx<ShopMOrderFilter>& filter() const { return m_filter; }
    const Rx<QSet<QString>>& accepting() const { return m_accepting; }
    const QList<ShopLocation>& locations() const { return m_locations; }
    const QString& merchantid() const { return m_mid; }
    // The search field's text.
    TextController& searchText() { return m_searchText; }
    QString tabKey() const { return tabs().value(m_tab.get()); }
    bool buyerSearch() const;
    // The six tab labels with their counts.
    QStringList labels() const;
    // ("", all) first, then the visible locations.
    QList<QPair<QString, QString>> locationOptions() const;

    // Intents. start() runs once.
    void start();
    void reload() { launch(load(false)); }
    void more();
    void setTab(int index);
    // The search field's submit.
    void search(const QString& text);
    // The search field's text changed: an emptied field clears the query in force.
    void searchEdited(const QString& text);
    void applyFilter(const ShopMOrderFilter& filter);
    void openFilter();
    // The row's one button.
    void act(const ShopOrderCard& order, const QString& action);
    void open(const ShopOrderCard& order);

    QCoro::Task<> load(bool more);

private:
    QString locationName(const ShopLocation& location) const;
    void forbidden();
    void toast(const QString& text, MessageType kind) const;
    QCoro::Task<> loadLocations();
    QCoro::Task<> acceptTask(ShopOrderCard order);
    QCoro::Task<> openTask(ShopOrderCard order);
    QCoro::Task<> filterTask();

    ShopMOrderListDeps m_deps;
    std::optional<ShopManage> m_manage;
    QString m_mid;
    Rx<ShopMOrderListState> m_state;
    Rx<int> m_tab{0};
    Rx<QString> m_query;
    TextController m_searchText;
    Rx<ShopMOrderFilter> m_filter;
    Rx<QSet<QString>> m_accepting;
    QList<ShopLocation> m_locations;
    LoadGeneration m_gen;
    bool m_started = false;
};

}  // namespace zk
