// The user reports pane: one card per reported target with its type, count,
// reasons, preview, the reporters' details and evidence links, and the uphold
// and dismiss pair. The news review shows it as a tab, the UGC console too.
#pragma once

#include "page_parts/staff/admin_reports/admin_reports_controller.h"

#include <QWidget>

#include <functional>

namespace zk {

class AdminReportPane : public QWidget {
    Q_OBJECT
public:
    // The pane shows the controller; makeAdminReportPane gives it one of its own.
    explicit AdminReportPane(AdminReportsController& controller, QWidget* parent = nullptr);
};

// A pane over a controller of its own, which goes with it.
QWidget* makeAdminReportPane(AdminReportsDeps deps, QWidget* parent);

}  // namespace zk
