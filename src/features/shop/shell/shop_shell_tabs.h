// The shop shell's four tabs, their routes and where a guest who taps one is
// sent: "/shop/home" with "tab" = "home", "msg", "cart" or "me".
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

struct ShopShellTabs {
    static constexpr int kHome = 0;
    static constexpr int kMsg = 1;
    static constexpr int kCart = 2;
    static constexpr int kMe = 3;
    static constexpr int kCount = 4;

    static const QStringList& names();
    // "/shop/home" for the home tab, else "/shop/home?tab=" and the tab's name.
    static QString routeOf(int tab);
    // The index of a tab's name; none, or a name of no tab, gives the home tab.
    static int tabOf(const std::optional<QString>& name);
    // None for the home tab; else the login that comes back to the tab's route.
    static std::optional<QString> loginTarget(int tab);
    // The first tab shown: a tab that needs a login falls back to the home tab for a guest.
    static int startTab(int asked, bool loggedIn);
};

}  // namespace zk
