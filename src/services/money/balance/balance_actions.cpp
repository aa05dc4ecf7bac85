/*
 * Works out what the balance home can offer and what a tap on it does. balanceHomeActions walks a
 * fixed table, asks balanceCapOf about the rows tied to a capability, and binds each tap either to
 * the route opener or to the unavailable callback with a reason. balanceReasonBadgeKey and
 * balanceExplainUnavailable turn such a reason into a badge or a message, and both treat one they
 * don't know as not open. The actions are a snapshot, so they must be built again when the home
 * data changes.
 */
#include "services/money/balance/balance_actions.h"

#include "core/translator.h"

namespace zk {

BalanceCapAnswer balanceCapOf(const BalanceHome& home, BalanceCapSelector cap) {
    const QList<BalanceAsset> visible = home.visibleAssets();
    bool kyc = false;
    bool paused = false;
    // An ok asset ends the search whatever reasons came before it. Otherwise the flags gather over
    // all visible assets: "paused" on the first and "kyc_required" on the second gives
    // "kyc_required". With no visible asset both stay false and the answer is "not_open".
    for (const BalanceAsset& a : visible) {
        const BalanceCap& c = a.caps.*cap;
        if (c.ok) return {true, QString(), a};
        kyc = kyc || c.reason == QLatin1String("kyc_required");
        paused = paused || c.reason == QLatin1String("paused");
    }
    if (kyc) return {false, QStringLiteral("kyc_required"), std::nullopt};
    if (paused) return {false, QStringLiteral("paused"), std::nullopt};
    return {false, QStringLiteral("not_open"), std::nullopt};
}

QString balanceReasonBadgeKey(const QString& reason) {
    if (reason == QLatin1String("kyc_required")) return QStringLiteral("balance_kyc_badge");
    if (reason == QLatin1String("paused")) return QStringLiteral("balance_paused");
    return QStringLiteral("balance_not_open");
}

void balanceExplainUnavailable(const QString& reason, const BalanceRouteOpener& open,
                               const std::function<void(QString)>& say) {
    // The message is said before the page opens. Either callback may be empty and is then skipped.
    if (reason == QLatin1String("kyc_required")) {
        if (say) say(tr(QStringLiteral("balance_kyc_feature")));
        if (open) open(RouteId::mainIdentityVerify, {});
        return;
    }
    if (reason == QLatin1String("paused")) {
        if (say) say(tr(QStringLiteral("balance_paused_tip")));
        return;
    }
    if (say) say(tr(QStringLiteral("balance_not_open")));
}

namespace balance_actions_detail {

// The strings are read as Latin-1, and argument must not be null: its first character is read to
// tell whether it is empty.
struct ActionRow {
    const char* id;
    const char* label;
    BalanceCapSelector cap;  // null: no capability
    RouteId route;
    const char* argument;  // a fixed argument, or "" (the found asset for recharge and withdraw)
};

}  // namespace balance_actions_detail

QList<BalanceAction> balanceHomeActions(const BalanceHome& home, const BalanceRouteOpener& open,
                                        const std::function<void(QString)>& unavailable) {
    using balance_actions_detail::ActionRow;
    // Row order is the order of the result. "transfer" and "pay" share one capability, so they are
    // available or not together.
    const ActionRow rows[] = {
        {"recharge", "balance_recharge", &BalanceCaps::deposit, RouteId::balanceAsset, ""},
        {"withdraw", "balance_withdraw", &BalanceCaps::withdraw, RouteId::balanceAsset, ""},
        {"transfer", "balance_transfer", &BalanceCaps::transfer, RouteId::balanceTransfer, ""},
        {"receive", "balance_receive", &BalanceCaps::receive, RouteId::payReceive, ""},
        {"pay", "balance_pay", &BalanceCaps::transfer, RouteId::payPayment, ""},
        {"cards", "balance_cards", nullptr, RouteId::balanceMethods, "bank"},
        {"methods", "balance_methods", nullptr, RouteId::balanceMethods, "qr"},
        {"bill", "balance_bill", nullptr, RouteId::balanceBill, ""},
    };
    QList<BalanceAction> out;
    for (const ActionRow& row : rows) {
        BalanceAction a;
        a.id = QString::fromLatin1(row.id);
        a.tileKey = QString::fromLatin1(row.label);
        // Stays without a value unless the row's fixed argument or the found asset fills it.
        std::any argument;
        if (*row.argument) argument = QString::fromLatin1(row.argument);
        if (row.cap) {
            const BalanceCapAnswer cap = balanceCapOf(home, row.cap);
            // The home's enable flag outranks the capability: when it is off the reason is
            // "not_open", even if an asset is ok or reports "kyc_required".
            a.available = home.enable && cap.ok;
            a.reason = a.available ? QString() : (home.enable ? cap.reason : QStringLiteral("not_open"));
            // The route test keeps the found asset from "transfer", "receive" and "pay", which
            // open with an empty argument.
            if (a.available && row.route == RouteId::balanceAsset && cap.asset) argument = cap.asset->asset;
        } else {
            a.available = home.enable;
            a.reason = a.available ? QString() : QStringLiteral("not_open");
        }
        const RouteId route = row.route;
        const QString reason = a.reason;
        if (a.available) {
            // Captures are copies because the action outlives this call, its reference parameters
            // and the table.
            a.onTap = [open, route, argument] {
                if (open) open(route, argument);
            };
        } else {
            a.onTap = [unavailable, reason] {
                if (unavailable) unavailable(reason);
            };
        }
        out << a;
    }
    return out;
}

}  // namespace zk
