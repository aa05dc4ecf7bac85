/*
 * Holds the editor's rules as plain functions that work on the product, its JSON parts and typed
 * texts. Before a save, shopEditCollect puts the delivery mask and the single price into the
 * product; shopEditPrecheck then reads them from there, so collecting has to come first. Local
 * checks and server violations both end up in maps keyed by field path, which shopEditErr searches
 * for a field's message. The buy code functions share one entry layout, in which "codeid" tells
 * whether the server holds the code and "keep" whether its stored text stays.
 */
#include "services/shop/editing/shop_edit_rules.h"

#include "core/json.h"
#include "core/text/lang_marks.h"
#include "core/text/shop_money.h"
#include "core/translator.h"
#include "models/shop/common/shop_read.h"
#include "services/shop/cart/shop_qty_ops.h"

#include <QRegularExpression>
#include <QSet>

namespace zk {

namespace rd = shop_read;

// The order matters: shopDeliveryNormalize falls back to the first kind offered.
const QList<ShopEditDeliveryKind>& shopEditDeliveryKinds() {
    static const QList<ShopEditDeliveryKind> kinds = {{"dlv_express", 1}, {"dlv_local", 2},  {"dlv_pickup", 4},
                                                  {"dlv_dine", 8},    {"dlv_verify", 16}, {"dlv_onsite", 32}};
    return kinds;
}

qint64 shopDeliveryVisible(const ShopProductEdit& product) {
    qint64 bits = 0;
    for (const ShopEditDeliveryKind& k : shopEditDeliveryKinds())
        if (product.capOn(QString::fromLatin1(k.code))) bits |= k.bit;
    return bits;
}

// With visible 6, mask 3 keeps 2, its one offered bit. Mask 1 has no offered bit and becomes 2,
// the first kind found in visible.
qint64 shopDeliveryNormalize(qint64 mask, qint64 visible) {
    if (visible == 0) return mask;
    if ((mask & visible) != 0) return mask & visible;
    for (const ShopEditDeliveryKind& k : shopEditDeliveryKinds())
        if ((visible & k.bit) != 0) return k.bit;
    return mask;  // visible holds only bits no kind has
}

std::optional<qint64> shopDeliveryTick(qint64 mask, qint64 visible, qint64 bit, bool on) {
    // Bits outside visible stay in the result but do not count as a way left: unticking 2 in mask
    // 2 with visible 6 leaves 0 and is refused.
    const qint64 next = on ? (mask | bit) : (mask & ~bit);
    if ((next & visible) == 0) return std::nullopt;
    return next;
}

QString shopTrOr(const QString& key, const QString& fallback) {
    const QString text = tr(key);
    // tr() handing back the key itself is taken to mean that no translation exists.
    return text == key ? tr(fallback) : text;
}

QString shopBanReasonText(const QString& reason) {
    return shopTrOr(QStringLiteral("shopp_ban_") + reason, QStringLiteral("shopp_ban_other"));
}

const QStringList& ShopUnits::all() {
    static const QStringList units = {
        "piece", "serving", "item",   "cup",    "bottle",  "box",     "pack",   "set",  "pair",
        "sheet", "kg",      "g",      "lb",     "m",       "cm",      "m2",     "m3",   "l",
        "ml",    "hour",    "minute", "day",    "night",   "week",    "month",  "session",
        "person", "custom", "pp",     "whole",  "pot",     "steamer", "bowl",   "jug",  "jin"};
    return units;
}

// A separate list from all(): a unit added there counts as divisible until it is named here too.
// Time units such as "hour" and "day" are divisible, "night" and "session" are not.
bool ShopUnits::isInteger(const QString& unit) {
    static const QSet<QString> whole = {"piece", "serving", "item",    "cup",    "bottle", "box",  "pack",
                                        "set",   "pair",    "sheet",   "night",  "session", "person", "pp",
                                        "whole", "pot",     "steamer", "bowl",   "jug"};
    return whole.contains(unit);
}

ShopQtyRule shopUnitSwitched(const ShopQtyRule& rule, const QString& unit) {
    // A divisible unit leaves the rule as it is, including a scale of 0 and a step of 1 set by an
    // earlier whole unit.
    if (!ShopUnits::isInteger(unit)) return rule;
    const QString one = QStringLiteral("1");
    return rule.copyWith(0, ShopQtyMath::clamp(rule.min, one, QStringLiteral("0"), one, 0), one);
}

// The step is held to the new scale as well as the minimum, since a step finer than the scale
// could not be written in it.
ShopQtyRule shopScaleSwitched(const ShopQtyRule& rule, int scale) {
    const QString unit = ShopQty::unit(scale);
    const QString none = QStringLiteral("0");
    return rule.copyWith(scale, ShopQtyMath::clamp(rule.min, unit, none, unit, scale),
                         ShopQtyMath::clamp(rule.step, unit, none, unit, scale));
}

namespace {

// Numbers and booleans count as filled in, so 0 and false satisfy a required field; a text of
// spaces does not.
bool attrMissing(const Json& value) {
    if (value.is_null()) return true;
    if (value.is_string()) return toQString(value.get<std::string>()).trimmed().isEmpty();
    if (value.is_array()) return value.empty();
    return false;
}

}  // namespace

QMap<QString, QString> shopEditPrecheck(const ShopProductEdit& product, const std::optional<ShopTemplate>& tpl,
                                        const QString& mainLang) {
    QMap<QString, QString> out;
    if (product.media.isEmpty()) out.insert(QStringLiteral("media"), QStringLiteral("shopp_err_media"));
    if (product.title.of(mainLang).trimmed().isEmpty())
        out.insert(QStringLiteral("title"), QStringLiteral("shopp_err_title"));
    if (product.category.isEmpty() || product.category == QLatin1String("0")) out.insert(QStringLiteral("category"), QStringLiteral("shopp_err_category"));
    // The price is checked here just for a product without dimensions, on its first SKU. A
    // dimension without values would skip this check, which is why shopEditCollect clears such
    // dimensions beforehand.
    if (product.specs.isEmpty() && (product.skus.isEmpty() || product.skus.first().price.isEmpty()))
        out.insert(QStringLiteral("skus[0].price"), QStringLiteral("shopp_err_price"));
    if (tpl) {
        for (const ShopField& f : tpl->fields) {
            // A field in another state is passed over even if it is required.
            if (f.state != 1 || !f.required) continue;
            if (attrMissing(rd::at(product.attrs, f.key.toUtf8().constData())))
                out.insert(QStringLiteral("attrs.") + f.key, QStringLiteral("shopp_err_required"));
        }
    }
    return out;
}

QString shopEditErr(const QMap<QString, QString>& texts, const QString& path) {
    if (const auto it = texts.constFind(path); it != texts.constEnd()) return *it;
    // Lets a group show a message that belongs to something inside it: "skus" finds
    // "skus[0].price". The character after the path must be "." or "[", so "attrs.a" does not find
    // "attrs.ab". The map is sorted by path, so the first match is the lowest path in text order,
    // not the first one reported.
    for (auto it = texts.constBegin(); it != texts.constEnd(); ++it) {
        const QString& p = it.key();
        if (p.size() > path.size() && p.startsWith(path) &&
            (p.at(path.size()) == QLatin1Char('.') || p.at(path.size()) == QLatin1Char('[')))
            return it.value();
    }
    return {};
}

QString shopViolationText(const ShopViolation& violation) {
    const QString key = violation.key == QLatin1String("shop.cat_closed") ? QStringLiteral("shop_err_cat_unavailable")
                                                                         : violation.key;
    QString text = tr(key);
    const QStringList missing = rd::strList(rd::at(violation.args, "missing"));
    if (!missing.isEmpty()) text = withBracketed(text, joinedList(missing));
    return text;
}

QMap<QString, QString> shopViolationTexts(const QList<ShopViolation>& violations) {
    QMap<QString, QString> out;
    for (const ShopViolation& v : violations) out.insert(v.path, shopViolationText(v));
    return out;
}

bool shopEditCollect(ShopProductEdit& product, const QString& singlePrice, const QString& currency) {
    // Done ahead of every return, so the mask is normalised even when the price is refused.
    product.deliveries = shopDeliveryNormalize(product.deliveries, shopDeliveryVisible(product));
    // One dimension with values is enough to leave SKUs and dimensions alone; the single price is
    // then not even parsed.
    for (const ShopSpecDim& d : product.specs)
        if (!d.values.isEmpty()) return true;  // the matrix holds the SKUs
    QString price;
    // An empty price is accepted and stored as empty, which lets a draft be saved;
    // shopEditPrecheck reports it before publishing.
    if (!singlePrice.trimmed().isEmpty()) {
        const std::optional<QString> parsed = ShopMoney::parse(singlePrice, currency);
        if (!parsed) return false;
        price = *parsed;
    }
    product.specs.clear();
    // Guarantees an element for first() below. When several SKUs exist the first survives with its
    // other members, and just its spec and price are set anew.
    if (product.skus.isEmpty()) product.skus.append(ShopSku{});
    product.skus.resize(1);
    product.skus.first().spec.clear();
    product.skus.first().price = price;
    return true;
}

bool shopBuyCodeSaved(const Json& entry) {
    const QString id = rd::str(rd::at(entry, "codeid"));
    return !id.isEmpty() && id != QLatin1String("0");
}

Json& shopBuyCodes(Json& sale) {
    // Anything but an object is replaced, because indexing by key would throw on other JSON types.
    // The result refers into sale, so it must not be used once sale or its "codes" is replaced.
    if (!sale.is_object()) sale = Json::object();
    Json& stored = sale["codes"];
    const bool allMaps = stored.is_array() && std::all_of(stored.begin(), stored.end(),
                                                          [](const Json& e) { return e.is_object(); });
    if (allMaps) return stored;
    // Built aside and moved in at the end, because the loop still reads from the stored value.
    Json codes = Json::array();
    for (const Json& e : rd::list(stored)) {
        if (!e.is_object()) continue;
        Json entry = e;
        if (shopBuyCodeSaved(entry) && rd::str(rd::at(entry, "code")).isEmpty()) entry["keep"] = true;
        codes.push_back(std::move(entry));
    }
    stored = std::move(codes);
    return stored;
}

std::optional<QString> shopBuyCodeError(const QString& typed, bool editing) {
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9]{4,16}")));
    const QString text = typed.trimmed();
    // An empty text is judged by editing alone and never reaches the pattern, so a saved code can
    // have its limit changed without being typed again.
    if (text.isEmpty() ? !editing : !re.match(text).hasMatch()) return QStringLiteral("shopp_code_err");
    return std::nullopt;
}

