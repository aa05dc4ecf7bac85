#include "services/staff/shop_ops/shop_export_form_rules.h"

#include "core/translator.h"
#include "models/common/json_read.h"
#include "models/staff/shop_ops/shop_ops_parse.h"
#include "models/staff/shop_ops/shop_ops_read.h"
#include "services/staff/shop_ops/shop_ops_texts.h"

#include <QTimeZone>

namespace zk {

namespace shop_export_form_rules_detail {

constexpr qint64 kDayMs = 86400000;
constexpr qint64 kMaxDays = 366;

QString withoutSpace(const QString& text) {
    QString out;
    for (const QChar c : text)
        if (!c.isSpace()) out.append(c);
    return out;
}

}  // namespace shop_export_form_rules_detail

QString shopExportErrorText(const QString& key) {
    // Every key the check gives, so each one is in the packs.
    if (key == QLatin1String("admin_shopexp_err_kind")) return zk::tr(QStringLiteral("admin_shopexp_err_kind"));
    if (key == QLatin1String("admin_shopexp_err_order")) return zk::tr(QStringLiteral("admin_shopexp_err_order"));
    if (key == QLatin1String("admin_shopexp_err_span")) return zk::tr(QStringLiteral("admin_shopexp_err_span"));
    if (key == QLatin1String("admin_shopexp_err_merchant")) return zk::tr(QStringLiteral("admin_shopexp_err_merchant"));
    return {};
}

QDateTime shopExportTodayUtc(qint64 nowMs) {
    namespace d = shop_export_form_rules_detail;
    const qint64 days = nowMs >= 0 ? nowMs / d::kDayMs : -((-nowMs + d::kDayMs - 1) / d::kDayMs);
    return QDateTime::fromMSecsSinceEpoch(days * d::kDayMs, QTimeZone::utc());
}

qint64 shopExportDays(const QDateTime& from, const QDateTime& to) {
    return from.date().daysTo(to.date()) + 1;
}

ShopExportForm shopExportSetup(const Json& initial, qint64 nowMs) {
    namespace r = shop_ops_read;
    ShopExportForm f;
    const std::optional<qint64> kind = json_read::lenientInteger(r::at(initial, "kind"));
    if (kind && *kind >= 1 && *kind <= 4) f.kind = *kind;
    const Json& method = r::at(initial, "method");
    const qint64 m = method.is_null() ? 0 : json_read::lenientInteger(method).value_or(0);
    f.method = m >= 0 && m <= 5 ? m : 0;
    f.to = adminShopParseUtcDay(r::text(r::at(initial, "to"))).value_or(shopExportTodayUtc(nowMs));
    f.from = adminShopParseUtcDay(r::text(r::at(initial, "from"))).value_or(f.to.addDays(-6));
    const QString merchant = r::text(r::at(initial, "merchantid"));
    if (adminShopIdOk(merchant)) f.merchant = merchant;
    return f;
}

std::optional<ShopExportError> shopExportCheck(const ShopExportForm& form) {
    namespace d = shop_export_form_rules_detail;
    if (!form.kind) return ShopExportError{QStringLiteral("kind"), QStringLiteral("admin_shopexp_err_kind")};
    if (form.to < form.from) return ShopExportError{QStringLiteral("range"), QStringLiteral("admin_shopexp_err_order")};
    if (shopExportDays(form.from, form.to) > d::kMaxDays)
        return ShopExportError{QStringLiteral("range"), QStringLiteral("admin_shopexp_err_span")};
    const QString merchant = d::withoutSpace(form.merchant);
    if (!merchant.isEmpty() && !adminShopIdOk(merchant))
        return ShopExportError{QStringLiteral("merchant"), QStringLiteral("admin_shopexp_err_merchant")};
    return std::nullopt;
}

Json shopExportData(const ShopExportForm& form) {
    namespace d = shop_export_form_rules_detail;
    Json data = Json::object();
    data["kind"] = form.kind.value_or(0);
    data["from"] = toStd(adminShopUtcDay(form.from));
    data["to"] = toStd(adminShopUtcDay(form.to));
    data["method"] = form.method;
    const QString merchant = d::withoutSpace(form.merchant);
    if (!merchant.isEmpty()) data["merchantid"] = toStd(merchant);
    return data;
}

QList<ShopOpsRow> shopExportRows(const Json& data) {
    namespace r = shop_ops_read;
    QList<ShopOpsRow> rows;
    ShopOpsRow kind;
    kind.labelKey = QStringLiteral("admin_shopexp_f_kind");
    kind.value = adminShopPExportKindText(json_read::lenientInteger(r::at(data, "kind")).value_or(0));
    rows << kind;
    ShopOpsRow range;
    range.labelKey = QStringLiteral("admin_shopexp_f_range");
    range.value = zk::tr(QStringLiteral("admin_shopexp_range_utc"), {{QStringLiteral("from"), r::text(r::at(data, "from"))},
                                                                     {QStringLiteral("to"), r::text(r::at(data, "to"))}});
    range.selectable = true;
    rows << range;
    ShopOpsRow method;
    method.labelKey = QStringLiteral("admin_shopexp_f_method");
    method.value = adminShopPExportMethodText(json_read::lenientInteger(r::at(data, "method")).value_or(0));
    rows << method;
    ShopOpsRow merchant;
    merchant.labelKey = QStringLiteral("admin_shopexp_f_merchant");
    const QString id = r::text(r::at(data, "merchantid"));
    const bool one = !id.isEmpty() && id != QLatin1String("0");
    merchant.value = one ? id : zk::tr(QStringLiteral("admin_shopexp_all_stores"));
    merchant.mono = one;
    rows << merchant;
    ShopOpsRow note;
    note.labelKey = QStringLiteral("admin_shopexp_f_note");
    note.value = zk::tr(QStringLiteral("admin_shopexp_masked_note"));
    note.selectable = true;
    rows << note;
    return rows;
}

}  // namespace zk
