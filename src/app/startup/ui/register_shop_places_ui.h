// The store console's pages of places, opening hours and menu sections at
// start-up: the location list and editor, the hours page over the store's or
// a location's hours (and over any other source: the resource editor's
// schedule row opens it through ShopResPages::hoursView), and the two levels
// of menu sections with their name sheet. Keeps the pages' bag with the app's
// extensions; the console opens its pages from it, and the staff and
// visibility areas fill the location editor's points there.
#pragma once

namespace zk {

struct AppExtensions;
struct ShopPlacePages;
struct ShopResPages;
struct TimeSource;
class ShopServices;

ShopPlacePages& registerShopPlacesUi(AppExtensions& extensions, ShopServices* shop, ShopResPages* resPages,
                                     const TimeSource* time);

}  // namespace zk
