/*
 * Loads business types, their flow definitions, the zones and the roles into the reactive state a
 * staff page shows, and sends changes back through the step-up write. A save or a switch that
 * succeeds, or gets no answer, runs the full load again, so what is shown comes from the server's
 * lists and not from a local patch. Each load takes a ticket and applies its replies only if no
 * later load has begun. The editor gets copies of the current state plus callbacks that lead back
 * into this controller while it still exists.
 */
#include "features/flow/pages/flow_defs_controller.h"

#include "core/keep_captures.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "models/flow/common/flow_read.h"
#include "repositories/staff/admin/sysadmin_repository.h"

#include <QPointer>

#include <memory>

namespace zk {

// The functions capture the bare pointers, so the repositories and the zone names must outlive
// every copy of the returned struct.
FlowDefsApi FlowDefsApi::over(FlowRepository* flows, SysadminRepository* sysadmin, FlowZoneNames* names,
                              StaffStepUpWrite stepUp) {
    FlowDefsApi api;
    api.bizList = [flows] { return flows->bizList(true); };
    api.defs = [flows] { return flows->defs(true); };
    api.roles = [sysadmin] { return sysadmin->roles(); };
    api.zones = [flows, names](FlowFailed onFail) { return loadFlowZones(flows, names, std::move(onFail)); };
    api.stepUp = std::move(stepUp);
    return api;
}

FlowDefsController::FlowDefsController(FlowDefsDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)) {}

void FlowDefsController::onInit() {
    BaseController::onInit();
    retranslate();
    reload();
}

void FlowDefsController::retranslate() { updateTitle(zk::tr(QStringLiteral("flow_defs"))); }

QList<std::pair<QString, QList<FlowBizDefs>>> FlowDefsController::zoneGroups() const {
    const QMap<QString, QString> names = m_deps.zoneNames ? m_deps.zoneNames->names().get() : QMap<QString, QString>();
    return flowZoneGroups(m_zones.get(), m_bizs.get(), m_defs.get(), names);
}

QCoro::Task<> FlowDefsController::load() {
    // The controller may be destroyed while a request is awaited; the guard then turns null, and
    // members must not be touched after a co_await until it is checked.
    QPointer<FlowDefsController> guard = this;
    const quint64 ticket = m_generation.next();
    // A reload over a filled list keeps that list on screen; the loading state shows only when
    // there is nothing to show.
    if (m_bizs.get().isEmpty()) m_loadState.set(LoadState::loading);
    const FlowDefsApi api = m_deps.api();
    // The zones call returns just none on failure and gives the reason through its callback. The
    // reason is parked here, in shared storage the callback co-owns, until all four replies are
    // in.
    auto zonesFailure = std::make_shared<std::optional<Result>>();
    FlowFailed onZonesFail = [zonesFailure](const Result& r) { *zonesFailure = r; };
    // All four run at once; the tasks start when made.
    auto zonesTask = api.zones(std::move(onZonesFail));
    auto bizTask = api.bizList();
    auto defsTask = api.defs();
    auto rolesTask = api.roles();
    const Reply<QList<FlowBiz>> bizs = co_await bizTask;
    const Reply<FlowDefList> defs = co_await defsTask;
    const Result roles = co_await rolesTask;
    const std::optional<QList<FlowZone>> zones = co_await zonesTask;
    // A load begun before a later one (a save's, a refresh's) lost the race.
    if (!guard || isClosed() || !m_generation.isCurrent(ticket)) co_return;
    // Roles are left out of this test: when they alone fail, the page still becomes ready and only
    // the roles failure flag is raised.
    if (bizs.ok() && defs.ok() && zones) {
        m_bizs.set(*bizs.value);
        m_defs.set(defs.value->defs);
        m_langs.set(orderLangNames(defs.value->langs));
        m_zones.set(*zones);
        applyRoles(roles);
        m_loadError.reset();
        m_loadState.set(LoadState::ready);
        co_return;
    }
    // The old lists stay as they were. One reason is kept, looked for in the order business types,
    // definitions, zones; if both definitions and zones fail, the definitions' failure is the one
    // reported.
    m_loadError.reset();
    if (bizs.result.isFailure()) {
        m_loadError = bizs.result;
    } else if (defs.result.isFailure()) {
        m_loadError = defs.result;
    } else if (*zonesFailure && zonesFailure->value().isFailure()) {
        m_loadError = **zonesFailure;
    }
    // With earlier data held, a failed reload stays ready and the failure is found only in
    // m_loadError, which is written first so that it is in place when the state is set.
    m_loadState.set(m_bizs.get().isEmpty() ? LoadState::failed : LoadState::ready);
}

