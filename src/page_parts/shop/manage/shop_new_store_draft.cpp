/*
 * Fills in a new store's defaults, checks the draft and writes it as JSON. The constructor and
 * setCountry both derive the currency from the country through cnyOf. errors yields message keys,
 * which shopNewStoreErrText turns into text. openBody and cloneFields share putCommon and end by
 * merging entityBody; neither runs errors, so an invalid draft is written as it stands.
 */
#include "page_parts/shop/manage/shop_new_store_draft.h"

#include "core/text/country_lang.h"
#include "core/translator.h"
#include "models/shop/common/shop_values.h"

namespace zk {

// A key outside this list comes out as empty text, so a message added to errors has to be added
// here too.
QString shopNewStoreErrText(const QString& messageKey) {
    const QStringList known = {QStringLiteral("shopm_err_group"),         QStringLiteral("shopm_err_entity"),
                               QStringLiteral("shopm_err_name_required"), QStringLiteral("shopm_err_name_long"),
                               QStringLiteral("shopm_err_name_bad"),      QStringLiteral("shopm_err_currency"),
                               QStringLiteral("shopm_err_country"),       QStringLiteral("shopm_err_tz"),
                               QStringLiteral("shopm_err_modes"),         QStringLiteral("shopm_err_place"),
                               QStringLiteral("shopm_err_place_p")};
    for (const QString& key : known)
        if (key == messageKey) return zk::tr(key);
    return {};
}

ShopNewStoreDraft::ShopNewStoreDraft(const QString& uiLang, const QString& region) {
    const QString code = uiLang.left(2).toLower();
    // Only the first two letters count: "ms-MY" gives "ms", while "fr" falls back to "zh".
    lang = code == QLatin1String("en") || code == QLatin1String("ms") ? code : QStringLiteral("zh");
    country = region.trimmed().toUpper();
    currency = cnyOf(country);
}

QString ShopNewStoreDraft::cnyOf(const QString& region) {
    if (region.isEmpty()) return {};
    const QString code = region.toUpper();
    for (const CountryLang& c : CountryLang::table())
        if (c.isoCode == code) return c.currencyCode.toUpper();
    return {};
}

void ShopNewStoreDraft::setCountry(const QString& code) {
    country = code.toUpper();
    // The constructor's currency leaves currencyTouched false, so a first country change still
    // replaces it. A country the table lacks empties the currency, which errors then reports.
    if (!currencyTouched) currency = cnyOf(country);
}

void ShopNewStoreDraft::setCurrency(const QString& code) {
    currency = code.toUpper();
    currencyTouched = true;
}

QList<QPair<QString, QString>> ShopNewStoreDraft::errors(bool withPlace) const {
    QList<QPair<QString, QString>> out;
    const auto add = [&out](const char* key, const QString& message) {
        out.append({QString::fromLatin1(key), message});
    };
    if (kind == 2 && !group) add("group", QStringLiteral("shopm_err_group"));
    if (needEntity && entityLineid.isEmpty()) add("entity", QStringLiteral("shopm_err_entity"));
    if (const std::optional<QString> name = shopLabelsError(nameLabels(), lang, kNameMax)) add("name", *name);
    if (currency.isEmpty()) add("currency", QStringLiteral("shopm_err_currency"));
    if (country.isEmpty()) add("country", QStringLiteral("shopm_err_country"));
    if (tz.isEmpty()) add("tz", QStringLiteral("shopm_err_tz"));
    if (!online && !offline) add("modes", QStringLiteral("shopm_err_modes"));
    // A place without coordinates counts as missing. An online-only draft needs none, and
    // withPlace false skips the check.
    if (withPlace && offline && (!place || !place->hasCoord()))
        add("place", kind == 1 ? QStringLiteral("shopm_err_place_p") : QStringLiteral("shopm_err_place"));
    return out;
}

// Sorted by field key, so the form's order is lost; take the first error from errors instead. No
// field is added twice there, so no message is overwritten.
QMap<QString, QString> ShopNewStoreDraft::errorMap(bool withPlace) const {
    QMap<QString, QString> out;
    for (const auto& [key, message] : errors(withPlace)) out.insert(key, message);
    return out;
}

// The prefix decides the key: "p:3" gives entity_type 3, "p:x" falls back to entity_type 1, and an
// id without the prefix goes out as entity_lineid. An empty id gives an empty object, so merging
// it adds nothing.
Json ShopNewStoreDraft::entityBody() const {
    Json j = Json::object();
    if (entityLineid.isEmpty()) return j;
    if (entityLineid.startsWith(QLatin1String("p:"))) {
        bool ok = false;
        const qint64 n = entityLineid.mid(2).toLongLong(&ok);
        j["entity_type"] = ok ? n : 1;
    } else {
        j["entity_lineid"] = toStd(entityLineid);
    }
    return j;
}

void ShopNewStoreDraft::putCommon(Json& j) const {
    j["kind"] = kind;
    // A group still held after the kind went back to 1 is not sent; "0" goes out instead.
    j["groupid"] = kind == 2 && group ? toStd(group->groupid) : std::string("0");
    j["name"] = nameLabels().toJson();
}

namespace shop_new_store_draft_detail {

Json strList(const QStringList& list) {
    Json out = Json::array();
    for (const QString& s : list) out.push_back(toStd(s));
    return out;
}

// A key present in both takes the value of from, so entity keys would win over those already
// written.
void merge(Json& into, const Json& from) {
    for (auto it = from.begin(); it != from.end(); ++it) into[it.key()] = it.value();
}

}  // namespace shop_new_store_draft_detail

Json ShopNewStoreDraft::openBody(const QString& idem) const {
    namespace d = shop_new_store_draft_detail;
    Json j = Json::object();
    putCommon(j);
    j["categories"] = d::strList(categories);
    j["lang"] = toStd(lang);
    j["currency"] = toStd(currency);
    j["country"] = toStd(country);
    j["tz"] = toStd(tz);
    // A bit for each way of selling: online alone is 1, offline alone 2, both 3.
    j["modes"] = (online ? 1 : 0) + (offline ? 2 : 0);
    // place and hasVenue may keep their values while offline is off; testing offline here keeps
    // them out of the body.
    j["location"] = offline && place ? place->toJson() : Json();
    j["has_venue"] = offline && hasVenue;
    j["idem"] = toStd(idem);
    d::merge(j, entityBody());
    return j;
}

Json ShopNewStoreDraft::cloneFields() const {
    namespace d = shop_new_store_draft_detail;
    Json j = Json::object();
    putCommon(j);
    j["lang"] = toStd(lang);
    j["currency"] = toStd(currency);
    j["country"] = toStd(country);
    j["tz"] = toStd(tz);
    j["modes"] = (online ? 1 : 0) + (offline ? 2 : 0);
    j["has_venue"] = offline && hasVenue;
    // With no categories the key is left out, whereas openBody sends an empty array.
    if (!categories.isEmpty()) j["categories"] = d::strList(categories);
    d::merge(j, entityBody());
    return j;
}

QList<ShopOpenGroupItem> ShopOpenGroupSource::groups() const {
    QList<ShopOpenGroupItem> out;
    for (const ShopGroupChoice& g : m_groups)
        out.append({g.groupid, g.name, g.hasStore ? zk::tr(QStringLiteral("shopm_group_has_store")) : QString()});
    return out;
}

// groups still lists a group that has a store, so an id from that list can yield none here.
std::optional<ShopGroupChoice> ShopOpenGroupSource::choiceOf(const QString& id) const {
    for (const ShopGroupChoice& g : m_groups)
        if (g.groupid == id) return g.hasStore ? std::nullopt : std::optional<ShopGroupChoice>(g);
    return std::nullopt;
}

}  // namespace zk
