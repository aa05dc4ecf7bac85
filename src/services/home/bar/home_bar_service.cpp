/*
 * Turns a bar configuration into visible cells and carries edits back to the server. A view asks
 * planFor, which takes the configuration at hand from configFor at once, resolves its ids through
 * cellOf, and may start backgroundFetch; when that brings a different bar, the version rises and
 * the view asks again. Edits run from addState and add through save, whose reply lands in store,
 * the one place that updates memory, device and version together. Fetches and writes share a
 * counter per key, so a slow read cannot replace the result of a later write. Coroutines check
 * after each wait that the service still exists and the same account is signed in.
 */
#include "services/home/bar/home_bar_service.h"

#include "core/feature_gate/feature_gate.h"
#include "core/kv_box.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "repositories/home/bar/home_bar_repository.h"
#include "routing/route_features.h"
#include "services/home/apps/apps_service.h"

#include <QDebug>

namespace zk {

namespace home_bar_service_detail {

// Every feature key of the route must be on, and featureAnyOk must agree as well. A route without
// keys passes the loop and rests on featureAnyOk alone.
bool routeOn(const QString& route) {
    for (const QString& key : RouteFeatures::featureKeysOfRoute(route))
        if (!FeatureGate::isOn(key)) return false;
    return RouteFeatures::featureAnyOk(route);
}

// The pointer leads into the static list of builtinCells, so it stays valid after the call; null
// means the id is not built in.
const HomeBarService::BuiltinCell* builtinOf(qint64 id) {
    for (const auto& c : HomeBarService::builtinCells())
        if (c.id == id) return &c;
    return nullptr;
}

// The route an id opens, from the configuration's entry or the built-in table.
std::optional<QString> routeOfId(qint64 id, const HomeBarConfig& config) {
    // The configuration's entry comes first, so an entry for 44 overrides the built-in route of
    // 44.
    if (const ServiceItem* s = config.serviceOf(id)) return s->route;
    if (const auto* b = builtinOf(id)) return routePath(b->route);
    return std::nullopt;
}

// Keeps only the value and drops the result, so callers see none for a failure without its
// message.
QCoro::Task<std::optional<HomeBarConfig>> load(HomeBarRepository* repository, int deviceType) {
    auto get = repository->get(deviceType);
    Reply<HomeBarConfig> reply = co_await get;
    co_return std::move(reply.value);
}

// A reply is dropped when a save or reset of its key answered while it was
// out: the server read the bar before that write, so it is the older one.
QCoro::Task<std::optional<HomeBarConfig>> loadUnlessWritten(HomeBarRepository* repository, int deviceType,
                                                            std::shared_ptr<const QHash<QString, quint64>> writes,
                                                            QString key) {
    // Read before the request starts, since a count taken later could already include the write it
    // should detect. With a count of 2 here, a save answered meanwhile makes it 3, and the reply
    // is dropped. An unknown key counts as 0.
    const quint64 since = writes->value(key);
    auto run = load(repository, deviceType);
    std::optional<HomeBarConfig> got = co_await run;
    if (writes->value(key) != since) co_return std::nullopt;
    co_return got;
}

}  // namespace home_bar_service_detail

QString HomeBarPrefs::key(const QString& sn, int deviceType) {
    return QStringLiteral("home_bar:") + sn + u':' + QString::number(deviceType);
}

std::optional<HomeBarConfig> HomeBarPrefs::read(const QString& sn, int deviceType) {
    if (sn.isEmpty()) return std::nullopt;
    // Covers both the box read and the parsing, so a damaged entry reads as none and configFor
    // falls back to the built-in bar.
    try {
        const auto stored = KvBox::defaultBox().get(key(sn, deviceType));
        if (!stored) return std::nullopt;
        return HomeBarConfig::fromMap(*stored);
    } catch (const std::exception& e) {
        qWarning().noquote() << "home bar: stored bar unreadable:" << e.what();
        return std::nullopt;
    }
}

void HomeBarPrefs::write(const QString& sn, int deviceType, const HomeBarConfig& config) {
    if (sn.isEmpty()) return;
    try {
        KvBox::defaultBox().put(key(sn, deviceType), config.toMap());
    } catch (const std::exception& e) {
        qWarning().noquote() << "home bar: bar not stored:" << e.what();
    }
}

QCoro::Task<> HomeBarPrefs::clearAccount(QString sn) {
    if (sn.isEmpty()) co_return;
    for (int type = 0; type <= kMaxDeviceType; ++type) {
        // Caught per entry, so one failing removal does not keep the remaining device types from
        // being removed.
        try {
            KvBox::defaultBox().remove(key(sn, type));
        } catch (const std::exception& e) {
            qWarning().noquote() << "home bar: stored bar not removed:" << e.what();
        }
    }
}

const QList<HomeBarService::BuiltinCell>& HomeBarService::builtinCells() {
    // Holds title keys, not translated texts: the list is built once, while cellOf translates on
    // each call and so follows the language.
    static const QList<BuiltinCell> cells = {
        {44, RouteId::homeDashboard, "newspaper", "news"}, {49, RouteId::homeServices, "apps", "services"},
        {3, RouteId::payScan, "qr_code_scanner", "home_bar_scan"}, {45, RouteId::im, "message", "im_chats"},
        {46, RouteId::homeMy, "person", "my"},
    };
    return cells;
}

HomeBarService::HomeBarService(HomeBarServiceDeps deps, QObject* parent)
    : QObject(parent),
      m_repository(deps.repository),
      m_clock(deps.clock ? deps.clock : &Clock::system()),
      m_account(deps.account ? std::move(deps.account) : [] { return QString(); }),
      m_cache(deps.cache) {
    setCatalog(deps.catalog);
}

void HomeBarService::setCatalog(AppsService* catalog) {
    // Handing in the same catalogue again ends here, which keeps its changes from being subscribed
    // twice and counted twice.
    if (!catalog || catalog == m_catalog) return;
    m_catalog = catalog;
    // Cells resolve through the catalogue, so a new catalogue is a change views show.
    catalog->sorts().changes(this, [this](const QList<ServiceSort>&) { m_version.set(m_version.get() + 1); });
}

QString HomeBarService::keyOf(const QString& sn, int deviceType) {
    return sn + u'|' + QString::number(deviceType);
}

std::optional<HomeBarCell> HomeBarService::cellOf(qint64 id, const HomeBarConfig* config) const {
    using namespace home_bar_service_detail;
    // Ids from 100000 are mini-apps and get no cell, even when the configuration carries an entry
    // for them.
    if (id < 1 || id > 99999) return std::nullopt;
    // The live catalogue first, then the configuration's copy of the entry.
    const AppsService* apps = m_catalog;
    std::optional<ServiceItem> entry;
    if (apps) entry = apps->serviceItemOf(id);
    if (!entry && config) {
        if (const ServiceItem* s = config->serviceOf(id)) entry = *s;
    }
    if (entry) {
        // An entry that may not show ends the search: there is no fall back to the built-in cell,
        // so a catalogue can hide id 44. Without a catalogue the entry is tested against build 0.
        if (!(apps ? apps->canShowNow(*entry) : AppsService::canShow(*entry, 0))) return std::nullopt;
        return HomeBarCell{entry->id, entry->route, entry->name, entry->icon};
    }
    const BuiltinCell* b = builtinOf(id);
    if (!b) return std::nullopt;
    const QString route = routePath(b->route);
    for (const QString& key : RouteFeatures::featureKeysOfRoute(route))
        if (!FeatureGate::isOn(key)) return std::nullopt;
    return HomeBarCell{b->id, route, zk::tr(QString::fromLatin1(b->titleKey)), QString::fromLatin1(b->icon)};
}

HomeBarPlan HomeBarService::planOf(const HomeBarConfig& config) const {
    return HomeBarPlan::build(config, [this, &config](qint64 id) { return cellOf(id, &config); });
}

// Yields the list an edit starts from. Hidden ids go behind the visible ones: for items 3, 44 with
// 3 switched off and a plan of just 44, the result is 44, 3. Ids missing from the plan for another
// reason are left out, and so go with the next save of this list.
QList<qint64> HomeBarService::editIds(const HomeBarConfig& config) const {
    const HomeBarPlan plan = planOf(config);
    QList<qint64> out = plan.ids();
    for (qint64 id : config.items) {
        if (out.contains(id)) continue;
        // Kept while a feature hides it, so that a save does not drop it. Until
        // the catalogue knows the id, the configuration's entry or the built-in
        // route tells.
        const AppsService* apps = m_catalog;
        // Once the catalogue knows the id, its answer is final and the configuration's route is
        // not consulted.
        if (apps && apps->serviceItemOf(id)) {
            if (apps->routeGatedOff(id)) out << id;
            continue;
        }
        const auto route = home_bar_service_detail::routeOfId(id, config);
        if (route && !home_bar_service_detail::routeOn(*route)) out << id;
    }
    return out;
}

QString HomeBarService::firstTabRoute(const HomeBarPlan& plan) {
    static const RouteIdSet tabs{RouteId::homeDashboard, RouteId::homeServices, RouteId::homeMy};
    for (const HomeBarCell& c : plan.cells) {
        if (const std::optional<RouteId> id = routeIdOfPath(c.route); id && tabs.contains(*id)) return c.route;
    }
    return routePath(RouteId::homeDashboard);
}

bool HomeBarService::scanShown() const { return cellOf(3).has_value(); }

QString HomeBarService::deviceTypeKey(int deviceType) {
    static const char* const names[] = {"dev_browser", "dev_mobile", "dev_pc",  "dev_tablet",
                                        "dev_tv",      "dev_wearable", "dev_car", "dev_iot"};
    // Types count from 1 and the array from 0, so 3 reads names[2], "dev_pc". The bound 8 must
    // match the number of names.
    if (deviceType < 1 || deviceType > 8) return QStringLiteral("dev_unknown");
    return QString::fromLatin1(names[deviceType - 1]);
}

QString HomeBarService::signedInSn() const { return m_account(); }

HomeBarConfig HomeBarService::configFor(int deviceType, bool refresh) {
    const QString sn = signedInSn();
    if (sn.isEmpty()) return HomeBarConfig::builtin(deviceType);
    const QString key = keyOf(sn, deviceType);
    const ResidentHit<HomeBarConfig> hit = cache().read<HomeBarConfig>(kZone, key);
    // A memory value answers even when it is no longer fresh; freshness just decides below whether
    // to fetch.
    std::optional<HomeBarConfig> candidate = hit.value ? hit.value : HomeBarPrefs::read(sn, deviceType);
    if (refresh && !hit.fresh) {
        const qint64 now = m_clock->monotonicMs();
        const auto last = m_lastFetch.constFind(key);
        // With a fetch stamped at 10,000 ms, a call at 25,000 starts none and one at 40,000 does.
        // The monotonic clock keeps changes of the wall clock out of this.
        if (last == m_lastFetch.constEnd() || now - *last >= kFetchGapMs) {
            // Stamped before the start, because the task runs at once and removes the stamp on
            // success; stamping afterwards could leave one behind for a fetch already answered.
            m_lastFetch.insert(key, now);
            runDetached(backgroundFetch(sn, deviceType, candidate), QStringLiteral("HomeBarService::fetch"));
        }
    }
    return candidate ? *candidate : HomeBarConfig::builtin(deviceType);
}

HomeBarPlan HomeBarService::planFor(int deviceType) {
    return planOf(configFor(deviceType, true));
}

QCoro::Task<std::optional<HomeBarConfig>> HomeBarService::fetch(QString sn, int deviceType) {
    HomeBarRepository* repository = m_repository;
    const QString key = keyOf(sn, deviceType);
    std::shared_ptr<const QHash<QString, quint64>> writes = m_writes;
    // Captures the repository, the key and the shared counter but not this, so a load still out
    // does not reach into a destroyed service.
    ResidentCache::Loader<HomeBarConfig> loader = [repository, deviceType, writes, key] {
        return home_bar_service_detail::loadUnlessWritten(repository, deviceType, writes, key);
    };
    auto run = cache().fetch<HomeBarConfig>(kZone, key, std::move(loader));
    std::optional<HomeBarConfig> got = co_await run;
    co_return got;
}

QCoro::Task<> HomeBarService::backgroundFetch(QString sn, int deviceType, std::optional<HomeBarConfig> candidate) {
    QPointer<HomeBarService> self(this);
    auto run = fetch(sn, deviceType);
    const std::optional<HomeBarConfig> got = co_await run;
    if (!self || !got || signedInSn() != sn) co_return;  // the next try waits the full gap
    // Success lifts the gap; from here the freshness of the memory entry holds back further
    // fetches.
    m_lastFetch.remove(keyOf(sn, deviceType));
    HomeBarPrefs::write(sn, deviceType, *got);
    // The candidate is what the view was given, so an equal bar needs no redraw. Without a
    // candidate the built-in bar was shown, and the version rises.
    if (candidate && candidate->sameAs(*got)) co_return;
    m_version.set(m_version.get() + 1);
}

QCoro::Task<std::optional<HomeBarConfig>> HomeBarService::refresh(int deviceType) {
    QPointer<HomeBarService> self(this);
    const QString sn = signedInSn();
    if (sn.isEmpty()) co_return std::nullopt;
    auto run = fetch(sn, deviceType);
    std::optional<HomeBarConfig> got = co_await run;
    if (!self || !got || signedInSn() != sn) co_return std::nullopt;
    // Unlike backgroundFetch this counts as a write, so other fetches of the key still out are
    // dropped, and the version rises even for an equal bar.
    store(sn, deviceType, *got);
    co_return got;
}

void HomeBarService::noteWrite(const QString& key) {
    (*m_writes)[key] += 1;
    // A later fetch starts afresh instead of joining one that is out.
    cache().invalidate(kZone, key);
}

void HomeBarService::store(const QString& sn, int deviceType, const HomeBarConfig& config) {
    // Must come before the put, since it invalidates the key and would discard the new value.
    noteWrite(keyOf(sn, deviceType));
    cache().put(kZone, keyOf(sn, deviceType), config);
    HomeBarPrefs::write(sn, deviceType, config);
    m_version.set(m_version.get() + 1);
}

QCoro::Task<HomeBarSave> HomeBarService::save(int deviceType, std::optional<QList<qint64>> ids,
                                              std::optional<int> centerPref) {
    QPointer<HomeBarService> self(this);
    const QString sn = signedInSn();
    if (sn.isEmpty()) co_return HomeBarSave::failed();
    // Read without a refresh, so saving starts no fetch of its own. Its version goes with the
    // request and is the base for the result below.
    const HomeBarConfig current = configFor(deviceType, false);
    const int pref = centerPref.value_or(current.centerPref);
    auto post = m_repository->set(deviceType, ids, current.ver, pref);
    const Reply<HomeBarSetValue> reply = co_await post;
    if (!self || signedInSn() != sn) co_return HomeBarSave::failed();
    if (reply.result.isSuccess()) {
        HomeBarConfig saved;
        if (reply.value && reply.value->config) {
            saved = *reply.value->config;
        } else {
            // Without a configuration in the reply the new state is worked out here: the version
            // sent back, or the held one plus one, 7 becoming 8. The mark "user" is passed just
            // when ids were saved.
            const qint64 ver = reply.value && reply.value->ver ? *reply.value->ver : current.ver + 1;
            saved = current.copyWith(pref, ids,
                                     ids ? std::optional<QString>(QStringLiteral("user")) : std::nullopt, ver);
        }
        store(sn, deviceType, saved);
        co_return HomeBarSave::saved();
    }
    // On a conflict the server's bar replaces the held one, so the next save carries its version.
    // A conflict without a configuration counts as a plain failure.
    if (reply.result.key() == QLatin1String(HomeBarRepository::kConflictKey) && reply.value && reply.value->config) {
        store(sn, deviceType, *reply.value->config);
        co_return HomeBarSave{false, true, reply.result.message()};
    }
    co_return HomeBarSave::failed(reply.result.message());
}

QCoro::Task<HomeBarSave> HomeBarService::reset(int deviceType) {
    QPointer<HomeBarService> self(this);
    const QString sn = signedInSn();
    if (sn.isEmpty()) co_return HomeBarSave::failed();
    auto post = m_repository->reset(deviceType);
    const Reply<HomeBarConfig> reply = co_await post;
    if (!self || signedInSn() != sn) co_return HomeBarSave::failed();
    if (!reply.result.isSuccess()) co_return HomeBarSave::failed(reply.result.message());
    if (reply.value) {
        store(sn, deviceType, *reply.value);
    } else {
        // The next configFor fetches at once.
        const QString key = keyOf(sn, deviceType);
        noteWrite(key);
        m_lastFetch.remove(key);
        // Raised last, so a view that reads again at once finds the key invalidated and the fetch
        // gap lifted.
        m_version.set(m_version.get() + 1);
    }
    co_return HomeBarSave::saved();
}

HomeBarAddState HomeBarService::addState(int deviceType, qint64 id) {
    const HomeBarConfig config = configFor(deviceType, false);
    if (!cellOf(id, &config)) return HomeBarAddState::unavailable;
    const QList<qint64> ids = editIds(config);
    if (ids.contains(id)) return HomeBarAddState::inBar;
    // Hidden ids take up room too: with a maximum of 5, four visible cells and one switched off
    // make the bar full.
    return ids.size() < config.max ? HomeBarAddState::ok : HomeBarAddState::full;
}

QCoro::Task<HomeBarSave> HomeBarService::add(int deviceType, qint64 id) {
    if (addState(deviceType, id) != HomeBarAddState::ok) co_return HomeBarSave::failed();
    // The save sends the whole list, so it starts from editIds; the plan's ids alone would drop
    // the cells a feature hides now.
    QList<qint64> ids = editIds(configFor(deviceType, false));
    ids << id;
    auto run = save(deviceType, ids);
    const HomeBarSave out = co_await run;
    co_return out;
}

}  // namespace zk
