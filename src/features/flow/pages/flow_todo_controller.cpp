#include "features/flow/pages/flow_todo_controller.h"

#include "core/json.h"
#include "services/flow/engine/flow_detail_pages.h"

#include "core/keep_captures.h"
#include "core/kv_box.h"
#include "core/ready_task.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "core/util/load_fail.h"
#include "repositories/flow/common/flow_repository.h"
#include "services/flow/engine/flow_registries.h"
#include "services/flow/engine/flow_zones.h"

#include <QPointer>

#include <algorithm>

namespace zk {

namespace flow_todo_detail {

// Saved choices are found under this key; changing it would orphan them.
const QString kZoneKey = QStringLiteral("flow_todo_zone");

}  // namespace flow_todo_detail

// An empty string means no filter, and is also the answer for a missing box, a missing or
// non-string value, and a read that throws, so a damaged entry cannot keep the page from opening.
QString FlowPrefs::readZone(KvBox* box) {
    if (!box) return {};
    try {
        const std::optional<Json> value = box->get(flow_todo_detail::kZoneKey);
        if (!value || !value->is_string()) return {};
        return toQString(value->get<std::string>());
    } catch (const std::exception&) {
        return {};
    }
}

void FlowPrefs::writeZone(KvBox* box, const QString& zone) {
    if (!box) return;
    try {
        // No filter is stored as no entry, which readZone turns back into an empty string.
        if (zone.isEmpty()) {
            box->remove(flow_todo_detail::kZoneKey);
        } else {
            box->put(flow_todo_detail::kZoneKey, zone.toStdString());
        }
    } catch (const std::exception&) {
        // The filter is a convenience; the page goes on without it.
    }
}

QString flowTodoTabLabel(int count) {
    const QString label = tr(QStringLiteral("flow_tab_todo"));
    if (count < 1) return label;
    // A count of 0 or less leaves the bare label, 99 gives " (99)", and from 100 on it is "
    // (99+)".
    return label + QStringLiteral(" (") + (count >= 100 ? QStringLiteral("99+") : QString::number(count)) +
           QStringLiteral(")");
}

FlowTodoController::FlowTodoController(FlowTodoDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)) {
    FlowRepository* repo = m_deps.repository;
    // The filter is read when each request is built, so a request carries the one in force.
    using Call = QCoro::Task<Reply<FlowPage>> (FlowRepository::*)(QString, QString, bool);
    const std::array<Call, 3> calls = {&FlowRepository::todo, &FlowRepository::mine, &FlowRepository::done};
    for (size_t i = 0; i < calls.size(); ++i) {
        // The method pointer is captured by value because calls is a local array that is gone
        // after the constructor. Capturing this is fine as the pagers belong to the controller.
        m_pagers[i] = std::make_unique<FlowPager>([this, repo, call = calls[i]](QString cursor) {
            return (repo->*call)(std::move(cursor), m_zone.get(), true);
        });
    }
    if (m_deps.pendingCounts) {
        m_deps.pendingCounts->subscribe(this, [this](const QMap<QString, int>&) { m_todoCount.set(todoCount()); });
    }
}

FlowTodoController::~FlowTodoController() = default;

void FlowTodoController::onInit() {
    BaseController::onInit();
    updateTitle(zk::tr(QStringLiteral("flow_todo")));
    // Must come before the first refresh below, or that request would go out without the saved
    // filter.
    m_zone.set(FlowPrefs::readZone(m_deps.prefs));
    // With a filter saved, the zones are needed at once, since loadZones drops a zone that is no
    // longer listed. Without one they wait until the filter is opened.
    if (!m_zone.get().isEmpty()) runDetached(loadZones(), QStringLiteral("flow todo zones"));
    runDetached(pager(0).refresh(), QStringLiteral("flow todo"));
    if (m_deps.refreshPending) m_deps.refreshPending(false);
    if (m_deps.detailPages)
        connect(m_deps.detailPages, &FlowDetailPages::closed, this,
                [this] { runDetached(afterReturn(), QStringLiteral("flow todo return")); });
}

void FlowTodoController::refreshShown() {
    runDetached(pager(m_tab.get()).refresh(), QStringLiteral("flow todo"));
}

void FlowTodoController::select(int index) {
    if (index < 0 || index > 2) return;
    m_tab.set(index);
    // A list already loaded is shown as it is; only one that is not loaded is fetched on
    // selection.
    if (!pager(index).loaded()) refreshShown();
}

