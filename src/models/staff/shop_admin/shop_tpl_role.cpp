/*
 * Reads and writes staff role presets, checks a list of them and finds the name to show for one.
 * Reading is lenient: wrong or absent parts come out empty, and permission codes are taken as they
 * come. The judging is left to shopTplRolesError, and toJson does the tidying, walking the fixed
 * list of codes because a QSet has no order of its own.
 */
#include "models/staff/shop_admin/shop_tpl_role.h"

#include "core/translator.h"
#include "models/staff/shop_admin/shop_admin_read.h"

#include <QMap>

namespace zk {

namespace shop_tpl_role_detail {

namespace rd = shop_admin_read;

}  // namespace shop_tpl_role_detail

// toJson writes codes in this order and drops those not listed, so a new permission has to be
// added here to be sent.
const QStringList& shopTplPerms() {
    static const QStringList perms = {"product", "stock",  "accept",    "order",   "venue",    "kitchen",
                                      "cashier", "booking", "verify",   "aftersale", "review", "finance",
                                      "withdraw", "settings", "staff",  "promo"};
    return perms;
}

// Anchored so the whole text must match; otherwise "Ab" would pass on its "b".
const QRegularExpression& shopTplPresetRe() {
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[a-z_]{1,32}")));
    return re;
}

ShopTplRole ShopTplRole::fromJson(const Json& value) {
    namespace rd = shop_tpl_role_detail::rd;
    ShopTplRole role;
    // The empty preset returned here fails the key test of shopTplRolesError.
    if (!value.is_object()) return role;
    role.preset = rd::text(rd::at(value, "preset"));
    for (const QString& p : rd::texts(rd::at(value, "perms"))) role.perms.insert(p);
    const Json& name = rd::at(value, "name");
    if (name.is_object()) {
        QMap<QString, QString> texts;
        for (const QString& lang : ShopLabels::langs())
            texts.insert(lang, rd::text(rd::at(name, lang.toLatin1().constData())));
        role.name = ShopLabels(std::move(texts));
    }
    role.seq = rd::integer(rd::at(value, "seq"));
    return role;
}

Json ShopTplRole::toJson() const {
    Json j = Json::object();
    j["preset"] = toStd(preset);
    Json perms = Json::array();
    for (const QString& p : shopTplPerms()) {
        // The local array hides the member of the same name, hence this->.
        if (this->perms.contains(p)) perms.push_back(toStd(p));
    }
    j["perms"] = std::move(perms);
    // A name of spaces in every language counts as blank. With one language filled in, the others
    // are written too, as "".
    bool blank = true;
    if (name) {
        for (const QString& lang : ShopLabels::langs()) blank = blank && name->of(lang).trimmed().isEmpty();
    }
    if (blank) {
        j["name"] = Json();
    } else {
        Json n = Json::object();
        for (const QString& lang : ShopLabels::langs()) n[toStd(lang)] = toStd(name->of(lang).trimmed());
        j["name"] = std::move(n);
    }
    j["seq"] = seq;
    return j;
}

std::optional<QString> shopTplRolesError(const QList<ShopTplRole>& roles) {
    QSet<QString> seen;
    for (const ShopTplRole& r : roles) {
        if (!shopTplPresetRe().match(r.preset).hasMatch()) return QStringLiteral("shoplib_role_err_key");
        if (seen.contains(r.preset)) return QStringLiteral("shoplib_role_err_dup");
        if (r.perms.isEmpty()) return QStringLiteral("shoplib_role_err_perms");
        seen.insert(r.preset);
    }
    // An empty list passes the loop and is refused here.
    if (!seen.contains(QStringLiteral("manager")) || !seen.contains(QStringLiteral("finance")))
        return QStringLiteral("shoplib_role_err_fixed");
    return std::nullopt;
}

QString shopTplPresetName(const ShopTplRole& role, const QString& lang) {
    if (role.name) {
        const QString own = role.name->pick(lang);
        if (!own.isEmpty()) return own;
    }
    const QString key = QStringLiteral("shoplib_preset_") + role.preset;
    const QString text = tr(key);
    // Getting the key back unchanged is taken as having no translation.
    return text != key ? text : role.preset;
}

}  // namespace zk
