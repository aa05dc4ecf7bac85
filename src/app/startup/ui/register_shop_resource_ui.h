// The bookable resources' pages at start-up: the resources page, the group
// page and sheet and the resource editor over one resource client and the
// store console's client, the product editor's input of "resource"
// attributes, and the staff pages' bookable switch. Keeps the pages' bag with
// the app's extensions; the store console's resources row opens its
// resources page, and the console fills its opening-hours page there.
#pragma once

namespace zk {

struct AppExtensions;
struct ShopEditSlots;
struct ShopResPages;
struct TimeSource;
class ShopServices;

ShopResPages& registerShopResourceUi(AppExtensions& extensions, ShopEditSlots& slots, ShopServices* shop,
                                     const TimeSource* time);

}  // namespace zk
