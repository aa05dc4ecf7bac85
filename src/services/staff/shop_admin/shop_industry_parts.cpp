/*
 * Converts the parts of an industry document between JSON and editor forms: groups of options,
 * single options, custom fields, groups of resources and products. Each kind follows one path: a
 * blank part or a stored one is read into a form, the form is checked, and the result is written
 * into the existing JSON object. Writing in place keeps keys the form does not hold. The writers
 * do not validate and turn unreadable numbers into 0, so the check has to pass first. For products
 * the check also completes the form's embedded document, which makes its place before the write
 * essential.
 */
#include "services/staff/shop_admin/shop_industry_parts.h"

#include "core/text/ascii_whole.h"

#include "core/text/shop_money.h"
#include "core/translator.h"
#include "models/staff/shop_admin/shop_admin_read.h"
#include "models/staff/shop_admin/shop_catalog_doc.h"
#include "models/staff/shop_admin/shop_field_types.h"
#include "models/shop/common/shop_values.h"
#include "models/staff/shop_admin/shop_industry_doc.h"

namespace zk {

namespace shop_industry_parts_detail {

namespace rd = shop_admin_read;

const QString kZh = QStringLiteral("zh");

std::optional<qint64> whole(const QString& typed) { return asciiWhole(typed); }

// Every value goes through the text reader, so the resulting map holds only strings.
Json textsMap(const Json& value) {
    Json out = Json::object();
    for (const auto& [k, v] : rd::map(value).items()) out[k] = toStd(rd::text(v));
    return out;
}

Json textsList(const QStringList& texts) {
    Json out = Json::array();
    for (const QString& t : texts) out.push_back(toStd(t));
    return out;
}

// The shared name check of groups, options and fields; a product title goes to shopLabelsError
// directly with its own limit of 120 in place of 32.
std::optional<QString> nameError(const ShopLabels& name) { return shopLabelsError(name, kZh, 32); }

}  // namespace shop_industry_parts_detail

QString shopIndustryNameOf(const Json& value, const QString& lang) { return ShopLabels::fromJson(value).pick(lang); }

QString shopRefPricesLine(const Json& prices) {
    namespace rd = shop_industry_parts_detail::rd;
    QStringList parts;
    for (const auto& [cur, amount] : rd::map(prices).items()) {
        const QString currency = toQString(cur);
        const QString text = ShopMoney::text(rd::text(amount), currency);
        // An amount that yields no formatted text is shown raw after its currency code, so the
        // entry does not vanish from the line.
        parts.append(text.isEmpty() ? currency + QLatin1Char(' ') + rd::text(amount) : text);
    }
    return parts.join(QStringLiteral(" · "));
}

Json shopOgNew(const Json& list) {
    Json g = Json::object();
    // The key is derived from those already in the list, so pass the list the group is going to
    // join. The numbers of this kind of group are stored as strings, "1" and not 1.
    g["key"] = toStd(shopDocKey(QStringLiteral("og"), shopDocKeysOf(list)));
    g["name"] = Json::object();
    g["pick"] = "1";
    g["min_n"] = "0";
    g["max_n"] = "1";
    g["unit_max"] = "1";
    g["options"] = Json::array();
    return g;
}

ShopIndOgForm ShopIndOgForm::fromJson(const Json& group) {
    namespace rd = shop_industry_parts_detail::rd;
    ShopIndOgForm f;
    f.name = ShopLabels::fromJson(rd::at(group, "name"));
    // Only "2" is kept; a missing or unknown value becomes "1".
    f.pick = rd::text(rd::at(group, "pick")) == QLatin1String("2") ? QStringLiteral("2") : QStringLiteral("1");
    const QString min = rd::text(rd::at(group, "min_n"));
    const QString max = rd::text(rd::at(group, "max_n"));
    // An empty bound leaves the form's own default standing.
    if (!min.isEmpty()) f.min = min;
    if (!max.isEmpty()) f.max = max;
    for (const Json& o : rd::list(rd::at(group, "options"))) f.options.push_back(rd::map(o));
    return f;
}

std::optional<QString> shopOgError(const ShopIndOgForm& form) {
    namespace d = shop_industry_parts_detail;
    if (auto key = d::nameError(form.name)) return key;
    const auto min = d::whole(form.min);
    const auto max = d::whole(form.max);
    // A max of 0 is exempt from the comparison with min: min 2 and max 0 pass, min 2 and max 1
    // fail. Text that is not a whole number fails here too, which is why the writer's fallback to
    // 0 does not come into play after a passed check.
    if (!min || !max || *min < 0 || *max < 0 || (*max > 0 && *max < *min)) return QStringLiteral("shoplib_og_err_range");
    if (form.options.empty()) return QStringLiteral("shoplib_og_err_options");
    return std::nullopt;
}

void shopOgWrite(Json& group, const ShopIndOgForm& form) {
    namespace d = shop_industry_parts_detail;
    if (!group.is_object()) group = Json::object();
    const QString unitMax = d::rd::text(d::rd::at(group, "unit_max"));
    group["name"] = form.name.toJson();
    group["pick"] = toStd(form.pick);
    group["min_n"] = toStd(QString::number(d::whole(form.min).value_or(0)));
    group["max_n"] = toStd(QString::number(d::whole(form.max).value_or(0)));
    // The form has no field for this value, so it is carried over from the group. A non-empty
    // string such as "3" stays; a missing, empty or non-string value becomes "1".
    group["unit_max"] = unitMax.isEmpty() || !d::rd::at(group, "unit_max").is_string() ? "1" : toStd(unitMax);
    group["options"] = form.options;
}

Json shopOptNew() {
    Json o = Json::object();
    o["name"] = Json::object();
    o["dflt"] = "0";
    o["ref"] = Json::object();
    return o;
}

ShopIndOptForm ShopIndOptForm::fromJson(const Json& option) {
    namespace d = shop_industry_parts_detail;
    ShopIndOptForm f;
    f.name = ShopLabels::fromJson(d::rd::at(option, "name"));
    f.dflt = d::rd::text(d::rd::at(option, "dflt")) == QLatin1String("1");
    f.ref = d::textsMap(d::rd::at(option, "ref"));
    return f;
}

// The prices are not examined here: the caller passes in whether its price rows are valid, and a
// name error is reported before a price error.
std::optional<QString> shopOptError(const ShopIndOptForm& form, bool pricesValid) {
    if (auto key = shop_industry_parts_detail::nameError(form.name)) return key;
    if (!pricesValid) return QStringLiteral("shoplib_ref_err_blocked");
    return std::nullopt;
}

void shopOptWrite(Json& option, const ShopIndOptForm& form) {
    if (!option.is_object()) option = Json::object();
    option["name"] = form.name.toJson();
    option["dflt"] = form.dflt ? "1" : "0";
    option["ref"] = form.ref;
}

// The list is built once, on first use, from the general field kinds without "resource", so a kind
// added there shows up here as well.
const QStringList& shopCfTypes() {
    static const QStringList types = [] {
        QStringList t = ShopFieldTypes::kinds();
        t.removeAll(QStringLiteral("resource"));
        return t;
    }();
    return types;
}

QString shopCfTypeOf(const Json& value) {
    const QString type = shop_industry_parts_detail::rd::text(value);
    // A type outside the list, "resource" included, is read as "text", and the next write stores
    // it that way.
    return shopCfTypes().contains(type) ? type : QStringLiteral("text");
}

Json shopCfNew(const Json& list) {
    Json f = Json::object();
    f["key"] = toStd(shopDocKey(QStringLiteral("cf"), shopDocKeysOf(list)));
    f["type"] = "text";
    f["label"] = Json::object();
    f["unit"] = "";
    f["options"] = Json::array();
    f["required"] = "0";
    f["max_n"] = "0";
    // A new field applies to everything until its apply rule is changed elsewhere; the form does
    // not carry that rule.
    Json apply = Json::object();
    apply["all"] = true;
    f["apply"] = std::move(apply);
    return f;
}

ShopIndCfForm ShopIndCfForm::fromJson(const Json& field) {
    namespace rd = shop_industry_parts_detail::rd;
    ShopIndCfForm f;
    f.type = shopCfTypeOf(rd::at(field, "type"));
    f.label = ShopLabels::fromJson(rd::at(field, "label"));
    f.unit = rd::text(rd::at(field, "unit"));
    f.required = rd::text(rd::at(field, "required")) == QLatin1String("1");
    f.options = rd::list(rd::at(field, "options"));
    return f;
}

// Options and unit are checked only for types that have them, so leftovers from an earlier type do
// not block saving. The unit is measured in code points after trimming: an emoji outside the basic
// plane counts as one, though QString stores it as two units.
std::optional<QString> shopCfError(const ShopIndCfForm& form) {
    if (auto key = shop_industry_parts_detail::nameError(form.label)) return key;
    if (ShopFieldTypes::hasOptions(form.type) && form.options.empty()) return QStringLiteral("shoplib_cf_err_options");
    // The field keeps a longer unit as typed; the unit stays within its 16 characters here.
    if (ShopFieldTypes::hasUnit(form.type) && form.unit.trimmed().toUcs4().size() > ShopIndCfForm::kMaxUnit)
        return QStringLiteral("shoplib_cf_err_unit");
    return std::nullopt;
}

void shopCfWrite(Json& field, const ShopIndCfForm& form) {
    if (!field.is_object()) field = Json::object();
    field["label"] = form.label.toJson();
    field["type"] = toStd(form.type);
    // A type without a unit or options gets them emptied, so switching a field from a choice type
    // to plain text and saving drops its options from the document.
    field["unit"] = ShopFieldTypes::hasUnit(form.type) ? toStd(form.unit.trimmed()) : std::string();
    field["required"] = form.required ? "1" : "0";
    field["options"] = ShopFieldTypes::hasOptions(form.type) ? form.options : Json::array();
    // Neither max_n nor apply is in the form. Values already there are left alone, and the
    // defaults fill in only when the key is missing.
    if (!field.contains("max_n")) field["max_n"] = "0";
    if (!field.contains("apply")) {
        Json apply = Json::object();
        apply["all"] = true;
        field["apply"] = std::move(apply);
    }
}

// Chinese has to contain "{n}"; English and Malay may be empty, but once filled they need it too.
// "{n} 号" alone passes, while adding the English "No." fails.
bool shopResPatternOk(const ShopLabels& pattern) {
    const QString mark = QStringLiteral("{n}");
    if (!pattern.of(QStringLiteral("zh")).contains(mark)) return false;
    for (const QString& lang : {QStringLiteral("en"), QStringLiteral("ms")}) {
        const QString text = pattern.of(lang);
        if (!text.isEmpty() && !text.contains(mark)) return false;
    }
    return true;
}

qint64 shopRgKindOf(const Json& group) {
    namespace rd = shop_industry_parts_detail::rd;
    const qint64 kind = rd::integer(rd::at(group, "kind"));
    // A kind that reads as 0 counts as 1, the kind shopRgNew assigns.
    return kind == 0 ? 1 : kind;
}

qint64 shopRgCount(const Json& group) {
    namespace rd = shop_industry_parts_detail::rd;
    // Resources come in two shapes: an array listing them one by one, counted by its length, or a
    // rule object that carries a count, a name pattern and seats.
    const Json& res = rd::at(group, "resources");
    if (res.is_array()) return qint64(res.size());
    return rd::integer(rd::at(res, "count"));
}

Json shopRgNew(const Json& list) {
    Json pattern = Json::object();
    pattern["zh"] = "{n} 号";
    pattern["en"] = "No. {n}";
    pattern["ms"] = "No. {n}";
    Json rule = Json::object();
    // Unlike the groups of options, these parts store their numbers as JSON integers, and
    // shopRgWrite does the same.
    rule["count"] = 10;
    rule["name"] = std::move(pattern);
    rule["seats"] = 4;

    Json g = Json::object();
    g["key"] = toStd(shopDocKey(QStringLiteral("rg"), shopDocKeysOf(list)));
    g["kind"] = 1;
    g["name"] = Json::object();
    g["alloc"] = 1;
    g["attrs"] = Json::object();
    g["resources"] = std::move(rule);
    return g;
}

ShopIndRgForm ShopIndRgForm::fromJson(const Json& group) {
    namespace rd = shop_industry_parts_detail::rd;
    ShopIndRgForm f;
    f.name = ShopLabels::fromJson(rd::at(group, "name"));
    f.kind = shopRgKindOf(group);
    const Json& res = rd::at(group, "resources");
    // The shape decides how the form is treated later: for a listed group the count, pattern and
    // seats are neither checked nor written.
    f.listed = res.is_array();
    f.listed_n = f.listed ? qint64(res.size()) : 0;
    f.count = QString::number(rd::integer(rd::at(res, "count")));
    f.seats = QString::number(rd::integer(rd::at(res, "seats")));
    f.pattern = ShopLabels::fromJson(rd::map(rd::at(res, "name")));
    return f;
}

std::optional<QString> shopRgError(const ShopIndRgForm& form) {
    namespace d = shop_industry_parts_detail;
    if (auto key = d::nameError(form.name)) return key;
    if (form.listed) return std::nullopt;
    const auto count = d::whole(form.count);
    // Both ends are allowed: 1 and 500 pass, 0 and 501 fail.
    if (!count || *count < 1 || *count > 500) return QStringLiteral("shoplib_rg_err_count");
    // Trimming first makes an English or Malay pattern of blanks count as empty, which is allowed,
    // and not as a text lacking "{n}".
    const QMap<QString, QString> trimmed = {{"zh", form.pattern.of("zh").trimmed()},
                                            {"en", form.pattern.of("en").trimmed()},
                                            {"ms", form.pattern.of("ms").trimmed()}};
    if (!shopResPatternOk(ShopLabels(trimmed))) return QStringLiteral("shoplib_rg_err_pattern");
    const auto seats = d::whole(form.seats);
    if (!seats || *seats < 0) return QStringLiteral("shoplib_rg_err_seats");
    return std::nullopt;
}

void shopRgWrite(Json& group, const ShopIndRgForm& form) {
    namespace d = shop_industry_parts_detail;
    if (!group.is_object()) group = Json::object();
    group["name"] = form.name.toJson();
    group["kind"] = form.kind;
    // Returning here keeps the individually listed resources; going on would replace the array
    // with a rule.
    if (form.listed) return;
    Json rule = Json::object();
    rule["count"] = d::whole(form.count).value_or(0);
    rule["name"] = form.pattern.toJson();
    rule["seats"] = d::whole(form.seats).value_or(0);
    group["resources"] = std::move(rule);
}

// A product points to a catalogue entry by id or, as in shopProdEmbedded, carries its own
// document; the presence of a doc object tells the two apart on reading.
Json shopProdFromCatalog(const QString& catalogid) {
    Json p = Json::object();
    p["catalogid"] = toStd(catalogid);
    p["sections"] = Json::array();
    p["optgroups"] = Json::array();
    p["price"] = Json::object();
    return p;
}

Json shopProdEmbedded() {
    Json p = Json::object();
    p["doc"] = shopCatalogEmptyDoc();
    p["sections"] = Json::array();
    p["optgroups"] = Json::array();
    p["price"] = Json::object();
    return p;
}

ShopIndProdForm ShopIndProdForm::fromJson(const Json& product) {
    namespace rd = shop_industry_parts_detail::rd;
    ShopIndProdForm f;
    const Json& doc = rd::at(product, "doc");
    f.embedded = doc.is_object();
    if (f.embedded) {
        f.doc = doc;
        // The title is held twice, in the document and as labels for editing. Edits reach the
        // document only through shopProdCheck.
        f.title = ShopLabels::fromJson(rd::at(doc, "title"));
    }
    f.sections = rd::texts(rd::at(product, "sections"));
    f.optgroups = rd::texts(rd::at(product, "optgroups"));
    f.price = shop_industry_parts_detail::textsMap(rd::at(product, "price"));
    const Json& stock = rd::at(product, "stock");
    // The presence of an object is the switch itself: no stock object means stock is off, and
    // likewise no array means no sale window. shopProdWrite erases the keys to match.
    f.stockOn = stock.is_object();
    f.stockMode = rd::integer(rd::at(stock, "mode"));
    f.reset = rd::map(rd::at(stock, "reset"));
    const QString n = rd::text(rd::at(f.reset, "n"));
    if (!n.isEmpty()) f.resetN = n;
    const Json& window = rd::at(product, "sale_window");
    f.windowOn = window.is_array();
    if (f.windowOn) f.window = window;
    f.ship = rd::text(rd::at(rd::at(product, "ship"), "express"));
    return f;
}

// The first failure wins, in the order title, category, prices, stock quantity. The form is taken
// by non-const reference because an embedded document is updated on the way, even when an error is
// returned.
std::optional<QString> shopProdCheck(ShopIndProdForm& form) {
    namespace d = shop_industry_parts_detail;
    std::optional<QString> error;
    if (form.embedded) {
        const QMap<QString, QString> typed = {{"zh", form.title.of("zh").trimmed()},
                                              {"en", form.title.of("en").trimmed()},
                                              {"ms", form.title.of("ms").trimmed()}};
        const ShopLabels title(typed);
        error = shopLabelsError(title, d::kZh, 120);
        if (!error) {
            const QString cat = d::rd::text(d::rd::at(form.doc, "category"));
            // A category of "0" counts as not chosen, the same as an empty one.
            if (cat.isEmpty() || cat == QLatin1String("0")) error = QStringLiteral("shoplib_err_category");
        }
        // Puts the trimmed title into the document that shopProdWrite stores and empties its media
        // list. Without this step the old title would be saved.
        form.doc["title"] = title.toJson();
        form.doc["media"] = Json::array();
    }
    if (!error && !form.pricesValid) error = QStringLiteral("shoplib_ref_err_blocked");
    // Only mode 2 writes a reset quantity, so text left in that field under another mode does not
    // block saving.
    if (!error && form.stockOn && form.stockMode == 2) {
        // Exactly what the merchant's stock reads back; anything else would be saved unreadable.
        if (!ShopQty::milli(form.resetN)) error = QStringLiteral("shoplib_prod_err_stock");
    }
    return error;
}

void shopProdWrite(Json& product, const ShopIndProdForm& form) {
    namespace d = shop_industry_parts_detail;
    if (!product.is_object()) product = Json::object();
    // A product that refers to the catalogue keeps its catalogid, since that key is not touched
    // here.
    if (form.embedded) product["doc"] = form.doc;
    product["sections"] = d::textsList(form.sections);
    product["optgroups"] = d::textsList(form.optgroups);
    product["price"] = form.price;
    if (form.stockOn) {
        Json stock = Json::object();
        stock["mode"] = form.stockMode;
        // The reset block belongs to mode 2 alone; saving in another mode leaves it out, as the
        // stock object is built anew.
        if (form.stockMode == 2) {
            const QString per = d::rd::text(d::rd::at(form.reset, "per"));
            const QString how = d::rd::text(d::rd::at(form.reset, "how"));
            const Json& at = d::rd::at(form.reset, "at");
            Json reset = Json::object();
            reset["per"] = per.isEmpty() ? std::string("day") : toStd(per);
            // Only a JSON integer is carried over; a text such as "300" or a missing value gives
            // the default 240.
            reset["at"] = at.is_number_integer() ? at : Json(240);
            reset["how"] = how.isEmpty() ? std::string("fill") : toStd(how);
            reset["n"] = toStd(form.resetN.trimmed());
            stock["reset"] = std::move(reset);
        }
        product["stock"] = std::move(stock);
    } else {
        product.erase("stock");
    }
    // A window switched on but left without entries is erased, so it reads back as off.
    if (form.windowOn && !form.window.empty()) {
        product["sale_window"] = form.window;
    } else {
        product.erase("sale_window");
    }
    if (!form.ship.isEmpty()) {
        Json ship = Json::object();
        ship["express"] = toStd(form.ship);
        product["ship"] = std::move(ship);
    } else {
        product.erase("ship");
    }
}

QString shopIndustryProductTitle(const Json& product, const QString& lang) {
    namespace rd = shop_industry_parts_detail::rd;
    const Json& doc = rd::at(product, "doc");
    // An empty doc object is treated as none, and the product is then named by its catalogue id.
    // With a filled document, a missing title gives the "untitled" text, not the id.
    if (doc.is_object() && !doc.empty()) {
        const QString title = ShopLabels::fromJson(rd::at(doc, "title")).pick(lang);
        return title.isEmpty() ? tr(QStringLiteral("shoplib_prod_untitled")) : title;
    }
    return tr(QStringLiteral("shoplib_prod_catalog"), {{QStringLiteral("id"), rd::text(rd::at(product, "catalogid"))}});
}

}  // namespace zk
