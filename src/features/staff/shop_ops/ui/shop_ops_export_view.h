// The data export section's page: the bar with the new-export action while
// the export flow may be started, then the busy logo, the access-denied
// state, the failure with its retry, or the list of exports (pull down to
// refresh) with one card per export drawn at one moment of the clock.
//
// Object names: "admin_shopexp_page", "admin_shopexp_new" (its spinner
// "admin_shopexp_new_busy"), "admin_shopexp_list", "admin_shopexp_busy",
// "admin_shop_ops_denied_export", "admin_shopexp_error",
// "admin_shopexp_start_unknown", "admin_shopexp_empty", "admin_shopexp_foot";
// per export (id) "admin_shopexp_item_<id>", "admin_shopexp_state_<id>",
// "admin_shopexp_range_<id>", "admin_shopexp_method_<id>",
// "admin_shopexp_rows_<id>", "admin_shopexp_created_<id>",
// "admin_shopexp_expire_<id>", "admin_shopexp_error_<id>",
// "admin_shopexp_requester_<id>", "admin_shopexp_inst_<id>",
// "admin_shopexp_dl_<id>", "admin_shopexp_dl_hint_<id>".
#pragma once

#include "features/staff/shop_ops/shop_ops_export_controller.h"

#include <QWidget>

class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace zk {

class ShopOpsExportView : public QWidget {
    Q_OBJECT
public:
    explicit ShopOpsExportView(ShopOpsExportController& controller, QWidget* parent = nullptr);

private:
    void schedule();
    void rebuild();
    QWidget* tile(const AdminShopPExport& e, qint64 now, const QSet<QString>& downloading);

    ShopOpsExportController& m_c;
    QScrollArea* m_list = nullptr;
    QVBoxLayout* m_body = nullptr;
    QToolButton* m_new = nullptr;
    QWidget* m_newBusy = nullptr;
    bool m_pending = false;
};

}  // namespace zk
