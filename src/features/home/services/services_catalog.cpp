/*
 * Gives the views one narrow window onto the apps service and the staff's pending counts. It
 * stores no data: reads are passed straight on, and the observable values handed out are the
 * services' own. Opening an entry and refreshing the counts start tasks that run detached, so
 * callers have nothing to wait for.
 */
#include "features/home/services/services_catalog.h"

#include "core/uncaught_error.h"
#include "services/staff/pending/admin_pending_service.h"
#include "services/home/apps/apps_service.h"

namespace zk {

const Rx<QMap<QString, int>>& ServicePendingCounts::counts() const { return m_service.counts(); }

int ServicePendingCounts::total() const { return m_service.total(); }

bool ServicePendingCounts::hasRoute(const QString& route) { return AdminPendingService::hasRoute(route); }

int ServicePendingCounts::countOfRoute(const QString& route) const { return m_service.countOfRoute(route); }

QString ServicePendingCounts::label(const QString& kind) { return adminPendingLabel(kind); }

QString ServicePendingCounts::icon(const QString& kind) { return adminPendingIcon(kind); }

// Returns before the refresh is done. The text passed along names the task for runDetached.
void ServicePendingCounts::refresh(bool force) const {
    runDetached(m_service.refresh(force), QStringLiteral("services: pending counts"));
}

// The counts wrapper exists only when a pending service is given, so a null pending() is how views
// learn that there are no staff counts.
ServicesCatalog::ServicesCatalog(AppsService& apps, AdminPendingService* pending)
    : m_apps(apps), m_pending(pending ? std::make_unique<ServicePendingCounts>(*pending) : nullptr) {}

ServicesCatalog::~ServicesCatalog() = default;

const Rx<QList<ServiceSort>>& ServicesCatalog::sorts() const { return m_apps.sorts(); }
const Rx<QList<qint64>>& ServicesCatalog::mine() const { return m_apps.mine(); }
const Rx<QMap<qint64, MiniApp>>& ServicesCatalog::apps() const { return m_apps.apps(); }
const Rx<int>& ServicesCatalog::hiddenCount() const { return m_apps.hiddenCount(); }
const Rx<QList<MiniApp>>& ServicesCatalog::myApps() const { return m_apps.myApps(); }
const Rx<QList<qint64>>& ServicesCatalog::recent() const { return m_apps.recent(); }

QList<ServiceEntry> ServicesCatalog::fixedEntries() const { return m_apps.fixedEntries(); }
QList<ServiceEntry> ServicesCatalog::mineEntries() const { return m_apps.mineEntries(); }
QList<ServiceEntry> ServicesCatalog::recentEntries() const { return m_apps.recentEntries(); }
QList<ServiceSort> ServicesCatalog::visibleSorts() const { return m_apps.visibleSorts(); }
// Counted from the service's id list at each call, unlike hiddenCount(), which hands out a value
// that can be observed.
int ServicesCatalog::hiddenMineCount() const { return int(m_apps.hiddenMineIds().size()); }
bool ServicesCatalog::inMine(qint64 id) const { return m_apps.inMine(id); }
QString ServicesCatalog::hostOf(const QString& url) { return AppsService::hostOf(url); }

// The task is made by the service and captures nothing of this catalogue, so it does not depend on
// the catalogue while it runs.
void ServicesCatalog::open(const ServiceEntry& entry) const {
    runDetached(m_apps.open(entry), QStringLiteral("services: open"));
}

}  // namespace zk
