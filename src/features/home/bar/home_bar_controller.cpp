/*
 * Keeps the editor's state as observable values and routes the user's edits through one of two
 * coroutines, commit for changes and runReset for the default. Both raise the busy flag, wait for
 * the service and then copy the service's held configuration back through sync. commit also shows
 * the new cells before the server answers and keeps the old values for a rollback. The edit
 * methods refuse to start while busy is set, so one save finishes before the next begins.
 */
#include "features/home/bar/home_bar_controller.h"

#include "core/snackbar_util.h"
#include "core/text/count_text.h"
#include "core/translator.h"
#include "layout/shell_controller.h"
#include "layout/page_chrome.h"
#include "platform/host_facts.h"
#include "services/home/apps/apps_service.h"
#include "services/home/bar/home_bar_service.h"

#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

namespace zk {

namespace home_bar_controller_detail {

// The type of the app's first window, or the host's when there is none yet.
int windowType() {
    // Hidden top-level windows are skipped, since their size says nothing about the layout the
    // user sees.
    const auto windows = QGuiApplication::topLevelWindows();
    for (const QWindow* w : windows)
        if (w->isVisible()) return layoutTypeOf(w->size());
    return hostHandshakeDeviceType;
}

QList<qint64> idsOf(const QList<HomeBarCell>& cells) {
    QList<qint64> out;
    for (const HomeBarCell& c : cells) out << c.id;
    return out;
}

}  // namespace home_bar_controller_detail

HomeBarController::HomeBarController(HomeBarDeps deps, QObject* parent) : BaseController(parent), m_deps(deps) {}

HomeBarController::~HomeBarController() = default;

void HomeBarController::onInit() {
    BaseController::onInit();
    // A chrome passed in stays the caller's; otherwise one is made here and owned by m_ownChrome,
    // while m_deps.chrome is a plain pointer to it. Either way the pointer is set before its first
    // use below.
    if (!m_deps.chrome) {
        m_ownChrome = m_deps.shell ? m_deps.shell->pageChrome() : std::make_unique<ShellChrome>();
        m_deps.chrome = m_ownChrome.get();
    }
    m_screenType = m_deps.screenType > 0 ? m_deps.screenType : home_bar_controller_detail::windowType();
    m_deps.chrome->enterPage();
    m_deps.chrome->setTitle(zk::tr(QStringLiteral("home_bar")));
    // Shows what the service already holds without waiting for the network. The busy flag starts
    // out true and is cleared by reload, so these cells cannot be edited until the load is over.
    sync(held());
    if (AppsService* apps = m_deps.catalog) {
        QPointer<AppsService> guard(apps);
        // The list passed in is ignored: the visible categories are read from the service again,
        // through a guard in case it has gone.
        apps->sorts().subscribe(this, [this, guard](const QList<ServiceSort>&) {
            if (guard) m_sorts.set(guard->allVisibleSorts());
        });
    }
    launch(reload());
}

QString HomeBarController::screenTypeName() const { return zk::tr(HomeBarService::deviceTypeKey(m_screenType)); }

HomeBarConfig HomeBarController::held() const { return m_deps.service->configFor(m_screenType, false); }

// Hidden ids count as in the bar, so a service that the bar holds but does not show cannot be
// added twice.
bool HomeBarController::inBar(qint64 id) const {
    return home_bar_controller_detail::idsOf(m_cells.get()).contains(id) || m_hiddenIds.contains(id);
}

// Asks with the centre forced on, so the answer depends on the number of cells alone and not on
// the switch. middleIndex uses the real setting.
bool HomeBarController::hasMiddle() const { return HomeBarPlan::centerIndex(int(m_cells.get().size()), true) >= 0; }

int HomeBarController::middleIndex() const {
    return HomeBarPlan::centerIndex(int(m_cells.get().size()), m_centerOn.get());
}

// The held configuration is read once so that all cells are made from the same state. Ids outside
// 1 to 99999, hidden ones and those gated off are passed over, as is an item for which the service
// makes no cell. Services already shown in the bar stay in the groups; the view marks them.
QList<HomeBarAddGroup> HomeBarController::addGroups() const {
    const HomeBarConfig config = held();
    const AppsService* apps = m_deps.catalog;
    QList<HomeBarAddGroup> out;
    for (const ServiceSort& sort : m_sorts.get()) {
        HomeBarAddGroup group{sort.id, sort.name, {}};
        for (const ServiceItem& item : sort.services) {
            if (item.id < 1 || item.id > 99999 || m_hiddenIds.contains(item.id)) continue;
            if (apps && apps->routeGatedOff(item.id)) continue;
            if (auto cell = m_deps.service->cellOf(item.id, &config)) group.cells << *cell;
        }
        if (!group.cells.isEmpty()) out << std::move(group);
    }
    return out;
}

// Only titles are replaced, in place, so the order on screen survives a language change. A cell
// the service can no longer make keeps its old title.
void HomeBarController::retranslate() {
    const HomeBarConfig config = held();
    QList<HomeBarCell> cells = m_cells.get();
    for (HomeBarCell& c : cells) {
        if (const auto fresh = m_deps.service->cellOf(c.id, &config)) c.title = fresh->title;
    }
    m_cells.set(cells);
}

// Splits the configuration into shown cells and hidden ids: with edit ids 1, 2, 3, 4 and a plan
// showing 1, 2, 4, the hidden list is 3 and count() gives 4. m_hiddenIds is not observable, so it
// is filled before the values whose listeners may read it.
void HomeBarController::sync(const HomeBarConfig& config) {
    const HomeBarPlan plan = m_deps.service->planOf(config);
    m_hiddenIds.clear();
    for (qint64 id : m_deps.service->editIds(config))
        if (!plan.ids().contains(id)) m_hiddenIds << id;
    m_max.set(config.max);
    m_locked.set(config.locked);
    m_centerPref.set(config.centerPref);
    m_centerOn.set(config.effectiveCenter());
    m_cells.set(plan.cells);
}

QCoro::Task<> HomeBarController::reload() {
    QPointer<HomeBarController> self(this);
    auto refresh = m_deps.service->refresh(m_screenType);
    const std::optional<HomeBarConfig> got = co_await refresh;
    // The controller may have been destroyed or closed during the wait, so no member may be
    // touched before this test, and self has to be tested first.
    if (!self || isClosed()) co_return;
    // Without a result the configuration shown since onInit stays, and the controls are released
    // all the same.
    if (got) sync(*got);
    m_busy.set(false);
}

// A full bar gives a warning, while a busy page or a duplicate is ignored silently. Hidden ids use
// up room: with a maximum of 5, four cells and one hidden id already make the bar full.
void HomeBarController::add(qint64 id) {
    if (m_busy.get() || inBar(id)) return;
    if (full()) {
        SnackbarUtil::say(zk::trCount(QStringLiteral("home_bar_full"), m_max.get(), {}, QStringLiteral("max")),
                          MessageType::warn);
        return;
    }
    const HomeBarConfig config = held();
    const auto cell = m_deps.service->cellOf(id, &config);
    if (!cell) return;
    QList<HomeBarCell> next = m_cells.get();
    next << *cell;
    launch(commit(next));
}

void HomeBarController::remove(qint64 id) {
    if (m_busy.get() || isLocked(id)) return;
    QList<HomeBarCell> next;
    for (const HomeBarCell& c : m_cells.get())
        if (c.id != id) next << c;
    launch(commit(next));
}

void HomeBarController::reorder(int from, int to) {
    QList<HomeBarCell> next = m_cells.get();
    // The range checks also cover an empty list. The move takes the cell out and puts it at its
    // final index: moving 0 to 2 in A, B, C, D gives B, C, A, D.
    if (m_busy.get() || from == to || from < 0 || to < 0 || from >= next.size() || to >= next.size()) return;
    next.move(from, to);
    launch(commit(next));
}

void HomeBarController::setCenter(bool on) {
    if (m_busy.get() || !hasMiddle()) return;
    // Unless the user saved a layout of their own, the layout stays the server's.
    const bool keepItems = held().source != QLatin1String("user");
    launch(commit(m_cells.get(), on ? 1 : 0, keepItems));
}

void HomeBarController::resetDefault() {
    if (m_busy.get()) return;
    launch(runReset());
}

// Without centerPref the centre setting is left out of the save; with keepItems the ids are left
// out, so that only the centre preference is sent.
QCoro::Task<> HomeBarController::commit(QList<HomeBarCell> next, std::optional<int> centerPref, bool keepItems) {
    QPointer<HomeBarController> self(this);
    // Taken before anything is changed, as these three values are what a refused save restores.
    // Hidden ids need no copy because they are not changed here.
    const QList<HomeBarCell> before = m_cells.get();
    const int prefBefore = m_centerPref.get();
    const bool onBefore = m_centerOn.get();
    m_cells.set(next);
    if (centerPref) {
        m_centerPref.set(*centerPref);
        m_centerOn.set(*centerPref == 1);
    }
    m_busy.set(true);
    std::optional<QList<qint64>> ids;
    // Hidden ids are appended so that an edit does not drop services the user cannot see: cells 4,
    // 2 with hidden 9 are sent as 4, 2, 9.
    if (!keepItems) ids = home_bar_controller_detail::idsOf(next) + m_hiddenIds;
    HomeBarSave result;
    try {
        auto save = m_deps.service->save(m_screenType, ids, centerPref);
        result = co_await save;
    } catch (...) {
        // An exception must not leave the page locked; it is passed on after the flag is cleared.
        if (self) m_busy.set(false);
        throw;
    }
    if (!self || isClosed()) co_return;
    if (result.ok) {
        // The service's own configuration replaces the guess shown so far, which also brings the
        // hidden ids and the maximum up to date.
        sync(held());
    } else if (result.conflict) {
        sync(held());
        SnackbarUtil::say(result.message.isEmpty() ? zk::tr(QStringLiteral("home_bar_conflict")) : result.message,
                          MessageType::warn);
    } else {
        m_cells.set(before);
        m_centerPref.set(prefBefore);
        m_centerOn.set(onBefore);
        SnackbarUtil::say(result.message.isEmpty() ? zk::tr(QStringLiteral("home_bar_save_failed")) : result.message,
                          MessageType::fail);
    }
    // Cleared last, so that controls come back only once the cells are settled.
    m_busy.set(false);
}

// Nothing is changed ahead of the answer, unlike in commit, so a failure only needs a message and
// has nothing to restore.
QCoro::Task<> HomeBarController::runReset() {
    QPointer<HomeBarController> self(this);
    m_busy.set(true);
    HomeBarSave result;
    try {
        auto reset = m_deps.service->reset(m_screenType);
        result = co_await reset;
    } catch (...) {
        if (self) m_busy.set(false);
        throw;
    }
    if (!self || isClosed()) co_return;
    if (result.ok) {
        sync(held());
        SnackbarUtil::say(zk::tr(QStringLiteral("home_bar_reset_done")), MessageType::success);
    } else {
        SnackbarUtil::say(result.message.isEmpty() ? zk::tr(QStringLiteral("home_bar_save_failed")) : result.message,
                          MessageType::fail);
    }
    m_busy.set(false);
}

}  // namespace zk
