#include "core/router/router.h"
#include <utility>

#include "core/registry.h"

#include <QDebug>
#include <QUrlQuery>

namespace zk {

QString locationPath(const QString& location) {
    QString p = location;
    const int hash = p.indexOf(QLatin1Char('#'));
    if (hash >= 0) p.truncate(hash);
    const int q = p.indexOf(QLatin1Char('?'));
    if (q >= 0) p.truncate(q);
    return p;
}

QMap<QString, QString> locationQuery(const QString& location) {
    QMap<QString, QString> out;
    QString rest = location;
    const int hash = rest.indexOf(QLatin1Char('#'));
    if (hash >= 0) rest.truncate(hash);
    const int q = rest.indexOf(QLatin1Char('?'));
    if (q < 0) return out;
    const QUrlQuery query(rest.mid(q + 1));
    for (const auto& [k, v] : query.queryItems(QUrl::FullyDecoded)) out.insert(k, v);
    return out;
}

namespace router_detail {
bool matchBranch(const RouteEntry& entry, const QString& parentPath, const QString& path,
                 std::vector<const RouteEntry*>& branch) {
    const QString full = fullPathOf(parentPath, entry.name);
    branch.push_back(&entry);
    if (full == path) return true;
    for (const auto& child : entry.children) {
        if (matchBranch(*child, full, path, branch)) return true;
    }
    branch.pop_back();
    return false;
}
}  // namespace router_detail

Router::Router(RouteEntryPtr root, Registry& registry, QObject* parent)
    : QObject(parent), m_root(std::move(root)), m_registry(registry) {}

// The pages still held leave as back() would take them, top first, so their
// views and whatever else follows pageRemoved end with them. A page's waiter
// hears at once that it closed without a value, and one closed before that
// still waits for the next turn hears its answer now: no later turn of the
// event loop may come (the app's end), and a waiter left for one would keep its
// frame and every frame awaiting it. One that pushes or closes again meanwhile
// is answered too.
Router::~Router() {
    for (;;) {
        if (!m_closed.empty()) {
            const std::shared_ptr<AwaitedAnswer> answer = std::move(m_closed.front());
            m_closed.pop_front();
            answer->answerNow();
            continue;
        }
        if (m_stack.empty()) break;
        auto page = std::move(m_stack.back());
        m_stack.pop_back();
        Q_EMIT pageRemoved(page->id);
        m_registry.closeScope(page->scope);
        auto it = m_results.find(page->id);
        if (it == m_results.end()) continue;
        const std::shared_ptr<AwaitedAnswer> answer = it->second;
        m_results.erase(it);
        answer->answerNow();
    }
}


std::vector<const RouteEntry*> Router::match(const QString& location) const {
    std::vector<const RouteEntry*> branch;
    QString path = locationPath(location);
    if (path.isEmpty()) path = QStringLiteral("/");
    router_detail::matchBranch(*m_root, QString(), path, branch);
    return branch;
}

std::vector<RouteGuardPtr> Router::guardsOf(const std::vector<const RouteEntry*>& branch) const {
    std::vector<RouteGuardPtr> out;
    for (auto it = branch.rbegin(); it != branch.rend(); ++it) {
        for (const auto& g : (*it)->guards) out.push_back(g);
    }
    return out;
}

QString Router::resolve(const QString& location) const {
    QString loc = location;
    for (int hop = 0; hop < kRedirectLimit; ++hop) {
        auto branch = match(loc);
        // An unknown location still passes the root's guards (the boot gate
        // and the tracker see every location).
        if (branch.empty()) branch.push_back(m_root.get());
        bool redirected = false;
        for (const auto& guard : guardsOf(branch)) {
            const QString next = guard->redirect(loc);
            if (next != loc) {
                loc = next;
                redirected = true;
                break;
            }
        }
        if (!redirected) return loc;
    }
    qWarning() << "router: redirect limit reached at" << loc;
    throw RouterError("too many redirects");
}

std::unique_ptr<RoutePage> Router::makePage(const QString& location, std::any arguments) {
    const QString resolved = resolve(location);
    auto page = std::make_unique<RoutePage>();
    page->id = m_nextId++;
    page->location = resolved;
    page->path = locationPath(resolved);
    if (page->path.isEmpty()) page->path = QStringLiteral("/");
    page->query = locationQuery(resolved);
    page->arguments = std::move(arguments);
    page->branch = match(resolved);
    page->registry = &m_registry;
    return page;
}

void Router::applyBindings(RoutePage& page) {
    Registry& reg = m_registry;
    const bool opening = page.scope == 0;
    if (opening) page.scope = reg.openScope();
    reg.enterScope(page.scope);
    try {
        for (auto it = page.branch.rbegin(); it != page.branch.rend(); ++it) {
            for (const auto& b : (*it)->bindings) {
                if (b.apply) b.apply(page);
            }
        }
    } catch (...) {
        reg.leaveScope();
        // A page that never reaches the stack releases what its bindings
        // registered before the failure: no page would close its scope.
        if (opening) reg.closeScope(page.scope);
        throw;
    }
    reg.leaveScope();
}

QCoro::Task<std::any> Router::push(const QString& location, std::any arguments) {
    auto page = makePage(location, std::move(arguments));
    auto answer = std::make_shared<AwaitedAnswer>();
    const int id = page->id;
    applyBindings(*page);
    m_results[id] = answer;
    m_stack.push_back(std::move(page));
    Q_EMIT changed();
    AwaitedAnswerAwaiter closed{answer};
    std::any result = co_await closed;
    co_return result;
}

// Resolves location first (guards may throw), then drops up to `drop` pages
// from the top and pushes the new one.
void Router::placePage(const QString& location, std::any arguments, size_t drop) {
    auto page = makePage(location, std::move(arguments));
    for (; drop > 0 && !m_stack.empty(); --drop) {
        auto old = std::move(m_stack.back());
        m_stack.pop_back();
        removePage(std::move(old), {});
    }
    applyBindings(*page);
    m_stack.push_back(std::move(page));
    Q_EMIT changed();
}

void Router::open(const QString& location, std::any arguments) { placePage(location, std::move(arguments), 0); }

void Router::replace(const QString& location, std::any arguments) { placePage(location, std::move(arguments), 1); }

void Router::replaceAll(const QString& location, std::any arguments) {
    placePage(location, std::move(arguments), m_stack.size());
}

bool Router::back(std::any result) {
    if (m_stack.size() < 2) return false;
    auto old = std::move(m_stack.back());
    m_stack.pop_back();
    removePage(std::move(old), std::move(result));
    settleTop();
    Q_EMIT changed();
    return true;
}

void Router::backUntil(const std::function<bool(const RoutePage&)>& pred) {
    bool popped = false;
    while (m_stack.size() > 1 && !pred(*m_stack.back())) {
        auto old = std::move(m_stack.back());
        m_stack.pop_back();
        removePage(std::move(old), {});
        popped = true;
    }
    if (popped) {
        settleTop();
        Q_EMIT changed();
    }
}

void Router::removePage(std::unique_ptr<RoutePage> page, std::any result) {
    Q_EMIT pageRemoved(page->id);
    m_registry.closeScope(page->scope);
    auto it = m_results.find(page->id);
    if (it != m_results.end()) {
        auto answer = it->second;
        m_results.erase(it);
        answer->answer(std::move(result));
        // Those resumed on an earlier turn are done with.
        std::erase_if(m_closed, [](const auto& closed) { return !closed->waiter; });
        m_closed.push_back(std::move(answer));
    }

}

// The page back on top keeps the controllers its view was built on: its
// bindings (bindController) leave a registered controller in force, so only
// one that went while the page stood below (taken over by a registration that
// left with a page above) is registered anew, and the window builds the page's
// view again over it.
void Router::settleTop() {
    if (!m_stack.empty()) applyBindings(*m_stack.back());
}

QString Router::currentLocation() const { return m_stack.empty() ? QString() : m_stack.back()->location; }

bool Router::onStack(const QString& path) const {
    for (const auto& p : m_stack) {
        if (p->path == path) return true;
    }
    return false;
}

}  // namespace zk
