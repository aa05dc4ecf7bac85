// The credit section: the merchant search field over the merchant's credit
// block, or a placeholder until a merchant is named. Every new merchant gets
// a new block, so nothing of the one before stays.
//
// Object names: "shopops_credit_view", "shopops_credit_list", "shopops_credit_q"
// (the search field), "shopops_credit_block_<merchantid>", "shopops_credit_need_merchant".
#pragma once

#include "page_parts/staff/shop_ops_credit/shop_ops_credit_block_controller.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class QVBoxLayout;

namespace zk {

class AdminShopDisputeApi;
class ShopOpsCreditBlock;
class ShopOpsCreditController;
struct ShopOpsClaimPagesDeps;

class ShopOpsCreditView : public QWidget {
    Q_OBJECT
public:
    explicit ShopOpsCreditView(ShopOpsCreditController& controller, QWidget* parent = nullptr);

private:
    void rebuild();

    ShopOpsCreditController& m_c;
    QVBoxLayout* m_slot = nullptr;
    QPointer<ShopOpsCreditBlock> m_block;
};

struct ShopOpsCreditPageDeps {
    // The launch points and the payment-code history page.
    std::shared_ptr<const ShopOpsClaimPagesDeps> claims;
    // A dispute client per block.
    std::function<std::shared_ptr<AdminShopDisputeApi>()> makeDisputeApi;
    // The merchant's fund page (unset: the link opens nothing).
    std::function<QCoro::Task<>(QString merchantid)> openFund;
};

// A credit block's clients, penalty flows and links over deps.
ShopOpsCreditBlockDeps shopOpsCreditBlockDeps(const ShopOpsCreditPageDeps& deps);

// The section's page with its controller living in it.
QWidget* shopOpsCreditPage(const ShopOpsCreditPageDeps& deps);

}  // namespace zk
