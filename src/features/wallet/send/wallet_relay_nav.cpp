/*
 * Keeps track of open send pages, the open request list and the owner of each request, so that a
 * push reuses a page that is already there. Controllers are held as QPointers and routes are asked
 * for their page id when needed, so entries of destroyed or closed pages are recognised and
 * dropped on use.
 */
#include "features/wallet/send/wallet_relay_nav.h"

namespace zk {

WalletRelayNav::WalletRelayNav(WalletRelayRoutes routes, QObject* parent) : QObject(parent), m_routes(std::move(routes)) {}

void WalletRelayNav::registerSend(const QString& reqid, QObject* controller, std::function<void()> front,
                                  std::function<std::optional<int>()> route) {
    // A second registration for the same reqid replaces the first. The controller test in
    // unregisterSend then keeps the older page, closing late, from removing the newer entry.
    m_sends.insert(reqid, Registration{controller, std::move(front), std::move(route)});
}

void WalletRelayNav::unregisterSend(const QString& reqid, const QObject* controller) {
    const auto it = m_sends.constFind(reqid);
    if (it != m_sends.constEnd() && it->controller == controller) m_sends.remove(reqid);
}

bool WalletRelayNav::aliveRoute(const std::function<std::optional<int>()>& route) const {
    const std::optional<int> id = route ? route() : std::nullopt;
    if (!id) return true;  // not built yet
    // Once a page has an id, it counts as dead if no alive callback was given.
    return m_routes.alive && m_routes.alive(*id);
}

bool WalletRelayNav::alive(const Registration& r) const { return r.controller && aliveRoute(r.route); }

bool WalletRelayNav::sendOpen(const QString& reqid) {
    const auto it = m_sends.constFind(reqid);
    if (it == m_sends.constEnd()) return false;
    if (alive(*it)) return true;
    m_sends.remove(reqid);
    return false;
}

void WalletRelayNav::registerList(QObject* controller, std::function<void(std::optional<QString>)> open,
                                  std::function<std::optional<int>()> route) {
    m_list = ListRegistration{controller, std::move(open), std::move(route)};
}

void WalletRelayNav::unregisterList(const QObject* controller) {
    if (m_list && m_list->controller == controller) m_list.reset();
}

void WalletRelayNav::openFromPush(const std::optional<QString>& reqid) {
    if (reqid && sendOpen(*reqid)) {
        // Copied before the call, since front may lead to code that changes m_sends and would
        // invalidate a reference into it. The same holds for open and m_list below.
        const Registration r = m_sends.value(*reqid);
        if (r.front) r.front();
        return;
    }
    if (m_list && (!m_list->controller || !aliveRoute(m_list->route))) m_list.reset();
    if (m_list) {
        const auto open = m_list->open;
        if (open) open(reqid);
        return;
    }
    if (m_routes.openList) m_routes.openList(reqid);
}

QObject* WalletRelayNav::ownerOf(const QString& reqid) const { return m_owners.value(reqid).data(); }

// Repeating the call as owner succeeds. If A holds a request, B gets false; once A is destroyed
// its QPointer is null and B's next call takes over.
bool WalletRelayNav::lock(const QString& reqid, QObject* controller) {
    QObject* owner = ownerOf(reqid);
    if (owner && owner != controller) return false;
    m_owners.insert(reqid, controller);
    return true;
}

void WalletRelayNav::unlock(const QString& reqid, const QObject* controller) {
    const auto it = m_owners.constFind(reqid);
    // An entry whose owner was destroyed may be removed by anyone.
    if (it != m_owners.constEnd() && (it->data() == controller || !it->data())) m_owners.remove(reqid);
}

bool WalletRelayNav::closeRoute(std::optional<int> pageId) const {
    if (!pageId || !m_routes.close) return false;
    return m_routes.close(*pageId);
}

void WalletRelayNav::bringToFront(std::optional<int> pageId) const {
    if (pageId && m_routes.bringToFront && m_routes.alive && m_routes.alive(*pageId)) m_routes.bringToFront(*pageId);
}

}  // namespace zk