qint64 shopBuyCodeLimit(const QString& typed) {
    bool ok = false;
    const qint64 n = typed.trimmed().toLongLong(&ok);
    // A negative number, or one too large for 64 bits, also gives 0.
    return ok && n > 0 ? n : 0;
}

void shopBuyCodeApply(Json& codes, std::optional<int> index, const QString& text, qint64 limit) {
    if (!codes.is_array()) codes = Json::array();
    if (!index) {
        // The codeid "0" marks the entry as unsaved for shopBuyCodeSaved.
        codes.push_back(Json{{"codeid", "0"}, {"code", toStd(text)}, {"keep", false}, {"uses_max", limit}, {"used", 0}});
        return;
    }
    // An index that no longer points at an entry changes nothing. The entry's "used" count is left
    // alone in every edit.
    if (*index < 0 || *index >= int(codes.size()) || !codes[*index].is_object()) return;
    Json& entry = codes[*index];
    entry["uses_max"] = limit;
    if (text.isEmpty()) {
        // A saved code keeps what the server holds; an unsaved one keeps the text typed before.
        if (shopBuyCodeSaved(entry)) entry["keep"] = true;
        return;
    }
    entry["code"] = toStd(text);
    // Clearing "keep" along with the new text is what makes shopBuyCodeResets report a saved code
    // as replaced.
    entry["keep"] = false;
}

bool shopBuyCodeResets(const Json& entry) {
    return shopBuyCodeSaved(entry) && !rd::flag(rd::at(entry, "keep")) && !rd::str(rd::at(entry, "code")).isEmpty();
}

std::optional<QString> shopComboQty(const QString& typed) {
    static const QRegularExpression trailing(QStringLiteral("\\.?0+$"));
    const std::optional<qint64> milli = ShopQty::milli(typed.trimmed());
    // Counted in thousandths, so 1 is the smallest quantity accepted and zero is refused.
    if (!milli || *milli < 1) return std::nullopt;
    QString text = ShopQty::format(*milli, 3);
    const QRegularExpressionMatch m = trailing.match(text);
    // The pattern takes the point too when nothing but zeros follows it: "3.000" loses ".000" and
    // "2.500" loses "00". The test for a point protects whole numbers, as "10" would otherwise
    // become "1".
    if (m.hasMatch() && text.contains(QLatin1Char('.'))) text.truncate(m.capturedStart());
    return text;
}

}  // namespace zk
