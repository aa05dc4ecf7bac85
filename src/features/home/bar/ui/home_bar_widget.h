// The home shell's bottom bar and its raised centre button, drawn from the
// plan of the window's device type; both rebuild on every route change, every
// change of the bar's configuration and every feature switch. Also the icon
// vocabulary of home bar cells (the kit's serviceIconOf).
//
// Object names: "home_bar" (the bar), "home_bar_cell_<id>" (its items),
// "home_bar_center_<id>" (the centre button).
#pragma once

#include "core/rx.h"
#include "models/home/bar/home_bar_plan.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/service_box_icon.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

namespace zk {

class BottomBarWidget;
class AppNavCenterButton;
class HomeBarNav;

// Hidden while the plan has no centre cell, so the bar frame that docks it
// drops its notch.
class HomeBarCenterFab : public QWidget {
    Q_OBJECT
public:
    explicit HomeBarCenterFab(HomeBarNav& nav, QWidget* parent = nullptr);
    // Null without a centre cell.
    AppNavCenterButton* button() const;
    void rebuild();
    QSize sizeHint() const override;

private:
    HomeBarNav& m_nav;
    QPointer<AppNavCenterButton> m_button;
};

class HomeBarWidget : public QWidget {
    Q_OBJECT
public:
    // A split bar leaves its gap free for the centre button the bar frame docks.
    // chatUnread: the chats' unread total, whose change sets or clears the chats
    // cell's dot in place (none: no dot).
    explicit HomeBarWidget(HomeBarNav& nav, const Rx<int>* chatUnread = nullptr, QWidget* parent = nullptr);

    // The glyph of an icon name; the "apps" glyph for an unknown or empty name.
    static AppIcon iconOf(const QString& name);
    // The cell whose route is the longest equal to route or followed in it by "/"; -1 for none.
    static int indexOfRoute(const HomeBarPlan& plan, const QString& route);
    // The plan of the device type of the window of w.
    static HomeBarPlan planOf(HomeBarNav& nav, const QWidget* w);

    BottomBarWidget* bar() const;
    void rebuild();

private:
    HomeBarNav& m_nav;
    const Rx<int>* m_chatUnread;
    QPointer<BottomBarWidget> m_bar;
    QStringList m_chatsKeys;  // the items the unread dot goes on
};

}  // namespace zk
