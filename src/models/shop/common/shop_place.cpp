/*
 * Turns server JSON into place, location and audience records, and writes places and tiers back.
 * The readers pass their value through rd::map first and then pick it apart key by key. The larger
 * records are built from the smaller ones: a location delegates its address to
 * ShopPlace::fromJson, and a visibility record fills its three lists through the account, group
 * and tier readers.
 */
#include "models/shop/common/shop_place.h"

#include "models/shop/common/shop_read.h"

#include <QStringList>

namespace zk {

namespace rd = shop_read;

ShopPlace ShopPlace::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    ShopPlace p;
    p.country = rd::str(rd::at(m, "country"));
    p.region1 = rd::str(rd::at(m, "region1"));
    p.region2 = rd::str(rd::at(m, "region2"));
    p.region3 = rd::str(rd::at(m, "region3"));
    p.address = rd::str(rd::at(m, "address"));
    p.postcode = rd::str(rd::at(m, "postcode"));
    p.lat = rd::str(rd::at(m, "lat"));
    p.lon = rd::str(rd::at(m, "lon"));
    p.region1Id = rd::str(rd::at(m, "region1_id"));
    // "0" and a missing id are both held as empty, so callers have one test for "no region id".
    if (p.region1Id == QLatin1String("0")) p.region1Id.clear();
    return p;
}

Json ShopPlace::toJson() const {
    // Every key is written, empty or not. An empty region1Id goes out as "0", which reverses the
    // clearing in fromJson.
    return Json{{"country", toStd(country)},
                {"region1", toStd(region1)},
                {"region2", toStd(region2)},
                {"region3", toStd(region3)},
                {"address", toStd(address)},
                {"postcode", toStd(postcode)},
                {"lat", toStd(lat)},
                {"lon", toStd(lon)},
                {"region1_id", region1Id.isEmpty() ? "0" : toStd(region1Id)}};
}

QString ShopPlace::line() const {
    QStringList parts;
    // Empty parts are skipped so that no stray separator appears: address "1 High St", region2
    // "Leeds" and region1 "England" give "1 High St, Leeds, England".
    for (const QString* part : {&address, &region3, &region2, &region1})
        if (!part->isEmpty()) parts.append(*part);
    return parts.join(QStringLiteral(", "));
}

ShopLocation ShopLocation::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    ShopLocation l;
    l.locationid = rd::str(rd::at(m, "locationid"));
    l.kind = rd::intOr(m, "kind", 1);
    l.name = ShopLabels::fromJson(rd::at(m, "name"));
    l.phone = rd::str(rd::at(m, "phone"));
    l.phoneCc = rd::str(rd::at(m, "phone_cc"));
    // Some replies carry the place keys flat beside the location's own.
    const Json& place = rd::at(m, "place");
    // The test is for an object, so a "place" that is null, a text or a list also falls back to
    // the flat keys.
    l.place = ShopPlace::fromJson(place.is_object() ? place : m);
    l.blur = rd::integer(rd::at(m, "blur"));
    l.tz = rd::str(rd::at(m, "tz"));
    l.hasVenue = rd::flag(rd::at(m, "has_venue"));
    l.vis = rd::integer(rd::at(m, "vis"));
    l.state = rd::intOr(m, "state", 1);
    l.seq = rd::integer(rd::at(m, "seq"));
    l.version = rd::str(rd::at(m, "version"));
    return l;
}

ShopVisAccount ShopVisAccount::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    // The values are positional and must follow the order of the fields; two swapped texts would
    // still compile.
    return ShopVisAccount{rd::str(rd::at(m, "sn")), rd::str(rd::at(m, "name"))};
}

ShopVisGroup ShopVisGroup::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    return ShopVisGroup{rd::str(rd::at(m, "groupid")), rd::str(rd::at(m, "name")), rd::flag(rd::at(m, "gone"))};
}

ShopVisTier ShopVisTier::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    // Positional as well: type, lower bound, upper bound, all of one integer type.
    return ShopVisTier{rd::integer(rd::at(m, "type")), rd::integer(rd::at(m, "rank_min")),
                       rd::integer(rd::at(m, "rank_max"))};
}

Json ShopVisTier::toJson() const {
    return Json{{"type", type}, {"rank_min", rankMin}, {"rank_max", rankMax}};
}

ShopVisibility ShopVisibility::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    ShopVisibility v;
    v.vis = rd::integer(rd::at(m, "vis"));
    // The audiences are read whatever vis says, so a record with vis 0 can still carry them.
    v.accounts = rd::listOf<ShopVisAccount>(rd::at(m, "accounts"), ShopVisAccount::fromJson);
    v.groups = rd::listOf<ShopVisGroup>(rd::at(m, "groups"), ShopVisGroup::fromJson);
    v.tiers = rd::listOf<ShopVisTier>(rd::at(m, "tiers"), ShopVisTier::fromJson);
    v.locked = rd::flag(rd::at(m, "locked"));
    return v;
}

}  // namespace zk