void FlowTodoController::setZone(const QString& zone) {
    // Picking the same zone again keeps the loaded pages and their cursors.
    if (zone == m_zone.get()) return;
    m_zone.set(zone);
    FlowPrefs::writeZone(m_deps.prefs, zone);
    // The other lists were paged under the old zone as well, so their cursors cannot be carried on
    // under the new one.
    for (auto& p : m_pagers) p->reset();
    refreshShown();
}

QCoro::Task<bool> FlowTodoController::loadZones() {
    QPointer<FlowTodoController> guard = this;
    m_zonesState.set(LoadState::loading);
    // The callback and this frame share the box, so the failure it records can be read after the
    // await, and the callback never holds a pointer into the frame.
    auto failure = std::make_shared<std::optional<Result>>();
    FlowFailed onFail = [failure](const Result& r) { *failure = r; };
    const std::optional<QList<FlowZone>> zones =
        co_await loadFlowZones(m_deps.repository, m_deps.zoneNames, std::move(onFail));
    if (!guard || isClosed()) co_return false;
    if (!zones) {
        // Stored before the state changes, so that a reaction to failed finds the error in place.
        // The filter is left alone here: a failed load says nothing about whether its zone still
        // exists.
        m_zonesError = *failure;
        m_zonesState.set(LoadState::failed);
        co_return false;
    }
    m_zones.set(*zones);
    m_zonesState.set(LoadState::ready);
    const QString current = m_zone.get();
    const bool listed = std::any_of(zones->begin(), zones->end(), [&](const FlowZone& z) { return z.zone == current; });
    // With "a" saved and only "b" and "c" listed, the filter is cleared through setZone, which
    // also removes the saved entry and refreshes the shown list. An empty filter is never in the
    // list and so is exempt.
    if (!current.isEmpty() && !listed) setZone(QString());
    co_return true;
}

QCoro::Task<> FlowTodoController::afterReturn() {
    if (m_deps.refreshPending) m_deps.refreshPending(true);
    for (int i = 0; i < 3; ++i) {
        // Marking instead of fetching keeps a return to one request for the lists, that of the
        // shown tab.
        if (i != m_tab.get()) pager(i).markStale();
    }
    // No member is used after this await, so no guard is needed here; callers that go on
    // afterwards need their own.
    co_await pager(m_tab.get()).refresh();
}

int FlowTodoController::todoCount() const {
    return m_deps.pendingCounts ? m_deps.pendingCounts->get().value(QStringLiteral("flow_todo"), 0) : 0;
}

QList<FlowZone> FlowTodoController::zoneChoices() const {
    QList<FlowZone> out;
    for (const FlowZone& z : m_zones.get()) {
        // Zones with nothing to do are left out, except the chosen one: with "a" at 2, "b" at 0
        // and "b" selected, both are offered, so the current choice does not vanish from the
        // sheet.
        if (z.todo >= 1 || z.zone == m_zone.get()) out.append(z);
    }
    return out;
}

void FlowTodoController::retry(int tab) {
    if (tab >= 0 && tab <= 2) launch(pager(tab).refresh());
}

QCoro::Task<> FlowTodoController::pull(int tab) {
    // The caller awaits the returned task, so a tab out of range gets one that is already
    // finished.
    if (tab < 0 || tab > 2) return readyTask();
    return pager(tab).refresh();
}

void FlowTodoController::more(int tab) {
    if (tab >= 0 && tab <= 2) launch(pager(tab).more());
}

QString FlowTodoController::zoneName(const QString& zone) const {
    // Without a name cache the zone's own identifier is shown.
    return m_deps.zoneNames ? m_deps.zoneNames->nameOf(zone) : zone;
}

void FlowTodoController::openZoneFilter() { launch(pickZone()); }

void FlowTodoController::reloadZones() { runDetached(loadZones(), QStringLiteral("flow todo zones")); }

