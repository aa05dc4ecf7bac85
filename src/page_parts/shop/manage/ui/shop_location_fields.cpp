/*
 * Adapts the kit's location widgets to the shop's place type: a stored place is converted on the
 * way in, and a picked one is converted back before the caller's callback sees it.
 */
#include "page_parts/shop/manage/ui/shop_location_fields.h"

#include "page_parts/shop/manage/shop_location_seam.h"
#include "services/account/address/address_regions.h"
#include "widgets/ui/app_location_field.h"

namespace zk {

AppLocationField* shopLocationField(ShopLocationFieldArgs args) {
    AppLocationFieldArgs a;
    // Without a place the field's value is left at its default.
    if (args.place) a.value = shopPlaceLocation(*args.place);
    a.label = std::move(args.label);
    a.errorText = std::move(args.errorText);
    // An empty key sets neither the error key nor the object name; key K gives K_err and K.
    if (!args.key.isEmpty()) a.errorKey = args.key + QStringLiteral("_err");
    a.enabled = args.enabled;
    a.showWithoutCoord = true;
    a.regions = &addressRegions();
    a.onChanged = [onChanged = std::move(args.onChanged)](const LocationValue& v) {
        // The callback is optional, so it is checked before the converted place is passed on.
        if (onChanged) onChanged(shopPlaceOf(v));
    };
    auto* field = new AppLocationField(std::move(a));
    if (!args.key.isEmpty()) field->setObjectName(args.key);
    return field;
}

AppLocationBlurField* shopBlurField(bool enabled, std::function<void(int)> onChanged, int blur) {
    AppLocationBlurFieldArgs a;
    a.blur = blur;
    a.onChanged = std::move(onChanged);
    a.enabled = enabled;
    auto* field = new AppLocationBlurField(std::move(a));
    field->setObjectName(QStringLiteral("shop_loc_blur"));
    return field;
}

}  // namespace zk
