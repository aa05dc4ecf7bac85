// The refund list pages: the buyer's requests, or one store's by tab, as
// refund tiles; a further page loads when less than 200 points remain below
// the visible part.
#pragma once

#include "features/shop/refund/ui/shop_refund_detail_view.h"

namespace zk {

class ShopRefundListController;

class ShopRefundListView : public ShopRefundPageFrame {
    Q_OBJECT
public:
    static constexpr int kNearEnd = 200;
    ShopRefundListView(ShopRefundListController& controller, ShopRefundPageParts parts, QWidget* parent = nullptr);

protected:
    QWidget* body() override;

private:
    QWidget* pager(const QString& keyPrefix);

    ShopRefundListController& m_controller;
    ShopRefundPageParts m_parts;
};

}  // namespace zk
