// The roles page's body over its controller: the busy logo or the error until
// the first read, then one row per role (its name, the preset badge, how many
// permissions and holders) and the add action. The page around it carries the
// title "shopm_roles".
//
// Object names: "shop_role_page", "shop_role_error", "shop_role_card",
// "shop_role_<roleid>", "shop_role_preset_<roleid>", "shop_role_add".
#pragma once

#include <QWidget>

class QVBoxLayout;

namespace zk {

class ShopRoleListController;

class ShopRoleListView : public QWidget {
    Q_OBJECT
public:
    explicit ShopRoleListView(ShopRoleListController& controller, QWidget* parent = nullptr);

private:
    void schedule();
    void redraw();
    QWidget* body();

    ShopRoleListController& m_c;
    QVBoxLayout* m_column = nullptr;
    bool m_pending = false;
};

}  // namespace zk
