// The statistics page of one target: the window tabs (7, 30, 90 days), then
// the busy state, the failure state or the figures: the UTC note and the
// totals in cells, the rating trend and the daily posts as day charts, the
// star distribution, and the tag and rant-reason distributions as bars.
//
// Object names: "ugc_stats_tabs", "ugc_stats_loading", "ugc_stats_failed"
// (its denied panel "ugc_stats_denied"), "ugc_stats_utc", "ugc_stats_cell-"
// and the cell's id, "ugc_stats_trend", "ugc_stats_daily", "ugc_stats_star_dist",
// "ugc_stats_tag_dist", "ugc_stats_reason_dist", "ugc_stats_dist-" and a bucket's id.
#pragma once

#include "core/clock.h"
#include "core/rx.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <any>

class QGridLayout;
class QScrollArea;
class QVBoxLayout;

namespace zk {

class AppTabStrip;
class UgcStatsController;
struct UgcStatsDeps;

class UgcStatsView : public QWidget {
    Q_OBJECT
public:
    UgcStatsView(UgcStatsController& controller, TimeSource time, std::function<void()> back,
                 QWidget* parent = nullptr);

    // Pushes the page for a news article (type 1); completes when it closes.
    static QCoro::Task<std::any> open(QString target, UgcStatsDeps deps, TimeSource time = {});

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void placeCells();

    UgcStatsController& m_c;
    TimeSource m_time;
    Rx<QString> m_title;
    AppTabStrip* m_tabs = nullptr;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_rows = nullptr;
    QGridLayout* m_cells = nullptr;
    QList<QWidget*> m_cellWidgets;
    int m_columns = 0;
};

}  // namespace zk
