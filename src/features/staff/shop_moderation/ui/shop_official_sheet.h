// The bottom sheet in which an operator creates an official store for an owner
// account. It cannot be closed while a creation runs.
#pragma once

#include "widgets/ui/app_form_sheet.h"

class QPushButton;
class QVBoxLayout;

namespace zk {

class OverlayEntry;
class ShopOfficialController;

class ShopOfficialSheet : public AppFormSheet {
    Q_OBJECT
public:
    explicit ShopOfficialSheet(ShopOfficialController& controller, QWidget* parent = nullptr);

    // Shows the sheet over controller, which it then owns; null without a window.
    static OverlayEntry* present(ShopOfficialController* controller);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ShopOfficialSheet(ShopOfficialController& controller, QWidget* fields, QPushButton* ok, QWidget* parent);
    void redraw();

    ShopOfficialController& m_c;
    QVBoxLayout* m_column = nullptr;
    QPushButton* m_ok = nullptr;
    bool m_pending = false;
};

}  // namespace zk
