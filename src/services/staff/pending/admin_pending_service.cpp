/*
 * Keeps the counts of work waiting for staff and maps each kind to its label, icon and page.
 * Counts are fetched by refresh, either on request or when the app returns to the foreground, and
 * stored in one observable map that the totals read. forSession must be called when the session
 * changes, so that the old counts go and a reply still under way is discarded.
 */
#include "services/staff/pending/admin_pending_service.h"

#include "core/translator.h"
#include "repositories/staff/admin/admin_repository.h"

namespace zk {

namespace admin_pending_service_detail {

// The page of each kind of the model's table.
struct KindRoute {
    const char* kind;
    RouteId route;
};
// A kind missing here has no page, so it adds to total() but to no route's count.
constexpr KindRoute kKindRoutes[] = {
    {"flow_todo", RouteId::adminFlowTodo},
    {"ugc_emergency", RouteId::adminUgcEmergency},
    {"shop_qr_pending", RouteId::adminShopOps},
    {"balance_recon", RouteId::adminBalanceRecon},
    {"sys_breaker", RouteId::adminSysBalanceBreaker},
    {"sys_devices", RouteId::adminSysDevices},
};

}  // namespace admin_pending_service_detail

// An unknown kind shows its raw name.
QString adminPendingLabel(const QString& kind) {
    const AdminPendingKind* k = adminPendingKind(kind);
    return k ? tr(QLatin1String(k->labelKey)) : kind;
}

QString adminPendingIcon(const QString& kind) {
    const AdminPendingKind* k = adminPendingKind(kind);
    // Unknown kinds borrow the first icon, so the model's table must not be empty.
    return QLatin1String(k ? k->icon : adminPendingKinds().first().icon);
}

std::optional<RouteId> adminPendingRoute(const QString& kind) {
    for (const auto& k : admin_pending_service_detail::kKindRoutes)
        if (kind == QLatin1String(k.kind)) return k.route;
    return std::nullopt;
}

// The result is a kind's name, not a path: kind "pending" with route "flow_todo" gives
// "flow_todo". A route that is not a known kind, or data that is not an object, gives nothing.
std::optional<QString> adminPendingPushRoute(const Json& data) {
    const auto textAt = [&data](const char* key) {
        if (!data.is_object()) return QString();
        const auto it = data.find(key);
        return it == data.end() ? QString() : jsonText(*it);
    };
    const QString kind = textAt("kind");
    if (kind == QLatin1String("pending")) {
        const QString route = textAt("route");
        if (adminPendingKind(route)) return route;
        return std::nullopt;
    }
    if (kind == QLatin1String("balance_recon_alert")) return QStringLiteral("balance_recon");
    if (kind == QLatin1String("admin_device")) return QStringLiteral("sys_devices");
    return std::nullopt;
}

AdminPendingService::AdminPendingService(AdminRepository* repository, AdminPendingSession* session,
                                         const Rx<bool>* foreground, const Clock* clock, QObject* parent)
    : QObject(parent),
      m_repository(repository),
      m_session(session),
      m_foregroundSource(foreground),
      m_clock(clock) {}

AdminPendingService::~AdminPendingService() { QObject::disconnect(m_foregroundConnection); }

void AdminPendingService::onInit() {
    if (!m_foregroundSource) return;
    // Reads the present state before listening, so the first change is compared with the real
    // state. Without this, a start in the foreground could be mistaken for a return to it.
    m_foreground = m_foregroundSource->get();
    m_foregroundConnection = m_foregroundSource->changes(this, [this](bool fg) { onForeground(fg); });
}

void AdminPendingService::onClose() {
    QObject::disconnect(m_foregroundConnection);
    m_foregroundConnection = {};
}

void AdminPendingService::onForeground(bool foreground) {
    const bool was = m_foreground;
    m_foreground = foreground;
    // Just the step from background to foreground fetches; a repeated true does nothing.
    if (foreground && !was) {
        auto task = refresh(false);  // runs on by itself; the throttle still applies
        Q_UNUSED(task);
    }
}

bool AdminPendingService::staff() const {
    if (!m_session || m_session->activeSn().isEmpty()) return false;
    // Roles 1, 2 and 10 to 16 count, so 9 and 17 do not. One matching role is enough.
    for (int role : m_session->roles())
        if (role == 1 || role == 2 || (role >= 10 && role <= 16)) return true;
    return false;
}

QCoro::Task<> AdminPendingService::refresh(bool force) {
    if (!staff()) {
        // Set just when there is something to clear, so listeners are not woken for nothing.
        if (!m_counts.get().isEmpty()) m_counts.set({});
        co_return;
    }
    const qint64 now = m_clock->nowMs();
    if (!force && m_lastFetch) {
        const qint64 elapsed = now - *m_lastFetch;
        // A clock set back counts as due rather than blocking fetches until it catches up.
        if (elapsed >= 0 && elapsed < kThrottleMs) co_return;
    }
    // Noted before the request, so a failed fetch also starts the throttle and a second unforced
    // call during the wait returns early.
    m_lastFetch = now;
    const quint64 generation = m_generation;
    const QString sn = m_session->activeSn();
    if (!m_repository) co_return;

    // The service may be destroyed while the reply is awaited, so the guard is tested before a
    // member is touched again.
    QPointer<AdminPendingService> guard = this;
    Reply<QMap<QString, int>> reply;
    try {
        reply = co_await m_repository->pendingCounts();
    } catch (...) {
        co_return;
    }
    if (!guard) co_return;
    // The generation catches a session change even when the same account signs in again; the
    // serial number catches a switch that forSession has not announced yet.
    if (generation != m_generation || !m_session || m_session->activeSn() != sn) co_return;
    if (!reply.value) co_return;
    if (*reply.value != m_counts.get()) m_counts.set(std::move(*reply.value));
}

// Clearing the last fetch time lets the new session fetch at once, without waiting out the former
// one's throttle.
void AdminPendingService::forSession() {
    ++m_generation;
    m_lastFetch.reset();
    if (!m_counts.get().isEmpty()) m_counts.set({});
}

int AdminPendingService::countOf() const { return m_counts.get().value(QStringLiteral("flow_todo"), 0); }

int AdminPendingService::total() const {
    int sum = 0;
    for (int c : m_counts.get()) sum = adminPendingAdd(sum, c);
    return sum;
}

bool AdminPendingService::hasRoute(const std::optional<QString>& route) {
    if (!route) return false;
    const std::optional<RouteId> id = routeIdOfPath(*route);
    // The id must be tested first: an unrecognised path and a kind without a page are both empty
    // optionals, which compare equal.
    for (const auto& k : adminPendingKinds())
        if (id && adminPendingRoute(QLatin1String(k.kind)) == id) return true;
    return false;
}

// Kinds that share a page are added together, and an unrecognised path gives 0.
int AdminPendingService::countOfRoute(const QString& route) const {
    int sum = 0;
    const std::optional<RouteId> id = routeIdOfPath(route);
    for (const auto& k : adminPendingKinds())
        if (id && adminPendingRoute(QLatin1String(k.kind)) == id)
            sum = adminPendingAdd(sum, m_counts.get().value(QLatin1String(k.kind), 0));
    return sum;
}

}  // namespace zk
