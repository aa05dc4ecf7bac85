// One category's metadata form: the failure notice, status, the mall scope's
// root, flags, view mode, minimum age, allowed forms, both sides' country bans
// and the save button. Redrawn from the controller on every change.
#pragma once

#include "features/staff/shop_admin/shop_category_meta_controller.h"

#include <QPointer>
#include <QWidget>

class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace zk {

class ShopCategoryMetaView : public QWidget {
    Q_OBJECT
public:
    explicit ShopCategoryMetaView(ShopCategoryMetaController* controller, QWidget* parent = nullptr);

private:
    void rebuild();
    ShopCategoryMetaController* m_controller;
    QVBoxLayout* m_body = nullptr;
    QScrollArea* m_scroll = nullptr;
    QPointer<QPushButton> m_save;
    int m_refusalsShown = 0;
};

}  // namespace zk
