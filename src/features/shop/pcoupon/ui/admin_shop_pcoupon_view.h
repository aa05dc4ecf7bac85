// The platform coupons page: the bar with the add button, the state tabs and
// the coupon cards with their states, paged on as the list nears its end.
//
// Object names: "admin_pcoupon_page", "admin_pcoupon_add", "admin_pcoupon_tabs",
// "admin_pcoupon_busy", "admin_pcoupon_error", "admin_pcoupon_list",
// "admin_pcoupon_empty", "admin_pcoupon_more", "admin_pcoupon_item_<id>",
// "admin_pcoupon_state_<id>".
#pragma once

#include "features/shop/pcoupon/admin_shop_pcoupon_controller.h"

#include <QWidget>

class QVBoxLayout;

namespace zk {

class AppTabStrip;

class AdminShopPCouponView : public QWidget {
    Q_OBJECT
public:
    explicit AdminShopPCouponView(AdminShopPCouponController& controller, QWidget* parent = nullptr);

private:
    void schedule();
    void redraw();
    QWidget* body();
    QWidget* card(const ShopPCoupon& coupon);

    AdminShopPCouponController& m_c;
    Rx<QString> m_title;
    AppTabStrip* m_tabs = nullptr;
    QVBoxLayout* m_area = nullptr;
    bool m_pending = false;
};

}  // namespace zk
