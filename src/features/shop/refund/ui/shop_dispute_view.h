// The dispute page for either party: state and kind with the deadline while
// the parties are asked, the verdict, every piece of evidence, and the button
// that adds evidence with the rounds the viewer has left.
#pragma once

#include "features/shop/refund/ui/shop_refund_detail_view.h"

namespace zk {

class ShopDisputeController;

class ShopDisputeView : public ShopRefundPageFrame {
    Q_OBJECT
public:
    ShopDisputeView(ShopDisputeController& controller, ShopRefundPageParts parts, QWidget* parent = nullptr);

protected:
    QWidget* body() override;

private:
    ShopDisputeController& m_controller;
    ShopRefundPageParts m_parts;
};

}  // namespace zk
