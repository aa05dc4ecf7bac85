// The product editor's stock and sale-limit sections. Both edit the product the
// editor holds in place and then tell the editor; neither calls the server.
//
// Object names: "shopstk_section_multi", "shopstk_section_row",
// "shopstk_section_text"; "shopstk_limit", "shopstk_limit_scope" (options
// "shopstk_limit_scope_<scope>"), "shopstk_limit_per_order",
// "shopstk_limit_per_day", "shopstk_limit_total" (controls with that prefix
// and "_"), "shopstk_limit_err".
#pragma once

#include "models/shop/common/shop_product_edit.h"
#include "models/shop/common/shop_stock_slots.h"

#include <QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace zk {

class ShopQtyField;

class ShopStockSection : public QWidget {
    Q_OBJECT
public:
    // Opens the SKU stock sheet for a SKU index; done(true) once a change was recorded.
    using Open = std::function<void(QWidget* context, int sku, std::function<void(bool)> done)>;

    ShopStockSection(ShopProductEdit& product, Open open, std::function<void()> onChanged, QWidget* parent = nullptr);

    void tap();

private:
    void redraw();

    ShopProductEdit& m_product;
    Open m_open;
    std::function<void()> m_onChanged;
    QVBoxLayout* m_box = nullptr;
};

class ShopSaleLimitSection : public QWidget {
    Q_OBJECT
public:
    ShopSaleLimitSection(ShopProductEdit& product, std::function<void()> onChanged, QWidget* parent = nullptr);

    void set(const ShopSaleLimit& limit);

private:
    void refresh();

    ShopProductEdit& m_product;
    std::function<void()> m_onChanged;
    QList<std::pair<QString, ShopQtyField*>> m_fields;
    QWidget* m_scope = nullptr;
    QLabel* m_error = nullptr;
};

}  // namespace zk
