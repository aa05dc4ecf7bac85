// The statistics page's body: the 7, 30 and 90 day tabs over the busy logo,
// the error with its retry, or the statistics body (the operations console's)
// with the server's time zone as its header.
//
// Object names: "shopm_stats_page", "shopm_stats_tabs", "shopm_stats_busy",
// "shopm_stats_error" (the retry), "shopm_stats_tz".
#pragma once

#include "features/shop/fund/shop_mstats_controller.h"

#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace zk {

class AppTabStrip;

struct ShopMStatsViewParts {
    // The statistics body: the figures with the header above them, refresh as its pull-to-refresh.
    std::function<QWidget*(const ShopStats& stats, std::function<QCoro::Task<>()> refresh, QWidget* header,
                           QWidget* parent)>
        body;
};

class ShopMStatsView : public QWidget {
    Q_OBJECT
public:
    ShopMStatsView(ShopMStatsController& controller, ShopMStatsViewParts parts, QWidget* parent = nullptr);

private:
    void schedule();
    void redraw();
    QWidget* body();

    ShopMStatsController& m_c;
    ShopMStatsViewParts m_parts;
    AppTabStrip* m_tabs = nullptr;
    QVBoxLayout* m_area = nullptr;
    bool m_pending = false;
};

}  // namespace zk
