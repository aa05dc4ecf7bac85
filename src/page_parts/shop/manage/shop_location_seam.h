// Where a store's place (ShopPlace) meets the kit's place editor
// (LocationValue): the two conversions, field by field, and the region check
// the location editor and the new-store form make before saving.
#pragma once

#include "models/shop/common/shop_place.h"
#include "widgets/location_value.h"

namespace zk {

class LocationRegions;

LocationValue shopPlaceLocation(const ShopPlace& place);
ShopPlace shopPlaceOf(const LocationValue& value);

// The place's country has a region tree and its first-level region is not one
// of that tree's regions. False for a country without a tree and before the
// tree has loaded.
bool shopPlaceNeedsRegion(const ShopPlace& place);

}  // namespace zk
