// The home bar configuration of the signed-in account per device type: from
// memory (the resident zone "home_bar"), the device (HomeBarPrefs) or the
// server, in that order, with the built-in bar when none has one. It refreshes
// in the background at most once per key per 30 s, saves with the version it
// holds, resets to the platform's default, and counts every change views may
// show in version. A reply that arrives for an account no longer signed in is
// dropped.
#pragma once

#include "core/cache/resident_cache.h"
#include "core/clock.h"
#include "core/rx.h"
#include "models/home/bar/home_bar_config.h"
#include "models/home/bar/home_bar_plan.h"
#include "routing/app_pages.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

namespace zk {

class AppsService;
class HomeBarRepository;

struct HomeBarServiceDeps {
    HomeBarRepository* repository = nullptr;
    const Clock* clock = nullptr;  // the system clock when none
    // The signed-in account's sn, "" when none (default: none).
    std::function<QString()> account;
    // The memory cache the bars live in (its zone "home_bar").
    ResidentCache* cache = nullptr;
    // The apps catalogue cells resolve through; setCatalog hands it in once it runs.
    AppsService* catalog = nullptr;
};

// The device copies, one per account and device type, in the default box.
struct HomeBarPrefs {
    static constexpr int kMaxDeviceType = 9;
    // "home_bar:<sn>:<device type>".
    static QString key(const QString& sn, int deviceType);
    // None for an empty sn, a missing entry or one that does not read.
    static std::optional<HomeBarConfig> read(const QString& sn, int deviceType);
    static void write(const QString& sn, int deviceType, const HomeBarConfig& config);
    // Removes the entries of device types 0 to 9; never fails.
    static QCoro::Task<> clearAccount(QString sn);
};

class HomeBarService : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kFetchGapMs = 30'000;
    static inline const ResidentZone kZone{QStringLiteral("home_bar"), 300'000, 4};

    struct BuiltinCell {
        qint64 id;
        RouteId route;
        const char* icon;
        const char* titleKey;
    };
    static const QList<BuiltinCell>& builtinCells();

    explicit HomeBarService(HomeBarServiceDeps deps, QObject* parent = nullptr);

    // The catalogue starts after the bar (start-up order): cells resolve
    // through it from then on, and its changes count as bar changes.
    void setCatalog(AppsService* catalog);

    // "<sn>|<device type>".
    static QString keyOf(const QString& sn, int deviceType);
    // The visible cell of an id: a catalogue entry the configuration carries,
    // else a built-in cell whose route's features are all on.
    std::optional<HomeBarCell> cellOf(qint64 id, const HomeBarConfig* config = nullptr) const;
    // The plan's ids, then the configured ids a switched-off feature hides now.
    QList<qint64> editIds(const HomeBarConfig& config) const;
    // The plan of a configuration, its cells resolved as cellOf does.
    HomeBarPlan planOf(const HomeBarConfig& config) const;
    // The first cell on a tab of "/home", else "/home/dashboard".
    static QString firstTabRoute(const HomeBarPlan& plan);
    // Whether the scan cell (3) can show now.
    bool scanShown() const;
    // The name key of a device type ("dev_pc" for 3).
    static QString deviceTypeKey(int deviceType);

    // Grows by one whenever a configuration that views may show changes.
    const Rx<int>& version() const { return m_version; }

    HomeBarConfig configFor(int deviceType, bool refresh = true);
    HomeBarPlan planFor(int deviceType);
    // Fetches the server's configuration now; none on failure.
    QCoro::Task<std::optional<HomeBarConfig>> refresh(int deviceType);
    // ids none saves only the centre preference; centerPref none sends the held one.
    QCoro::Task<HomeBarSave> save(int deviceType, std::optional<QList<qint64>> ids,
                                  std::optional<int> centerPref = std::nullopt);
    QCoro::Task<HomeBarSave> reset(int deviceType);
    HomeBarAddState addState(int deviceType, qint64 id);
    QCoro::Task<HomeBarSave> add(int deviceType, qint64 id);

private:
    QString signedInSn() const;
    QCoro::Task<> backgroundFetch(QString sn, int deviceType, std::optional<HomeBarConfig> candidate);
    QCoro::Task<std::optional<HomeBarConfig>> fetch(QString sn, int deviceType);
    void store(const QString& sn, int deviceType, const HomeBarConfig& config);
    // A save or reset of key answered: fetches out since then bring an older bar.
    void noteWrite(const QString& key);
    ResidentCache& cache() const { return *m_cache; }

    HomeBarRepository* m_repository;
    const Clock* m_clock;
    std::function<QString()> m_account;
    ResidentCache* m_cache;
    Rx<int> m_version{0};
    QHash<QString, qint64> m_lastFetch;  // cache key to the start of a fetch not yet answered
    // Saves and resets answered, per cache key; shared with the fetches that are out.
    std::shared_ptr<QHash<QString, quint64>> m_writes = std::make_shared<QHash<QString, quint64>>();
    QPointer<AppsService> m_catalog;
};

}  // namespace zk
