/*
 * Reads fee rules from JSON, places them in time, groups their versions for display and turns a
 * rule back into JSON values for a form. Reading is lenient about fee entries, which are dropped
 * one by one, but a rule without a usable id is refused whole. The later functions work on the
 * rules so read and keep no state between calls.
 */
#include "models/staff/shop_ops/shop_ops_fee_rules.h"

#include "models/staff/shop_ops/shop_ops_read.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <string_view>

namespace zk {

namespace shop_ops_fee_rules_detail {

// Accepts 1 to 40 ASCII digits, so signs, decimal points and digits of other scripts fail, while
// leading zeros pass. The text is never converted here, so its length may exceed what 64 bits
// hold.
bool plainDigits(const QString& s) {
    if (s.isEmpty() || s.size() > 40) return false;
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

}  // namespace shop_ops_fee_rules_detail

AdminShopFeeMap AdminShopFeeRule::fees(const Json& value) {
    namespace d = shop_ops_fee_rules_detail;
    AdminShopFeeMap out;
    const Json& map = shop_ops_read::map(value);
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (it.key().empty()) continue;
        const QString amount = shop_ops_read::text(it.value());
        if (!d::plainDigits(amount)) continue;
        const QString key = toQString(it.key());
        // An asset is kept only when shopOpsAsset gives back the same text; a key it would alter
        // is dropped, not stored under another spelling.
        if (shopOpsAsset(Json(it.key())) != key) continue;
        out.append({key, amount});
    }
    return out;
}

std::optional<AdminShopFeeRule> AdminShopFeeRule::maybe(const Json& item) {
    using namespace shop_ops_read;
    const Json& m = map(item);
    // One walk over the item's fields: looking each up walks them again.
    enum Field { ruleid, instid, ver, catid, storeKind, creditTier, method, rateBps, from, to, minFee, maxFee, kFields };
    // The names stand in the order of Field, because the enum value is the index into both kNames
    // and found. A new field must take the same position in each.
    static constexpr std::string_view kNames[kFields] = {"ruleid", "instid", "ver", "catid", "store_kind", "credit_tier", "method",
                                                         "rate_bps", "effective_from_ms", "effective_to_ms", "min_fee", "max_fee"};
    const Json* found[kFields] = {};
    for (auto it = m.begin(); it != m.end(); ++it) {
        const std::string& key = it.key();
        for (int f = 0; f < kFields; ++f)
            if (!found[f] && key == kNames[f]) {
                found[f] = &it.value();
                break;
            }
    }
    // Stands in for absent fields. It is a named local because the lambda returns a reference to
    // it.
    const Json none;
    const auto field = [&found, &none](Field f) -> const Json& { return found[f] ? *found[f] : none; };
    AdminShopFeeRule r;
    r.ruleid = shopOpsId(field(ruleid));
    if (r.ruleid.isEmpty()) return std::nullopt;
    r.instid = shopOpsId(field(instid));
    r.ver = pos(field(ver));
    r.catid = pos(field(catid));
    r.storeKind = pos(field(storeKind));
    r.creditTier = pos(field(creditTier));
    r.method = pos(field(method));
    r.rateBps = pos(field(rateBps));
    r.fromMs = pos(field(from));
    r.toMs = pos(field(to));
    r.minFee = fees(field(minFee));
    r.maxFee = fees(field(maxFee));
    return r;
}

// The start is inclusive and the end exclusive: with fromMs 1000 and toMs 2000, 999 is future,
// 1000 and 1999 are live, and 2000 is past. A toMs below 1 means no end.
AdminShopFeeRuleLive adminShopFeeRuleLive(const AdminShopFeeRule& rule, qint64 nowMs) {
    if (nowMs >= rule.fromMs && (rule.toMs < 1 || nowMs < rule.toMs)) return AdminShopFeeRuleLive::live;
    if (nowMs < rule.fromMs) return AdminShopFeeRuleLive::future;
    return AdminShopFeeRuleLive::past;
}

QString adminShopFeeRuleStateKey(AdminShopFeeRuleLive live) {
    switch (live) {
        case AdminShopFeeRuleLive::live: return QStringLiteral("shopops_fr_live");
        case AdminShopFeeRuleLive::future: return QStringLiteral("shopops_fr_future");
        case AdminShopFeeRuleLive::past: break;
    }
    return QStringLiteral("shopops_fr_past");
}

QList<QList<AdminShopFeeRule>> adminShopFeeRuleGroups(const QList<AdminShopFeeRule>& rules) {
    QList<QList<AdminShopFeeRule>> groups;
    // Maps a ruleid to its group's index, which stays valid while groups grows; the sort of the
    // groups below would make it stale.
    QHash<QString, qsizetype> at;
    for (const AdminShopFeeRule& r : rules) {
        auto found = at.constFind(r.ruleid);
        if (found == at.constEnd()) {
            at.insert(r.ruleid, groups.size());
            groups.append({r});
        } else {
            groups[*found].append(r);
        }
    }
    // Versions are sorted before the groups because the group order reads first(), which must by
    // then be the highest version. Versions 1, 3, 2 become 3, 2, 1, and version 3's start places
    // the group. Equal starts fall back to ruleid compared as text, so "9" comes before "10".
    for (QList<AdminShopFeeRule>& g : groups)
        std::stable_sort(g.begin(), g.end(), [](const AdminShopFeeRule& a, const AdminShopFeeRule& b) { return a.ver > b.ver; });
    std::stable_sort(groups.begin(), groups.end(), [](const QList<AdminShopFeeRule>& a, const QList<AdminShopFeeRule>& b) {
        if (a.first().fromMs != b.first().fromMs) return a.first().fromMs > b.first().fromMs;
        return a.first().ruleid > b.first().ruleid;
    });
    return groups;
}

QString adminShopFeeText(const AdminShopFeeMap& fees) {
    QStringList parts;
    for (const auto& [asset, amount] : fees) {
        // The amounts are minor units: "20" of MYR is MYR 0.20.
        const std::optional<ShopAmount> a = ShopOpsUnit::of(asset, std::nullopt, true).amount(amount);
        // An amount that cannot be converted is shown as its raw digits followed by the asset.
        parts << (a ? shopAmountString(*a) : amount + QLatin1Char(' ') + asset);
    }
    return parts.join(QStringLiteral(" · "));
}

Json adminShopFeeJson(const AdminShopFeeMap& fees) {
    // Starting from an object makes an empty fee map {} and not null. Amounts stay strings, which
    // keeps long ones exact.
    Json out = Json::object();
    for (const auto& [asset, amount] : fees) out[toStd(asset)] = toStd(amount);
    return out;
}

// Printing the number back must give the same text, so "007" is refused though it parses as 7.
// Zero, negatives and values beyond 64 bits give none too.
std::optional<qint64> adminShopFeeRuleIdNumber(const QString& ruleid) {
    bool ok = false;
    const qint64 n = ruleid.toLongLong(&ok);
    if (!ok || n < 1 || QString::number(n) != ruleid) return std::nullopt;
    return n;
}

// The id goes out as a number, so a rule whose id has no exact 64-bit form gives none. The
// version, instid and effective times are left out of the values.
std::optional<Json> adminShopFeeRulePrefill(const AdminShopFeeRule& rule) {
    const std::optional<qint64> id = adminShopFeeRuleIdNumber(rule.ruleid);
    if (!id) return std::nullopt;
    return Json{{"ruleid", *id},
                {"catid", rule.catid},
                {"store_kind", rule.storeKind},
                {"credit_tier", rule.creditTier},
                {"method", rule.method},
                {"rate_bps", rule.rateBps},
                {"min_fee", adminShopFeeJson(rule.minFee)},
                {"max_fee", adminShopFeeJson(rule.maxFee)}};
}

}  // namespace zk
