#include "services/staff/shop_ops/shop_fee_rule_rules.h"

#include "core/text/big_int.h"
#include "core/text/count_text.h"
#include "core/text/time_format.h"
#include "core/translator.h"
#include "models/staff/shop_ops/shop_ops_parse.h"
#include "services/staff/shop_ops/shop_ops_texts.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace zk {

namespace shop_fee_rule_rules_detail {

namespace r = shop_ops_read;

int within(qint64 v, int hi) { return v >= 0 && v <= hi ? static_cast<int>(v) : 0; }

QString amountText(const Json& v) { return v.is_null() ? QString() : r::text(v); }

ShopOpsRow line(const char* label, const QString& value, bool mono = false, bool selectable = false) {
    ShopOpsRow row;
    row.labelKey = QString::fromLatin1(label);
    row.value = value;
    row.mono = mono;
    row.selectable = selectable;
    return row;
}

QString feeLines(const Json& fees) {
    if (!fees.is_object() || fees.empty()) return QStringLiteral("-");
    QStringList lines;
    for (auto it = fees.begin(); it != fees.end(); ++it)
        lines << shopOpsMinorText(r::text(it.value()), toQString(it.key()));
    return lines.join(QLatin1Char('\n'));
}

QString timeOr(qint64 ms, const char* none) { return ms < 1 ? zk::tr(QString::fromLatin1(none)) : localTimeText(ms); }

}  // namespace shop_fee_rule_rules_detail

qint64 shopFeeWhole(const Json& value) {
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()) {
            const auto u = value.get<std::uint64_t>();
            return u > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()) ? 0 : static_cast<qint64>(u);
        }
        return value.get<qint64>();
    }
    if (value.is_number_float()) {
        const double d = std::trunc(value.get<double>());
        // Out of range does not read.
        if (!std::isfinite(d) || d >= 9223372036854775807.0 || d < -9223372036854775807.0) return 0;
        return static_cast<qint64>(d);
    }
    bool ok = false;
    const qint64 n = shop_ops_read::text(value).trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

ShopFeeRuleValues shopFeeRuleSetup(const Json& initial) {
    namespace d = shop_fee_rule_rules_detail;
    const Json& m = d::r::map(initial);
    ShopFeeRuleValues v;
    v.ruleid = shopFeeWhole(d::r::at(m, "ruleid"));
    // A negative id is no rule either.
    if (v.ruleid < 0) v.ruleid = 0;
    const Json& del = d::r::at(m, "delete");
    v.del = del.is_boolean() && del.get<bool>() && v.ruleid > 0;
    v.catid = shopFeeWhole(d::r::at(m, "catid"));
    if (v.catid < 0) v.catid = 0;
    v.storeKind = d::within(shopFeeWhole(d::r::at(m, "store_kind")), 3);
    v.tier = d::within(shopFeeWhole(d::r::at(m, "credit_tier")), 5);
    v.method = d::within(shopFeeWhole(d::r::at(m, "method")), 5);
    if (m.contains("rate_bps")) v.rate = shopOpsBpsText(static_cast<int>(std::clamp<qint64>(shopFeeWhole(m.at("rate_bps")), 0, 1'000'000)));
    v.fromMs = shopFeeWhole(d::r::at(m, "effective_from_ms"));
    v.toMs = shopFeeWhole(d::r::at(m, "effective_to_ms"));
    const Json& min = d::r::at(m, "min_fee");
    const Json& max = d::r::at(m, "max_fee");
    const Json none = Json::object();
    const Json& mins = min.is_object() ? min : none;
    const Json& maxs = max.is_object() ? max : none;
    for (auto it = mins.begin(); it != mins.end(); ++it) {
        const Json& top = maxs.contains(it.key()) ? maxs.at(it.key()) : Json();
        v.rows.append({toQString(it.key()), d::amountText(it.value()), d::amountText(top)});
    }
    for (auto it = maxs.begin(); it != maxs.end(); ++it) {
        if (mins.contains(it.key())) continue;
        v.rows.append({toQString(it.key()), QString(), d::amountText(it.value())});
    }
    return v;
}

