#include "models/staff/shop_ops/shop_ops_fee_rules.h"

#include "models/staff/shop_ops/shop_ops_read.h"

#include <QHash>
#include <QStringList>

#include <algorithm>

namespace zk {

namespace shop_ops_fee_rules_detail {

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
        const QString key = toQString(it.key());
        if (shopOpsAsset(Json(it.key())) != key || key.isEmpty()) continue;
        const QString amount = shop_ops_read::text(it.value());
        if (!d::plainDigits(amount)) continue;
        out.append({key, amount});
    }
    return out;
}

std::optional<AdminShopFeeRule> AdminShopFeeRule::maybe(const Json& item) {
    using namespace shop_ops_read;
    const Json& m = map(item);
    AdminShopFeeRule r;
    r.ruleid = shopOpsId(at(m, "ruleid"));
    if (r.ruleid.isEmpty()) return std::nullopt;
    r.instid = shopOpsId(at(m, "instid"));
    r.ver = pos(at(m, "ver"));
    r.catid = pos(at(m, "catid"));
    r.storeKind = pos(at(m, "store_kind"));
    r.creditTier = pos(at(m, "credit_tier"));
    r.method = pos(at(m, "method"));
    r.rateBps = pos(at(m, "rate_bps"));
    r.fromMs = pos(at(m, "effective_from_ms"));
    r.toMs = pos(at(m, "effective_to_ms"));
    r.minFee = fees(at(m, "min_fee"));
    r.maxFee = fees(at(m, "max_fee"));
    return r;
}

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
        parts << (a ? shopAmountString(*a) : amount + QLatin1Char(' ') + asset);
    }
    return parts.join(QStringLiteral(" · "));
}

Json adminShopFeeJson(const AdminShopFeeMap& fees) {
    Json out = Json::object();
    for (const auto& [asset, amount] : fees) out[toStd(asset)] = toStd(amount);
    return out;
}

std::optional<qint64> adminShopFeeRuleIdNumber(const QString& ruleid) {
    bool ok = false;
    const qint64 n = ruleid.toLongLong(&ok);
    if (!ok || n < 1 || QString::number(n) != ruleid) return std::nullopt;
    return n;
}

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
