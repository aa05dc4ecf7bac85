/*
 * Keeps the service catalogue, the account's chosen items, mini-apps, recent ids and the public
 * apps in observable fields, filled first from a local key-value box and then by server replies.
 * init must run before anything is saved, since it opens the box; forSession clears the account's
 * fields and reads them again. Refreshes set the fields and then save them, and the entry lists
 * are computed from the fields on demand. Two generation counters let a worker's result be dropped
 * once newer state has replaced it. Coroutines that touch members after a wait hold a QPointer and
 * test it first.
 */
#include "services/home/apps/apps_service.h"

#include "core/json.h"
#include "core/feature_gate/feature_gate.h"
#include "core/kv_box.h"
#include "core/router/router.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "locales/locales.h"
#include "models/common/json_read.h"
#include "routing/navigation.h"
#include "routing/open_web_page.h"
#include "routing/route_features.h"

#include <QDebug>
#include <QPointer>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

namespace zk {

namespace apps_service_detail {

// Written as a plain JSON array, the form storedIds reads back.
Json idsToJson(const QList<qint64>& ids) {
    Json list = Json::array();
    for (qint64 id : ids) list.push_back(id);
    return list;
}

// One switched-off key is enough to refuse the route; a route without feature keys passes.
bool featuresOn(const QString& route) {
    for (const QString& key : RouteFeatures::featureKeysOfRoute(route))
        if (!FeatureGate::isOn(key)) return false;
    return true;
}

// A stored JSON text decoded, or a thrown error naming the key.
Json decodeStored(const Json& stored, const QString& key) {
    // saveCatalog and savePublic store their object dumped into one string, so a string is
    // required before parsing. The id lists and the apps map are stored as plain JSON and do not
    // come through here.
    if (!stored.is_string()) throw std::runtime_error(key.toStdString() + ": not a JSON text");
    const Json v = parseJsonOrThrow(QByteArray::fromStdString(stored.get<std::string>()));
    if (!v.is_object()) throw std::runtime_error(key.toStdString() + ": not an object");
    return v;
}

// A stored list of integers; a value of another kind throws.
QList<qint64> storedIds(const Json& stored, const QString& key) {
    if (!stored.is_array()) throw std::runtime_error(key.toStdString() + ": not a list");
    QList<qint64> out;
    for (const Json& e : stored) {
        if (!e.is_number()) throw std::runtime_error(key.toStdString() + ": not a list of integers");
        // A number that yields no integer becomes 0 and keeps its place; only an element that is
        // not a number fails the whole list.
        out << json_read::truncatedNumber(e).value_or(0);
    }
    return out;
}

QString textOf(const Json& map, const char* key) { return json_read::anyText(json_read::at(map, key)); }

// A catalogue route is native only as the bare path: one with a query never is.
bool isNative(const QString& route) {
    const std::optional<RouteId> id = routeIdOfPath(route);
    // Two conditions: the path must map to a route id, and that id must be in the nativeRoutes
    // list. A known route outside the list is refused too.
    return id && AppsService::nativeRoutes().contains(*id);
}

// What a route alone decides of an item's showing, asked once per route in one
// walk: a catalogue holds thousands of items over a few dozen routes.
class RouteShowMemo {
public:
    // Answers are kept for the life of the object and never refreshed, so a memo must not outlive
    // the walk it was made for: a switch changed later would go unseen.
    bool ok(const QString& route) {
        const auto it = m_ok.constFind(route);
        if (it != m_ok.constEnd()) return *it;
        // The same route conditions as in canShow. The build number is left to the caller, because
        // minbuild belongs to the item and two items may share a route.
        const bool on = isNative(route) && featuresOn(route) && RouteFeatures::featureAnyOk(route);
        m_ok.insert(route, on);
        return on;
    }

private:
    QHash<QString, bool> m_ok;
};

// The routes an item may be shown with now: the native ones whose features
// are on. Asked on the UI thread, where the switches live, so that the index
// itself can be built anywhere.
QSet<QString> shownNativeRoutes() {
    QSet<QString> out;
    // The set holds paths as routePath writes them, and searchIndexOf compares an item's route
    // with them as plain text.
    for (RouteId id : AppsService::nativeRoutes().ids()) {
        const QString path = routePath(id);
        if (featuresOn(path) && RouteFeatures::featureAnyOk(path)) out.insert(path);
    }
    return out;
}

// The base services, then the other categories' items, each id once, those
// with a shown route that the installed build reaches. Reads only its
// arguments, so a worker may run it.
AppsService::SearchIndex searchIndexOf(const QList<ServiceSort>& sorts, const QSet<QString>& shownRoutes, qint64 build) {
    AppsService::SearchIndex out;
    qsizetype items = 0;
    // Counts hidden and duplicate items too, so the reserved size is an upper bound and the lists
    // need not grow during the walk.
    for (const ServiceSort& sort : sorts) items += sort.services.size();
    out.entries.reserve(items);
    out.nameEnds.reserve(items);
    QSet<qint64> seen;
    seen.reserve(items);
    const auto add = [&](const ServiceItem& item) {
        // An id is marked as seen only after the other checks pass, so a hidden item does not
        // block a later one with the same id. With build 20, an item 7 needing build 50 is skipped
        // and a second item 7 needing build 10 is added. resolve differs: there the first item
        // with the id decides.
        if (build < item.minbuild || !shownRoutes.contains(item.route) || seen.contains(item.id)) return;
        seen.insert(item.id);
        out.append(ServiceEntry::ofItem(item), item.name.toLower());
    };
    // As fixedEntries, then visibleSorts.
    for (const ServiceSort& sort : sorts)
        if (sort.fixed)
            for (const ServiceItem& item : sort.services) add(item);
    // Runs after the fixed categories, so an id found in both kinds takes its entry from the fixed
    // one.
    for (const ServiceSort& sort : sorts)
        if (!sort.fixed)
            for (const ServiceItem& item : sort.services) add(item);
    return out;
}

// A stored catalogue decoded. Reads only its arguments, so a worker may run it.
struct StoredCatalog {
    QString version;
    QList<ServiceSort> sorts;
    QStringList supports;
};

StoredCatalog decodeCatalog(const Json& stored, const QString& key) {
    const Json v = decodeStored(stored, key);
    return StoredCatalog{textOf(v, "version"), AppsRepository::readSorts(json_read::at(v, "sorts")),
                         AppsRepository::readSupports(json_read::at(v, "supports"))};
}

// decodeCatalog with its error as text, as a worker hands it back.
struct CatalogRead {
    StoredCatalog catalog;
    QString error;  // "" when read
};

// Turns a decoding error into text, so that the coroutine waiting for the worker tests a field
// instead of catching. On an error the catalogue stays default-constructed and must not be
// applied.
CatalogRead readCatalog(const Json& stored, const QString& key) {
    CatalogRead out;
    try {
        out.catalog = decodeCatalog(stored, key);
    } catch (const std::exception& e) {
        out.error = QString::fromUtf8(e.what());
    }
    return out;
}

}  // namespace apps_service_detail

AppsService::AppsService(AppsServiceDeps deps, QObject* parent) : QObject(parent), m_deps(std::move(deps)) {
    // Unset hooks get defaults, so later code calls them without a test. locales, pickIcon and
    // repository get none: the first two are tested where they are used, but repository is
    // dereferenced directly and has to be supplied.
    if (!m_deps.clock) m_deps.clock = &Clock::system();
    if (!m_deps.openWeb) m_deps.openWeb = [](const QVariantMap& args) { return openWebPageIn(nullptr, args); };
    if (!m_deps.openRoute) {
        m_deps.openRoute = [](const QString& route) {
            if (Router* router = routeNotifier()) router->open(route);
        };
    }
    // An empty account means signed out: account keys come out empty, and nothing is read or
    // written under them.
    if (!m_deps.account) m_deps.account = [] { return QString(); };
    // With build 0, items whose minbuild is above 0 stay hidden.
    if (!m_deps.installedBuild) m_deps.installedBuild = [] { return qint64(0); };
    // Rebuilt as the catalogue or a switch changes, not on a search keystroke.
    m_sorts.changes(this, [this](const auto&) { rebuildSearchIndex(); });
    FeatureGate::watch(this, [this] { rebuildSearchIndex(); });
}

AppsService::~AppsService() = default;

// The list of routes a catalogue item may open. An item whose route is missing here stays out of
// the entries, the visible categories and the search index, so a new native page needs its RouteId
// added before the catalogue can show it.
const RouteIdSet& AppsService::nativeRoutes() {
    static const RouteIdSet routes = {
        RouteId::mainNotice,        RouteId::mainAnnounce,      RouteId::payScan,           RouteId::payReceive,
        RouteId::payPayment,        RouteId::balance,           RouteId::imBackup,          RouteId::feedback,
        RouteId::mainSettings,      RouteId::mainSystem,        RouteId::mainDeviceInfo,    RouteId::homeDashboard,
        RouteId::im,                RouteId::homeMy,            RouteId::homeServices,      RouteId::mainWallet,
        RouteId::payHome,           RouteId::support,           RouteId::mainMyApplications, RouteId::adminNews,
        RouteId::adminNotice,       RouteId::adminApps,         RouteId::adminDict,         RouteId::adminUgc,
        RouteId::adminUgcEmergency, RouteId::adminAttempt,      RouteId::adminBalanceBanks, RouteId::adminBalanceRecon,
        RouteId::adminSysRoles,     RouteId::adminSysUsers,     RouteId::adminSysConfig,    RouteId::adminSysFlow,
        RouteId::adminSysChainNodes, RouteId::adminSysFeatures, RouteId::adminSysBalanceBreaker, RouteId::adminSysErrors,
        RouteId::adminSysDevices,   RouteId::staffDeviceKey,    RouteId::adminFlowTodo,     RouteId::shopHome,
        RouteId::adminShopCategory, RouteId::adminShopTemplate, RouteId::adminShopStore,    RouteId::adminShopDispute,
        RouteId::adminShopPcoupon,  RouteId::adminShopOps,      RouteId::adminShopPoints,   RouteId::adminShopProduct,
        RouteId::adminShopCaps,     RouteId::adminShopLibrary,  RouteId::shopMine,          RouteId::shopCoupons,
    };
    return routes;
}

QString AppsService::signedInSn() const { return m_deps.account(); }

QString AppsService::languageCode() const { return m_deps.locales ? m_deps.locales->present().get() : QString(); }

// Account "42" and name "mine" give "42:mine". Without an account the key is empty, which write
// and loadLocal both take as nothing to do.
QString AppsService::accountKey(const QString& sn, const QString& name) {
    return sn.isEmpty() ? QString() : sn + u':' + name;
}

QString AppsService::k(const QString& name) const { return accountKey(signedInSn(), name); }

void AppsService::write(const QString& key, const Json& value) {
    // Before init there is no box, and signed out there is no key; in both cases the value lives
    // in memory only.
    if (key.isEmpty() || !m_box) return;
    m_box->put(key, value);
}

bool AppsService::appsOn() const { return FeatureGate::isOn(QString::fromLatin1(kAppsFeature)); }

// ---- life cycle ----

QCoro::Task<> AppsService::init() {
    // Has to come before loadLocal, which returns early when the box is not open.
    m_box = &KvBox::open(QString::fromLatin1(kBox));
    // A QCoro task starts at once, so loadLocal has already recorded the language in m_lang when
    // watchLanguage subscribes; the wait below covers only what is left, such as a large
    // catalogue.
    auto load = loadLocal();
    watchLanguage();
    co_await load;
}

void AppsService::watchLanguage() {
    Locales* locales = m_deps.locales;
    if (!locales) return;
    locales->present().changes(this, [this](const QString&) { onLanguageChanged(); });
}

void AppsService::onLanguageChanged() {
    // m_lang is the language of the last loadLocal. A notification that leaves the code the same
    // must not clear the lists and fetch them again.
    if (languageCode() == m_lang) return;
    runDetached(switchLanguage(), QStringLiteral("AppsService::switchLanguage"));
}

QCoro::Task<> AppsService::switchLanguage() {
    // Cleared together with the list. If the new language has no stored catalogue, the old version
    // would otherwise go out with the request, and an "unchanged" answer would leave m_sorts
    // empty.
    m_version.clear();
    m_sorts.set({});
    m_publicApps.set({});
    m_publicAt = 0;
    QPointer<AppsService> self(this);
    auto load = loadLocal();
    co_await load;
    if (!self) co_return;
    // After the read, so the request names the version held.
    runDetached(refreshCatalog(), QStringLiteral("AppsService::refreshCatalog"));
    runDetached(refreshPublic(), QStringLiteral("AppsService::refreshPublic"));
    // The server names the list's mini-apps in the request's language too.
    if (!signedInSn().isEmpty()) runDetached(refreshMine(), QStringLiteral("AppsService::refreshMine"));
}

void AppsService::forSession() { runDetached(loadForSession(), QStringLiteral("AppsService::loadForSession")); }

// Empties the fields before reading, so nothing of the previous account remains when the new one
// has no stored entries. The public apps are kept, because their key depends on the language and
// not on the account.
QCoro::Task<> AppsService::loadForSession() {
    m_sorts.set({});
    m_supports.set({});
    m_mine.set({});
    m_apps.set({});
    m_myApps.set({});
    m_recent.set({});
    // Neither this id nor m_hiddenCount is restored by loadLocal; they stay empty and 0 until a
    // catalogue reply and an own-list reply bring them.
    m_supportId.clear();
    m_version.clear();
    m_hiddenCount.set(0);
    co_await loadLocal();
}

// Moves entries stored under bare names, such as "mine", to the account's own keys, such as
// "42:mine". It runs once per account, guarded by a "scoped:" flag in the same box, and does
// nothing while signed out.
void AppsService::migrateLegacyKeys(const QString& sn, const QString& lang) {
    if (sn.isEmpty() || !m_box) return;
    const QString scoped = QStringLiteral("scoped:") + sn;
    const Json flag = m_box->value(scoped);
    if (flag.is_boolean() && flag.get<bool>()) return;
    const QStringList names = {QStringLiteral("mine"), QStringLiteral("apps"), QStringLiteral("recent"),
                               catalogName(lang)};
    for (const QString& name : names) {
        const auto legacy = m_box->get(name);
        const QString key = accountKey(sn, name);
        // An entry the account already has wins over the bare one.
        if (legacy && !m_box->contains(key)) m_box->put(key, *legacy);
    }
    // The bare entries go to the first account that gets here. Removing them keeps a second
    // account from taking over the same lists.
    for (const QString& name : names) m_box->remove(name);
    // Set after the moves, so if one of them throws, the flag is still absent and a later load
    // tries again.
    m_box->put(scoped, true);
}

// Removes the account's whole set for this language and not just the entry that failed, because
// the callers learn only that something could not be read. Catalogues of the account in other
// languages stay.
void AppsService::dropUnreadableCache(const QString& sn, const QString& lang) {
    if (!m_box) return;
    if (!sn.isEmpty()) {
        for (const QString& name : {QStringLiteral("mine"), QStringLiteral("apps"), QStringLiteral("recent"),
                                    catalogName(lang)})
            m_box->remove(accountKey(sn, name));
    }
    // Not tied to an account, so it is dropped even when signed out.
    m_box->remove(publicKey(lang));
}

// Reads the entries one after another inside a single try block, so a bad entry also ends the
// reading of those after it. All of this happens on the calling thread, except for a large
// catalogue, which is set aside and decoded on a worker at the end.
QCoro::Task<> AppsService::loadLocal() {
    using namespace apps_service_detail;
    // Makes a catalogue still being decoded for an earlier load stale; readCatalogOnWorker
    // compares its number with this one after the wait.
    const quint64 generation = ++m_readGeneration;
    // Account and language are taken once and passed on to the worker step, so its cleanup hits
    // the entries that were read even if either has changed meanwhile.
    const QString sn = signedInSn();
    const QString lang = languageCode();
    m_lang = lang;
    if (!m_box) co_return;
    // A large catalogue takes a few hundred milliseconds to decode: too long
    // for the thread that draws the window.
    std::optional<Json> large;
    QString largeKey;
    try {
        migrateLegacyKeys(sn, lang);
        if (const QString key = accountKey(sn, catalogName(lang)); !key.isEmpty()) {
            if (auto stored = m_box->get(key)) {
                // get_ref looks at the length without copying the text. A text of exactly
                // kReadInlineBytes is still decoded here; one byte more goes to the worker.
                if (stored->is_string() && stored->get_ref<const std::string&>().size() > kReadInlineBytes) {
                    large = std::move(stored);
                    largeKey = key;
                } else {
                    StoredCatalog read = decodeCatalog(*stored, key);
                    applyCatalog(std::move(read.version), std::move(read.sorts), std::move(read.supports));
                }
            }
        }
        if (const QString key = accountKey(sn, QStringLiteral("mine")); !key.isEmpty()) {
            const auto stored = m_box->get(key);
            // A missing entry empties the list, while a load without an account skips the block
            // and leaves the field alone.
            m_mine.set(stored ? storedIds(*stored, key) : QList<qint64>{});
        }
        if (const QString key = accountKey(sn, QStringLiteral("apps")); !key.isEmpty()) {
            if (const auto stored = m_box->get(key)) {
                if (!stored->is_object()) throw std::runtime_error(key.toStdString() + ": not a map");
                // Filled aside and set after the loop, so a bad key halfway through leaves m_apps
                // as it was.
                QMap<qint64, MiniApp> apps;
                for (auto it = stored->begin(); it != stored->end(); ++it) {
                    bool ok = false;
                    // JSON object keys are text, so the ids saveApps wrote as decimal strings are
                    // parsed back here.
                    const qint64 id = toQString(it.key()).toLongLong(&ok);
                    if (!ok) throw std::runtime_error(key.toStdString() + ": a key that is not a number");
                    apps.insert(id, MiniApp::fromMap(it.value()));
                }
                m_apps.set(std::move(apps));
            }
        }
        if (const QString key = accountKey(sn, QStringLiteral("recent")); !key.isEmpty()) {
            const auto stored = m_box->get(key);
            m_recent.set(stored ? storedIds(*stored, key) : QList<qint64>{});
        }
        const QString pkey = publicKey(lang);
        if (const auto stored = m_box->get(pkey)) {
            const Json v = decodeStored(*stored, pkey);
            // A missing time or lifetime reads as 0 and does not fail the load.
            m_publicAt = json_read::truncatedNumber(json_read::at(v, "at")).value_or(0);
            m_publicTtl = json_read::truncatedNumber(json_read::at(v, "ttl")).value_or(0);
            m_publicApps.set(AppsRepository::readPublicApps(json_read::at(v, "apps")));
        }
    } catch (const std::exception& e) {
        qWarning().noquote() << "apps: cache unreadable, dropped:" << e.what();
        dropUnreadableCache(sn, lang);
    }
    // Comes last so that the smaller entries are already in the fields while the catalogue is
    // being decoded.
    if (large) co_await readCatalogOnWorker(generation, std::move(*large), largeKey, sn, lang);
}

// Decodes on a pool thread and applies the result after the wait. The parameters are taken by
// value, because the coroutine goes on after the caller's locals may be gone.
QCoro::Task<> AppsService::readCatalogOnWorker(quint64 generation, Json stored, QString key, QString sn, QString lang) {
    QPointer<AppsService> self(this);
    QFuture<apps_service_detail::CatalogRead> job =
        QtConcurrent::run(&apps_service_detail::readCatalog, std::move(stored), key);
    apps_service_detail::CatalogRead read = co_await job;
    // The counter moves on with each newer load and with a catalogue reply. Applying this result
    // then would put an older list, perhaps of another account or language, over the current one.
    if (!self || generation != m_readGeneration) co_return;
    if (!read.error.isEmpty()) {
        // As an unreadable entry read in place: the cache goes, and with it
        // what was read after the catalogue.
        qWarning().noquote() << "apps: cache unreadable, dropped:" << read.error;
        dropUnreadableCache(sn, lang);
        m_mine.set({});
        m_apps.set({});
        m_recent.set({});
        m_publicApps.set({});
        m_publicAt = 0;
        m_publicTtl = 0;
        co_return;
    }
    applyCatalog(std::move(read.catalog.version), std::move(read.catalog.sorts), std::move(read.catalog.supports));
}

// Setting m_sorts also starts a rebuild of the search index through the subscription made in the
// constructor.
void AppsService::applyCatalog(QString version, QList<ServiceSort> sorts, QStringList supports) {
    m_version = std::move(version);
    m_sorts.set(std::move(sorts));
    m_supports.set(std::move(supports));
}

QCoro::Task<> AppsService::clearAccount(QString sn) {
    if (sn.isEmpty()) co_return;
    try {
        // Opens the box itself and does not use m_box, so it works even when init has not run.
        KvBox& box = KvBox::open(QString::fromLatin1(kBox));
        // The colon keeps account "4" from matching the entries of account "42", such as
        // "42:mine".
        const QString prefix = sn + u':';
        // The migration flag starts with "scoped:" and not with the account, so the prefix misses
        // it and it is compared separately.
        for (const QString& key : box.keys())
            if (key.startsWith(prefix) || key == QStringLiteral("scoped:") + sn) box.remove(key);
    } catch (const std::exception& e) {
        qWarning().noquote() << "apps: stored entries of an account not removed:" << e.what();
    }
}

QCoro::Task<> AppsService::forgetAccount(QString sn) {
    if (sn.isEmpty()) co_return;
    QPointer<AppsService> self(this);
    co_await clearAccount(sn);
    // Only the account still signed in has its fields cleared and read again; if another one has
    // taken its place, that one's state is left alone.
    if (self && signedInSn() == sn) self->forSession();
}

// ---- saving ----

void AppsService::saveCatalog() {
    Json sorts = Json::array();
    for (const ServiceSort& s : m_sorts.get()) sorts.push_back(s.toMap());
    Json supports = Json::array();
    for (const QString& s : m_supports.get()) supports.push_back(s.toStdString());
    // The version is saved beside the list it describes, so after a restart the first request can
    // name it.
    const Json v = {{"version", m_version.toStdString()}, {"sorts", std::move(sorts)}, {"supports", std::move(supports)}};
    // The object is dumped into a string because decodeStored expects one; this also lets
    // loadLocal judge the size before decoding anything.
    write(k(catalogName(languageCode())), Json(v.dump()));
}

void AppsService::saveMine() { write(k(QStringLiteral("mine")), apps_service_detail::idsToJson(m_mine.get())); }

void AppsService::saveRecent() { write(k(QStringLiteral("recent")), apps_service_detail::idsToJson(m_recent.get())); }

void AppsService::saveApps() {
    Json map = Json::object();
    for (auto it = m_apps.get().cbegin(); it != m_apps.get().cend(); ++it)
        map[QString::number(it.key()).toStdString()] = it.value().toMap();
    write(k(QStringLiteral("apps")), map);
}

void AppsService::savePublic() {
    Json apps = Json::array();
    for (const PublicApp& a : m_publicApps.get()) apps.push_back(a.toMap());
    const Json v = {{"at", m_publicAt}, {"ttl", m_publicTtl}, {"apps", std::move(apps)}};
    // Shared by all accounts, so written also without one.
    if (m_box) m_box->put(publicKey(languageCode()), Json(v.dump()));
}

// ---- refreshes ----

QCoro::Task<bool> AppsService::refreshCatalog() {
    QPointer<AppsService> self(this);
    // Names the version held, so the reply can say "unchanged" and the list in m_sorts is kept.
    auto call = m_deps.repository->catalog(m_version);
    const Reply<AppsCatalogValue> reply = co_await call;
    if (!self || !reply.value) co_return false;
    // The server's catalogue supersedes a stored one still being read.
    ++m_readGeneration;
    const AppsCatalogValue& v = *reply.value;
    // Taken from each successful reply, also from an unchanged one, because it is not part of what
    // is saved.
    m_supportId = v.support;
    // The support list can differ while the catalogue stays unchanged, so it is compared on its
    // own and is reason enough to save.
    const bool supportsChanged = v.supports != m_supports.get();
    if (supportsChanged) m_supports.set(v.supports);
    if (!v.unchanged) {
        m_version = v.version;
        m_sorts.set(v.sorts);
        saveCatalog();
    } else if (supportsChanged) {
        saveCatalog();
    }
    co_return true;
}

QCoro::Task<bool> AppsService::refreshPublic() {
    if (!appsOn()) co_return false;
    QPointer<AppsService> self(this);
    auto call = m_deps.repository->publicTop();
    const Reply<PublicTopValue> reply = co_await call;
    if (!self || !reply.value) co_return false;
    m_publicTtl = reply.value->ttl;
    // The moment the reply arrived, not when it was asked for; it is saved together with the
    // lifetime.
    m_publicAt = m_deps.clock->nowMs();
    m_publicApps.set(reply.value->apps);
    savePublic();
    co_return true;
}

// Takes over the server's answer for both refreshMine and setMine, so the order and content of
// m_mine are the server's and not those of a local edit.
void AppsService::applyMine(const AppsMineValue& value) {
    m_mine.set(value.ids);
    // Capped before the narrowing to int: a count of 3000000000 is held as 2147483647 and does not
    // wrap to a negative number.
    m_hiddenCount.set(int(std::min<qint64>(value.fhidden, INT_MAX)));
    if (!value.apps.isEmpty()) {
        // Merged by id and not replaced: apps the reply does not name stay, so recent ids pointing
        // at them can still be resolved.
        m_apps.update([&value](QMap<qint64, MiniApp>& apps) {
            for (const MiniApp& a : value.apps) apps.insert(a.id, a);
        });
    }
    saveMine();
    saveApps();
}

QCoro::Task<bool> AppsService::refreshMine() {
    QPointer<AppsService> self(this);
    auto call = m_deps.repository->mineGet();
    const Reply<AppsMineValue> reply = co_await call;
    if (!self || !reply.value) co_return false;
    applyMine(*reply.value);
    co_return true;
}

// Sends the complete list, so an id left out of it is left out of the request. On failure m_mine
// is not touched, and there is nothing here to roll back.
QCoro::Task<bool> AppsService::setMine(QList<qint64> ids) {
    QPointer<AppsService> self(this);
    auto call = m_deps.repository->mineSet(std::move(ids));
    const Reply<AppsMineValue> reply = co_await call;
    if (!self || !reply.value) co_return false;
    applyMine(*reply.value);
    co_return true;
}

QCoro::Task<bool> AppsService::addToMine(qint64 id) {
    // An id already in the list counts as success and costs no request.
    if (m_mine.get().contains(id)) co_return true;
    QList<qint64> ids = m_mine.get();
    ids << id;
    auto run = setMine(std::move(ids));
    const bool ok = co_await run;
    co_return ok;
}

QCoro::Task<bool> AppsService::refreshMyApps() {
    if (!appsOn()) co_return false;
    QPointer<AppsService> self(this);
    auto call = m_deps.repository->appMine();
    const Reply<QList<MiniApp>> reply = co_await call;
    if (!self || !reply.value) co_return false;
    // This list is replaced by the reply, while m_apps below is only merged into, since it also
    // holds apps that came with other replies.
    m_myApps.set(*reply.value);
    m_apps.update([&reply](QMap<qint64, MiniApp>& apps) {
        for (const MiniApp& a : *reply.value) apps.insert(a.id, a);
    });
    saveApps();
    co_return true;
}

// ---- visibility and entries ----

bool AppsService::canShow(const ServiceItem& item, qint64 build) {
    // The route tests here are repeated in RouteShowMemo and shownNativeRoutes for walks over many
    // items. A change to one belongs in all three, or search could list an item that resolve
    // refuses.
    if (!apps_service_detail::isNative(item.route)) return false;
    // An item with minbuild 120 shows from build 120 on, not on 119.
    if (build < item.minbuild) return false;
    if (!apps_service_detail::featuresOn(item.route)) return false;
    return RouteFeatures::featureAnyOk(item.route);
}

const AppsService::SearchIndex& AppsService::catalogSearchIndex() const { return m_searchIndex; }

void AppsService::rebuildSearchIndex() {
    // Raised for an index built in place as well, so a worker still busy with an older list cannot
    // land its result over the newer one.
    const quint64 generation = ++m_indexGeneration;
    // The switches and the build are read before any work is handed over, which leaves the worker
    // with plain values only.
    QSet<QString> shown = apps_service_detail::shownNativeRoutes();
    const qint64 build = installedBuild();
    qsizetype items = 0;
    for (const ServiceSort& sort : m_sorts.get()) items += sort.services.size();
    // A catalogue of up to and including kIndexInlineItems is indexed at once, so the new index is
    // in place when this returns.
    if (items <= kIndexInlineItems) {
        landSearchIndex(apps_service_detail::searchIndexOf(m_sorts.get(), shown, build));
        return;
    }
    // A large catalogue costs a frame or more: the worker gets its own
    // reference to the (shared, unchanging) list.
    runDetached(indexOnWorker(generation, m_sorts.get(), std::move(shown), build),
                QStringLiteral("AppsService::indexOnWorker"));
}

QCoro::Task<> AppsService::indexOnWorker(quint64 generation, QList<ServiceSort> sorts, QSet<QString> shownRoutes,
                                         qint64 build) {
    QPointer<AppsService> self(this);
    QFuture<SearchIndex> job =
        QtConcurrent::run(&apps_service_detail::searchIndexOf, std::move(sorts), std::move(shownRoutes), build);
    SearchIndex index = co_await job;
    if (!self) co_return;
    // A later change asked for its own index: this one is stale.
    if (generation != m_indexGeneration) co_return;
    landSearchIndex(std::move(index));
}

void AppsService::landSearchIndex(SearchIndex index) {
    // The index is stored before the version goes up, so whoever reacts to the version already
    // reads the new index.
    m_searchIndex = std::move(index);
    m_searchIndexVersion.set(m_searchIndexVersion.get() + 1);
}

qint64 AppsService::installedBuild() const { return m_deps.installedBuild(); }

bool AppsService::canShowNow(const ServiceItem& item) const { return canShow(item, installedBuild()); }

// Returns a copy of the first match in catalogue order, or none for an unknown id.
std::optional<ServiceItem> AppsService::serviceItemOf(qint64 id) const {
    for (const ServiceSort& sort : m_sorts.get())
        for (const ServiceItem& item : sort.services)
            if (item.id == id) return item;
    return std::nullopt;
}

// True only for a known, native item with a feature key switched off. An id the catalogue does not
// have, a route that is not native, or a build that is merely too low gives false, so
// hiddenMineIds leaves such ids out.
bool AppsService::routeGatedOff(qint64 id) const {
    const auto item = serviceItemOf(id);
    if (!item || !apps_service_detail::isNative(item->route)) return false;
    return !apps_service_detail::featuresOn(item->route);
}

// Turns an id into an entry using only what is held, with no request. None means the id cannot be
// shown now, and the list methods skip it without removing it from the stored list.
std::optional<ServiceEntry> AppsService::resolve(qint64 id) const {
    if (ServiceEntry::isAppId(id)) {
        if (!appsOn()) return std::nullopt;
        const auto it = m_apps.get().constFind(id);
        // An app id is known before its record may be: without a record in m_apps there is nothing
        // to show.
        if (it == m_apps.get().constEnd()) return std::nullopt;
        return ServiceEntry::ofApp(*it);
    }
    // The first item with the id decides, even when it is hidden.
    const auto item = serviceItemOf(id);
    if (!item || !canShowNow(*item)) return std::nullopt;
    return ServiceEntry::ofItem(*item);
}

QList<ServiceSort> AppsService::allVisibleSorts() const {
    const qint64 build = installedBuild();
    apps_service_detail::RouteShowMemo memo;
    QList<ServiceSort> out;
    for (const ServiceSort& sort : m_sorts.get()) {
        ServiceSort copy = sort;
        // The copy keeps the category's own fields and gets only the items that pass.
        copy.services.clear();
        for (const ServiceItem& item : sort.services)
            if (build >= item.minbuild && memo.ok(item.route)) copy.services << item;
        // A category with no item left is dropped, so callers never receive an empty one.
        if (!copy.services.isEmpty()) out << std::move(copy);
    }
    return out;
}

QList<ServiceSort> AppsService::visibleSorts() const {
    QList<ServiceSort> out;
    // allVisibleSorts returns a fresh list that lives until the loop ends, so its categories can
    // be moved out instead of copied.
    for (ServiceSort& sort : allVisibleSorts())
        if (!sort.fixed) out << std::move(sort);
    return out;
}

QList<ServiceEntry> AppsService::fixedEntries() const {
    const qint64 build = installedBuild();
    apps_service_detail::RouteShowMemo memo;
    QList<ServiceEntry> out;
    for (const ServiceSort& sort : m_sorts.get()) {
        if (!sort.fixed) continue;
        for (const ServiceItem& item : sort.services)
            if (build >= item.minbuild && memo.ok(item.route)) out << ServiceEntry::ofItem(item);
    }
    return out;
}

// Keeps the order of m_mine; ids that cannot be resolved are passed over.
QList<ServiceEntry> AppsService::mineEntries() const {
    QList<ServiceEntry> out;
    for (qint64 id : m_mine.get())
        if (auto e = resolve(id)) out << std::move(*e);
    return out;
}

QList<ServiceEntry> AppsService::recentEntries() const {
    QSet<qint64> base;
    for (const ServiceEntry& e : fixedEntries()) base.insert(e.id);
    QList<ServiceEntry> out;
    for (qint64 id : m_recent.get()) {
        // Items of the fixed categories are left out of the result but stay in m_recent, so they
        // appear here again if they leave the fixed set.
        if (base.contains(id)) continue;
        if (auto e = resolve(id)) out << std::move(*e);
    }
    return out;
}

QList<qint64> AppsService::hiddenMineIds() const {
    const bool appsOff = !appsOn();
    QList<qint64> out;
    for (qint64 id : m_mine.get()) {
        // App ids hang on the single apps feature, service ids on the switches of their own route.
        if (ServiceEntry::isAppId(id) ? appsOff : routeGatedOff(id)) out << id;
    }
    return out;
}

// Puts hidden ids back into an edited list, each before the nearest visible id that followed it in
// mine and is still there. With mine 1,2,3,4, hidden 2 and edited 4,3,1, the follower of 2 is 3,
// and the result is 4,2,3,1. If 3 was removed as well, leaving 4,1, the search goes on to 4 and
// gives 2,4,1.
QList<qint64> AppsService::mergeHidden(const QList<qint64>& mine, const QList<qint64>& hidden,
                                       const QList<qint64>& edited) {
    if (hidden.isEmpty()) return edited;
    const QSet<qint64> hiddenSet(hidden.cbegin(), hidden.cend());
    QList<qint64> out;
    // Hidden ids are taken out first, so one that is also in the edited list does not end up there
    // twice.
    for (qint64 id : edited)
        if (!hiddenSet.contains(id)) out << id;
    for (qint64 h : hidden) {
        const qsizetype at = mine.indexOf(h);
        qsizetype insertAt = -1;
        // Starts just after the hidden id and stops at the first visible follower found in the
        // result. An id that mine does not hold has at = -1, skips the loop and is appended, as is
        // one with no follower left.
        for (qsizetype i = at + 1; at >= 0 && i < mine.size() && insertAt < 0; ++i) {
            // Passing over hidden neighbours keeps their order: with mine 1,2,3,4 and hidden 2,3,
            // both go before 4, first 2 and then 3.
            if (hiddenSet.contains(mine[i])) continue;
            insertAt = out.indexOf(mine[i]);
        }
        if (insertAt >= 0)
            out.insert(insertAt, h);
        else
            out << h;
    }
    return out;
}

// An editor that works on the visible entries needs this before setMine, which sends the list as
// the whole; the hidden ids would otherwise be missing from it.
QList<qint64> AppsService::withHiddenMine(const QList<qint64>& ids) const {
    return mergeHidden(m_mine.get(), hiddenMineIds(), ids);
}

bool AppsService::inMine(qint64 id) const { return m_mine.get().contains(id); }

bool AppsService::isSupport(const QString& sn) const {
    // Tested first because m_supportId is empty until a catalogue reply sets it, and an empty
    // account would then match it.
    if (sn.isEmpty()) return false;
    return m_supports.get().contains(sn) || sn == m_supportId;
}

MineLimitCheck AppsService::mineLimitOf(int held, int serverHidden, int deviceHidden) {
    MineLimitCheck out;
    out.n = held;
    out.hidden = serverHidden + deviceHidden;
    // Tells whether one more item fits. The ids hidden on this device are already among those
    // held, so they count for the displayed figure but not here: held 10, server 2 and device 3
    // give hidden 5, and 12 is compared with the limit.
    out.ok = held + serverHidden < kMineLimit;
    return out;
}

MineLimitCheck AppsService::mineLimit() const {
    return mineLimitOf(int(m_mine.get().size()), m_hiddenCount.get(), int(hiddenMineIds().size()));
}

// ---- acting ----

QList<qint64> AppsService::pushRecent(QList<qint64> list, qint64 id) {
    // Removed before it is put in front, so an id appears once: using 8 with 5,8,3 gives 8,5,3.
    list.removeAll(id);
    list.prepend(id);
    return list;
}

QString AppsService::hostOf(const QString& url) {
    // Strict parsing rejects a malformed address instead of repairing it, and the result is then
    // empty.
    const QUrl u(url, QUrl::StrictMode);
    if (!u.isValid()) return {};
    return u.host().toLower();
}

void AppsService::noteUsed(qint64 id) {
    m_recent.set(pushRecent(m_recent.get(), id));
    saveRecent();
}

QCoro::Task<> AppsService::open(ServiceEntry entry) {
    // An app is noted as used only after the server has agreed to open it, inside openApp; a
    // catalogue item needs no request and is noted straight away.
    if (entry.app) {
        auto run = openApp(*entry.app);
        co_await run;
        co_return;
    }
    if (!entry.item) co_return;
    noteUsed(entry.id);
    m_deps.openRoute(entry.item->route);
}

QCoro::Task<std::optional<QString>> AppsService::openApp(MiniApp app) {
    if (!appsOn()) {
        SnackbarUtil::say(zk::tr(QStringLiteral("feature_off_title")), MessageType::fail);
        co_return std::nullopt;
    }
    // m_current holds the public app that openPublic set. Opening an app with another id clears
    // it, while opening the same one keeps it.
    if (m_current.get() && m_current.get()->id != app.id) m_current.set(std::nullopt);
    QPointer<AppsService> self(this);
    auto call = m_deps.repository->appOpen(app.id);
    const Reply<AppsOpenValue> reply = co_await call;
    if (!self) co_return std::nullopt;
    const std::optional<MiniApp> opened = reply.value ? reply.value->app : std::nullopt;
    // Only the URL of this reply is opened, never a cached one, and only a web address.
    if (opened && opened->id == app.id && isWebLink(opened->url)) {
        // The fresh record replaces the held one before noteUsed, so the recent id can be resolved
        // at once.
        m_apps.update([&opened](QMap<qint64, MiniApp>& apps) { apps.insert(opened->id, *opened); });
        saveApps();
        noteUsed(app.id);
        const QString url = opened->url;
        // The title passed on is the lower-case host of the opened address, not the name the app
        // was given.
        const QVariantMap args = {{QStringLiteral("value"), url},
                                  {QStringLiteral("title"), hostOf(url)},
                                  {QStringLiteral("locktitle"), true}};
        m_deps.openWeb(args);
        co_return url;
    }
    SnackbarUtil::show(reply.result);
    // The server may have withdrawn the app.
    auto refresh = refreshMine();
    co_await refresh;
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> AppsService::openPublic(PublicApp app) {
    // Set before the call, because openApp compares it with the app being opened and clears it
    // only when the ids differ.
    m_current.set(app);
    auto run = openApp(MiniApp::fromPublic(app));
    std::optional<QString> url = co_await run;
    co_return url;
}

// The result is that of the creation alone: a refresh that fails afterwards does not turn it into
// an error.
QCoro::Task<Result> AppsService::createApp(QString name, QString url, QString remark, QString icon) {
    QPointer<AppsService> self(this);
    auto call = m_deps.repository->appCreate(std::move(name), std::move(url), std::move(remark), std::move(icon));
    Result r = co_await call;
    if (self && r.isSuccess()) {
        auto refresh = refreshMyApps();
        co_await refresh;
    }
    co_return r;
}

QCoro::Task<Result> AppsService::updateApp(qint64 id, QString name, QString url, QString remark, QString icon) {
    QPointer<AppsService> self(this);
    auto call =
        m_deps.repository->appUpdate(id, std::move(name), std::move(url), std::move(remark), std::move(icon));
    Result r = co_await call;
    if (self && r.isSuccess()) {
        // Goes through refreshMyApps so that the record in m_apps, from which entries are
        // resolved, takes the new values too.
        auto refresh = refreshMyApps();
        co_await refresh;
    }
    co_return r;
}

QCoro::Task<Result> AppsService::deleteApp(qint64 id) {
    QPointer<AppsService> self(this);
    auto call = m_deps.repository->appDelete(id);
    Result r = co_await call;
    if (!self || !r.isSuccess()) co_return r;
    // Nothing local is removed until the server has confirmed. The recent ids are left as they
    // are: once the record is gone, resolve gives none for this one.
    m_apps.update([id](QMap<qint64, MiniApp>& apps) { apps.remove(id); });
    m_myApps.update([id](QList<MiniApp>& apps) {
        apps.removeIf([id](const MiniApp& a) { return a.id == id; });
    });
    if (m_mine.get().contains(id)) {
        QList<qint64> rest = m_mine.get();
        rest.removeAll(id);
        // Set before the request, so the entry disappears without waiting for the reply. If the
        // request succeeds, the server's list replaces this one.
        m_mine.set(rest);
        auto save = setMine(rest);
        co_await save;
        if (!self) co_return r;
    }
    // setMine saves the apps only when its request succeeds, and it is not called for an id
    // outside the list; this covers both cases.
    saveApps();
    co_return r;
}

QCoro::Task<Result> AppsService::uploadIcon(QByteArray bytes) {
    auto call = m_deps.repository->appIconUpload(std::move(bytes));
    Result r = co_await call;
    co_return r;
}

QCoro::Task<std::optional<QByteArray>> AppsService::pickIcon() {
    // Without a picker the answer is none, the same as when a picker returns nothing.
    if (!m_deps.pickIcon) co_return std::nullopt;
    auto pick = m_deps.pickIcon();
    std::optional<QByteArray> bytes = co_await pick;
    co_return bytes;
}

QCoro::Task<std::optional<AppScore>> AppsService::scoreApp(qint64 id, int score) {
    auto call = m_deps.repository->appScore(id, score);
    const Reply<AppScore> reply = co_await call;
    // None stands for a reply without a value. The new score is only returned; the app records
    // held here keep theirs.
    std::optional<AppScore> out = reply.value;
    co_return out;
}

QCoro::Task<PublicAppsPage> AppsService::publicList(qint64 categoryId, int page, QString q) {
    auto call = m_deps.repository->publicList(std::move(q), categoryId, page);
    const Reply<PublicAppsPage> reply = co_await call;
    // A reply without a value becomes a default-constructed page. Pages are handed to the caller
    // and not stored, unlike the list refreshPublic keeps.
    co_return reply.value.value_or(PublicAppsPage{});
}

}  // namespace zk
