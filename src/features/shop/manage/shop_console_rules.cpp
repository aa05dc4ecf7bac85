/*
 * Derives what the store console offers and says from a store record and its related values; no
 * function here keeps state between calls. Permission checks go through the record's ShopMy: can()
 * for a code held store-wide, locationsWith() for one held at single locations. The builtins and
 * actions come back as plain flags, while the notices, open state, transfer and log texts are put
 * together from translated pieces that drop out when their data is missing. shopMerchantArg stands
 * apart and finds the store id in a route's arguments or query.
 */
#include "features/shop/manage/shop_console_rules.h"

#include "core/json.h"
#include "core/translator.h"
#include "models/shop/common/shop_values.h"

#include <QVariantMap>

namespace zk {

namespace shop_console_rules_detail {

const QString kDot = QStringLiteral(" · ");

// A location named for the code, when the code is not held store-wide.
bool someLocationWith(const ShopMy& my, const QString& perm) {
    // No value and an empty list both count as no location.
    const std::optional<QStringList> at = my.locationsWith(perm);
    return at && !at->isEmpty();
}

}  // namespace shop_console_rules_detail

// The pointer form of any_cast gives null on a type mismatch instead of throwing, so each argument
// type can be tried in turn. The first container that matches decides: a QVariantMap without
// "merchantid" gives "" and the query is not consulted.
QString shopMerchantArg(const std::any& arguments, const QMap<QString, QString>& query) {
    if (const auto* map = std::any_cast<QVariantMap>(&arguments))
        return map->value(QStringLiteral("merchantid")).toString();
    // Json that is not an object falls through to the query; an object ends the search here, even
    // when its value is unusable.
    if (const auto* json = std::any_cast<Json>(&arguments); json && json->is_object()) {
        const auto it = json->find("merchantid");
        if (it == json->end()) return {};
        if (it->is_string()) return toQString(it->get<std::string>());
        // The integer 42 becomes "42"; a fraction, a boolean or null gives "".
        if (it->is_number_integer()) return QString::number(it->get<qint64>());
        return {};
    }
    return query.value(QStringLiteral("merchantid"));
}

ShopConsoleBuiltins shopConsoleBuiltins(const ShopManage& store) {
    namespace d = shop_console_rules_detail;
    const ShopMy& my = store.my;
    const bool settings = my.can(QStringLiteral("settings"));
    ShopConsoleBuiltins b;
    // The line has to be present before it is dereferenced, and exactly "0"; an absent line gives
    // no bind row.
    b.entityBind =
        my.owner() && store.entityLine && *store.entityLine == QLatin1String("0") && !store.official && !store.locked();
    b.profile = settings;
    b.locations = settings;
    // Excluding store-wide settings keeps this row from showing together with locations. Someone
    // holding "staff" at one location but no store-wide "settings" gets it.
    b.myLocations = !settings && (d::someLocationWith(my, QStringLiteral("settings")) ||
                                  d::someLocationWith(my, QStringLiteral("staff")));
    b.hours = settings;
    b.visibility = settings && store.kind != 2;
    b.sections = my.can(QStringLiteral("product"));
    b.staff = my.can(QStringLiteral("staff"));
    // Reads b.staff, so it has to come after that flag is set.
    b.oplog = settings || b.staff;
    return b;
}

ShopConsoleActions shopConsoleActions(const ShopManage& store) {
    const bool owner = store.my.owner();
    ShopConsoleActions a;
    // State 1 gives toggle without resume, state 2 gives both, and any other state gives neither.
    // The resume flag checks no permission itself, so it only means something together with
    // toggle.
    a.toggle = store.my.can(QStringLiteral("settings")) && (store.state == 1 || store.state == 2);
    a.resume = store.state == 2;
    a.transfer = owner && !store.locked() && !store.transfer;
    a.close = owner && store.state != 0 && store.state != 3;
    a.leave = !owner;
    return a;
}

QList<std::pair<QString, QString>> shopEntityNotices(const ShopManage& store) {
    QList<std::pair<QString, QString>> out;
    // This return is the only guard before entityLine is dereferenced below.
    if (!store.ownerEntity()) return out;
    const QString& line = *store.entityLine;
    if (shopIdOk(line) && store.entityState != 1)
        out.append({QStringLiteral("shop_manage_entity_lapsed"), zk::tr(QStringLiteral("shopm_entity_lapsed_hint"))});
    if (line == QLatin1String("0") && store.entityType > 1 && !store.entityVerified)
        out.append({QStringLiteral("shop_manage_entity_unverified"), zk::tr(QStringLiteral("shopm_entity_unverified_hint"))});
    return out;
}

QString shopPendingTransferText(const ShopPendingTransfer& transfer, const TimeBasis& basis) {
    QStringList lines;
    if (!transfer.toName.isEmpty())
        lines << zk::tr(QStringLiteral("shopm_transfer_pending_to"),
                        {{QStringLiteral("name"), transfer.toName}, {QStringLiteral("sn"), transfer.toSn}});
    else
        lines << zk::tr(QStringLiteral("shopm_transfer_pending_to_sn"), {{QStringLiteral("sn"), transfer.toSn}});
    // With an expiry of zero or less the text is the recipient line alone, without a line break.
    if (transfer.expireMs > 0)
        lines << zk::tr(QStringLiteral("shopm_expire_at"),
                        {{QStringLiteral("t"), localTimeText(transfer.expireMs, basis)}});
    return lines.join(QLatin1Char('\n'));
}

QStringList shopTransferNoticeLines(const ShopManage& store) {
    QStringList lines{zk::tr(QStringLiteral("shopm_transfer_effects"))};
    if (store.kind == 2) lines << zk::tr(QStringLiteral("shopm_transfer_group"));
    // At most one entity line is added: a valid bound id wins, and the type is looked at only when
    // the line is present but is not such an id.
    if (store.entityLine && shopIdOk(*store.entityLine)) lines << zk::tr(QStringLiteral("shopm_transfer_entity"));
    else if (store.entityLine && store.entityType > 1) lines << zk::tr(QStringLiteral("shopm_transfer_entity_self"));
    return lines;
}

QString shopOpenText(const ShopOpenState& open, const QString& tz, const QString& deviceTz, const TimeBasis& basis) {
    namespace d = shop_console_rules_detail;
    QString text;
    if (open.state == QLatin1String("open"))
        text = zk::tr(QStringLiteral("shopm_open_open"));
    else if (open.state == QLatin1String("rest"))
        text = zk::tr(QStringLiteral("shopm_open_rest"));
    else if (open.state == QLatin1String("closed"))
        text = zk::tr(QStringLiteral("shopm_open_closed"));
    // An unknown state leaves the text empty and returns here even when a next change is known, so
    // a time never stands without a state before it.
    if (text.isEmpty() || open.nextMs <= 0) return text;
    const QMap<QString, QString> at{{QStringLiteral("t"), localShortTimeText(open.nextMs, basis)}};
    // Only "open" reads as lasting until the time; "rest" and "closed" both read as opening from
    // it.
    text += d::kDot + zk::tr(open.state == QLatin1String("open") ? QStringLiteral("shopm_open_until")
                                                                 : QStringLiteral("shopm_open_from"),
                             at);
    // The time shown is the device's: say so when the store keeps another zone.
    if (!tz.isEmpty() && tz != deviceTz) {
        // An unknown device zone differs from any zone the store names, so the mark still appears,
        // with a general wording in place of the zone's name.
        const QString device = deviceTz.isEmpty() ? zk::tr(QStringLiteral("shopm_tz_device")) : deviceTz;
        text += zk::tr(QStringLiteral("shopm_local_mark"), {{QStringLiteral("tz"), device}});
    }
    return text;
}

QString shopOpText(qint64 action) {
    // Action 12 looks up "shop_op_12"; without a text for it the fallback shows the number 12.
    const QString key = QStringLiteral("shop_op_") + QString::number(action);
    const QString text = zk::tr(key);
    // A key without a text comes back as itself.
    if (text != key) return text;
    return zk::tr(QStringLiteral("shopm_op_unknown"), {{QStringLiteral("n"), QString::number(action)}});
}

QString shopOplogActor(const ShopOplog& log) {
    namespace d = shop_console_rules_detail;
    // Only the parts present are joined, so a missing name or number leaves no stray separator.
    QStringList parts;
    if (!log.actorName.isEmpty()) parts << log.actorName;
    if (!log.actorSn.isEmpty()) parts << zk::tr(QStringLiteral("sn")) + QLatin1Char(' ') + log.actorSn;
    return parts.join(d::kDot);
}

}  // namespace zk
