// The shop home's body: the search entry and scan button, the category strip,
// the nearby head with the location bar, and the stores near the buyer's place
// in one scrolling list that pages at 80 % and refreshes when pulled (or F5).
// It stands alone in the guest shell's tab and inside ShopHomePage's frame.
//
// Object names: "shop_home_scroll", "shop_home_head", "shop_home_search",
// "shop_home_scan", "shop_home_categories", "shop_home_cat_<id>",
// "shop_home_cat_all", "shop_home_nearby_row", "shop_home_nearby",
// "shop_home_within", "shop_home_stores", "shop_home_more",
// "shop_home_more_error", "shop_home_error", "shop_home_empty", "shop_home_off".
#pragma once

#include "features/shop/home/shop_home_body_state.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QWidget>

#include <memory>

class QVBoxLayout;

namespace zk {

class ShopHomeBody : public QWidget {
    Q_OBJECT
public:
    explicit ShopHomeBody(ShopHomeBodyState& state, QWidget* parent = nullptr);
    ~ShopHomeBody() override;

    ShopHomeBodyState& state() const { return m_state; }
    QAbstractScrollArea* scroll() const { return m_scroll; }

private:
    // The one scrolling list: the sections above the store cards, the states below.
    void buildList();
    void rebuildCategories();
    void rebuildNearby();
    void rebuildFooter();
    void syncOff();
    void relayoutHeader();
    QWidget* header();

    ShopHomeBodyState& m_state;
    QVBoxLayout* m_outer = nullptr;
    QPointer<QAbstractScrollArea> m_scroll;
    QWidget* m_off = nullptr;
    QPointer<QVBoxLayout> m_categories;
    QPointer<QVBoxLayout> m_nearby;
    QPointer<QVBoxLayout> m_footer;
    QPointer<QWidget> m_header;
};

// The home with its controller, for a page or shell to show: the body owns
// the state it is given and closes it when it goes.
QWidget* makeShopHomeBody(ShopHomeDeps deps, QWidget* parent = nullptr);

// "/shop/home": the body in a frame with an app bar ("shop_home_back" goes back, else to "/home").
class ShopHomePage : public QWidget {
    Q_OBJECT
public:
    explicit ShopHomePage(ShopHomeBodyState& state, QWidget* parent = nullptr);
};

}  // namespace zk
