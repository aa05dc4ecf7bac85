// The staff page of the points rules: the bar, the notice, the rules (a swipe
// or a long press deletes one), the add button with its spinner while a save
// runs, and the note that saving asks for the authenticator code.
//
// Object names: "shoppts_page", "shoppts_busy", "shoppts_error", "shoppts_retry",
// "shoppts_desc", "shoppts_empty", "shoppts_card", "shoppts_rule_<i>",
// "shoppts_rule_text_<i>", "shoppts_add", "shoppts_totp".
#pragma once

#include "features/shop/pay/shop_points_admin_controller.h"

#include <QWidget>

class QVBoxLayout;

namespace zk {

class ShopPointsAdminView : public QWidget {
    Q_OBJECT
public:
    explicit ShopPointsAdminView(ShopPointsAdminController& controller, QWidget* parent = nullptr);

private:
    void schedule();
    void redraw();
    QWidget* body();

    ShopPointsAdminController& m_c;
    Rx<QString> m_title;
    QVBoxLayout* m_area = nullptr;
    bool m_pending = false;
};

}  // namespace zk
