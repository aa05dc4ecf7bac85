// Route tree records: named routes with guards, bindings and nested children.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace zk {

class Registry;
struct RoutePage;

// A guard answers the location it was given (the route may open) or another
// location (the router opens that one instead, running its guards in turn).
class RouteGuard {
public:
    virtual ~RouteGuard() = default;
    virtual QString redirect(const QString& location) = 0;
    // Type name for diagnostics and guard listings.
    virtual QString typeName() const = 0;
};
using RouteGuardPtr = std::shared_ptr<RouteGuard>;

// One registration a route makes when it opens (a controller builder in put
// or lazy mode). Runs inside the route's registry scope when the page opens,
// and again whenever it is back on top (a shell's default child: whenever the
// shell shows it). Pages bind with bindController
// (routing/route_binding.h): a registration made anew would replace, and so
// close, a controller that the view of an open page still holds.
struct RouteBinding {
    std::function<void(const RoutePage& page)> apply;
};

struct RouteEntry {
    QString name;  // own path, relative to the parent shell
    // Builds the page's view; parent is the outlet it will sit in.
    std::function<QWidget*(const RoutePage& page, QWidget* parent)> page;
    std::optional<QString> title;  // set for a page with a title: its text, or "" when titleKey names it
    QString titleKey;              // the title's text key, read in the present language where it shows
    std::vector<RouteGuardPtr> guards;
    std::vector<RouteBinding> bindings;
    std::vector<std::shared_ptr<RouteEntry>> children;
};
using RouteEntryPtr = std::shared_ptr<RouteEntry>;

// Full path rule: a child of the root (or the root) is its own name; deeper
// routes are the parent's full path followed by their name.
inline QString fullPathOf(const QString& parentFullPath, const QString& name) {
    if (parentFullPath.isEmpty() || parentFullPath == QLatin1String("/")) return name;
    return parentFullPath + name;
}

// Location helpers: the part before the first "?" (and "#").
QString locationPath(const QString& location);
QMap<QString, QString> locationQuery(const QString& location);

// One page of the root stack: a location resolved to its branch of the tree.
struct RoutePage {
    int id = 0;
    QString location;  // as opened, with its query
    QString path;      // location without query
    QMap<QString, QString> query;
    std::any arguments;
    std::vector<const RouteEntry*> branch;  // root first, the page's own route last
    int scope = 0;                          // registry scope of the page's bindings
    Registry* registry = nullptr;           // where the bindings register (the router's)

    const RouteEntry* route() const { return branch.empty() ? nullptr : branch.back(); }
    // The shell route a page sits in (the branch entry just below the root), or null.
    const RouteEntry* shell() const { return branch.size() >= 3 ? branch[1] : nullptr; }
    QString param(const QString& key) const { return query.value(key); }
};

}  // namespace zk
