// Who may see the owner's demo store (1001) on the test server: a restricted
// audience of 21 demo accounts ("Guest 01" to "Guest 21"), the chat group
// 7001 and one member tier. The accounts directory knows the demo
// accounts and whatever known() says, so a serial number nobody has is
// refused on save ("shop.vis_bad_account", the refused numbers in its value).
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace zk::peer {

class ShopManagePeer;

struct ShopVisDemo {
    static constexpr const char* kStore = "1001";
    static constexpr const char* kGroup = "7001";

    // "61200001" to "61200021".
    static QStringList accounts();
    // "Guest 01" for the first demo account, and so on; the number itself for anyone else.
    static QString nameOf(const QString& sn);
    // Seeds the store's rule and the directory the peer checks saved accounts against.
    static void install(ShopManagePeer& manage, std::function<bool(const QString& sn)> known = {});
};

}  // namespace zk::peer
