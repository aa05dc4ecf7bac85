// What the services feature's views read of the apps catalogue and of the
// staff's pending work, and the one intent they share (open an entry): the
// services page, the dashboard's favourites card, search's tiles and the
// recent panel show entries through it and never reach the services.
#pragma once

#include "core/rx.h"
#include "models/home/apps/public_app.h"
#include "models/home/apps/service_entry.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>

namespace zk {

class AdminPendingService;
class AppsService;

// The staff's pending work per admin page, as the tiles' badges and the
// services page's card show it.
class ServicePendingCounts {
public:
    explicit ServicePendingCounts(AdminPendingService& service) : m_service(service) {}

    const Rx<QMap<QString, int>>& counts() const;
    int total() const;
    // Whether an admin page has a count of its own.
    static bool hasRoute(const QString& route);
    int countOfRoute(const QString& route) const;
    // The translated label and the icon name of a kind.
    static QString label(const QString& kind);
    static QString icon(const QString& kind);
    // A forced refresh, or one at most every 15 s.
    void refresh(bool force) const;

private:
    AdminPendingService& m_service;
};

class ServicesCatalog {
public:
    // pending may be null (no staff counts); both must outlive the catalogue view.
    ServicesCatalog(AppsService& apps, AdminPendingService* pending);
    ~ServicesCatalog();
    ServicesCatalog(const ServicesCatalog&) = delete;
    ServicesCatalog& operator=(const ServicesCatalog&) = delete;

    const Rx<QList<ServiceSort>>& sorts() const;
    const Rx<QList<qint64>>& mine() const;
    const Rx<QMap<qint64, MiniApp>>& apps() const;
    const Rx<int>& hiddenCount() const;
    const Rx<QList<MiniApp>>& myApps() const;
    const Rx<QList<qint64>>& recent() const;

    QList<ServiceEntry> fixedEntries() const;
    QList<ServiceEntry> mineEntries() const;
    QList<ServiceEntry> recentEntries() const;
    QList<ServiceSort> visibleSorts() const;
    // Entries of the list this device hides now (a switched-off feature).
    int hiddenMineCount() const;
    bool inMine(qint64 id) const;
    // The host part of a URL, lower-cased.
    static QString hostOf(const QString& url);

    // Null without the staff counts.
    const ServicePendingCounts* pending() const { return m_pending.get(); }

    // Opens the entry (a route, or a mini-app at the URL the server hands out).
    void open(const ServiceEntry& entry) const;

    // The service itself, for the feature's controllers.
    AppsService& service() const { return m_apps; }

private:
    AppsService& m_apps;
    std::unique_ptr<ServicePendingCounts> m_pending;
};

}  // namespace zk
