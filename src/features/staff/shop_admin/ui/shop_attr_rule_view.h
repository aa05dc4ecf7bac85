// One attribute rule's page: the condition card (field, operator, value) and
// the consequence card (a field's value or a minimum age), confirm and delete.
#pragma once

#include "features/staff/shop_admin/shop_attr_rule_controller.h"

#include <QWidget>

class QVBoxLayout;

namespace zk {

class ShopAttrRuleView : public QWidget {
    Q_OBJECT
public:
    explicit ShopAttrRuleView(ShopAttrRuleController* controller, QWidget* parent = nullptr);

private:
    void rebuild();
    ShopAttrRuleController* m_controller;
    QVBoxLayout* m_body = nullptr;
};

}  // namespace zk
