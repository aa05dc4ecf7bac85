// The category list's page: the busy logo, the load failure with its retry,
// the empty state, or the scope banner and one indented row per category.
#pragma once

#include "features/staff/shop_admin/shop_admin_list_controller.h"

#include <QWidget>

class QVBoxLayout;

namespace zk {

class ShopAdminListView : public QWidget {
    Q_OBJECT
public:
    explicit ShopAdminListView(ShopAdminListController* controller, QWidget* parent = nullptr);

private:
    void rebuild();
    ShopAdminListController* m_controller;
    QVBoxLayout* m_body = nullptr;
};

}  // namespace zk
