// What the home bar's views in the shells (the bar, its centre button) and the
// add sheet read and ask of the home bar service: the plan of a window's
// device type and its changes, the route the shell shows and the one a cell
// opens, and adding a service with its outcome. One for the app, made by the
// home area's window phase.
#pragma once

#include "core/rx.h"
#include "models/home/bar/home_bar_plan.h"

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

class HomeBarService;

class HomeBarNav {
public:
    explicit HomeBarNav(HomeBarService& service) : m_service(service) {}

    // Grows by one whenever a bar that views may show changes.
    const Rx<int>& version() const;
    // The layout type of a window of that size.
    static int typeOf(QSize window);
    HomeBarPlan planFor(QSize window);
    // The first cell on a tab of "/home", else "/home/dashboard".
    static QString firstTabRoute(const HomeBarPlan& plan);
    // The route on top, the bare shell route read as the plan's first tab.
    static QString shownRoute(const HomeBarPlan& plan);
    // Pushes the cell's route.
    static void open(const HomeBarCell& cell);

    // The add sheet: the bar fetched now, then what an add of id would do and the add itself.
    QCoro::Task<> refresh(int type);
    HomeBarAddState addState(int type, qint64 id);
    int maxOf(int type);
    QCoro::Task<HomeBarSave> add(int type, qint64 id);

    // Shows the add sheet: its title, the line under the row (why it is off, if
    // it is) and whether the row takes a tap; true once the row was tapped.
    using AddSheet = std::function<QCoro::Task<bool>(QString title, QString subtitle, bool enabled)>;
    // The whole add: the bar fetched, the sheet asked through sheet unless the
    // service cannot show now, then the save and a snackbar of how it went.
    // context: who asked; nothing shows once it is gone.
    QCoro::Task<> offerAdd(int type, qint64 id, QString title, AddSheet sheet, QPointer<QObject> context);

private:
    HomeBarService& m_service;
};

}  // namespace zk
