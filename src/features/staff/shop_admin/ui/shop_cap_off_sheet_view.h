// The add sheet's body: the capability select, the chosen countries with
// their remove buttons (or "every country"), the add action and confirm.
#pragma once

#include "features/staff/shop_admin/shop_cap_off_sheet_controller.h"

#include <QWidget>

class QVBoxLayout;

namespace zk {

class ShopCapOffSheetView : public QWidget {
    Q_OBJECT
public:
    explicit ShopCapOffSheetView(ShopCapOffSheetController* controller, QWidget* parent = nullptr);

private:
    void rebuild();
    ShopCapOffSheetController* m_controller;
    QVBoxLayout* m_body = nullptr;
};

}  // namespace zk
