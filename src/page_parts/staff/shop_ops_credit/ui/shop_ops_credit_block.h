// A merchant's credit block as pages embed it: a column stretched to the
// width over a controller of its own, redrawn from what the controller says
// is shown. Standalone it is the credit section's content; embedded, a denial
// leaves only the fund links.
//
// Object names: "shopops_credit_title", "shopops_credit_startable_warn",
// "shopops_credit_spinner", "shopops_credit_card" (its lift buttons
// "shopc_lift_<penaltyid>"), "shopops_credit_error", "shopops_credit_penalty",
// "shopops_credit_fund_title", "shopops_store_fund", "shopops_store_qr_history",
// "admin_shop_ops_denied_credit" (the denied state).
#pragma once

#include "page_parts/staff/shop_ops_credit/shop_ops_credit_block_controller.h"

#include <QString>
#include <QWidget>

class QVBoxLayout;

namespace zk {

class ShopOpsCreditBlock : public QWidget {
    Q_OBJECT
public:
    // Starts its first load and startable check when made.
    ShopOpsCreditBlock(ShopOpsCreditBlockDeps deps, QString merchantid, bool standalone, QWidget* parent = nullptr);
    ~ShopOpsCreditBlock() override;

    ShopOpsCreditBlockController& controller() const { return *m_c; }
    // The page that embeds the block names another merchant: it loads again.
    void setMerchant(QString merchantid) { m_c->setMerchant(std::move(merchantid)); }

private:
    void rebuild();

    ShopOpsCreditBlockController* m_c = nullptr;
    QVBoxLayout* m_col = nullptr;
};

}  // namespace zk
