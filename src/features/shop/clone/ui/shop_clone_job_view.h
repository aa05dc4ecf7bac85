// One clone job's page under its bar: the header with the target, the state
// badge, the source and the time it was made; the owner's notice of a stopped
// clone into a new store; the step timeline; and the buttons that apply (go
// to the store, the report, retry, cancel, abandon). The whole body scrolls
// and is pulled to refresh.
//
// Object names: "shop_clone_job_page", "shop_clone_job_loading", "shop_clone_job_error",
// "shop_clone_job_error_inline", "shop_clone_job_header", "shop_clone_job_title", "shop_clone_job_state",
// "shop_clone_job_from", "shop_clone_job_created", "shop_clone_job_stopped", "shop_clone_job_steps",
// "shop_clone_step_<code>", "shop_clone_job_store", "shop_clone_job_report", "shop_clone_job_retry",
// "shop_clone_job_cancel", "shop_clone_job_abandon".
#pragma once

#include "core/clock.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QScrollArea;
class QVBoxLayout;

namespace zk {

class ShopCloneJobController;

class ShopCloneJobView : public QWidget {
    Q_OBJECT
public:
    // onBack: none goes back towards the store list.
    ShopCloneJobView(ShopCloneJobController& controller, std::function<void()> onBack = {}, TimeSource time = {},
                     QWidget* parent = nullptr);

    QScrollArea* scroll() const { return m_scroll; }

private:
    void rebuild();

    ShopCloneJobController& m_c;
    TimeSource m_time;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_rows = nullptr;
};

}  // namespace zk
