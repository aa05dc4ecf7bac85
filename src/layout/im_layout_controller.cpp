#include "layout/im_layout_controller.h"

#include "core/router/router.h"
#include "core/translator.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"

#include <QDebug>

namespace zk {

void ImLayoutController::onInit() {
    ShellController::onInit();
    if (!touchesShell()) return;
    m_ownTitle = zk::tr(QStringLiteral("messages"));
    updateTitle(m_ownTitle);
}

void ImLayoutController::retranslate() {
    if (!touchesShell() || m_ownTitle.isEmpty()) return;
    const QString shown = title().get();
    // Set after the frame: a title still on its way counts as the shell's.
    const bool ours = shown.isEmpty() || shown == m_ownTitle;
    m_ownTitle = zk::tr(QStringLiteral("messages"));
    if (ours) updateTitle(m_ownTitle);
}

const QList<QPair<QString, int>>& ImLayoutController::tabRoutes() {
    static const QList<QPair<QString, int>> table = {
        {routePath(RouteId::imList), 0},     {routePath(RouteId::imChat), 0},
        {routePath(RouteId::imContacts), 1}, {routePath(RouteId::imAddFriend), 1},
        {routePath(RouteId::imFriend), 1},   {routePath(RouteId::imGroups), 1},
        {routePath(RouteId::imGroup), 1},    {routePath(RouteId::imGroupNew), 1},
        {routePath(RouteId::imGroupFind), 1}, {routePath(RouteId::imSettings), 2},
        {routePath(RouteId::imDevicePair), 2}, {routePath(RouteId::imBackup), 2},
    };
    return table;
}

int ImLayoutController::tabOf(const QString& route) {
    // The query is not part of the route's name.
    const QString name = route.section(QLatin1Char('?'), 0, 0);
    return tabOfRoute(tabRoutes(), name, 0);
}

QString ImLayoutController::rootOf(int tab) {
    if (tab == 1) return routePath(RouteId::imContacts);
    if (tab == 2) return routePath(RouteId::imSettings);
    return routePath(RouteId::imList);
}

int ImLayoutController::imDepth(const QStringList& routes) {
    const QString prefix = routePath(RouteId::im) + QLatin1Char('/');
    int n = 0;
    for (const QString& r : routes) {
        if (r.startsWith(prefix)) ++n;
    }
    return n;
}

int ImLayoutController::shellDepth(const QStringList& routes) {
    const QString shell = routePath(RouteId::im);
    int n = 0;
    for (const QString& r : routes) {
        if (r == shell || r.startsWith(shell + QLatin1Char('/'))) ++n;
    }
    return n;
}

int ImLayoutController::popWhileDeeper(const std::function<int()>& depth, const std::function<void()>& back) {
    int steps = 0;
    while (steps < kMaxPopSteps) {
        const int before = depth();
        if (before < 2) break;
        back();
        ++steps;
        if (depth() >= before) break;
    }
    return steps;
}

int ImLayoutController::tab() const { return tabOf(currentRouteName()); }

void ImLayoutController::go(int tab) {
    const QString target = rootOf(tab);
    if (tabOf(currentRouteName()) == tabOf(target)) {
        popToTabRoot();
        return;
    }
    Router* r = routeNotifier();
    if (!r) return;
    // The tab left takes its pages with it: one entry of the shell stays, so
    // the back arrow leaves the shell however many tabs were visited.
    popWhileDeeper(
        [r] {
            QStringList routes;
            for (const auto& page : r->stack()) routes << page->path;
            return shellDepth(routes);
        },
        [r] { r->back(); });
    try {
        r->replace(target);
    } catch (const std::exception& e) {
        qWarning() << "im tabs: cannot open" << target << e.what();
    }
}

void ImLayoutController::popToTabRoot() {
    Router* r = routeNotifier();
    if (!r) return;
    const auto depth = [r] {
        QStringList routes;
        for (const auto& page : r->stack()) routes << page->path;
        return imDepth(routes);
    };
    popWhileDeeper(depth, [r] { r->back(); });
}

void ImPageChrome::enterPage() {
    QPointer<ImPageChrome> self = this;
    // The shell is looked up after the frame: it may be built by then.
    afterFrame([self] {
        if (!self) return;
        if (ShellController* s = self->shell()) {
            s->enterPage();
        } else {
            self->ShellController::enterPage();
        }
    });
}

}  // namespace zk
