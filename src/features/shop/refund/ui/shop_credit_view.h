// The store owner's credit page: the read-only credit card, the busy logo
// before the first answer and the error state with its retry.
#pragma once

#include "features/shop/refund/ui/shop_refund_detail_view.h"

namespace zk {

class ShopCreditController;

class ShopCreditView : public ShopRefundPageFrame {
    Q_OBJECT
public:
    ShopCreditView(ShopCreditController& controller, ShopRefundPageParts parts, QWidget* parent = nullptr);

protected:
    QWidget* body() override;

private:
    ShopCreditController& m_controller;
    ShopRefundPageParts m_parts;
};

}  // namespace zk
