/*
 * Shows, inside a shell's view, the page that the root router's top entry selects for that shell.
 * A refresh copies the top page, cuts the shell's part out of its branch, gets the view from the
 * window's page host and then refreshes the outlets nested in that view. Back requests run the
 * other way: a page's local steps are used up first, and only then is one step posted to the
 * router. The build counter links the two directions, as each new build lets a page forward a pop
 * again.
 */
#include "layout/ui/shell_outlet.h"

#include "routing/navigation.h"
#include "routing/guards.h"
#include "routing/routes.h"
#include "core/router/router.h"
#include "core/translator.h"
#include "layout/ui/page_view_host.h"
#include "widgets/ui/focus_handoff.h"

#include <QDebug>
#include <QLayout>
#include <QPointer>
#include <QSet>
#include <QStackedLayout>
#include <QTimer>

namespace zk {

namespace shell_outlet_detail {
// Full paths of the branch's entries, in order.
QStringList fullPaths(const std::vector<const RouteEntry*>& branch) {
    // Keeps one path per entry at the same index as in branch; shellPick uses an index found here
    // on the branch itself.
    QStringList out;
    QString parent;
    for (const RouteEntry* e : branch) {
        const QString full = fullPathOf(parent, e->name);
        out << full;
        parent = full;
    }
    return out;
}

// The newest-last stack of a page's local back steps, kept on the page.
// It has no meta-object of its own, so it is found by name: a typed lookup
// would take the page's first child of any kind (its layout).
class LocalHistory : public QObject {
public:
    explicit LocalHistory(QObject* parent) : QObject(parent) { setObjectName(name()); }
    static QString name() { return QStringLiteral("zk_local_history"); }
    std::vector<std::function<void()>> entries;
};
// The cast is unchecked, so no other direct child of a page may carry this object name. Without
// create, a page that never had a step yields null.
LocalHistory* historyOf(const QWidget* page, bool create) {
    if (!page) return nullptr;
    auto* h = static_cast<LocalHistory*>(page->findChild<QObject*>(LocalHistory::name(), Qt::FindDirectChildrenOnly));
    if (!h && create) h = new LocalHistory(const_cast<QWidget*>(page));
    return h;
}
}  // namespace shell_outlet_detail

ShellOutlet::ShellOutlet(QString shellRoute, std::function<QString()> defaultChild, bool impliedBack, QWidget* parent)
    : QWidget(parent),
      m_shellRoute(std::move(shellRoute)),
      m_defaultChild(std::move(defaultChild)),
      m_impliedBack(impliedBack) {
    setObjectName(QStringLiteral("shell_outlet:") + m_shellRoute);
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    // The placeholder goes in first, which makes it the current widget until a refresh shows a
    // view; currentView reports it as null.
    m_empty = new QWidget(this);
    m_empty->setObjectName(QStringLiteral("shell_outlet_empty"));
    m_stack->addWidget(m_empty);
}

QWidget* ShellOutlet::currentView() const {
    QWidget* w = m_stack->currentWidget();
    return w == m_empty ? nullptr : w;
}

// Suppose the full paths are "/", "/main", "/main/a" and "/main/a/b". For "/main", k is 1, the
// backward scan stops at index 2, and entries 2 and 3 are returned. For "/", only entry 1 is
// returned. A branch without the shell, or ending at it, gives an empty list, and refresh has to
// tell these two apart.
std::vector<const RouteEntry*> ShellOutlet::shellPick(const std::vector<const RouteEntry*>& branch,
                                                      const QString& shellRoute) {
    const QStringList paths = shell_outlet_detail::fullPaths(branch);
    const int k = static_cast<int>(paths.indexOf(shellRoute));
    if (k < 0) return {};
    const bool root = shellRoute == routePath(RouteId::root);
    QSet<QString> children;
    for (const auto& c : branch[k]->children) children.insert(fullPathOf(shellRoute, c->name).replace(QStringLiteral("//"), QStringLiteral("/")));
    for (int i = static_cast<int>(branch.size()) - 1; i > k; --i) {
        if (children.contains(paths[i])) {
            if (root) return {branch[i]};
            return std::vector<const RouteEntry*>(branch.begin() + i, branch.end());
        }
    }
    if (k + 1 >= static_cast<int>(branch.size())) return {};
    if (root) return {branch[k + 1]};
    return std::vector<const RouteEntry*>(branch.begin() + k + 1, branch.end());
}

namespace shell_outlet_host {
// The page host of w's window: the one of the nearest ancestor that holds
// one, else the one of the window the navigation helpers know.
PageViewHost* hostOf(const QWidget* w) {
    for (const QWidget* p = w; p; p = p->parentWidget()) {
        if (auto* host = p->findChild<PageViewHost*>(QString(), Qt::FindDirectChildrenOnly)) return host;
    }
    // The navigator is reached through its interface type, so a cross-cast to QObject is needed
    // before its children can be searched; null at either step means no host.
    auto* window = dynamic_cast<QObject*>(nearestNavigator(w));
    return window ? window->findChild<PageViewHost*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}
}  // namespace shell_outlet_host

void ShellOutlet::refresh() {
    PageViewHost* host = shell_outlet_host::hostOf(this);
    Router* r = host ? host->router() : nullptr;
    if (!r) return;
    // A copy: a page built below may navigate, and the stack may change under us.
    const std::optional<RoutePage> topPage = r->top() ? std::optional<RoutePage>(*r->top()) : std::nullopt;
    const RoutePage* top = topPage ? &*topPage : nullptr;
    const std::vector<const RouteEntry*> branch = top ? top->branch : std::vector<const RouteEntry*>{};
    const auto picked = shellPick(branch, m_shellRoute);
    QWidget* view = nullptr;
    const RouteEntry* shownEntry = nullptr;
    if (picked.empty()) {
        // An empty pick means either that the branch lacks the shell or that it ends there; only
        // the second case goes on to the default child.
        m_away = !shell_outlet_detail::fullPaths(branch).contains(m_shellRoute);
        if (m_away) {
            // The shell is being left: keep the old content, refuse pops.
            if (m_last) cascade(m_last);
            return;
        }
        const QString loc = m_defaultChild ? m_defaultChild() : QString();
        const auto defBranch = loc.isEmpty() ? std::vector<const RouteEntry*>{} : r->match(loc);
        if (defBranch.empty() || !top) {
            show(nullptr);
            return;
        }
        // The shell itself is open: show its default child as part of this page.
        RoutePage shown = *top;
        shown.location = loc;
        shown.path = locationPath(loc);
        shown.query = locationQuery(loc);
        shown.branch = defBranch;
        // Only entries missing from the top page's own branch get bindings here: with branch [a,
        // b] and defBranch [a, b, c], extra is [c].
        std::vector<const RouteEntry*> extra;
        for (const RouteEntry* e : defBranch) {
            if (std::find(branch.begin(), branch.end(), e) == branch.end()) extra.push_back(e);
        }
        host->applyBindings(shown, extra);
        shownEntry = defBranch.back();
        view = host->viewFor(shown, shownEntry, this);
        // The default child counts as a single page, so popPage forwards its pop only when
        // m_impliedBack is set.
        m_pages = 1;
    } else {
        m_away = false;
        const RouteEntry* entry = m_shellRoute == routePath(RouteId::root) ? picked.front() : picked.back();
        shownEntry = entry;
        view = host->viewFor(*top, entry, this);
        m_pages = static_cast<int>(picked.size());
    }
    // Must be worked out before m_last is overwritten. The signal waits until the view is current,
    // so its receivers already find it through currentView.
    const bool another = view != m_last;
    show(view);
    m_last = view;
    if (another && view) Q_EMIT pageShown(shownEntry);
    // A new build allows each page one more forwarded pop. The cascade comes last because inner
    // outlets find their host and outer outlet through parents, which show has just put in place.
    ++m_build;
    m_forwarded.clear();
    if (view) cascade(view);
}

// The title is captured by reference and must outlive this outlet. An entry without a title key
// leaves the previous title standing.
void ShellOutlet::followRouteTitle(Rx<QString>& title) {
    connect(this, &ShellOutlet::pageShown, this, [&title](const RouteEntry* entry) {
        if (entry && !entry->titleKey.isEmpty()) title.set(zk::tr(entry->titleKey));
    });
}

void ShellOutlet::show(QWidget* view) {
    if (!view) {
        m_stack->setCurrentWidget(m_empty);
        return;
    }
    if (m_stack->indexOf(view) < 0) {
        // A view may still sit in another widget's layout; it is taken out there before this stack
        // adopts it.
        if (QWidget* old = view->parentWidget(); old && old != this && old->layout()) old->layout()->removeWidget(view);
        m_stack->addWidget(view);
    }
    m_stack->setCurrentWidget(view);
    // A page dropped before its successor showed left the focus around it.
    enterParkedFocus(view);
}

// The search is recursive and also finds outlets nested deeper. Those are skipped, since the
// outlet directly around them refreshes them in its own cascade.
void ShellOutlet::cascade(QWidget* view) {
    for (ShellOutlet* inner : view->findChildren<ShellOutlet*>()) {
        if (outletOf(inner) == this) inner->refresh();
    }
}

ShellOutlet* ShellOutlet::outletOf(const QWidget* w) {
    for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget()) {
        if (auto* o = qobject_cast<ShellOutlet*>(p)) return o;
    }
    return nullptr;
}

