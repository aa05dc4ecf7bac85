// Builds and keeps the views the outlets show: one view per route page (kept
// while the page is on the root stack, so a page below keeps its state) and one
// view per shell, reused while pages share the shell. A kept view whose
// controller (the one its view scope shows) is closed or gone is built anew
// over the controller registered now.
#pragma once

#include "core/router/router.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <utility>

namespace zk {

class BaseController;
class Router;
struct RouteEntry;
struct RoutePage;

class PageViewHost : public QObject {
    Q_OBJECT
public:
    explicit PageViewHost(Router* router, QObject* parent = nullptr);
    ~PageViewHost() override;

    Router* router() const { return m_router; }

    // The view of entry for page (built on first use, inside parent).
    QWidget* viewFor(const RoutePage& page, const RouteEntry* entry, QWidget* parent);
    // Applies the bindings of the given entries in page's registry scope (a
    // default child the page's own route does not bind).
    void applyBindings(const RoutePage& page, const std::vector<const RouteEntry*>& entries);

    // Drops shell views that no page of the root stack uses any more.
    void pruneShells();
    // Drops every view, shells and pages alike: each is built anew the next time
    // it shows. The controllers stay, so a page comes back as it was left, drawn
    // in the present language, skin and text size.
    void dropAll();

    // Marks view to be rebuilt once controller is closed or gone. A view with a
    // view scope is tied to the scope's controller when it is built; layout
    // views call it with the controller they show.
    static void rebuildWhenGone(QWidget* view, BaseController* controller);
    static bool isStale(const QWidget* view);

    // The page shown when a route's builder is missing or fails.
    using Fallback = std::function<QWidget*(const RoutePage& page, const RouteEntry* entry, QWidget* parent)>;
    void setFallback(Fallback fallback) { m_fallback = std::move(fallback); }

private:
    void dropPage(int pageId);
    QWidget* build(const RoutePage& page, const RouteEntry* entry, QWidget* parent);

    QPointer<Router> m_router;
    QMap<const RouteEntry*, QPointer<QWidget>> m_shellViews;
    QMap<std::pair<int, const RouteEntry*>, QPointer<QWidget>> m_pageViews;
    Fallback m_fallback;
};

}  // namespace zk
