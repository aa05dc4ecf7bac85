// What may stand in a balance amount field while the user types or pastes, and
// the amount in minor units a complete text gives. The integer digits plus the
// asset's decimals never exceed 38, the longest amount the server accepts.
#pragma once

#include "core/text/big_int.h"
#include "widgets/text_input_formatter.h"

#include <QString>

#include <optional>

namespace zk {

bool balanceAmountTyping(const QString& text, int decimals);
std::optional<BigInt> parseBalanceAmountInput(const QString& text, int decimals);
// Keeps the new field value when it may stand, else the old one (a paste is
// refused as a whole).
TextInputFormatter BalanceAmountFormatter(int decimals);

}  // namespace zk
