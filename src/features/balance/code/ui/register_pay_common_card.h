// The pay home's common card under the pay shortcuts: with "balance" on the
// transfer, pay methods, entries and cards actions (transfer available by the
// loaded home's assets, open until it has loaded), with "wallet" on the wallet
// send (only where this device can sign) and history actions; with both off a
// status panel. Built beside the registrations, as it draws the balance grid.
//
// Object names: "pay_common" (the header), "pay_common_card", "balance_act_<id>",
// "pay_wallet_send", "pay_wallet_history", "pay_home_off".
#pragma once

#include "services/balance/balance_actions.h"
#include "services/balance/balance_api.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class QWidget;

namespace zk {

struct PayCommonDeps {
    std::function<BalanceApi()> api;
    std::function<bool(const QString& feature)> featureOn;
    // Whether a unit of the feature is switched off (the domain panel then).
    std::function<bool(const QString& feature)> unitOff;
    // Whether this device can sign wallet payments, once that is known.
    std::function<QCoro::Task<bool>()> canSign;
    BalanceRouteOpener open;
    std::function<void(QString text)> say;
};

// Transfer availability over the loaded home (none: not loaded yet, available).
BalanceCapAnswer payHomeTransferCap(const std::optional<BalanceHome>& home);

QWidget* makePayCommonCard(std::shared_ptr<const PayCommonDeps> deps, QWidget* parent);

}  // namespace zk
