// What operators type into the console's approval forms, turned into the exact
// values sent to the server, and the ratios of its statistics cards. Total
// functions: bad input gives none (or false), never an error.
#pragma once

#include <QDateTime>
#include <QString>

#include <optional>
#include <utility>

namespace zk {

// A typed decimal amount ("12.5", blanks around allowed) in minor units of
// decimals (0 to 30): at most 20 integer digits after leading zeros and at
// most decimals fraction digits; none for zero or anything else.
std::optional<QString> shopOpsAmountParse(const QString& text, int decimals);
// True when both are integers and 0 < amount <= cap.
bool shopOpsWithinCap(const QString& amount, const QString& cap);
// A calendar day written yyyy-mm-dd, at 00:00 UTC; impossible days give none.
std::optional<QDateTime> adminShopParseUtcDay(const QString& text);
// part of whole as a percentage with one decimal, cut not rounded ("33.3%");
// an em dash when whole is below 1 or part below 0.
QString shopOpsRatioText(qint64 part, qint64 whole);
// A plain asset code: an upper-case letter and 1 to 15 of A-Z and 0-9.
bool shopOpsHoldAssetOk(const QString& code);

// How starting an approval flow ended.
enum class ShopOpsStartResult { ok, closed, refused, unsure };
// "ShopOpsStartResult.ok" and so on.
QString shopOpsStartResultText(ShopOpsStartResult result);
// The outcome of a start: started, else the failure key the start reported
// ("" for none) and whether the flow asks for a step-up (then no key means the
// operator left the verification).
std::pair<QString, ShopOpsStartResult> shopOpsStartOutcome(bool started, const QString& failKey, bool stepUp);

}  // namespace zk
