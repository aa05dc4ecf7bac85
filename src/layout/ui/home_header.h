// The bar at the top of the dashboard: the user's small avatar, which opens
// the home shell's side drawer, the read-only search box that opens home
// search, and the notice bell that opens the notices. The bell is plain until
// the notice centre gives it a count.
//
// Object names: "home_header", "home_header_avatar", "home_header_search",
// "home-notice".
#pragma once

#include <QWidget>

namespace zk {

class HomeHeader : public QWidget {
    Q_OBJECT
public:
    explicit HomeHeader(QWidget* parent = nullptr);

    // Opens the drawer of the home shell this header sits in; false outside one.
    bool openDrawer();
};

}  // namespace zk
