// The buyer's coupons page: the tab strip over a list of held coupons under
// pull-to-refresh, with the running platform coupons on the first tab.
//
// Object names: "shop_coupons_view", "shop_coupons_back", "shop_coupons_tabs",
// "shop_coupons_loading", "shop_coupons_error", "shop_coupons_list",
// "shop_coupons_platform", "shop_pcoupon_" + id, "shop_pcoupon_claim_" + id,
// "shop_coupons_empty", "shop_coupon_" + coupon id, "shop_coupon_state_" + id,
// "shop_coupon_expire_" + id, "shop_coupons_more".
#pragma once

#include "core/clock.h"
#include "core/next_turn.h"

#include <QPointer>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace zk {

class AppTabStrip;
class ShopCouponsController;
struct ShopMyCoupon;
struct ShopPCoupon;

class ShopCouponsView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMoreDistance = 200;

    ShopCouponsView(ShopCouponsController& controller, TimeSource time = {}, QWidget* parent = nullptr);

private:
    void rebuild();
    void nearEnd();
    QWidget* platformRow(const ShopPCoupon& coupon, QWidget* parent);
    QWidget* couponTile(const ShopMyCoupon& coupon, QWidget* parent);

    ShopCouponsController& m_c;
    TimeSource m_time;
    QVBoxLayout* m_column = nullptr;
    AppTabStrip* m_tabs = nullptr;
    QWidget* m_area = nullptr;  // what stands below the tabs
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_rows = nullptr;
    QPointer<QWidget> m_off;
    NextTurn m_redraw{this, [this] { rebuild(); }};
};

}  // namespace zk
