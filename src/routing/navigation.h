// The common moves of pages: opening a route by its id, going back without
// leaving the user on nothing, opening an editor where its caller sits, and
// small questions about the root stack. Navigation is open to every floor
// above this one, so the window's router and navigator are found here, in one
// place each (rootRouter, rootNavigator), and nowhere else.
#pragma once

#include "core/router/route.h"
#include "routing/app_pages.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <any>
#include <functional>

class QObject;
class QWidget;

namespace zk {

class RootNavigator;
class Router;

// The root router, null before the window phase makes it.
Router* rootRouter();
// The window's navigator (dialogs, sheets and plain pages above the root
// stack), null before the window exists.
RootNavigator* rootNavigator();

// Query items of a route location, in order; values are encoded as URI components.
using RouteQuery = QList<QPair<QString, QString>>;
// The location of id with query ("/shop/home?tab=me").
QString routeLocation(RouteId id, const RouteQuery& query = {});

// Pushes route id without waiting for its result; false (nothing opens) before
// the root router exists.
bool openRoute(RouteId id, const RouteQuery& query = {}, std::any arguments = {});
// Pushes route id; completes with the value the page is closed with. Throws
// RouterError before the root router exists.
QCoro::Task<std::any> pushRoute(RouteId id, const RouteQuery& query = {}, std::any arguments = {});
// Replaces the top page with route id; false before the root router exists.
bool replaceRoute(RouteId id, const RouteQuery& query = {}, std::any arguments = {});

// Name of the page on top of the root stack (its path, without the query); ""
// when the stack is empty.
QString currentRouteName();

// Fires (Router::changed) on every route change; null before the router exists.
Router* routeNotifier();

// Goes back one step: on the root stack when it holds two pages or more, else
// closes a dialog or plain page above the root page, else replaces the whole
// stack with the landing route of fallback (offAllTarget).
void safeBack(const QString& fallback, std::any result = {});

// Opens route (by default the address editor) so that it stacks where the
// caller's widget sits: by name when the caller is a page of the route tree or
// the route has guards beyond the root's; otherwise as a plain page built by
// builder above the caller. Completes with the opened page's result.
QCoro::Task<std::any> openNext(QObject* context, std::any arguments,
                               std::function<QWidget*()> builder,
                               QString route = QStringLiteral("/address/edit"));

// Type names of the guards route has beyond those of the root; empty when it
// has none or the route does not resolve to itself.
QStringList openNextGuarded(const QString& route = QStringLiteral("/address/edit"));

// Whether a page with path route (by default "/web") is anywhere on the root stack.
bool routeOnStack(const QString& route = QStringLiteral("/web"));
bool routeOnStack(RouteId id);

// Pops the root stack down to the oldest page of route id whose query holds
// every item of query, so that page is on top; false (nothing moves) when no
// such page is on the stack.
bool backToRoute(RouteId id, const RouteQuery& query = {});

// The tab whose prefix matches route best (longest prefix; the first of equal
// length). A prefix matches route when equal or followed by "/".
int tabOfRoute(const QList<QPair<QString, int>>& tabs, const QString& route, int fallback = -1);

// Marks w as the view of a route-tree page, or of a plain page above the shells;
// openNext reads the marks of the caller's ancestors.
void markRoutePageView(QObject* w, int pageId);
void markPlainPageView(QObject* w);

// Marks host as holding its own navigator (a dialog or shell with nested
// pages): openNext pushes onto the navigator nearest to its caller. navigator
// must live as long as host (usually host itself).
void markNavigatorHost(QObject* host, RootNavigator* navigator);
// The navigator nearest to w among its ancestors, else the window's.
RootNavigator* nearestNavigator(const QObject* w);
// Pushes page (ownership passes) on nav for nobody to await; a page that
// cannot be shown is reported as an uncaught error.
void showPlainPage(RootNavigator& nav, QString name, QWidget* page);

}  // namespace zk
