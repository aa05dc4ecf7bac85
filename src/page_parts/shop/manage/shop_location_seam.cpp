/*
 * Copies a place between its two structs and checks its first-level region against the country's
 * region tree.
 */
#include "page_parts/shop/manage/shop_location_seam.h"

#include "services/account/address/address_regions.h"

namespace zk {

LocationValue shopPlaceLocation(const ShopPlace& p) {
    // Filled by position: the order here must match LocationValue's members, or values of the same
    // type swap unnoticed.
    return LocationValue{p.lat, p.lon, p.country, p.region1, p.region2, p.region3, p.address, p.postcode, p.region1Id};
}

ShopPlace shopPlaceOf(const LocationValue& v) {
    ShopPlace p;
    p.country = v.country;
    p.region1 = v.region1;
    p.region2 = v.region2;
    p.region3 = v.region3;
    p.address = v.address;
    p.postcode = v.postcode;
    p.lat = v.lat;
    p.lon = v.lon;
    p.region1Id = v.region1Id;
    return p;
}

bool shopPlaceNeedsRegion(const ShopPlace& place) {
    if (!addressRegionRoot(place.country)) return false;
    return !addressRegionValid(place.country, place.region1Id);
}

}  // namespace zk
