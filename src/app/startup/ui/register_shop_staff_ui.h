// The staff pages at start-up: the staff page and sheet, the roles page and
// the role editor over the one store-management client, with the bookable
// switch of the resources area. Keeps the pages' bag with the app's
// extensions; the store console and a location's editor open the staff page
// (and the invitation for one location) through it.
#pragma once

namespace zk {

struct AppExtensions;
struct ShopResPages;
struct ShopStaffPages;
class ShopServices;

const ShopStaffPages& registerShopStaffUi(AppExtensions& extensions, ShopServices* shop, const ShopResPages& resources);

}  // namespace zk
