// The buyer's order list: the bar (back, title), the six tabs, the search
// field with its filter button, and the list area: the busy logo, the full
// error, or the cards pulled to refresh with the inline error, the after-sale
// header, the empty state and the paging spinner. A further page only adds
// cards; anything else lays the list out anew (in the list that shows, when it
// has no inline error or header). The first cards are built at once, the
// others wait in empty places of a built card's height until the scroll comes
// within half a screen of them. The filter sheet is drawn here
// and hands the confirmed value to the controller.
//
// Object names: "shop_order_list_view", "shop_orders_back", "shop_orders_tabs",
// "shop_orders_search" (the input), "search_filter", "shop_orders_list",
// "shop_orders_loading", "shop_orders_error", "shop_orders_error_inline",
// "shop_orders_empty", "shop_orders_more", "shop_orders_off", the sheet
// "shop_orders_filter_*" with its chips "shop_orders_filter_time_<range>",
// "shop_orders_filter_store_<merchantid|all>", "shop_orders_filter_method_<n>".
#pragma once

#include "core/clock.h"
#include "core/next_turn.h"
#include "core/rx.h"
#include "models/shop/order/shop_order.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class QLayoutItem;
class QScrollArea;
class QVBoxLayout;

namespace zk {

class AppSearchField;
class AppTabStrip;
class ShopOrderListController;
struct ShopOrderFilterPick;
struct ShopOrderListShown;

struct ShopOrderListViewParts {
    // The order's card with its action bar; onDone reloads the list, onTap opens the order.
    std::function<QWidget*(const ShopOrderCard& card, std::function<QCoro::Task<>()> onDone, std::function<void()> onTap,
                           QWidget* parent)>
        card;
    // What the after-sale tab shows above its orders; none: nothing.
    std::function<QWidget*(QWidget* parent)> aftersaleHeader;
    std::function<void()> back;
    TimeSource time;
};

class ShopOrderListView : public QWidget {
    Q_OBJECT
public:
    ShopOrderListView(ShopOrderListController& controller, ShopOrderListViewParts parts, QWidget* parent = nullptr);

    QScrollArea* scroll() const { return m_scroll; }
    // Cards on the list, built or waiting to be built.
    int cardCount() const { return int(m_slots.size()); }
    // Opens the filter sheet from the controller's values.
    void openFilter();

private:
    void buildHead(QVBoxLayout* column);
    void rebuild();
    bool reusesList(const ShopOrderListShown& s) const;
    void clearCards();
    bool appendOnly(const ShopOrderListShown& s) const;
    void addCards(const QList<ShopOrderCard>& cards, int from);
    QWidget* buildCard(int i);
    void buildNear();
    void placeTrailing();
    void checkEnd();

    ShopOrderListController& m_c;
    ShopOrderListViewParts m_parts;
    QVBoxLayout* m_column = nullptr;
    AppTabStrip* m_tabs = nullptr;
    AppSearchField* m_search = nullptr;
    QWidget* m_body = nullptr;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_list = nullptr;
    QWidget* m_trailing = nullptr;
    QList<QPointer<QWidget>> m_slots;  // a built card, or none while it waits
    QList<QLayoutItem*> m_places;      // the place a waiting card holds in m_list, or none once built
    bool m_plain = false;              // the list has neither inline error nor header
    QStringList m_cardIds;
    QList<ShopOrderCard> m_cardData;
    int m_estimate = 0;  // a built card's height, for the slots
    int m_layout = -1;
    Rx<QString> m_title;
    NextTurn m_redraw{this, [this] { rebuild(); }};
};

}  // namespace zk
