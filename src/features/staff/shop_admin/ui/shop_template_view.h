// A category's product template page: the notice, the status line, the
// fields and rules cards, the versions, save draft and publish.
#pragma once

#include "features/staff/shop_admin/shop_template_controller.h"

#include <QPointer>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace zk {

class ShopTemplateView : public QWidget {
    Q_OBJECT
public:
    explicit ShopTemplateView(ShopTemplateController* controller, QWidget* parent = nullptr);

private:
    void rebuild();
    void reveal();
    ShopTemplateController* m_controller;
    QVBoxLayout* m_body = nullptr;
    QScrollArea* m_scroll = nullptr;
    QPointer<QWidget> m_notice;
};

}  // namespace zk
