// The product page: gallery and store bar beside (from 840 px) or above the
// buying column (location, title, price, sale and stock, quantity, notice),
// the attributes and after-sale sections, and the buy bar. States: the
// switched-off panel, the not-found panel, loading, the error with a retry,
// and the product (with an error notice after a failed refresh).
//
// Object names: "shop_product_gone", "shop_product_gone_back", "shop_product_error",
// "shop_product_list", "shop_product_wide", "shop_product_store", "shop_product_store_name",
// "shop_product_enter_store", "shop_product_loc", "shop_product_title", "shop_product_price",
// "shop_product_price_pending", "shop_product_stock", "shop_product_fav", "shop_product_qty",
// "shop_product_pick_later", "shop_product_pick" (around the pick panel), "shop_product_attrs", "shop_product_aftersale",
// "shop_product_buy_bar", "shop_product_bar_price", "shop_product_buy_now", "shop_product_add_cart".
#pragma once

#include "models/shop/common/shop_detail.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <tuple>

class QBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace zk {

class ShopProductController;

// The shop's components the page shows, made by its registration.
struct ShopProductViewParts {
    std::function<QWidget*(const ShopProductDetail& detail, std::function<void()> pendingRefresh, QWidget* parent)> gallery;
    std::function<QWidget*(const ShopDetailStore& store, const QString& merchantid, QWidget* parent)> storeLogo;
    // amount and currency in minor units; ranged: "from".
    std::function<QWidget*(const QString& amount, const QString& currency, bool ranged, int size, QWidget* parent)> price;
    std::function<QWidget*(QWidget* parent)> featureOff;
    std::function<QWidget*(QWidget* parent)> cartButton;  // none until the cart's button is there
    // The share button of the product ("shop_product_share"); null when nothing is offered for it.
    std::function<QWidget*(const ShopProductDetail& detail, QWidget* parent)> shareButton;
    // The cart's pick of specs, options and inputs over the controller's pick; none until it is there.
    std::function<QWidget*(QWidget* parent)> pickPanel;
    // The store's promotions block for this product ("shop_product_promo"); none until it is there.
    std::function<QWidget*(QWidget* parent)> promoBlock;
    // The product's latest reviews; none until they are there.
    std::function<QWidget*(QWidget* parent)> reviewBlock;
    std::function<void(const QString& merchantid, const QString& locationid)> openStore;
    std::function<void()> back;
};

class ShopProductView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWideFrom = 840;

    ShopProductView(ShopProductController& controller, ShopProductViewParts parts, QWidget* parent = nullptr);

    // The two columns stand side by side.
    bool wide() const { return m_wide; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void rebuild();
    void refreshPick();
    void placePickPanel();
    QWidget* productBody();
    QWidget* storeBar(const ShopProductDetail& detail);
    QWidget* buyingColumn(const ShopProductDetail& detail);
    QWidget* buyBar();
    QWidget* rest(const ShopProductDetail& detail);
    void placeColumns();

    ShopProductController& m_c;
    ShopProductViewParts m_parts;
    QVBoxLayout* m_root = nullptr;
    QWidget* m_body = nullptr;
    QBoxLayout* m_columns = nullptr;
    QWidget* m_wideRow = nullptr;
    QLabel* m_stock = nullptr;
    QWidget* m_barPrice = nullptr;
    QBoxLayout* m_barPriceBox = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_buyNow = nullptr;
    QPushButton* m_fav = nullptr;
    QBoxLayout* m_pickBox = nullptr;
    QWidget* m_pickPanel = nullptr;
    QPointer<QWidget> m_promo;
    QPointer<QWidget> m_reviews;
    std::tuple<bool, int, bool> m_pickFlags;  // errors shown, error tick, adding: a change redraws the panel
    QString m_shownKey;
    bool m_wide = false;
};

}  // namespace zk
