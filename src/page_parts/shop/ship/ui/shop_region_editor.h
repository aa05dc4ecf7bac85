// The form component that edits one list of template regions: the tree field
// (tree nodes and whole countries, several at once, parents as a whole), the
// rows of switched-off nodes the tree no longer holds, a clear row, the
// postcode ranges with their add row, and an error line. It keeps nothing
// between builds: every change goes to onChanged as a new list and the page
// builds the editor again (or hands it the list with setRegions).
//
// Object names, after the page's key prefix: "dict" (the tree field),
// "off_<node>" and "off_del_<node>", "clear", "row_<n>" and "del_<n>" (the
// postcode ranges in list order), "add_zip", "err". The postcode sheet:
// "shopship_zip_sheet", "shopship_zip_country" (options
// "shopship_zip_country_"), "shopship_zip_from", "shopship_zip_to",
// "shopship_zip_ok".
#pragma once

#include "page_parts/shop/ship/shop_region_edit_model.h"

#include <QWidget>

#include <memory>
#include <optional>

class QVBoxLayout;

namespace zk {

class AppFormSheet;

struct ShopRegionEditorArgs {
    QList<ShopShipRegion> regions;
    std::function<void(QList<ShopShipRegion>)> onChanged;
    QString keyPrefix;  // "shopship_deny_", "shopship_rule_r_", "shopship_free_r_"
    QString caption;    // the postcode sheet's subtitle: the translated name of the list
    bool enabled = true;
    std::optional<QString> error;
    // Empty ports take shopRegionEditorPorts().
    ShopRegionEditorPorts ports;
    // A page with several editors may share one; none: the editor's own.
    std::shared_ptr<ShopRegionIndex> index;
};

class ShopRegionEditor : public QWidget {
    Q_OBJECT
public:
    explicit ShopRegionEditor(ShopRegionEditorArgs args, QWidget* parent = nullptr);

    ShopRegionEditModel& model() { return *m_model; }
    // The page's list after a change, drawn in place.
    void setRegions(QList<ShopShipRegion> regions);

private:
    void redraw();
    QWidget* dictField();

    ShopRegionEditorArgs m_args;
    ShopRegionEditModel* m_model = nullptr;
    QVBoxLayout* m_column = nullptr;
};

// The postcode sheet over its form (the form lives as long as the sheet).
AppFormSheet* shopZipSheet(const QString& caption);
// Shows the sheet on the window's overlay: the new range, none when dismissed.
QCoro::Task<std::optional<ShopShipRegion>> openShopZipSheet(QString caption);
// The sheet, the removal question over the window's dialogs and the toasts.
ShopRegionEditorPorts shopRegionEditorPorts();

}  // namespace zk
