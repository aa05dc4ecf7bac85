/*
 * Reads the configuration segments of a list reply and prepares the texts and form data shown for
 * them. listOf passes each item through fromJson and skips those it rejects. Labels come from a
 * fixed table, and an item outside it shows its own name. The change form's data comes from
 * parsing the segment's text, but a text that does not parse still gives a form.
 */
#include "models/staff/shop_ops/admin_shop_config.h"

#include "core/translator.h"
#include "models/staff/shop_ops/shop_json_canon.h"
#include "models/staff/shop_ops/shop_ops_read.h"

namespace zk {

std::optional<AdminShopConfigSeg> AdminShopConfigSeg::fromJson(const Json& value) {
    namespace r = shop_ops_read;
    AdminShopConfigSeg s;
    s.name = r::text(r::at(value, "name"));
    // The name is the one required part; the other fields may stay empty.
    if (s.name.isEmpty()) return std::nullopt;
    s.path = r::text(r::at(value, "path"));
    s.seg = r::text(r::at(value, "seg"));
    s.star = r::flag(r::at(value, "star"));
    s.remarks = r::text(r::at(value, "remarks"));
    return s;
}

QList<AdminShopConfigSeg> AdminShopConfigSeg::listOf(const QList<Json>& items) {
    QList<AdminShopConfigSeg> out;
    for (const Json& item : items)
        if (std::optional<AdminShopConfigSeg> s = fromJson(item)) out.append(std::move(*s));
    return out;
}

std::optional<QString> adminShopConfigLabelKey(const QString& name) {
    static const std::pair<const char*, const char*> kLabels[] = {
        {"ShopOrderConfig", "admin_shopcfg_n_129"},   {"ShopFundConfig", "admin_shopcfg_n_133"},
        {"ShopAftersaleConfig", "admin_shopcfg_n_134"}, {"ShopCreditConfig", "admin_shopcfg_n_135"},
        {"ShopOpsConfig", "admin_shopcfg_n_140"},     {"ShopEntitleConfig", "admin_shopcfg_n_145"},
        {"ShopDealConfig", "admin_shopcfg_n_147"},    {"ShopBarterConfig", "admin_shopcfg_n_146"},
        {"ShopPointsConfig", "admin_shopcfg_n_122"},  {"BalanceServerConfig", "admin_shopcfg_n_116"},
    };
    for (const auto& [item, key] : kLabels)
        if (name == QLatin1String(item)) return QString::fromLatin1(key);
    return std::nullopt;
}

QString adminShopConfigLabel(const QString& name) {
    const std::optional<QString> key = adminShopConfigLabelKey(name);
    return key ? zk::tr(*key) : name;
}

// Paths are compared whole, so "shop" has its own text while "shop.x" gets the general one.
QString adminShopConfigPathText(const QString& path) {
    if (path.isEmpty()) return zk::tr(QStringLiteral("admin_shopcfg_path_whole"));
    if (path == QLatin1String("points_rates")) return zk::tr(QStringLiteral("admin_shopcfg_path_points_rates"));
    if (path == QLatin1String("shop")) return zk::tr(QStringLiteral("admin_shopcfg_path_shop"));
    return zk::tr(QStringLiteral("admin_shopcfg_path_other"));
}

Json adminShopConfigChangeInitial(const AdminShopConfigSeg& seg) {
    const std::unique_ptr<JNode> doc = shopJsonParse(seg.seg);
    // Indenting does not count as a change by itself, since shopConfigChangeVerdict compares
    // canonical texts, where spacing is gone.
    const QString after = doc ? doc->render() : seg.seg;
    return Json{{"name", toStd(seg.name)}, {"before", toStd(seg.seg)}, {"after", toStd(after)}};
}

}  // namespace zk