// A pop is forwarded only for the view shown now; a request from a page already replaced is
// dropped.
bool ShellOutlet::popPage(QWidget* view, std::any result) {
    PageViewHost* host = shell_outlet_host::hostOf(this);
    QPointer<Router> r = host ? host->router() : nullptr;
    if (!r || !view || view != currentView()) return false;
    if (popLocalHistory(view)) return false;
    // Only the root outlet lets its only page go back from inside; the shells
    // go back through their own bars.
    if (!m_impliedBack && m_pages < 2) return false;
    // The default of -1 never equals a build number, which starts at 0, so a page's first request
    // in a build passes and repeats are ignored.
    if (m_forwarded.value(view, -1) == m_build) return false;
    m_forwarded.insert(view, m_build);
    auto shared = std::make_shared<std::any>(std::move(result));
    // Waiting a turn lets the page's own handler finish before the stack changes. With the router
    // as context, the call is dropped if the router is destroyed first.
    QTimer::singleShot(0, r, [r, shared] {
        if (!r) return;
        try {
            // Depth is read when the step runs, not when it was asked for. At depth 1 there is
            // nothing to go back to, so home replaces the stack and the result is discarded.
            if (r->depth() < 2) {
                r->replaceAll(offAllTarget(Routes::home));
            } else {
                r->back(std::move(*shared));
            }
        } catch (const std::exception& e) {
            qWarning() << "outlet: back failed:" << e.what();
        }
    });
    return false;
}

