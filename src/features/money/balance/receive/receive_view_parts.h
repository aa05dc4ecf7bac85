// The shared balance pieces the receive views draw with, handed in by the
// page's registration (they live beside the balance client, out of a view's reach).
#pragma once

#include "features/money/balance/balance_page_parts.h"
#include "services/money/balance/pay_method_kind.h"

#include <functional>

class QWidget;

namespace zk {

struct ReceiveViewParts {
    std::function<QWidget*(const PayMethodKind&)> kindIcon;  // the round 40-point icon
    std::function<QWidget*(BalanceAmountFieldArgs)> amountField;
    std::function<QWidget*(const BalancePeer&)> avatar;    // radius 20
    std::function<QWidget*(const BalancePeer&)> peerTile;  // the payee row
    // The wallet's receive pane for an account key; none: an empty box.
    std::function<QWidget*(const QString& account)> cryptoPane;
};

}  // namespace zk
