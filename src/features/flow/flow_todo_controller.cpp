#include "features/flow/flow_todo_controller.h"

#include "core/kv_box.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "repositories/flow/flow_repository.h"
#include "services/flow/flow_zones.h"

#include <QPointer>

#include <algorithm>

namespace zk {

namespace flow_todo_detail {

const QString kZoneKey = QStringLiteral("flow_todo_zone");

}  // namespace flow_todo_detail

QString FlowPrefs::readZone(KvBox* box) {
    if (!box) return {};
    try {
        const std::optional<Json> value = box->get(flow_todo_detail::kZoneKey);
        if (!value || !value->is_string()) return {};
        return QString::fromStdString(value->get<std::string>());
    } catch (const std::exception&) {
        return {};
    }
}

void FlowPrefs::writeZone(KvBox* box, const QString& zone) {
    if (!box) return;
    try {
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
        m_pagers[i] = std::make_unique<FlowPager>([this, repo, call = calls[i]](QString cursor) {
            return (repo->*call)(std::move(cursor), m_zone.get(), true);
        });
    }
}

FlowTodoController::~FlowTodoController() = default;

void FlowTodoController::onInit() {
    BaseController::onInit();
    updateTitle(zk::tr(QStringLiteral("flow_todo")));
    m_zone.set(FlowPrefs::readZone(m_deps.prefs));
    if (!m_zone.get().isEmpty()) runDetached(loadZones(), QStringLiteral("flow todo zones"));
    runDetached(pager(0).refresh(), QStringLiteral("flow todo"));
    if (m_deps.refreshPending) m_deps.refreshPending(false);
}

void FlowTodoController::refreshShown() {
    runDetached(pager(m_tab.get()).refresh(), QStringLiteral("flow todo"));
}

void FlowTodoController::select(int index) {
    if (index < 0 || index > 2) return;
    m_tab.set(index);
    if (!pager(index).loaded()) refreshShown();
}

void FlowTodoController::setZone(const QString& zone) {
    if (zone == m_zone.get()) return;
    m_zone.set(zone);
    FlowPrefs::writeZone(m_deps.prefs, zone);
    for (auto& p : m_pagers) p->reset();
    refreshShown();
}

QCoro::Task<bool> FlowTodoController::loadZones() {
    QPointer<FlowTodoController> guard = this;
    m_zonesState.set(LoadState::loading);
    auto failure = std::make_shared<std::optional<Result>>();
    FlowFailed onFail = [failure](const Result& r) { *failure = r; };
    const std::optional<QList<FlowZone>> zones =
        co_await loadFlowZones(m_deps.repository, m_deps.zoneNames, std::move(onFail));
    if (!guard || isClosed()) co_return false;
    if (!zones) {
        m_zonesError = *failure;
        m_zonesState.set(LoadState::failed);
        co_return false;
    }
    m_zones.set(*zones);
    m_zonesState.set(LoadState::ready);
    const QString current = m_zone.get();
    const bool listed = std::any_of(zones->begin(), zones->end(), [&](const FlowZone& z) { return z.zone == current; });
    if (!current.isEmpty() && !listed) setZone(QString());
    co_return true;
}

QCoro::Task<> FlowTodoController::afterReturn() {
    if (m_deps.refreshPending) m_deps.refreshPending(true);
    for (int i = 0; i < 3; ++i) {
        if (i != m_tab.get()) pager(i).markStale();
    }
    co_await pager(m_tab.get()).refresh();
}

int FlowTodoController::todoCount() const {
    return m_deps.pendingCounts ? m_deps.pendingCounts->get().value(QStringLiteral("flow_todo"), 0) : 0;
}

QList<FlowZone> FlowTodoController::zoneChoices() const {
    QList<FlowZone> out;
    for (const FlowZone& z : m_zones.get()) {
        if (z.todo >= 1 || z.zone == m_zone.get()) out.append(z);
    }
    return out;
}

}  // namespace zk