ShopOpsCollect shopFeeRuleCollect(const ShopFeeRuleValues& v) {
    ShopOpsCollect out;
    const std::optional<int> bps = shopOpsBpsParse(v.rate);
    if (!bps) out.errors.insert(QStringLiteral("rate"), QStringLiteral("shopops_err_rate"));
    Json min = Json::object();
    Json max = Json::object();
    for (qsizetype i = 0; i < v.rows.size(); ++i) {
        const ShopFeeRow& row = v.rows.at(i);
        const QString n = QString::number(i);
        const QString asset = row.asset.trimmed().toUpper();
        const std::string key = toStd(asset);
        if (!shopOpsHoldAssetOk(asset) || min.contains(key) || max.contains(key)) {
            out.errors.insert(QStringLiteral("asset") + n, QStringLiteral("shopops_err_fee_asset"));
            continue;
        }
        const QString lo = row.min.trimmed();
        const QString hi = row.max.trimmed();
        const std::optional<QString> a = lo.isEmpty() ? std::nullopt : shopOpsAmountParse(lo, 0);
        const std::optional<QString> b = hi.isEmpty() ? std::nullopt : shopOpsAmountParse(hi, 0);
        if ((lo.isEmpty() && hi.isEmpty()) || (!lo.isEmpty() && !a) || (!hi.isEmpty() && !b)) {
            out.errors.insert(QStringLiteral("fee") + n, QStringLiteral("shopops_err_fee_amount"));
            continue;
        }
        if (a && b && *parseBigInt(*b) < *parseBigInt(*a)) {
            out.errors.insert(QStringLiteral("fee") + n, QStringLiteral("shopops_err_fee_order"));
            continue;
        }
        if (a) min[key] = toStd(*a);
        if (b) max[key] = toStd(*b);
    }
    if (v.toMs > 0 && v.fromMs >= v.toMs) out.errors.insert(QStringLiteral("to"), QStringLiteral("shopops_err_fee_to"));
    if (!out.errors.isEmpty()) return out;
    out.data = Json{{"ruleid", v.ruleid},
                    {"delete", v.del},
                    {"catid", v.catid},
                    {"store_kind", v.storeKind},
                    {"credit_tier", v.tier},
                    {"method", v.method},
                    {"rate_bps", *bps},
                    {"min_fee", min},
                    {"max_fee", max},
                    {"effective_from_ms", v.fromMs},
                    {"effective_to_ms", v.toMs}};
    return out;
}

QString shopFeeRuleErrorText(const QString& key) {
    // Every key the rules give, so each one is in the packs.
    static const QHash<QString, QString> kKeys = {
        {QStringLiteral("shopops_err_rate"), QStringLiteral("shopops_err_rate")},
        {QStringLiteral("shopops_err_fee_asset"), QStringLiteral("shopops_err_fee_asset")},
        {QStringLiteral("shopops_err_fee_amount"), QStringLiteral("shopops_err_fee_amount")},
        {QStringLiteral("shopops_err_fee_order"), QStringLiteral("shopops_err_fee_order")},
        {QStringLiteral("shopops_err_fee_to"), QStringLiteral("shopops_err_fee_to")},
    };
    if (key.isEmpty()) return {};
    return zk::tr(kKeys.value(key, QStringLiteral("shopops_other")));
}

QString shopFeeCategoryText(qint64 catid, const ShopFeeCategoryName& name) {
    if (catid == 0) return zk::tr(QStringLiteral("shopops_all"));
    const QString named = name ? name(catid) : QString();
    return named.isEmpty() ? QStringLiteral("#") + QString::number(catid) : named;
}

QString shopFeeTierText(qint64 tier) {
    if (tier == 0) return zk::tr(QStringLiteral("shopops_all"));
    return zk::tr(QStringLiteral("shopc_tier"), {{QStringLiteral("n"), QString::number(tier)}});
}

QList<ShopOpsRow> shopFeeRuleRows(const Json& data, const ShopFeeCategoryName& name) {
    namespace d = shop_fee_rule_rules_detail;
    const Json& m = d::r::map(data);
    QList<ShopOpsRow> rows;
    const qint64 id = shopFeeWhole(d::r::at(m, "ruleid"));
    rows << (id != 0 ? d::line("shopops_f_ruleid", QString::number(id), true)
                     : d::line("shopops_f_ruleid", zk::tr(QStringLiteral("shopops_fee_new"))));
    const Json& del = d::r::at(m, "delete");
    if (del.is_boolean() && del.get<bool>()) {
        ShopOpsRow notice;
        notice.labelKey = QStringLiteral("shopops_f_notice");
        notice.notice = ShopOpsNotice{QStringLiteral("shopops_fee_mode_delete"), QStringLiteral("shopops_fee_view_delete"),
                                      ShopOpsTint::warn};
        rows << notice;
    }
    rows << d::line("shopops_f_catid", shopFeeCategoryText(shopFeeWhole(d::r::at(m, "catid")), name));
    rows << d::line("shopops_f_store_kind", shopOpsStoreKindText(shopFeeWhole(d::r::at(m, "store_kind"))));
    rows << d::line("shopops_f_tier", shopFeeTierText(shopFeeWhole(d::r::at(m, "credit_tier"))));
    rows << d::line("shopops_f_method", shopOpsMethodText(shopFeeWhole(d::r::at(m, "method"))));
    const qint64 bps = shopFeeWhole(d::r::at(m, "rate_bps"));
    rows << d::line(
        "shopops_f_rate",
        zk::trCount(QStringLiteral("shopops_rate_view"), bps,
                    {{QStringLiteral("pct"), shopOpsBpsText(static_cast<int>(std::clamp<qint64>(bps, 0, 1'000'000)))}},
                    QStringLiteral("bps")));
    rows << d::line("shopops_f_min_fee", d::feeLines(d::r::at(m, "min_fee")), false, true);
    rows << d::line("shopops_f_max_fee", d::feeLines(d::r::at(m, "max_fee")), false, true);
    rows << d::line("shopops_f_from", d::timeOr(shopFeeWhole(d::r::at(m, "effective_from_ms")), "shopops_from_exec"));
    rows << d::line("shopops_f_to", d::timeOr(shopFeeWhole(d::r::at(m, "effective_to_ms")), "shopops_to_forever"));
    return rows;
}

}  // namespace zk