bool FlowDefsController::applyRoles(const Result& result) {
    const std::optional<Json> value = result.value();
    // A successful reply whose body is not an object counts as a failure too. The roles already
    // held are kept.
    if (result.isFailure() || !value || !value->is_object()) {
        m_rolesError = result;
        m_rolesFailed.set(true);
        return false;
    }
    QList<SysRole> roles;
    // A body without "roles" gives an empty list and still succeeds; entries that do not parse are
    // skipped.
    for (const Json& m : flow_read::objects(value->value("roles", Json::array()))) {
        if (auto role = SysRole::fromMap(m)) roles.append(std::move(*role));
    }
    m_roles.set(std::move(roles));
    m_rolesFailed.set(false);
    return true;
}

QCoro::Task<bool> FlowDefsController::loadRoles() {
    QPointer<FlowDefsController> guard = this;
    // Kept for the call: its functions may be coroutines that read their captures.
    const FlowDefsApi api = m_deps.api();
    auto rolesTask = api.roles();
    const Result roles = co_await rolesTask;
    if (!guard || isClosed()) co_return false;
    co_return applyRoles(roles);
}

QCoro::Task<std::optional<FlowDef>> FlowDefsController::save(FlowBiz biz, LangNames names, qint64 baseVersion,
                                                            QList<FlowNode> nodes, FlowFailed onFail) {
    QPointer<FlowDefsController> guard = this;
    Json namesMap = Json::object();
    for (const auto& [code, text] : compactLangNames(names)) namesMap[code.toStdString()] = text.toStdString();
    // Started as an array so that an empty node list is sent as [] and not as null.
    Json list = Json::array();
    for (const FlowNode& n : nodes) list.push_back(n.toMap());
    Json body = Json::object();
    body["biztype"] = biz.type.toStdString();
    body["names"] = std::move(namesMap);
    body["baseversion"] = baseVersion;
    body["nodes"] = std::move(list);
    std::optional<FlowDef> out;
    const FlowDefsApi api = m_deps.api();
    auto sent = api.stepUp(QStringLiteral("/admin/flow/def/save"), std::move(body));
    const WriteOutcome<Json> outcome = co_await sent;
    // The editor hears a refusal or a lost answer even when this page has gone.
    if ((outcome.isRefused() || outcome.isUnknown()) && onFail) onFail(outcome.failure());
    if (!guard || isClosed()) co_return out;
    switch (outcome.end()) {
        case WriteEnd::done:
            break;
        case WriteEnd::unknown:
            // No answer: the list read again shows whether the definition was saved.
            co_await load();
            co_return out;
        case WriteEnd::refused:
        case WriteEnd::left:
            co_return out;
    }
    // Reloaded before returning, so the caller resumes after the lists were read again. The result
    // is parsed from the write's own answer, so a failed reload does not turn a saved version into
    // none.
    co_await load();
    if (!guard) co_return out;
    out = FlowDef::fromMap(outcome.value());
    co_return out;
}

