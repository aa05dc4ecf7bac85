// The place field and the precision field of a store's location, as the
// location editor, the new-store form and the clone wizard show them. The
// place field works on a ShopPlace over the kit's place editor with the
// address book's region tree; it shows the place's text also without
// coordinates and reports a picked place only when it differs.
//
// Object names: the place field takes the caller's key; the precision field
// is "shop_loc_blur" (its sheet's option keys "loc-blur-<n>").
#pragma once

#include "models/shop/common/shop_place.h"

#include <QString>

#include <functional>
#include <optional>

namespace zk {

class AppLocationBlurField;
class AppLocationField;

struct ShopLocationFieldArgs {
    std::optional<QString> errorText;
    QString label;  // translated
    std::function<void(const ShopPlace&)> onChanged;
    std::optional<ShopPlace> place;
    bool enabled = true;
    QString key;
};

AppLocationField* shopLocationField(ShopLocationFieldArgs args);

// 0 exact, 1 the street, 2 the district.
AppLocationBlurField* shopBlurField(bool enabled, std::function<void(int)> onChanged, int blur);

}  // namespace zk