// Climbs until the parent is an outlet, so the nearest one answers, and popPage gets its direct
// child, not the button or field that asked.
bool ShellOutlet::requestPop(QWidget* from, std::any result) {
    // The page is the outlet's direct view that holds from.
    for (const QWidget* w = from; w; w = w->parentWidget()) {
        if (auto* o = qobject_cast<ShellOutlet*>(w->parentWidget())) {
            return o->popPage(const_cast<QWidget*>(w), std::move(result));
        }
    }
    return false;
}

void ShellOutlet::addLocalHistory(QWidget* page, std::function<void()> onRemove) {
    if (auto* h = shell_outlet_detail::historyOf(page, true)) h->entries.push_back(std::move(onRemove));
}

bool ShellOutlet::hasLocalHistory(const QWidget* page) {
    auto* h = shell_outlet_detail::historyOf(page, false);
    return h && !h->entries.empty();
}

bool ShellOutlet::popLocalHistory(QWidget* page) {
    auto* h = shell_outlet_detail::historyOf(page, false);
    if (!h || h->entries.empty()) return false;
    // The entry is moved out and removed before it is called, so onRemove can add or pop steps
    // itself without running twice. An empty function still uses up the back request.
    auto onRemove = std::move(h->entries.back());
    h->entries.pop_back();
    if (onRemove) onRemove();
    return true;
}

}  // namespace zk
