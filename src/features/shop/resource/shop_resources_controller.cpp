/*
 * Runs the resources page as coroutines around one state value. start() loads the locations,
 * settles which one is chosen and goes on to loadList(), which shows the cached lists and then
 * what fetch() brings. Choosing a tab or location first changes the state and then launches
 * loadList() again, since the load reads its choice from there. The editing tasks wait for their
 * dialog or request and end in changed() or a forced load. A task that touches the controller
 * after an await holds a QPointer and tests it first, because the page can be destroyed meanwhile.
 */
#include "features/shop/resource/shop_resources_controller.h"

#include "core/cache/resident_cache.h"
#include "core/text/count_text.h"
#include "models/shop/common/shop_query.h"
#include "services/shop/store/shop_resident_load.h"
#include "services/shop/resource/shop_res_kinds.h"
#include "services/shop/resource/shop_res_resident.h"
#include "core/translator.h"

#include <QPointer>

#include <algorithm>

namespace zk {

namespace shop_resources_controller_detail {

// The loader's inputs by value, so the run never reaches into a lambda's captures.
QCoro::Task<std::optional<ShopResBundle>> loadBundle(
    std::function<QCoro::Task<ShopResBundle>(QString, QString, qint64)> bundle, QString merchantid, QString locationid,
    qint64 kind) {
    co_return co_await bundle(std::move(merchantid), std::move(locationid), kind);
}

// The item is taken out before it is put back, so to counts in the shortened list: A B C D with
// from 0 and to 2 gives B C A D. A to beyond either end is clamped to that end, while from must be
// a valid index, which the callers check.
template <typename T>
void move(QList<T>& list, int from, int to) {
    const T item = list.takeAt(from);
    list.insert(std::clamp<qsizetype>(to, 0, list.size()), item);
}

}  // namespace shop_resources_controller_detail

namespace srcd = shop_resources_controller_detail;

ShopResourcesController::ShopResourcesController(ShopResourcesDeps deps, ShopManage store, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_store(std::move(store)) {}

ShopResourcesController::~ShopResourcesController() {
    if (m_unlisten) m_unlisten();
}

void ShopResourcesController::onClose() {
    // The member is emptied before the call, so the destructor finds nothing left to run and the
    // listener is removed once.
    if (m_unlisten) std::exchange(m_unlisten, {})();
    // Replies still on their way belong to a page that is gone.
    m_gen.invalidate();
    BaseController::onClose();
}

// The right depends on the chosen location and kind, so the answer can change with a tab or
// location switch and has to be asked again after one.
bool ShopResourcesController::canEdit() const {
    const QString& loc = m_state.get().locationid;
    return !m_store.locked() && !loc.isEmpty() && shopResCan(m_store.my, loc, kind());
}

QList<ShopResource> ShopResourcesController::ungrouped() const {
    const std::optional<ShopResBundle>& b = m_state.get().bundle;
    return b ? b->inGroup(QStringLiteral("0")) : QList<ShopResource>{};
}

QString ShopResourcesController::locationName(const ShopLocation& location) const {
    return location.name.pick(m_deps.uiLang, m_store.lang);
}

QStringList ShopResourcesController::tabLabels() {
    QStringList out;
    for (qint64 k : ShopResKinds::all()) out << ShopResKinds::label(k);
    return out;
}

QString ShopResourcesController::groupLine(const ShopResGroup& group) const {
    // The members of the loaded kind and location, not the server's count.
    const std::optional<ShopResBundle>& b = m_state.get().bundle;
    const qsizetype members = b ? b->inGroup(group.rgid).size() : 0;
    return ShopResAlloc::label(group.alloc) + QStringLiteral(" · ") +
           zk::trCount(QStringLiteral("shopres_count_n"), members);
}

QString ShopResourcesController::cacheKey() const {
    return ShopResResident::key(m_store.merchantid, m_state.get().locationid, kind());
}

void ShopResourcesController::start() {
    if (std::exchange(m_started, true)) return;
    if (m_deps.cache) {
        QPointer guard = this;
        // cacheKey() is worked out when a change arrives, not here, so this one listener follows
        // the present tab and location. Until a location is chosen there is no list to reload.
        m_unlisten = m_deps.cache->listen([this, guard](const ResidentChange& change) {
            if (!guard || m_state.get().locationid.isEmpty()) return;
            if (!change.touches(ShopResResident::zone(), cacheKey())) return;
            launch(loadList(false));
        });
    }
    launch(loadLocations());
}

QCoro::Task<> ShopResourcesController::loadLocations() {
    if (!m_deps.locations) co_return;
    QPointer guard = this;
    m_state.update([](ShopResourcesState& s) { s.failed = false; });
    try {
        const QList<ShopLocation> all = co_await m_deps.locations(m_store.merchantid);
        if (!guard) co_return;
        QList<ShopLocation> used;
        for (const ShopLocation& l : all)
            if (l.state != 0) used << l;
        // A choice still in use is kept across a retry. With A and C in use and B switched off, a
        // chosen C stays, a chosen B becomes A. With none in use the choice becomes empty and the
        // loadList() below returns at once.
        m_state.update([&](ShopResourcesState& s) {
            bool present = false;
            for (const ShopLocation& l : used) present = present || l.locationid == s.locationid;
            if (!present) s.locationid = used.isEmpty() ? QString() : used.first().locationid;
            s.locations = used;
        });
    } catch (const ShopFeatureOffError&) {
        // Caught ahead of the general handler, so a switched-off feature sets featureOff and not
        // failed.
        if (guard) m_state.update([](ShopResourcesState& s) { s.featureOff = true; });
        co_return;
    } catch (const std::exception&) {
        if (guard) m_state.update([](ShopResourcesState& s) { s.failed = true; });
        co_return;
    }
    co_await loadList(false);
}

// Answers none when no bundle source is set. Without a cache it asks the source directly and lets
// its exception through to loadList().
QCoro::Task<std::optional<ShopResBundle>> ShopResourcesController::fetch(QString locationid, qint64 kind, bool force) {
    if (!m_deps.bundle) co_return std::nullopt;
    if (!m_deps.cache) {
        ShopResBundle direct = co_await m_deps.bundle(m_store.merchantid, std::move(locationid), kind);
        co_return std::optional<ShopResBundle>(std::move(direct));
    }
    const QString key = ShopResResident::key(m_store.merchantid, locationid, kind);
    // Captures copies and not this, so a run of the loader does not depend on the controller still
    // being there.
    ResidentCache::Loader<ShopResBundle> loader = [bundle = m_deps.bundle, m = m_store.merchantid, locationid, kind] {
        return srcd::loadBundle(bundle, m, locationid, kind);
    };
    co_return co_await ShopResidentLoad::load<ShopResBundle>(*m_deps.cache, ShopResResident::zone(), key,
                                                             std::move(loader), force);
}

QCoro::Task<> ShopResourcesController::loadList(bool force) {
    const QString locationid = m_state.get().locationid;
    if (locationid.isEmpty()) co_return;
    QPointer guard = this;
    // Location, kind and ticket are all taken before the first await. If the user goes from tab 0
    // to tab 1 during the wait, the second load takes a newer ticket and the answer for tab 0 is
    // dropped below, even if it comes last.
    const quint64 ticket = m_gen.next();
    const qint64 k = kind();
    // What the cache holds for this choice shows at once, stale or not.
    std::optional<ShopResBundle> held;
    if (m_deps.cache) held = m_deps.cache->peek<ShopResBundle>(ShopResResident::zone(), cacheKey());
    // Assigned even when nothing is held, so the lists of the choice just left never stand under
    // the new one. Without a cache this empties the page at each load.
    m_state.update([&](ShopResourcesState& s) {
        s.bundle = held;
        s.failed = false;
        s.stale = false;
    });
    std::optional<ShopResBundle> got;
    bool threw = false;
    try {
        got = co_await fetch(locationid, k, force);
    } catch (const std::exception&) {
        threw = true;
    }
    if (!guard || !m_gen.isCurrent(ticket)) co_return;
    m_state.update([&](ShopResourcesState& s) {
        if (got) {
            s.bundle = std::move(got);
            return;
        }
        s.stale = !threw;
        // A failure shows as such only when there is nothing to display; a held list stays up.
        s.failed = !s.bundle;
    });
}

void ShopResourcesController::setLocation(const QString& locationid) {
    if (locationid == m_state.get().locationid) return;
    m_state.update([&](ShopResourcesState& s) { s.locationid = locationid; });
    launch(loadList(false));
}

void ShopResourcesController::setTab(int tab) {
    // kind() is tab + 1, so tab 3 asks for kind 4 and a tab of 4 would ask for a kind that has no
    // tab.
    if (tab < 0 || tab > 3 || tab == m_state.get().tab) return;
    m_state.update([tab](ShopResourcesState& s) { s.tab = tab; });
    launch(loadList(false));
}

// Without a cache start() registered no listener, so nothing else would reload the page and it is
// done here.
void ShopResourcesController::changed() {
    if (m_deps.cache)
        ShopResResident::changed(*m_deps.cache, m_store.merchantid);
    else
        launch(loadList(true));
}

void ShopResourcesController::addResource() {
    const QString& loc = m_state.get().locationid;
    if (loc.isEmpty()) return;
    launch(openRes(ShopResource::fresh(kind(), loc)));
}

void ShopResourcesController::addGroup() {
    const QString& loc = m_state.get().locationid;
    if (loc.isEmpty()) return;
    launch(editGroupTask(ShopResGroup::fresh(kind(), loc)));
}

QCoro::Task<> ShopResourcesController::openRes(ShopResource resource) {
    if (!m_deps.openEditor) co_return;
    QPointer guard = this;
    const std::optional<ShopResBundle>& b = m_state.get().bundle;
    // Copied before the wait, since a load finishing while the editor is open replaces the bundle.
    const QList<ShopResGroup> groups = b ? b->groups : QList<ShopResGroup>{};
    const bool saved = co_await m_deps.openEditor(m_store, std::move(resource), groups);
    if (guard && saved) changed();
}

QCoro::Task<> ShopResourcesController::removeRes(ShopResource resource) {
    if (!m_deps.removeResource || !canEdit()) co_return;
    QPointer guard = this;
    const bool removed = co_await m_deps.removeResource(m_store, std::move(resource));
    if (guard && removed) changed();
}

QCoro::Task<> ShopResourcesController::editGroupTask(ShopResGroup group) {
    if (!m_deps.editGroup) co_return;
    QPointer guard = this;
    const std::optional<bool> answer = co_await m_deps.editGroup(m_store, std::move(group), canEdit());
    // Tests whether there is an answer, not its value: false means the group was removed and needs
    // a reload just as true does. Only a plain close leaves the lists alone.
    if (guard && answer) changed();
}

QCoro::Task<> ShopResourcesController::openGroupTask(ShopResGroup group) {
    if (!m_deps.openGroup) co_return;
    QPointer guard = this;
    co_await m_deps.openGroup(m_store, std::move(group));
    if (!guard) co_return;
    // The group page returns no word on whether it changed anything, so the lists are loaded with
    // force each time.
    co_await loadList(true);
}

QCoro::Task<> ShopResourcesController::removeGroupTask(ShopResGroup group) {
    if (!m_deps.removeGroup || !canEdit()) co_return;
    QPointer guard = this;
    const bool removed = co_await m_deps.removeGroup(m_store, std::move(group));
    if (guard && removed) changed();
}

// Both indexes count among the resources in no group, as the page lists them. With a and c
// ungrouped and b in a group, moving 0 to 1 sends the ids c, a and leaves the held list as b, c,
// a; grouped resources keep their order among themselves.
QCoro::Task<> ShopResourcesController::sortRes(int from, int to) {
    const ShopResourcesState& s = m_state.get();
    if (!s.bundle || from == to || !canEdit() || !m_deps.sortResources) co_return;
    QList<ShopResource> moved = s.bundle->inGroup(QStringLiteral("0"));
    if (from < 0 || from >= moved.size()) co_return;
    srcd::move(moved, from, to);
    QList<ShopResource> all;
    for (const ShopResource& r : s.bundle->resources)
        if (r.rgid != QLatin1String("0")) all << r;
    all << moved;
    QStringList ids;
    for (const ShopResource& r : moved) ids << r.resourceid;
    // Taken before the wait, so the order is sent for the location it was made in.
    const QString locationid = s.locationid;
    // The new order goes into the page's state, not into the cache. The bundle tested at the top
    // is still there, as nothing has been awaited since.
    m_state.update([&](ShopResourcesState& st) { st.bundle->resources = all; });
    QPointer guard = this;
    const Result result = co_await m_deps.sortResources(m_store.merchantid, locationid, QStringLiteral("0"), ids);
    if (!guard) co_return;
    changed();
    if (!result.isSuccess()) co_await loadList(true);
}

// Works as sortRes() does, but over all groups of the bundle, so the whole id list is sent
// together with the kind.
QCoro::Task<> ShopResourcesController::sortGroups(int from, int to) {
    const ShopResourcesState& s = m_state.get();
    if (!s.bundle || from == to || !canEdit() || !m_deps.sortGroups) co_return;
    QList<ShopResGroup> groups = s.bundle->groups;
    if (from < 0 || from >= groups.size()) co_return;
    srcd::move(groups, from, to);
    QStringList ids;
    for (const ShopResGroup& g : groups) ids << g.rgid;
    const QString locationid = s.locationid;
    const qint64 k = kind();
    m_state.update([&](ShopResourcesState& st) { st.bundle->groups = groups; });
    QPointer guard = this;
    const Result result = co_await m_deps.sortGroups(m_store.merchantid, locationid, k, ids);
    if (!guard) co_return;
    changed();
    if (!result.isSuccess()) co_await loadList(true);
}

}  // namespace zk
