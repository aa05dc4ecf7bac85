// The add-from-catalogue sheet: the store sections the new products join, the
// one price (or a price per SKU), the notices and the add button. It draws
// ShopCatalogAddController and closes its overlay entry with the results.
//
// Object names: "shopcat_add_sheet", "shopcat_add_sections" (options
// "shopcat_add_sec_<id>"), "shopcat_add_sec_clear", "shopcat_add_price",
// "shopcat_add_sku_<option key>", "shopcat_add_edit_hint", "shopcat_add_ok".
#pragma once

#include "widgets/ui/app_form_sheet.h"

#include <QPointer>

class QPushButton;
class QVBoxLayout;

namespace zk {

class ShopCatalogAddController;

class ShopCatalogAddSheet : public AppFormSheet {
    Q_OBJECT
public:
    // The sheet takes the controller.
    explicit ShopCatalogAddSheet(ShopCatalogAddController* controller, QWidget* parent = nullptr);

    ShopCatalogAddController& controller() const { return *m_c; }
    // Shows the sheet; the entry answers a QList<ShopCatalogUseResult>, or nothing when dismissed.
    static OverlayEntry* present(ShopCatalogAddSheet* sheet);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    QWidget* fields();

    ShopCatalogAddController* m_c;
    QWidget* m_holder = nullptr;
    QWidget* m_fields = nullptr;
    QPushButton* m_ok = nullptr;
};

}  // namespace zk
