// The root router: one stack of route-tree pages. Locations are resolved to a
// branch of the tree, guards run (own, then shell, then root) with a redirect
// limit, the route's bindings are applied in a registry scope that closes with
// the page, and a pushed page hands its result back to the awaiting caller.
#pragma once

#include "core/router/route.h"

#include <QObject>
#include <QPointer>

#include "core/async_util.h"
#include "core/awaited_answer.h"

#include <qcoro/qcorotask.h>

#include <any>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace zk {

class Registry;

class RouterError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Router : public QObject {
    Q_OBJECT
public:
    static constexpr int kRedirectLimit = 16;

    // registry: where the pages' bindings register their controllers, one
    // route scope per page.
    Router(RouteEntryPtr root, Registry& registry, QObject* parent = nullptr);
    ~Router() override;

    const RouteEntry& root() const { return *m_root; }

    // Resolves a location to its branch of the tree; empty when no route matches.
    std::vector<const RouteEntry*> match(const QString& location) const;
    // Runs the guards for location until one lets it through; the final location.
    QString resolve(const QString& location) const;

    // Pushes location; completes with the value the page is closed with (none
    // when closed without one, or when it is replaced or removed).
    QCoro::Task<std::any> push(const QString& location, std::any arguments = {});
    // Pushes without waiting for the result.
    void open(const QString& location, std::any arguments = {});
    // Replaces the top page.
    void replace(const QString& location, std::any arguments = {});
    // Replaces the whole stack.
    void replaceAll(const QString& location, std::any arguments = {});
    // Pops the top page with result; false when only one page is left.
    bool back(std::any result = {});
    // Pops pages until pred holds for the top page (or one is left).
    void backUntil(const std::function<bool(const RoutePage&)>& pred);

    const std::deque<std::unique_ptr<RoutePage>>& stack() const { return m_stack; }
    const RoutePage* top() const { return m_stack.empty() ? nullptr : m_stack.back().get(); }
    int depth() const { return static_cast<int>(m_stack.size()); }
    // Location of the top page; "" when the stack is empty.
    QString currentLocation() const;
    bool onStack(const QString& path) const;

    // The route a location resolves to in the guard chain, with guards in the
    // order they run (own, shell, root).
    std::vector<RouteGuardPtr> guardsOf(const std::vector<const RouteEntry*>& branch) const;

Q_SIGNALS:
    // After every change of the stack.
    void changed();
    // A page is about to leave the stack (its view should go).
    void pageRemoved(int pageId);

private:
    std::unique_ptr<RoutePage> makePage(const QString& location, std::any arguments);
    void applyBindings(RoutePage& page);
    void placePage(const QString& location, std::any arguments, size_t drop);
    void removePage(std::unique_ptr<RoutePage> page, std::any result);
    void settleTop();

    RouteEntryPtr m_root;
    Registry& m_registry;
    std::deque<std::unique_ptr<RoutePage>> m_stack;
    std::map<int, std::shared_ptr<AwaitedAnswer>> m_results;
    // Pages closed whose waiters go on at the next turn: the router that goes
    // first resumes them itself, as that turn may never come (the app's end).
    std::deque<std::shared_ptr<AwaitedAnswer>> m_closed;

    int m_nextId = 1;
};

}  // namespace zk
