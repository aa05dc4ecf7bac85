// Who may see a store, one of its locations or one product: the scope a page
// edits and the permission it needs, member tiers and their texts, the empty
// rule, and the way the audience picker's answer becomes accounts and groups.
#pragma once

#include "core/json.h"
#include "page_parts/shop/widgets/shop_audience.h"
#include "models/shop/common/shop_manage.h"
#include "models/shop/common/shop_place.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace zk {

struct ShopVisTarget {
    static constexpr qint64 store = 1;
    static constexpr qint64 location = 2;
    static constexpr qint64 product = 3;

    qint64 scope = store;
    QString eid = QStringLiteral("0");  // "0", the location's id or the product's id
    QString locationid;                 // the location of scope 2

    // A product id wins over a location; neither is the whole store.
    static ShopVisTarget of(const std::optional<ShopLocation>& location, const QString& productid);
    // The store's "settings" (store-wide or at the location) or, for a product, "product".
    bool canEdit(const ShopMy& my) const;
};

struct ShopVisLimits {
    static constexpr int accounts = 1000;
    static constexpr int groups = 20;
    static constexpr int tiers = 20;
    static constexpr int accountRows = 20;  // shown on the page; the rest on the all-accounts page
    static constexpr int userTypes = 5;     // 0 to 4
    static constexpr int ranks = 10;        // 1 to 10; 0 is no bound
};

// The user type and the rank range: "shopm_rank_range" with the open bounds
// as 1 and 10, or "shopm_rank_any" when both are open.
QString shopTierText(const ShopVisTier& tier);
// Type 0 to 4, ranks 0 to 10, and not a highest rank below a set lowest one.
bool shopTierValid(const ShopVisTier& tier);

// Restricted with nobody in it.
bool shopVisEmpty(qint64 mode, const QList<ShopVisAccount>& accounts, const QList<ShopVisGroup>& groups,
                  const QList<ShopVisTier>& tiers);

// The picker's starting selection: the accounts, then the groups.
QList<ShopAudienceItem> shopVisPickerInitial(const QList<ShopVisAccount>& accounts, const QList<ShopVisGroup>& groups);
struct ShopVisPicked {
    QList<ShopVisAccount> accounts;
    QList<ShopVisGroup> groups;
};
// The picker's answer in its order, keeping what the rule knew of each entry.
ShopVisPicked shopVisFromPicked(const QList<ShopAudienceItem>& picked, const QList<ShopVisAccount>& accounts,
                                const QList<ShopVisGroup>& groups);

// The serial numbers of a "shop.vis_bad_account" reply: a list, or a map whose "accounts" is one.
QSet<QString> shopVisBadAccounts(const std::optional<Json>& value);

}  // namespace zk
