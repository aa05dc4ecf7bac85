// The block the product and store pages embed: what a store is running and the
// coupons the signed-in buyer may claim there with one tap. Nothing at all
// (zero size) while there is nothing to show, for a guest, or when loading fails.
//
// Object names: "shop_promo_block" (the column), "shop_promo_" + promotion id,
// "shop_coupon_offer_" + promotion id, "shop_coupon_claim_" + promotion id (the
// claim button), "shop_coupon_state_" + promotion id (why it cannot be claimed).
#pragma once

#include "core/rx.h"
#include "page_parts/shop/promo/shop_promo_store_block_model.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class QVBoxLayout;

namespace zk {

class ShopPromoStoreBlock : public QWidget {
    Q_OBJECT
public:
    // revision: the host's refresh count (may be null); a change reloads the block.
    ShopPromoStoreBlock(ShopPromoStoreBlockDeps deps, const QString& merchantid, const QString& productid,
                        const Rx<int>* revision, QWidget* parent = nullptr);
    ~ShopPromoStoreBlock() override;

    ShopPromoStoreBlockModel& model() { return *m_model; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    QWidget* promoRow(const ShopPromo& promo, QWidget* parent);
    QWidget* couponRow(const ShopCouponOffer& offer, QWidget* parent);

    ShopPromoStoreBlockModel* m_model = nullptr;
    QVBoxLayout* m_column = nullptr;
    QPointer<QWidget> m_content;
};

}  // namespace zk
