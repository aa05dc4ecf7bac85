// The shop shell's "me" tab: the "My" page's header card and the shop's
// entry rows (cart, own stores, favourites, orders, coupons, notice settings),
// the rows only while the shop is switched on.
//
// Object names: "shop_me_tab", the bar "shop_me_appbar" with "shop_me_back",
// the group "shop_me_group" and its rows "shop_me_cart", "shop_me_mine",
// "shop_me_fav", "shop_me_orders", "shop_me_coupons", "shop_me_notice".
#pragma once

#include "features/shop/shell/ui/shop_shell_parts.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace zk {

class ShopMeTab : public QWidget {
    Q_OBJECT
public:
    ShopMeTab(const ShopShellParts* parts, std::function<void()> onCart, QWidget* parent = nullptr);

private:
    void rebuildEntries();

    const ShopShellParts* m_parts;
    std::function<void()> m_onCart;
    QVBoxLayout* m_entries = nullptr;
    QPointer<QWidget> m_group;
};

}  // namespace zk
