// "/admin/shop_caps": the switch-off rules with their countries, the add
// action, the review sampling inputs, the keyword switch and the save button.
#pragma once

#include "features/staff/shop_admin/shop_caps_admin_controller.h"

#include <QWidget>

class QVBoxLayout;

namespace zk {

class ShopCapsAdminView : public QWidget {
    Q_OBJECT
public:
    explicit ShopCapsAdminView(ShopCapsAdminController* controller, QWidget* parent = nullptr);

private:
    void rebuild();
    ShopCapsAdminController* m_controller;
    QVBoxLayout* m_body = nullptr;
};

}  // namespace zk
