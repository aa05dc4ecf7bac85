// The role presets page: per preset its names and permission boxes, then
// adding a preset by its code, the error and the save button.
#pragma once

#include "features/staff/shop_industry/shop_industry_roles_controller.h"
#include "widgets/text_controller.h"

#include <QWidget>

#include <memory>
#include <vector>

class QVBoxLayout;

namespace zk {

class ShopIndustryRolesView : public QWidget {
    Q_OBJECT
public:
    explicit ShopIndustryRolesView(ShopIndustryRolesController* controller, QWidget* parent = nullptr);

private:
    void rebuild();

    ShopIndustryRolesController* m_controller;
    QVBoxLayout* m_body = nullptr;
    TextController m_newCode;
    std::vector<std::unique_ptr<TextController>> m_names;  // remade with the form
};

}  // namespace zk
