/*
 * Stateless helpers behind the visibility page, each working only on its arguments. A rank of 0
 * means an open bound in both the text and the check of a tier. shopVisPickerInitial and
 * shopVisFromPicked are the two directions of one conversion, in which an item's id is a serial
 * number for a contact and a group id for a group.
 */
#include "features/shop/manage/shop_vis_rules.h"

#include "core/translator.h"
#include "models/shop/common/shop_read.h"

namespace zk {

ShopVisTarget ShopVisTarget::of(const std::optional<ShopLocation>& location, const QString& productid) {
    ShopVisTarget t;
    if (!productid.isEmpty()) {
        t.scope = product;
        t.eid = productid;
    } else if (location) {
        t.scope = ShopVisTarget::location;
        t.eid = location->locationid;
        // Kept beside eid because canEdit asks for the permission at this location. With neither a
        // product nor a location the defaults stand: scope 1 and eid "0".
        t.locationid = location->locationid;
    }
    return t;
}

bool ShopVisTarget::canEdit(const ShopMy& my) const {
    if (scope == product) return my.can(QStringLiteral("product"));
    if (scope == location) return my.canAt(locationid, QStringLiteral("settings"));
    return my.can(QStringLiteral("settings"));
}

QString shopTierText(const ShopVisTier& tier) {
    const QString type = zk::tr(QStringLiteral("shopm_utype_") + QString::number(tier.type));
    if (tier.rankMin == 0 && tier.rankMax == 0)
        return type + QStringLiteral(" · ") + zk::tr(QStringLiteral("shopm_rank_any"));
    // Only one bound can be open here: 3 and 0 read as 3 to 10, 0 and 4 as 1 to 4.
    const qint64 lo = tier.rankMin == 0 ? 1 : tier.rankMin;
    const qint64 hi = tier.rankMax == 0 ? ShopVisLimits::ranks : tier.rankMax;
    return type + QStringLiteral(" · ") +
           zk::tr(QStringLiteral("shopm_rank_range"),
                  {{QStringLiteral("lo"), QString::number(lo)}, {QStringLiteral("hi"), QString::number(hi)}});
}

bool shopTierValid(const ShopVisTier& tier) {
    if (tier.type < 0 || tier.type >= ShopVisLimits::userTypes) return false;
    if (tier.rankMin < 0 || tier.rankMin > ShopVisLimits::ranks || tier.rankMax < 0 ||
        tier.rankMax > ShopVisLimits::ranks)
        return false;
    // Bounds are compared only when both are set: 5 to 3 fails, while 3 to 3 and 5 to 0 pass.
    return !(tier.rankMin > 0 && tier.rankMax > 0 && tier.rankMax < tier.rankMin);
}

bool shopVisEmpty(qint64 mode, const QList<ShopVisAccount>& accounts, const QList<ShopVisGroup>& groups,
                  const QList<ShopVisTier>& tiers) {
    return mode == 1 && accounts.isEmpty() && groups.isEmpty() && tiers.isEmpty();
}

QList<ShopAudienceItem> shopVisPickerInitial(const QList<ShopVisAccount>& accounts, const QList<ShopVisGroup>& groups) {
    QList<ShopAudienceItem> out;
    for (const ShopVisAccount& a : accounts) out.append({ShopAudienceKind::contact, a.sn, a.name, {}});
    for (const ShopVisGroup& g : groups) out.append({ShopAudienceKind::group, g.groupid, g.name, {}});
    return out;
}

ShopVisPicked shopVisFromPicked(const QList<ShopAudienceItem>& picked, const QList<ShopVisAccount>& accounts,
                                const QList<ShopVisGroup>& groups) {
    ShopVisPicked out;
    for (const ShopAudienceItem& item : picked) {
        if (item.kind == ShopAudienceKind::contact) {
            ShopVisAccount account{item.id, item.name};
            for (const ShopVisAccount& a : accounts)
                if (a.sn == item.id) {
                    // The rule's own entry replaces the one built from the picker, so its stored
                    // name and other fields survive.
                    account = a;
                    break;
                }
            out.accounts.append(account);
        } else {
            // The last field starts as false for a group new to the rule; a known group brings its
            // own value.
            ShopVisGroup group{item.id, item.name, false};
            for (const ShopVisGroup& g : groups)
                if (g.groupid == item.id) {
                    group = g;
                    break;
                }
            out.groups.append(group);
        }
    }
    return out;
}

QSet<QString> shopVisBadAccounts(const std::optional<Json>& value) {
    QSet<QString> out;
    // No value gives an empty set, which clears the page's earlier marks when the controller
    // stores it.
    if (!value) return out;
    const Json& list = value->is_object() ? shop_read::at(*value, "accounts") : *value;
    for (const Json& sn : shop_read::list(list)) out.insert(shop_read::str(sn));
    return out;
}

}  // namespace zk
