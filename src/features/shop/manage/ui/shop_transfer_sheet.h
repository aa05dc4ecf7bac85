// The transfer sheet of a store: the recipient's serial number, whether the
// owner stays on as staff, what a transfer changes, and the start button.
#pragma once

#include "features/shop/manage/shop_transfer_controller.h"
#include "widgets/ui/app_form_sheet.h"

#include <qcoro/qcorotask.h>

class QPushButton;
class QVBoxLayout;

namespace zk {

class OverlayHost;

class ShopTransferSheet : public AppFormSheet {
    Q_OBJECT
public:
    explicit ShopTransferSheet(ShopTransferController& controller, QWidget* parent = nullptr);

    // Shows the sheet, which takes the controller; true once a transfer started
    // (or its outcome is unknown), false when closed otherwise.
    static QCoro::Task<bool> open(ShopTransferController* controller, OverlayHost* host = nullptr);

private:
    struct Parts {
        AppFormSheetArgs args;
        QWidget* fields = nullptr;
        QPushButton* start = nullptr;
    };
    static Parts frame();
    ShopTransferSheet(ShopTransferController& controller, Parts parts, QWidget* parent);
    void refresh();

    ShopTransferController& m_c;
    QPushButton* m_start;
    class AppTextField* m_sn = nullptr;
};

}  // namespace zk
