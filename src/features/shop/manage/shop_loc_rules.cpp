/*
 * Turns a store's locations into editor values and back: it picks and sorts the locations a user
 * sees, fills a form from one, checks the place and builds the JSON to save. For a rebase, three
 * forms become JSON maps through formMap, are merged key by key and come back through formOf. The
 * functions share no state and report through their return values. A store of kind 1 counts as
 * personal and gets its own default, location kind and error text.
 */
#include "features/shop/manage/shop_loc_rules.h"

#include "core/translator.h"
#include "models/shop/common/shop_conflict_merge.h"
#include "models/shop/common/shop_read.h"
#include "page_parts/shop/manage/shop_location_seam.h"

#include <algorithm>

namespace zk {

QString shopLocationKindText(qint64 kind) {
    return zk::tr(QStringLiteral("shopm_loc_kind_") + QString::number(kind));
}

QList<ShopLocation> shopLocListed(const ShopMy& my, const QList<ShopLocation>& all) {
    const QString settings = QStringLiteral("settings");
    const QString staff = QStringLiteral("staff");
    QList<ShopLocation> out;
    for (const ShopLocation& l : all) {
        // Checked before any right, so a withdrawn location stays hidden even from a user with
        // store-wide "settings".
        if (l.state == 0) continue;
        if (my.can(settings) || my.canAt(l.locationid, settings) || my.canAt(l.locationid, staff)) out << l;
    }
    // Stable, so equal seq values keep their input order: seqs 2, 1, 1 come out as second, third,
    // first.
    std::stable_sort(out.begin(), out.end(),
                     [](const ShopLocation& a, const ShopLocation& b) { return a.seq < b.seq; });
    return out;
}

ShopLocForm shopLocFormOf(const ShopManage& store, const std::optional<ShopLocation>& location) {
    ShopLocForm f;
    if (!location) {
        f.blur = store.kind == 1 ? 2 : 0;
        return f;
    }
    f.name = location->name;
    f.kind = location->kind;
    f.phone = location->phone;
    f.phoneCc = location->phoneCc;
    const ShopPlace& p = location->place;
    // A location saved without a place reads as empty fields: no place to show.
    if (p != ShopPlace()) f.place = p;
    f.blur = location->blur;
    f.tz = location->tz;
    f.venue = location->hasVenue;
    return f;
}

Json shopLocSaveBody(const ShopManage& store, const std::optional<ShopLocation>& location, const ShopLocForm& form,
                     const QString& phoneCc) {
    Json body = Json::object();
    body["merchantid"] = toStd(store.merchantid);
    // A location not saved yet goes out with id and version "0".
    body["locationid"] = toStd(location ? location->locationid : QStringLiteral("0"));
    body["version"] = toStd(location ? location->version : QStringLiteral("0"));
    body["kind"] = store.kind == 1 ? 1 : form.kind;
    body["name"] = form.name.toJson();
    body["phone_cc"] = toStd(phoneCc);
    body["phone"] = toStd(form.phone.trimmed());
    body["blur"] = form.blur;
    body["tz"] = toStd(form.tz);
    body["has_venue"] = form.venue;
    // The form holds no vis, so the stored value is sent back unchanged; a new location sends 0.
    body["vis"] = location ? location->vis : 0;
    body["place"] = form.place ? form.place->toJson() : ShopPlace().toJson();
    return body;
}

std::optional<QString> shopLocPlaceError(const ShopManage& store, qint64 kind, const std::optional<ShopPlace>& place) {
    const bool personal = store.kind == 1;
    // A personal store is checked as kind 1 whatever kind is passed. With a country but no
    // coordinates, kind 2 fails there, yet gets past this check in another store.
    const qint64 effective = personal ? 1 : kind;
    if (!place || place->country.isEmpty() || (effective == 1 && !place->hasCoord()))
        return personal ? QStringLiteral("shopm_err_place_p") : QStringLiteral("shopm_err_place");
    if (shopPlaceNeedsRegion(*place)) return QStringLiteral("loc_region1_need");
    return std::nullopt;
}

namespace shop_loc_rules_detail {

// The form as a map of the values a rebase weighs one by one: each name language, and the phone with its code.
Json formMap(const ShopLocForm& f) {
    Json m = Json::object();
    for (const QString& lang : ShopLabels::langs()) m[toStd(QStringLiteral("name_") + lang)] = toStd(f.name.of(lang));
    m["kind"] = f.kind;
    // Code and number form one value, so a merge cannot pair one side's code with the other's
    // number. Base [60, 111], mine [60, 222] and fresh [65, 111] give [60, 222].
    m["phone"] = Json::array({toStd(f.phoneCc), toStd(f.phone)});
    // An unset place leaves its key out, which formOf reads back as no place.
    if (f.place) m["place"] = f.place->toJson();
    m["blur"] = f.blur;
    m["tz"] = toStd(f.tz);
    m["has_venue"] = f.venue;
    return m;
}

ShopLocForm formOf(const Json& m) {
    ShopLocForm f;
    ShopLabels name;
    for (const QString& lang : ShopLabels::langs())
        name = name.withLang(lang, shop_read::str(shop_read::at(m, toStd(QStringLiteral("name_") + lang).c_str())));
    f.name = name;
    f.kind = shop_read::integer(shop_read::at(m, "kind"));
    const Json& phone = shop_read::list(shop_read::at(m, "phone"));
    if (phone.size() == 2) {
        f.phoneCc = shop_read::str(phone[0]);
        f.phone = shop_read::str(phone[1]);
    }
    if (shop_read::has(m, "place")) f.place = ShopPlace::fromJson(shop_read::at(m, "place"));
    f.blur = shop_read::integer(shop_read::at(m, "blur"));
    f.tz = shop_read::str(shop_read::at(m, "tz"));
    f.venue = shop_read::flag(shop_read::at(m, "has_venue"));
    return f;
}

}  // namespace shop_loc_rules_detail

ShopLocForm shopLocRebase(const ShopLocForm& base, const ShopLocForm& mine, const ShopLocForm& fresh) {
    namespace d = shop_loc_rules_detail;
    // These must match the keys formMap writes. The name languages are spelled out here, while
    // formMap and formOf loop over ShopLabels::langs(), so a language added there needs its key
    // here too.
    static const QStringList fields = {
        QStringLiteral("name_zh"), QStringLiteral("name_en"), QStringLiteral("name_ms"),
        QStringLiteral("kind"),    QStringLiteral("phone"),   QStringLiteral("place"),
        QStringLiteral("blur"),    QStringLiteral("tz"),      QStringLiteral("has_venue")};
    return d::formOf(shopMergeFields(d::formMap(base), d::formMap(mine), d::formMap(fresh), fields));
}

}  // namespace zk
