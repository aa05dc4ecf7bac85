// The console home's page: the bar, the busy logo until the first load, then
// the groups' cards under their headings, pulled down to refresh.
//
// Object names: "admin_shop_ops_view", "admin_shop_ops_back", "admin_shop_ops_list",
// "admin_shop_ops_home_unknown", "admin_shop_ops_empty", "admin_shop_ops_group_<group>",
// "admin_shop_ops_sec_<key>", "admin_shop_ops_backlog_<key>".
#pragma once

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace zk {

class ShopOpsHomeController;

class ShopOpsHomeView : public QWidget {
    Q_OBJECT
public:
    explicit ShopOpsHomeView(ShopOpsHomeController* controller, QWidget* parent = nullptr);

private:
    void rebuild();

    QPointer<ShopOpsHomeController> m_controller;
    QVBoxLayout* m_body = nullptr;
};

}  // namespace zk
