// The dashboard section's page: its bar, then either the access-denied state
// alone, or the 7, 30 and 90 day tabs over the busy logo, the failure with its
// retry, or the statistics body.
//
// Object names: "shopops_dash_page", "admin_shop_ops_denied_dash",
// "shopops_dash_tabs", "shopops_dash_busy", "shopops_dash_error" (the retry).
#pragma once

#include "features/staff/shop_ops/shop_ops_dash_controller.h"

#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace zk {

class AppTabStrip;

struct ShopOpsDashViewParts {
    // The statistics body with refresh as its pull-to-refresh.
    std::function<QWidget*(const ShopStats& stats, std::function<QCoro::Task<>()> refresh, QWidget* parent)> body;
};

class ShopOpsDashView : public QWidget {
    Q_OBJECT
public:
    ShopOpsDashView(ShopOpsDashController& controller, ShopOpsDashViewParts parts, QWidget* parent = nullptr);

private:
    void schedule();
    void redraw();
    QWidget* body();

    ShopOpsDashController& m_c;
    ShopOpsDashViewParts m_parts;
    AppTabStrip* m_tabs = nullptr;
    QVBoxLayout* m_area = nullptr;
    bool m_pending = false;
};

}  // namespace zk
