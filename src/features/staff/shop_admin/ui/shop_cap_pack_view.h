// A category's capability pack page: notices, the status, the starting
// points, one card per capability group, the parameter forms, the role
// presets and versions read-only, save draft and publish.
#pragma once

#include "features/staff/shop_admin/shop_cap_pack_controller.h"

#include <QPointer>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace zk {

class ShopCapPackView : public QWidget {
    Q_OBJECT
public:
    explicit ShopCapPackView(ShopCapPackController* controller, QWidget* parent = nullptr);

private:
    void rebuild();
    void reveal();
    ShopCapPackController* m_controller;
    QVBoxLayout* m_body = nullptr;
    QScrollArea* m_scroll = nullptr;
    QPointer<QWidget> m_notice;
};

}  // namespace zk
