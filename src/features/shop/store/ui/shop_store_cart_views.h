// The store page's cart bar (bag with the pieces, the total of the ticked
// lines, checkout) and the cart sheet (the lines of this store and location
// with tick, name, unit price and stepper; clear with undo). Both are built
// again whenever the cart changes.
//
// Object names: "shop_store_cart_bar", "shop_store_cart_open", "shop_store_cart_n",
// "shop_store_cart_amount", "shop_store_cart_none", "shop_store_cart_checkout";
// "shop_store_cart_sheet", "shop_store_cart_pieces", "shop_store_cart_clear",
// "shop_store_cart_undo_bar", "shop_store_cart_error", "shop_store_cart_empty",
// per line "shop_store_cart_row_", "_check_", "_step_", "_del_" + the row key.
#pragma once

#include "features/shop/store/ui/shop_store_view_parts.h"

#include <QFrame>
#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace zk {

class ShopStoreCart;
class ShopStoreController;
struct ShopStoreCartLine;

// The row key of a line: its id, else its key.
QString shopStoreRowKey(const ShopStoreCartLine& line);

class ShopStoreCartBar : public QFrame {
    Q_OBJECT
public:
    ShopStoreCartBar(ShopStoreController& page, ShopStoreCart& cart, ShopStoreViewParts parts, QWidget* parent = nullptr);

private:
    void rebuild();

    ShopStoreController& m_page;
    QPointer<ShopStoreCart> m_cart;
    ShopStoreViewParts m_parts;
    QWidget* m_row = nullptr;
};

class ShopStoreCartSheet : public QWidget {
    Q_OBJECT
public:
    ShopStoreCartSheet(ShopStoreController& page, ShopStoreCart& cart, ShopStoreViewParts parts, QWidget* parent = nullptr);

private:
    void rebuild();
    QWidget* row(const ShopStoreCartLine& line);

    ShopStoreController& m_page;
    QPointer<ShopStoreCart> m_cart;
    ShopStoreViewParts m_parts;
    QVBoxLayout* m_list = nullptr;
    QWidget* m_content = nullptr;
};

}  // namespace zk
