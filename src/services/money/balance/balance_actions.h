// The balance actions as pages show them: which asset allows a capability (or
// why none does), the eight actions of the balance home, and what a tap on an
// unavailable action explains. The Pay tab's home uses the same grid.
#pragma once

#include "models/money/balance/balance_records.h"
#include "routing/app_pages.h"

#include <QList>
#include <QString>

#include <any>
#include <functional>
#include <optional>

namespace zk {

struct BalanceAction {
    QString id;     // "recharge", "withdraw", "transfer", "receive", "pay", "cards", "methods", "bill"
    QString tileKey;  // translation key of the label
    bool available = false;
    QString reason;  // empty when available, else "kyc_required", "paused", "not_open", ...
    std::function<void()> onTap;
};

struct BalanceCapAnswer {
    bool ok = false;
    QString reason;
    std::optional<BalanceAsset> asset;
};

using BalanceCapSelector = BalanceCap BalanceCaps::*;

// The first visible asset whose capability is ok; else the reason: "kyc_required"
// when any asset gives it, else "paused" when any does, else "not_open".
BalanceCapAnswer balanceCapOf(const BalanceHome& home, BalanceCapSelector cap);

// The badge text key of a reason: "balance_kyc_badge", "balance_paused" or "balance_not_open".
QString balanceReasonBadgeKey(const QString& reason);

using BalanceRouteOpener = std::function<void(RouteId route, std::any arguments)>;

// "kyc_required" says "balance_kyc_feature" and opens identity verification;
// "paused" says "balance_paused_tip"; anything else "balance_not_open".
void balanceExplainUnavailable(const QString& reason, const BalanceRouteOpener& open,
                               const std::function<void(QString text)>& say);

// The home's actions in order; an available one opens its page, another
// explains through unavailable.
QList<BalanceAction> balanceHomeActions(const BalanceHome& home, const BalanceRouteOpener& open,
                                        const std::function<void(QString reason)>& unavailable);

}  // namespace zk
