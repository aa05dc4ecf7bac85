#include "layout/ui/page_view_host.h"

#include "routing/navigation.h"
#include "core/controller/base_controller.h"
#include "core/controller/ui/view_scope.h"
#include "core/registry.h"
#include "core/router/router.h"
#include "widgets/ui/focus_handoff.h"

#include <QDebug>
#include <QSet>

namespace zk {

namespace page_view_host_detail {
const char* const kTie = "zk_controller_tie";

// Ties a shell view to the controller it shows.
class ControllerTie : public QObject {
public:
    using QObject::QObject;
    QPointer<BaseController> controller;
};

// A view shows its controller through its view scope: tied to that one, the
// view is built again once it is closed or gone (its registration was replaced
// while the page stood below another), instead of acting on a dead controller.
void tieToShown(QWidget* view) {
    if (view->findChild<ControllerTie*>(QString::fromLatin1(kTie), Qt::FindDirectChildrenOnly)) return;
    auto* scope = view->findChild<ViewScope*>(QString(), Qt::FindDirectChildrenOnly);
    if (scope && scope->controller()) PageViewHost::rebuildWhenGone(view, scope->controller());
}

void discard(QWidget* w) {
    if (!w) return;
    handFocusOff(w, w->parentWidget());
    w->hide();
    w->deleteLater();
}
}  // namespace page_view_host_detail

PageViewHost::PageViewHost(Router* router, QObject* parent) : QObject(parent), m_router(router) {
    if (router) connect(router, &Router::pageRemoved, this, &PageViewHost::dropPage);
}

PageViewHost::~PageViewHost() = default;

void PageViewHost::rebuildWhenGone(QWidget* view, BaseController* controller) {
    if (!view) return;
    auto* tie = new page_view_host_detail::ControllerTie(view);
    tie->setObjectName(QString::fromLatin1(page_view_host_detail::kTie));
    tie->controller = controller;
}

bool PageViewHost::isStale(const QWidget* view) {
    auto* tie = view->findChild<page_view_host_detail::ControllerTie*>(QString::fromLatin1(page_view_host_detail::kTie),
                                                                       Qt::FindDirectChildrenOnly);
    // A closed controller goes at the next turn; its view goes with it.
    return tie && (!tie->controller || tie->controller->isClosed());
}

QWidget* PageViewHost::viewFor(const RoutePage& page, const RouteEntry* entry, QWidget* parent) {
    if (!entry) return nullptr;
    const bool shell = !entry->children.empty();
    QPointer<QWidget>& cached = shell ? m_shellViews[entry] : m_pageViews[{page.id, entry}];
    if (cached && !isStale(cached)) return cached;
    page_view_host_detail::discard(cached);
    QWidget* w = build(page, entry, parent);
    page_view_host_detail::tieToShown(w);
    if (!shell) {
        markRoutePageView(w, page.id);
        // The page may have left the stack while it was being built (its
        // controller navigated at once): its view goes too.
        bool onStack = false;
        if (m_router) {
            for (const auto& p : m_router->stack()) onStack = onStack || p->id == page.id;
        }
        if (!onStack) {
            m_pageViews.remove({page.id, entry});
            page_view_host_detail::discard(w);
            return w;
        }
    }
    // Looked up again: building may have added entries to the map.
    (shell ? m_shellViews[entry] : m_pageViews[{page.id, entry}]) = w;
    return w;
}

QWidget* PageViewHost::build(const RoutePage& page, const RouteEntry* entry, QWidget* parent) {
    QWidget* w = nullptr;
    if (entry->page) {
        try {
            w = entry->page(page, parent);
        } catch (const std::exception& e) {
            qWarning() << "page" << entry->name << "could not be built:" << e.what();
            w = nullptr;
        }
    }
    if (!w) {
        w = m_fallback ? m_fallback(page, entry, parent) : nullptr;
        // Start-up installs the "not available yet" page; without it an empty page.
        if (!w) w = new QWidget(parent);
    }
    if (w->parentWidget() != parent) w->setParent(parent);
    return w;
}

void PageViewHost::applyBindings(const RoutePage& page, const std::vector<const RouteEntry*>& entries) {
    if (!page.registry) {
        qWarning() << "default child bindings of a page no router made: nothing to register them in";
        return;
    }
    Registry& reg = *page.registry;
    reg.enterScope(page.scope);
    try {
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            for (const auto& b : (*it)->bindings) {
                if (b.apply) b.apply(page);
            }
        }
    } catch (const std::exception& e) {
        qWarning() << "default child bindings failed:" << e.what();
    }
    reg.leaveScope();
}

void PageViewHost::dropPage(int pageId) {
    for (auto it = m_pageViews.begin(); it != m_pageViews.end();) {
        if (it.key().first == pageId) {
            page_view_host_detail::discard(it.value());
            it = m_pageViews.erase(it);
        } else {
            ++it;
        }
    }
}

void PageViewHost::dropAll() {
    // The controllers the views show make their own texts again before new
    // views read them.
    auto follow = [](const QPointer<QWidget>& v) {
        if (!v) return;
        for (ViewScope* scope : v->findChildren<ViewScope*>())
            if (BaseController* c = scope->controller()) c->followLanguage();
    };
    for (const QPointer<QWidget>& v : m_shellViews) follow(v);
    for (const QPointer<QWidget>& v : m_pageViews) follow(v);
    // Pages first: they sit inside the shells' outlets.
    for (QPointer<QWidget>& v : m_pageViews) page_view_host_detail::discard(v);
    for (QPointer<QWidget>& v : m_shellViews) page_view_host_detail::discard(v);
    m_pageViews.clear();
    m_shellViews.clear();
}

void PageViewHost::pruneShells() {
    QSet<const RouteEntry*> used;
    if (m_router) {
        for (const auto& p : m_router->stack()) {
            for (const RouteEntry* e : p->branch) used.insert(e);
        }
    }
    for (auto it = m_shellViews.begin(); it != m_shellViews.end();) {
        if (!it.value() || !used.contains(it.key())) {
            page_view_host_detail::discard(it.value());
            it = m_shellViews.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace zk
