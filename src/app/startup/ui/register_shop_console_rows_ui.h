// The store console's contributed rows: the bag every shop area fills its
// group of from its own entry list, made before those areas register.
#pragma once

namespace zk {

struct AppExtensions;
struct ShopConsoleRows;
class ShopServices;

// Keeps the bag and fills the groups whose areas declare their rows as entry
// lists (read when the console is built, so later registrations count); the
// store pictures' picker follows the window's file dialog.
ShopConsoleRows& registerShopConsoleRows(AppExtensions& extensions, ShopServices* shop);

}  // namespace zk