QCoro::Task<> FlowTodoController::pickZone() {
    QPointer<FlowTodoController> guard = this;
    // Counts are fresh each time the sheet opens; the sheet follows the load.
    runDetached(loadZones(), QStringLiteral("flow todo zones"));
    if (!m_deps.ports.pickZone) co_return;
    auto picking = m_deps.ports.pickZone(*this);
    const std::optional<QString> picked = co_await picking;
    // No value means the sheet was left without choosing and changes nothing, while an empty
    // string is a real choice: it lifts the filter and passes the check below without being
    // listed.
    if (!guard || isClosed() || !picked) co_return;
    // A zone that went while the sheet was open changes nothing.
    const QList<FlowZone> zones = m_zones.get();
    const bool listed =
        std::any_of(zones.begin(), zones.end(), [&](const FlowZone& z) { return z.zone == *picked; });
    if (!picked->isEmpty() && !listed) co_return;
    setZone(*picked);
}

void FlowTodoController::start() {
    // m_starting covers the whole run, pickers and form included, so a second press cannot start
    // another one beside it. m_loadingStartable covers only the fetching of the list.
    if (m_starting) return;
    launch(startFlowHere());
}

void FlowTodoController::open(const QString& instId) {
    if (m_deps.ports.openDetail && !instId.isEmpty()) m_deps.ports.openDetail(instId);
}

QCoro::Task<> FlowTodoController::startFlowHere() {
    QPointer<FlowTodoController> guard = this;
    m_starting = true;
    // Cleared however the run ends, also by an error.
    struct Done {
        QPointer<FlowTodoController> c;
        ~Done() {
            // Both flags are members, so they are left alone if the controller was destroyed
            // during the run.
            if (!c) return;
            c->m_starting = false;
            c->m_loadingStartable.set(false);
        }
    } done{guard};
    m_loadingStartable.set(true);
    auto failure = std::make_shared<std::optional<Result>>();
    FlowFailed onFail = [failure](const Result& r) { *failure = r; };
    FlowRepository* repo = m_deps.repository;
    auto loading = loadStartableFlows(repo, std::move(onFail));
    const std::optional<QList<FlowStartItem>> flows = co_await loading;
    if (!guard || isClosed()) co_return;
    // Lowered here already, since the picker and the form may stay open for long; the guard object
    // would do it only at the very end.
    m_loadingStartable.set(false);
    if (!flows) {
        std::optional<QString> lock;
        // A failure that has a lock message of its own shows it; otherwise the general load error
        // is used.
        if (failure->has_value()) lock = loadFailLockMessage(**failure);
        SnackbarUtil::say(lock.value_or(zk::tr(QStringLiteral("msg_load_failed"))), MessageType::error);
        co_return;
    }
    if (flows->isEmpty()) {
        SnackbarUtil::say(zk::tr(QStringLiteral("flow_start_none")), MessageType::info);
        co_return;
    }
    if (!m_deps.ports.pickStart) co_return;
    auto picking = m_deps.ports.pickStart(*flows);
    const std::optional<FlowStartItem> picked = co_await picking;
    if (!guard || isClosed() || !picked) co_return;
    const FlowFormSpec* spec = nullptr;
    if (m_deps.registries) spec = m_deps.registries->formOf(picked->biztype, picked->form);
    // A flow without a registered form, or a page that cannot open one, ends in a notice rather
    // than an empty form.
    if (!spec || !m_deps.ports.openForm) {
        SnackbarUtil::say(zk::tr(QStringLiteral("flow_form_unsupported")), MessageType::warn);
        co_return;
    }
    StaffStepUpWrite stepUp = m_deps.stepUp;
    const FlowStartItem item = *picked;
    // Repository, step-up runner and item are captured by value, not this, so submitting does not
    // depend on the controller. A coroutine lambda reads its captures from the closure object, not
    // from its own frame, so the closure has to last as long as the task; keepCaptures is there
    // for that.
    auto submit = keepCaptures([repo, stepUp, item](Json data) -> QCoro::Task<bool> {
        auto starting = startFlow(repo, stepUp, item, std::move(data));
        const WriteOutcome<QString> outcome = co_await starting;
        // Not known: it may have been filed. The form closes on the list of
        // one's applications, read again, which shows whether it was.
        co_return outcome.mayStand();
    });
    auto opening = m_deps.ports.openForm(*spec, item.bizname, std::move(submit));
    const bool started = co_await opening;
    if (!guard || isClosed() || !started) co_return;
    // Shows the list the new application belongs to. Selecting alone would not reread a list
    // already loaded, so afterReturn refreshes it and marks the other two stale.
    select(1);
    auto returning = afterReturn();
    co_await returning;
}

}  // namespace zk
