#include "features/shop/manage/shop_loc_rules.h"

#include "core/translator.h"
#include "page_parts/shop_manage/shop_location_seam.h"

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
        if (l.state == 0) continue;
        if (my.can(settings) || my.canAt(l.locationid, settings) || my.canAt(l.locationid, staff)) out << l;
    }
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
    body["locationid"] = toStd(location ? location->locationid : QStringLiteral("0"));
    body["version"] = toStd(location ? location->version : QStringLiteral("0"));
    body["kind"] = store.kind == 1 ? 1 : form.kind;
    body["name"] = form.name.toJson();
    body["phone_cc"] = toStd(phoneCc);
    body["phone"] = toStd(form.phone.trimmed());
    body["blur"] = form.blur;
    body["tz"] = toStd(form.tz);
    body["has_venue"] = form.venue;
    body["vis"] = location ? location->vis : 0;
    body["place"] = form.place ? form.place->toJson() : ShopPlace().toJson();
    return body;
}

std::optional<QString> shopLocPlaceError(const ShopManage& store, qint64 kind, const std::optional<ShopPlace>& place) {
    const bool personal = store.kind == 1;
    const qint64 effective = personal ? 1 : kind;
    if (!place || place->country.isEmpty() || (effective == 1 && !place->hasCoord()))
        return personal ? QStringLiteral("shopm_err_place_p") : QStringLiteral("shopm_err_place");
    if (shopPlaceNeedsRegion(*place)) return QStringLiteral("loc_region1_need");
    return std::nullopt;
}

ShopLocForm shopLocRebase(const ShopLocForm& base, const ShopLocForm& mine, const ShopLocForm& fresh) {
    auto pick = [](const auto& b, const auto& m, const auto& f) { return m != b ? m : f; };
    ShopLocForm out;
    ShopLabels name;
    for (const QString& lang : ShopLabels::langs())
        name = name.withLang(lang, pick(base.name.of(lang), mine.name.of(lang), fresh.name.of(lang)));
    out.name = name;
    out.kind = pick(base.kind, mine.kind, fresh.kind);
    // The number and its code are one value.
    const bool phoneMine = mine.phone != base.phone || mine.phoneCc != base.phoneCc;
    out.phone = phoneMine ? mine.phone : fresh.phone;
    out.phoneCc = phoneMine ? mine.phoneCc : fresh.phoneCc;
    out.place = pick(base.place, mine.place, fresh.place);
    out.blur = pick(base.blur, mine.blur, fresh.blur);
    out.tz = pick(base.tz, mine.tz, fresh.tz);
    out.venue = pick(base.venue, mine.venue, fresh.venue);
    return out;
}

}  // namespace zk
