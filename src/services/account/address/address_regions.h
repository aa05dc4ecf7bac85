// The region tree "shop_region": a country's root node, whether a region id
// belongs to a country, a geocoder's region name matched to an id, and a
// region's name. Every function answers from what the dictionary service holds
// now and never waits (but addressRegionFetch); without the service or the
// tree a country has no region tree and callers fall back to a typed name.
#pragma once

#include "widgets/location_services.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zk {

struct AddressRegionRoot {
    const char* country;
    const char* root;
};
// The country roots, looked up by the upper-case country code.
inline constexpr AddressRegionRoot kAddressRegionRoots[] = {
    {"MY", "1001"}, {"SG", "1002"}, {"CN", "1003"}, {"HK", "1004"}, {"MO", "1005"}, {"TW", "1006"},
};

// A dictionary service is registered (the tree may not have arrived).
bool addressRegionReady();
// The tree is available now.
bool addressRegionLoaded();
// Starts loading the tree without waiting.
void addressRegionLoad();
// Completes once the service has loaded the tree; at once without a service.
QCoro::Task<> addressRegionFetch();

// The country's root node id when the tree holds it with children.
std::optional<QString> addressRegionRoot(const QString& country);
// Whether the id is a direct child of the country's root.
bool addressRegionValid(const QString& country, const QString& region1Id);
// The first child of the country's root whose name equals name once white
// space is dropped and case folded; "" for none.
QString addressRegionMatch(const QString& country, const QString& name);
// The node's name; fallback for "", "0" or an id the tree lacks.
QString addressRegionName(const QString& id, const QString& fallback = {});
bool addressRegionIsCountryNode(const QString& id);
// The country code whose root is id, by the table; "" for none.
QString addressRegionCountryOf(const QString& id);

// The region support location fields receive; made once, lives for the process.
const LocationRegions& addressRegions();

}  // namespace zk
