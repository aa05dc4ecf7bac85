/*
 * Opens, replaces and leaves pages on behalf of code that knows a RouteId or a widget rather than
 * the router. Routes go through the Router; plain pages go through a RootNavigator, outside the
 * route tree. Dynamic properties set by the mark functions tie the two together: placeOf and
 * nearestNavigator climb the parent chain and read them, so a view has to be marked before code
 * inside it asks. Without a router, some calls return false or an empty value, while those that
 * use navigation_detail::router() throw.
 */
#include "routing/navigation.h"

#include "routing/guards.h"
#include "routing/root_navigator.h"
#include "routing/routes.h"
#include "core/router/router.h"
#include "core/uncaught_error.h"

#include <QPointer>

namespace zk {

namespace navigation_detail {
const char* const kRoutePageProp = "zk_route_page";
const char* const kPlainPageProp = "zk_plain_page";
const char* const kNavigatorProp = "zk_navigator";

Router& router() {
    Router* r = rootRouter();
    if (!r) throw RouterError("the root router does not exist yet");
    return *r;
}

// Where the caller sits: 1 a route-tree page, 2 a plain page or dialog, 0 nowhere.
int placeOf(const QObject* w) {
    // A widget's parent object is its parent widget.
    for (const QObject* p = w; p; p = p->parent()) {
        // The nearest marked ancestor decides, so a plain page nested inside a route page gives 2.
        if (p->property(kPlainPageProp).toBool()) return 2;
        // Tested for presence and not for value, so a page id of 0 still counts as a mark.
        if (p->property(kRoutePageProp).isValid()) return 1;
    }
    return 0;
}
}  // namespace navigation_detail

Router* rootRouter() { return tryFind<Router>(); }

RootNavigator* rootNavigator() { return tryFind<RootNavigator>(); }

QString routeLocation(RouteId id, const RouteQuery& query) {
    QString out = routePath(id);
    QChar sep = QLatin1Char('?');
    for (const auto& [key, value] : query) {
        // Keys and values are encoded, so an "&" or "=" inside one cannot split the query. The
        // pairs a=1 and b=2 append "?a=1&b=2".
        out += sep + Routes::encodeUriComponent(key) + QLatin1Char('=') + Routes::encodeUriComponent(value);
        sep = QLatin1Char('&');
    }
    return out;
}

bool openRoute(RouteId id, const RouteQuery& query, std::any arguments) {
    Router* r = rootRouter();
    if (!r) return false;
    r->open(routeLocation(id, query), std::move(arguments));
    return true;
}

QCoro::Task<std::any> pushRoute(RouteId id, const RouteQuery& query, std::any arguments) {
    co_return co_await navigation_detail::router().push(routeLocation(id, query), std::move(arguments));
}

bool replaceRoute(RouteId id, const RouteQuery& query, std::any arguments) {
    Router* r = rootRouter();
    if (!r) return false;
    r->replace(routeLocation(id, query), std::move(arguments));
    return true;
}

QString currentRouteName() {
    Router* r = rootRouter();
    return r ? locationPath(r->currentLocation()) : QString();
}

Router* routeNotifier() { return rootRouter(); }

void safeBack(const QString& fallback, std::any result) {
    Router& r = navigation_detail::router();
    // With two or more routes the router steps back. With a single route, a plain page open above
    // it is popped instead, and the stack is replaced by the fallback only when neither can go
    // back.
    if (r.depth() >= 2) {
        r.back(std::move(result));
        return;
    }
    if (RootNavigator* nav = rootNavigator(); nav && nav->canPop()) {
        nav->pop(std::move(result));
        return;
    }
    // The fallback goes through offAllTarget, so a guest or a switched-off feature may land
    // somewhere other than the page named.
    r.replaceAll(offAllTarget(fallback));
}

QStringList openNextGuarded(const QString& route) {
    Router& r = navigation_detail::router();
    const auto branch = r.match(route);
    if (branch.empty()) return {};
    // The branch's last entry must be the route itself.
    QString full;
    for (const RouteEntry* e : branch) full = fullPathOf(full, e->name);
    if (full != locationPath(route)) return {};
    std::vector<RouteGuardPtr> rootGuards;
    // The root's guards are left out of the answer; counting them would make every route under "/"
    // look guarded.
    if (branch.front()->name == QLatin1String("/")) rootGuards = branch.front()->guards;
    QStringList out;
    for (const auto& g : r.guardsOf(branch)) {
        bool inRoot = false;
        // Compared by object, not by type: a second guard of the same class set further down the
        // branch is still reported.
        for (const auto& rg : rootGuards) inRoot = inRoot || rg.get() == g.get();
        if (!inRoot) out << g->typeName();
    }
    return out;
}

QCoro::Task<std::any> openNext(QObject* context, std::any arguments, std::function<QWidget*()> builder,
                               QString route) {
    const int place = navigation_detail::placeOf(context);
    // The router takes the page when the caller sits in a route page or the route has guards of
    // its own, which a plain page would bypass. The builder is not called in that case.
    if (place == 1 || !openNextGuarded(route).isEmpty()) {
        co_return co_await navigation_detail::router().push(route, std::move(arguments));
    }
    RootNavigator* nav = nearestNavigator(context);
    if (!nav) throw RouterError("no window to open a page in");
    QWidget* page = builder ? builder() : nullptr;
    if (!page) throw RouterError("no page to open for " + route.toStdString());
    co_return co_await nav->pushPlain(route, std::move(arguments), page, {});
}

bool routeOnStack(const QString& route) {
    Router* r = rootRouter();
    return r && r->onStack(route);
}

bool routeOnStack(RouteId id) { return routeOnStack(routePath(id)); }

bool backToRoute(RouteId id, const RouteQuery& query) {
    Router* r = rootRouter();
    if (!r) return false;
    const QString path = routePath(id);
    for (const auto& page : r->stack()) {
        if (page->path != path) continue;
        bool holds = true;
        // Only the keys given are compared: a page with further parameters still matches, and an
        // empty query accepts the first page with this path.
        for (const auto& [key, value] : query) holds = holds && page->param(key) == value;
        if (!holds) continue;
        // The id singles out this one page, as the stack may hold several with the same path.
        const int found = page->id;
        r->backUntil([found](const RoutePage& p) { return p.id == found; });
        return true;
    }
    return false;
}

int tabOfRoute(const QList<QPair<QString, int>>& tabs, const QString& route, int fallback) {
    int best = fallback;
    qsizetype bestLen = -1;
    for (const auto& [prefix, tab] : tabs) {
        // Longest prefix wins, and of two equal ones the first. With "/main" as tab 0 and
        // "/main/wallet" as tab 1, "/main/wallet/send" raises bestLen from 5 to 12 and gives 1,
        // while "/main/walletx" has no slash at index 12 and stays at 0.
        if (prefix.isEmpty() || prefix.size() <= bestLen) continue;
        if (route == prefix || (route.startsWith(prefix) && route.size() > prefix.size() &&
                                route.at(prefix.size()) == QLatin1Char('/'))) {
            best = tab;
            bestLen = prefix.size();
        }
    }
    return best;
}

void markRoutePageView(QObject* w, int pageId) {
    if (w) w->setProperty(navigation_detail::kRoutePageProp, pageId);
}

void markPlainPageView(QObject* w) {
    if (w) w->setProperty(navigation_detail::kPlainPageProp, true);
}

void markNavigatorHost(QObject* host, RootNavigator* navigator) {
    // Stored as void*, so the reader has to cast back to exactly RootNavigator*.
    if (host) host->setProperty(navigation_detail::kNavigatorProp, QVariant::fromValue(static_cast<void*>(navigator)));
}

RootNavigator* nearestNavigator(const QObject* w) {
    for (const QObject* p = w; p; p = p->parent()) {
        const QVariant v = p->property(navigation_detail::kNavigatorProp);
        if (v.isValid()) {
            // A host marked with a null navigator is passed over and the climb goes on.
            if (auto* nav = static_cast<RootNavigator*>(v.value<void*>())) return nav;
        }
    }
    return rootNavigator();
}

void showPlainPage(RootNavigator& nav, QString name, QWidget* page) {
    // Built before name is moved away on the next line.
    const QString where = QStringLiteral("plain page ") + name;
    runDetached(nav.pushPlain(std::move(name), {}, page, {}), where);
}

}  // namespace zk
