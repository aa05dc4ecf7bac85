// The card on which a store checks a buyer's claim that a QR or offline
// payment was made, and confirms or denies it: the method and the QR code paid
// to (with its changed and removed marks), the buyer, the amount due, when and
// how often the buyer claimed, the screenshot (fetched only when the buyer
// attached one) and the reminder to check the own account first.
//
// Object names: "shopm_claim_card", "shopm_claim_qr", "shopm_claim_payee",
// "shopm_claim_qr_changed", "shopm_claim_qr_gone", "shopm_claim_amount",
// "shopm_claim_at", "shopm_claim_n", "shopm_claim_no_shot", the screenshot
// "shopm_claim_shot_" + pay id + "_" + claims + "_" + latest claim time (its
// tile that and "_thumb"), "shopm_claim_check", "shopm_claim_confirm",
// "shopm_claim_deny".
#pragma once

#include "models/shop/morder/shop_morder.h"
#include "models/shop/order/shop_order.h"

#include <QByteArray>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QPushButton;

namespace zk {

class ShopMOrderApi;
class ShopMSubmit;

struct ShopMClaimCardArgs {
    ShopOrderCard order;
    ShopPayRow row;
    ShopMClaim claim;
    // Fetches the screenshot (ShopMOrderApi::shot for the order and row); none: no picture.
    std::function<QCoro::Task<std::optional<QByteArray>>()> shot;
    std::function<void()> onConfirm;
    std::function<void()> onDeny;
    bool canConfirm = false;
    bool canDeny = false;
    bool busy = false;

    // The card's screenshot loader over the client (which outlives the card).
    static std::function<QCoro::Task<std::optional<QByteArray>>()> shotOf(ShopMOrderApi& api, const ShopOrderCard& order,
                                                                        const QString& payid);
};

class ShopMClaimCard : public QWidget {
    Q_OBJECT
public:
    explicit ShopMClaimCard(ShopMClaimCardArgs args, QWidget* parent = nullptr);
    // The page's action in flight: the buttons off, the confirm a spinner.
    void setBusy(bool busy);

private:
    ShopMClaimCardArgs m_args;
    ShopMSubmit* m_confirm = nullptr;
    QPushButton* m_deny = nullptr;
};

}  // namespace zk
