// What the collect and pay-to pages draw with besides the shared balance rows:
// a pay method's round icon, the pay source bar, a payee's off-platform option
// row and its warning, handed in by the registration.
#pragma once

#include "features/money/balance/balance_page_parts.h"
#include "models/money/balance/balance_pay_records.h"
#include "services/money/balance/pay_method_kind.h"
#include "services/money/balance/pay_source.h"

#include <functional>
#include <optional>

class QWidget;

namespace zk {

struct PayViewParts {
    BalancePageParts balance;
    std::function<QWidget*(const PayMethodKind&)> kindIcon;
    // The bar: key prefix, the chosen source, whether any is usable, the tap (none: not tappable).
    std::function<QWidget*(const QString& keyPrefix, const std::optional<PaySource>&, bool anyUsable,
                           std::function<void()> onTap)>
        sourceBar;
    std::function<QWidget*(const BalancePayOption&, std::function<void()> onTap)> optionTile;
    std::function<QWidget*()> offPlatformNotice;
    // "unreviewed" marks of a token; none when it has none.
    std::function<QWidget*(const WalletToken&)> unreviewedMark;
};

}  // namespace zk
