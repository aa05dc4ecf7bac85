// The visibility page's body, its save button, the tier sheet and the page of
// all chosen accounts.
//
// Object names: "shop_vis_view"; "shop_vis_error", "shop_vis_loading",
// "shop_vis_locked", "shop_vis_readonly", "shop_vis_mode" (options
// "shop_vis_mode_<n>"), "shop_vis_empty", "shop_vis_hint", the cards
// "shop_vis_accounts", "shop_vis_groups", "shop_vis_tiers"; rows
// "shop_vis_acc_<sn>", "shop_vis_grp_<id>", "shop_vis_tier_<i>", each with
// "<row>_del"; "shop_vis_acc_all", "shop_vis_add", "shop_vis_tier_add";
// "shop_vis_save". The tier sheet: "shop_tier_sheet", "shop_tier_type",
// "shop_tier_lo", "shop_tier_hi", "shop_tier_ok". The accounts page:
// "shop_vis_accounts_view", "shop_vis_acc_list", "shop_vis_all_<sn>" and
// "shop_vis_all_<sn>_del".
#pragma once

#include "core/rx.h"
#include "models/shop/common/shop_place.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QPushButton;
class QVBoxLayout;

namespace zk {

class ShopVisAccountsController;
class ShopVisibilityController;

class ShopVisibilityView : public QWidget {
    Q_OBJECT
public:
    explicit ShopVisibilityView(ShopVisibilityController& controller, QWidget* parent = nullptr);

private:
    void rebuild();

    ShopVisibilityController& m_c;
    QVBoxLayout* m_body = nullptr;
};

// The app bar's save button, enabled as the controller allows.
QPushButton* shopVisSaveButton(ShopVisibilityController& controller, QWidget* parent = nullptr);

// The bottom sheet that adds one member tier; none when dismissed.
QCoro::Task<std::optional<ShopVisTier>> openShopTierSheet();

class ShopVisAccountsView : public QWidget {
    Q_OBJECT
public:
    explicit ShopVisAccountsView(ShopVisAccountsController& controller, QWidget* parent = nullptr);

private:
    void rebuild();

    ShopVisAccountsController& m_c;
    QVBoxLayout* m_rows = nullptr;
};

}  // namespace zk
