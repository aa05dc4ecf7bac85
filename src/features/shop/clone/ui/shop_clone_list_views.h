// The two paged lists of cloning under their bars: a job's report (issues
// with their level, the level filter in the bar, the publish bar of a finished
// job) and the user's clone jobs (each with its state; pulled to refresh).
//
// Object names: report "shop_clone_report_page", "shop_clone_report_list", "shop_clone_issue_<i>",
// "shop_clone_report_more", "shop_clone_report_error", "shop_clone_report_loading", "shop_clone_report_empty",
// "shop_clone_report_publish"; list "shop_clone_list_page", "shop_clone_list", "shop_clone_list_<jobid>",
// "shop_clone_list_more", "shop_clone_list_error", "shop_clone_list_loading", "shop_clone_list_empty".
#pragma once

#include "core/clock.h"

#include <QWidget>

#include <functional>

class QScrollArea;
class QVBoxLayout;

namespace zk {

class ShopCloneListController;
class ShopCloneReportController;

class ShopCloneReportView : public QWidget {
    Q_OBJECT
public:
    // onFilter: the bar's level filter; none shows no filter button.
    ShopCloneReportView(ShopCloneReportController& controller, std::function<void()> onBack,
                        std::function<void()> onFilter, TimeSource time = {}, QWidget* parent = nullptr);

private:
    void rebuild();

    ShopCloneReportController& m_c;
    TimeSource m_time;
    QVBoxLayout* m_rows = nullptr;
    QWidget* m_filter = nullptr;
};

class ShopCloneListView : public QWidget {
    Q_OBJECT
public:
    ShopCloneListView(ShopCloneListController& controller, std::function<void()> onBack, TimeSource time = {},
                      QWidget* parent = nullptr);

private:
    void rebuild();

    ShopCloneListController& m_c;
    TimeSource m_time;
    QVBoxLayout* m_rows = nullptr;
};

}  // namespace zk
