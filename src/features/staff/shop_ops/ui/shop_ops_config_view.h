// The configuration section's page: its bar over the busy logo, the
// access-denied state alone, the failure with its retry, or the pulled-down
// list of segment cards. A card shows the item's label, whether it is the
// whole item or a part, its name, the value on demand (a read-only JSON tree,
// or the raw text when it is not JSON), its remarks or the link to the system
// configuration editor, and the button proposing a change.
//
// Object names: "admin_shopcfg_list", "admin_shop_ops_denied_config",
// "admin_shopcfg_error", "admin_shopcfg_start_unknown", "admin_shopcfg_empty",
// "admin_shopcfg_foot", and per item name N "admin_shopcfg_card_N",
// "admin_shopcfg_star_N" / "admin_shopcfg_partial_N", "admin_shopcfg_path_N",
// "admin_shopcfg_toggle_N", "admin_shopcfg_tree_N" / "admin_shopcfg_raw_N",
// "admin_shopcfg_remarks_N" / "admin_shopcfg_remarks_fallback_N",
// "admin_shopcfg_sys_N", "admin_shopcfg_change_N".
#pragma once

#include "features/staff/shop_ops/shop_ops_config_controller.h"

#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace zk {

class ShopOpsConfigView : public QWidget {
    Q_OBJECT
public:
    explicit ShopOpsConfigView(ShopOpsConfigController& controller, QWidget* parent = nullptr);

private:
    void schedule();
    void rebuild();
    QWidget* card(const AdminShopConfigSeg& seg);

    ShopOpsConfigController& m_c;
    QScrollArea* m_list = nullptr;
    QVBoxLayout* m_body = nullptr;
    bool m_pending = false;
};

}  // namespace zk
