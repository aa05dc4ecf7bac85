// The catalogue's pieces of the merchant product list and editor: the sheet
// that asks how a new product is made, the product's catalogue menu and the
// line that says where a product came from.
//
// Object names: the source sheet "shop_product_src_sheet" with rows
// "shop_product_src_self" and "shop_product_src_catalog"; the menu
// "shop_edit_menu_sheet" with the row "shop_edit_menu_submit" and its reason
// "shop_edit_menu_submit_why"; the origin line "shop_edit_origin"; each
// sheet's close button "app_sheet_close".
#pragma once

#include "page_parts/shop/catalog/shop_catalog_entries.h"

#include <QLabel>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zk {

class ShopProductSourceSheet : public QWidget {
    Q_OBJECT
public:
    explicit ShopProductSourceSheet(QWidget* parent = nullptr);
};

class ShopProductMenuSheet : public QWidget {
    Q_OBJECT
public:
    explicit ShopProductMenuSheet(ShopProductSubmitState state, QWidget* parent = nullptr);
};

// The chosen source; none when the sheet is dismissed.
QCoro::Task<std::optional<ShopProductSource>> pickShopProductSource(QWidget* context = nullptr);
// "submit", "mine", or none when dismissed.
QCoro::Task<std::optional<QString>> pickShopProductMenu(QWidget* context, ShopProductSubmitState state);

// The origin's text on one faint 12-point line; hidden, taking no space, for a kind without one.
class ShopProductOriginLine : public QLabel {
    Q_OBJECT
public:
    explicit ShopProductOriginLine(const QString& kind, QWidget* parent = nullptr);
};

}  // namespace zk
