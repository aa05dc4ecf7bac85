// The product preview page: the bar "shopp_preview", then the feature-off
// panel, the busy indicator, the gone state or the error with its retry; with
// a product, a list pulled to refresh with the gallery, badges, title, price,
// stock line, variant pickers, quantity, option groups, description, attributes,
// after-sale terms and pay methods. Nothing is bought here. The gallery,
// pictures and pay icons come in as parts (other areas draw them).
//
// Object names: "shop_preview_page", "shop_preview_off", "shop_preview_gone",
// "shop_preview_error", "shop_preview_list", "shop_preview_title",
// "shop_preview_price", "shop_preview_stock", "shop_preview_spec_<dimid>",
// "shop_preview_qty", "shop_preview_optgroups", "shop_preview_desc",
// "shop_preview_attrs", "shop_preview_aftersale", "shop_preview_pay".
#pragma once

#include "core/rx.h"
#include "features/shop/editing/shop_product_preview_controller.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace zk {

struct ShopProductPreviewViewParts {
    // The product's media; pending runs when a picture stays pending.
    std::function<QWidget*(const ShopProductDetail& detail, const ShopMediaRef& ref, std::function<void()> pending,
                           QWidget* parent)>
        gallery;
    // A description picture or video poster, full width.
    std::function<QWidget*(const ShopMedia& media, const ShopMediaRef& ref, int radius, std::function<void()> pending,
                           QWidget* parent)>
        picture;
    // One accepted pay method's icon, from its "method" and "asset" or "symbol".
    std::function<QWidget*(const Json& entry, QWidget* parent)> payIcon;
    std::function<void()> back;
};

class ShopProductPreviewView : public QWidget {
    Q_OBJECT
public:
    ShopProductPreviewView(ShopProductPreviewController& controller, ShopProductPreviewViewParts parts,
                           QWidget* parent = nullptr);

private:
    void rebuild();
    QWidget* productBody(const ShopProductDetail& detail);
    QWidget* head(const ShopProductDetail& detail, QWidget* parent);
    QWidget* specs(const ShopProductDetail& detail, QWidget* parent);
    QWidget* optgroups(const ShopProductDetail& detail, QWidget* parent);
    QWidget* desc(const ShopProductDetail& detail, QWidget* parent);
    QWidget* attrs(const ShopProductDetail& detail, QWidget* parent);
    QWidget* pay(const ShopProductDetail& detail, QWidget* parent);

    ShopProductPreviewController& m_c;
    ShopProductPreviewViewParts m_parts;
    Rx<QString> m_title;
    QVBoxLayout* m_root = nullptr;
    QPointer<QWidget> m_body;
    ShopPreviewState m_shown;
};

}  // namespace zk
