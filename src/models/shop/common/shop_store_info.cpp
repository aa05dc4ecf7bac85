/*
 * Builds a store's profile and its locations from a reply, and applies a follow change to either
 * form of it. withFollow works on the parsed struct and shopStoreInfoWithFollow on the reply map,
 * and they have to agree: both set the flag and both drop the follower count when none is given.
 * The locations sit behind a shared pointer to a const list, so a profile copy shares them instead
 * of duplicating them.
 */
#include "models/shop/common/shop_store_info.h"

#include "models/shop/common/shop_manage.h"
#include "models/shop/common/shop_read.h"

namespace zk {

namespace rd = shop_read;

namespace shop_store_info_detail {

// The profile's flags also come as the texts "1" and "true".
bool flagOf(const Json& value) {
    // Only these two exact texts count as true; other text, such as "TRUE" or "yes", is false.
    if (value.is_string()) {
        const QString s = rd::str(value);
        return s == QLatin1String("1") || s == QLatin1String("true");
    }
    return rd::flag(value);
}

}  // namespace shop_store_info_detail

ShopStoreLoc ShopStoreLoc::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    ShopStoreLoc l;
    l.locationId = rd::str(rd::at(m, "locationid"));
    l.name = rd::str(rd::at(m, "name"));
    l.phone = rd::str(rd::at(m, "phone"));
    l.tz = rd::str(rd::at(m, "tz"));
    l.phoneCc = rd::str(rd::at(m, "phone_cc"));
    l.kind = rd::intOr(m, "kind", 1);
    l.blur = rd::integer(rd::at(m, "blur"));
    l.place = ShopPlace::fromJson(m);
    l.hours = ShopHours::fromJson(rd::at(m, "hours"));
    l.open = ShopOpenState::fromJson(rd::at(m, "open"));
    l.distance = ShopDistance::fromJson(rd::at(m, "distance"));
    return l;
}

ShopStoreInfo ShopStoreInfo::fromJson(const Json& value) {
    using shop_store_info_detail::flagOf;
    const Json& m = rd::map(value);
    ShopStoreInfo s;
    s.merchantId = rd::str(rd::at(m, "merchantid"));
    s.name = rd::str(rd::at(m, "name"));
    s.intro = rd::str(rd::at(m, "intro"));
    s.logo = rd::str(rd::at(m, "logo"));
    s.cover = rd::str(rd::at(m, "cover"));
    s.imageBase = rd::str(rd::at(m, "image_base"));
    s.lang = rd::str(rd::at(m, "lang"));
    s.currency = rd::str(rd::at(m, "currency"));
    s.country = rd::str(rd::at(m, "country"));
    s.entityBadge = shopBadgeJson(rd::at(m, "entity_badge"));
    s.followed = flagOf(rd::at(m, "followed"));
    // The check keeps a missing count apart from one that was sent, whatever its text.
    if (rd::has(m, "followers")) s.followers = rd::str(rd::at(m, "followers"));
    s.nearest = rd::str(rd::at(m, "nearest"));
    s.restricted = flagOf(rd::at(m, "restricted"));
    s.logoMedia = ShopMedia::maybe(rd::at(m, "logo_media"));
    s.coverMedia = ShopMedia::maybe(rd::at(m, "cover_media"));
    s.kind = rd::intOr(m, "kind", 1);
    s.modes = rd::intOr(m, "modes", 1);
    s.state = rd::intOr(m, "state", 1);
    // An absent kind is no official store here, unlike the kind shown.
    s.official = flagOf(rd::at(m, "official")) || rd::integer(rd::at(m, "kind")) == 3;
    s.isStaff = flagOf(rd::at(m, "is_staff"));
    s.clonable = flagOf(rd::at(m, "clonable"));
    s.open = ShopOpenState::fromJson(rd::at(m, "open"));
    s.locationList = std::make_shared<const QList<ShopStoreLoc>>(
        rd::listOf<ShopStoreLoc>(rd::at(m, "locations"), [](const Json& e) { return ShopStoreLoc::fromJson(e); }));
    return s;
}

// The pointer leads into the shared list, so it holds only while some profile still shares that
// list. The search is linear, and the first of two equal ids wins.
const ShopStoreLoc* ShopStoreInfo::location(const QString& locationId) const {
    // Without this an empty id would match a location whose own id is empty.
    if (locationId.isEmpty()) return nullptr;
    for (const ShopStoreLoc& l : *locationList)
        if (l.locationId == locationId) return &l;
    return nullptr;
}

ShopStoreInfo ShopStoreInfo::withFollow(bool on, std::optional<QString> count) const {
    ShopStoreInfo copy = *this;
    copy.followed = on;
    // Passing no count clears the old one; it does not mean "keep it".
    copy.followers = std::move(count);
    return copy;
}

Json shopStoreInfoWithFollow(Json profile, bool followed, const std::optional<QString>& followers) {
    // Writing by key throws on a JSON value such as a list or a number, so anything but an object
    // is replaced by an empty one.
    if (!profile.is_object()) profile = Json::object();
    profile["followed"] = followed;
    // The key is removed, not set to null, so that reading the map again with fromJson finds no
    // count.
    if (followers)
        profile["followers"] = followers->toStdString();
    else
        profile.erase("followers");
    return profile;
}

}  // namespace zk
