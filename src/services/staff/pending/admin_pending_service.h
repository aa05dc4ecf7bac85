// Staff badges: how many items wait in each admin console. The counts are one
// reactive map fetched with a 15 s throttle; each kind maps to the admin page
// that handles it, its label and its icon. A permanent service.
#pragma once

#include "core/clock.h"

#include "core/json.h"
#include "core/registry.h"
#include "core/rx.h"
#include "models/staff/admin/admin_pending_counts.h"
#include "routing/app_pages.h"

#include <QList>
#include <QMap>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class AdminRepository;

// What the counts need of the session service: the active account and its
// staff role numbers (both read at the moment of use).
class AdminPendingSession {
public:
    virtual ~AdminPendingSession() = default;
    virtual QString activeSn() const = 0;
    virtual QList<int> roles() const = 0;
};

// The translated label of a kind; any other kind comes back unchanged.
QString adminPendingLabel(const QString& kind);
// The kind's icon name; the pending-actions icon for any other kind.
QString adminPendingIcon(const QString& kind);
// The admin page that handles a kind; none for any other kind.
std::optional<RouteId> adminPendingRoute(const QString& kind);
// Which kind an admin push message refers to, or none.
std::optional<QString> adminPendingPushRoute(const Json& data);

class AdminPendingService : public QObject, public Lifecycle {
    Q_OBJECT
public:
    static constexpr qint64 kThrottleMs = 15000;

    // foreground: the host window's foreground notifier (none: not followed);
    // clock: the wall clock of the throttle.
    AdminPendingService(AdminRepository* repository, AdminPendingSession* session, const Rx<bool>* foreground = nullptr,
                        const Clock* clock = &Clock::system(), QObject* parent = nullptr);
    ~AdminPendingService() override;

    void onInit() override;
    void onClose() override;

    const Rx<QMap<QString, int>>& counts() const { return m_counts; }

    bool staff() const;
    // Fetches when due: never for non-staff (their counts are emptied), at most
    // once per 15 s unless forced.
    QCoro::Task<> refresh(bool force = false);
    // A new account context: older fetches are dropped, the throttle and the counts reset.
    void forSession();

    // The "flow_todo" count.
    int countOf() const;
    int total() const;
    static bool hasRoute(const std::optional<QString>& route);
    int countOfRoute(const QString& route) const;


private:
    void onForeground(bool foreground);

    AdminRepository* m_repository;
    AdminPendingSession* m_session = nullptr;
    const Rx<bool>* m_foregroundSource = nullptr;
    QMetaObject::Connection m_foregroundConnection;
    Rx<QMap<QString, int>> m_counts;
    std::optional<qint64> m_lastFetch;
    quint64 m_generation = 0;
    bool m_foreground = true;
    const Clock* m_clock;
};

}  // namespace zk
