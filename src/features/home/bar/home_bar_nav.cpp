/*
 * Gives the shells' views a thin way to the home bar service and the router. Reads are passed
 * straight to the service by device type, and navigation goes through whatever router exists at
 * that moment. offerAdd is the one longer path: it refreshes the bar, works out what an add would
 * do, lets the caller's sheet ask the user and then saves and reports.
 */
#include "features/home/bar/home_bar_nav.h"

#include "core/router/router.h"
#include "core/snackbar_util.h"
#include "core/text/count_text.h"
#include "core/translator.h"
#include "platform/host_facts.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "services/home/bar/home_bar_service.h"

#include <QDebug>

namespace zk {

const Rx<int>& HomeBarNav::version() const { return m_service.version(); }

int HomeBarNav::typeOf(QSize window) { return layoutTypeOf(window); }

HomeBarPlan HomeBarNav::planFor(QSize window) { return m_service.planFor(typeOf(window)); }

QString HomeBarNav::firstTabRoute(const HomeBarPlan& plan) { return HomeBarService::firstTabRoute(plan); }

// With no router the route is empty. When the path is exactly the home route, the plan's first tab
// stands in, so a view comparing routes can still find the matching cell; other paths pass through
// as they are.
QString HomeBarNav::shownRoute(const HomeBarPlan& plan) {
    Router* r = routeNotifier();
    const QString route = r ? locationPath(r->currentLocation()) : QString();
    return route == routePath(RouteId::home) ? firstTabRoute(plan) : route;
}

// A cell without a route does nothing. A route that the router rejects by throwing is logged, so
// one bad cell does not raise an exception through the click that opened it.
void HomeBarNav::open(const HomeBarCell& cell) {
    Router* r = routeNotifier();
    if (!r || cell.route.isEmpty()) return;
    try {
        r->open(cell.route);
    } catch (const std::exception& e) {
        qWarning() << "home bar: cannot open" << cell.route << e.what();
    }
}

QCoro::Task<> HomeBarNav::refresh(int type) {
    auto run = m_service.refresh(type);
    co_await run;
}

HomeBarAddState HomeBarNav::addState(int type, qint64 id) { return m_service.addState(type, id); }

int HomeBarNav::maxOf(int type) { return m_service.configFor(type, false).max; }

QCoro::Task<HomeBarSave> HomeBarNav::add(int type, qint64 id) {
    auto run = m_service.add(type, id);
    co_return co_await run;
}

QCoro::Task<> HomeBarNav::offerAdd(int type, qint64 id, QString title, AddSheet sheet, QPointer<QObject> context) {
    if (!context || !sheet) co_return;
    auto refreshing = refresh(type);
    co_await refreshing;
    // Tested again because the asking widget may have gone while the bar was fetched.
    if (!context) co_return;
    // Read after the refresh, so that the sheet reflects the bar as just fetched and not an older
    // copy.
    const HomeBarAddState state = addState(type, id);
    if (state == HomeBarAddState::unavailable) co_return;
    QString subtitle;
    if (state == HomeBarAddState::inBar) subtitle = zk::tr(QStringLiteral("home_bar_in_bar"));
    if (state == HomeBarAddState::full)
        subtitle = zk::trCount(QStringLiteral("home_bar_full"), maxOf(type), {}, QStringLiteral("max"));
    // Only the ok state enables the row; a service already in the bar or a full bar still gets a
    // sheet, with the subtitle giving the reason.
    auto asking = sheet(std::move(title), std::move(subtitle), state == HomeBarAddState::ok);
    const bool tapped = co_await asking;
    // Closing the sheet without a tap ends here, with no save and no message.
    if (!tapped) co_return;
    auto adding = add(type, id);
    const HomeBarSave saved = co_await adding;
    if (saved.ok) {
        SnackbarUtil::say(zk::tr(QStringLiteral("home_bar_added")), MessageType::success);
    } else if (saved.conflict) {
        SnackbarUtil::say(saved.message.isEmpty() ? zk::tr(QStringLiteral("home_bar_conflict")) : saved.message,
                          MessageType::warn);
    } else {
        SnackbarUtil::say(saved.message.isEmpty() ? zk::tr(QStringLiteral("home_bar_save_failed")) : saved.message,
                          MessageType::fail);
    }
}

}  // namespace zk