QCoro::Task<bool> FlowDefsController::setEnabled(FlowDef def, bool enable) {
    QPointer<FlowDefsController> guard = this;
    const QString id = def.defid;
    // One switch at a time per definition: a second call for the same id returns false without
    // sending anything, while other definitions can be switched meanwhile.
    if (m_busyDefs.get().contains(id)) co_return false;
    m_busyDefs.update([&id](QSet<QString>& ids) { ids.insert(id); });
    bool accepted = false;
    try {
        Json body = Json::object();
        body["defid"] = id.toStdString();
        body["state"] = enable ? 1 : 2;
        const FlowDefsApi api = m_deps.api();
        auto sent = api.stepUp(QStringLiteral("/admin/flow/def/state"), std::move(body));
        const WriteOutcome<Json> outcome = co_await sent;
        if (guard && !isClosed()) {
            switch (outcome.end()) {
                case WriteEnd::done:
                    // Awaited while the id is still marked busy, so the definition cannot be
                    // switched again before this reload ends.
                    co_await load();
                    accepted = true;
                    break;
                case WriteEnd::unknown:
                    // No answer: the list read again shows whether the switch was made.
                    co_await load();
                    break;
                case WriteEnd::refused:
                case WriteEnd::left:
                    break;
            }
        }
    } catch (...) {
        // The mark is removed on the error path as well; left behind, it would make every later
        // switch of this definition return false.
        if (guard) m_busyDefs.update([&id](QSet<QString>& ids) { ids.remove(id); });
        throw;
    }
    if (guard) m_busyDefs.update([&id](QSet<QString>& ids) { ids.remove(id); });
    co_return accepted;
}

// Turns the bool task into the plain one that toggle launches; the task is taken by value, so this
// coroutine's frame keeps it alive until it ends.
QCoro::Task<> FlowDefsController::discard(QCoro::Task<bool> task) { co_await task; }

FlowDefEditArgs FlowDefsController::editArgs(const FlowBiz& biz, const std::optional<FlowDef>& def, bool readOnly) {
    // Stays 0 when the type has no current definition. The number is captured at opening: if
    // version 4 is current then, the save sends 4 even if a reload has since brought version 5.
    qint64 base = 0;
    for (const FlowBizDefs& g : grouped()) {
        if (g.biz.type == biz.type && g.current) base = g.current->version;
    }
    QPointer<FlowDefsController> self = this;
    FlowDefEditArgs args;
    args.biz = biz;
    args.def = def;
    args.roles = pickableRoles();
    args.langs = m_langs.get();
    args.rolesFailed = m_rolesFailed.get();
    args.readOnly = readOnly;
    // A coroutine lambda reads its captures from the closure, not from its own frame, so the
    // closure has to survive each suspension; hence the wrapper here and on onSave, and none on
    // rolesError, which does not suspend.
    args.onRetryRoles = keepCaptures([self]() -> QCoro::Task<std::optional<QList<SysRole>>> {
        std::optional<QList<SysRole>> out;
        if (!self) co_return out;
        const bool ok = co_await self->loadRoles();
        // None means the retry failed or the controller has gone; an empty list means it succeeded
        // with no role to pick.
        if (ok && self) out = self->pickableRoles();
        co_return out;
    });
    args.rolesError = [self]() -> std::optional<Result> {
        if (!self) return std::nullopt;
        return self->rolesError();
    };
    args.onSave = keepCaptures([self, biz, base](LangNames names, QList<FlowNode> nodes,
                                    FlowFailed onFail) -> QCoro::Task<std::optional<FlowDef>> {
        std::optional<FlowDef> out;
        if (!self) co_return out;
        auto saved = self->save(biz, std::move(names), base, std::move(nodes), std::move(onFail));
        out = co_await saved;
        co_return out;
    });
    return args;
}

void FlowDefsController::openEditor(const FlowBiz& biz, const std::optional<FlowDef>& def, bool readOnly) {
    // Without an opener in the dependencies the call does nothing.
    if (!m_deps.openEditor) return;
    launch(m_deps.openEditor(editArgs(biz, def, readOnly), m_deps.edit));
}

}  // namespace zk
