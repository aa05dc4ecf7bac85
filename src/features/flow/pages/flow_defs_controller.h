// The staff page of flow definitions: every business type with its current
// definition and superseded versions, grouped by zone; switching a definition
// on or off and saving a new version, both under step-up where the server
// asks. Only the newest load's reply is applied, so a slow load begun before
// a save never brings the older definitions back.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/result.h"
#include "core/rx.h"
#include "core/util/load_state.h"
#include "models/staff/admin/sys_role.h"
#include "models/flow/common/flow_records.h"
#include "models/flow/common/flow_zone.h"
#include "repositories/flow/common/flow_repository.h"
#include "services/flow/engine/flow_zones.h"
#include "services/account/step_up/staff_step_up.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace zk {

class FlowDefsController;
class FlowNodeSheetState;
class SysadminRepository;

// The calls of the page; the roles answer "/admin/role/list" as it is.
struct FlowDefsApi {
    std::function<QCoro::Task<Reply<QList<FlowBiz>>>()> bizList;
    std::function<QCoro::Task<Reply<FlowDefList>>()> defs;
    std::function<QCoro::Task<Result>()> roles;
    std::function<QCoro::Task<std::optional<QList<FlowZone>>>(FlowFailed onFail)> zones;
    StaffStepUpWrite stepUp;

    static FlowDefsApi over(FlowRepository* flows, SysadminRepository* sysadmin, FlowZoneNames* names,
                            StaffStepUpWrite stepUp);
};

// What the editor opens: its page, sheet and questions.
struct FlowDefEditPorts {
    // The discard question ("sys_discard_title", danger); true: discard.
    std::function<QCoro::Task<bool>()> confirmDiscard;
    // The delete question for a node of that label; true: delete.
    std::function<QCoro::Task<bool>(QString label)> confirmDelete;
    // A failure snackbar.
    std::function<void(QString text)> fail;
    // The node sheet over its state; the edited node, or none when dismissed.
    std::function<QCoro::Task<std::optional<FlowNode>>(std::shared_ptr<FlowNodeSheetState> sheet)> nodeSheet;
};

// The editor page's parameters, taken when it opens.
struct FlowDefEditArgs {
    FlowBiz biz;
    std::optional<FlowDef> def;
    QList<SysRole> roles;  // the pickable roles
    QStringList langs;
    bool rolesFailed = false;
    bool readOnly = false;
    // The roles again: the pickable ones, or none when the request failed.
    std::function<QCoro::Task<std::optional<QList<SysRole>>>()> onRetryRoles;
    std::function<std::optional<Result>()> rolesError;
    // Saves with the base version the editor opened on.
    std::function<QCoro::Task<std::optional<FlowDef>>(LangNames names, QList<FlowNode> nodes, FlowFailed onFail)>
        onSave;
};

struct FlowDefsDeps {
    // Read per page: the step-up dialog joins after the registration.
    std::function<FlowDefsApi()> api;
    const FlowZoneNames* zoneNames = nullptr;
    FlowDefEditPorts edit;
    // Pushes the editor page; completes when it closes.
    std::function<QCoro::Task<>(FlowDefEditArgs args, FlowDefEditPorts ports)> openEditor;
};

class FlowDefsController : public BaseController {
    Q_OBJECT
public:
    explicit FlowDefsController(FlowDefsDeps deps, QObject* parent = nullptr);

    void onInit() override;
    void retranslate() override;

    const Rx<QList<FlowBiz>>& bizs() const { return m_bizs; }
    const Rx<QList<FlowDef>>& defs() const { return m_defs; }
    const Rx<QList<SysRole>>& roles() const { return m_roles; }
    const Rx<QStringList>& langs() const { return m_langs; }
    const Rx<QList<FlowZone>>& zones() const { return m_zones; }
    const Rx<LoadState>& loadState() const { return m_loadState; }
    const Rx<bool>& rolesFailed() const { return m_rolesFailed; }
    const Rx<QSet<QString>>& busyDefs() const { return m_busyDefs; }
    const std::optional<Result>& loadError() const { return m_loadError; }
    const std::optional<Result>& rolesError() const { return m_rolesError; }

    QList<SysRole> pickableRoles() const { return zk::pickableRoles(m_roles.get()); }
    QList<FlowBizDefs> grouped() const { return flowGrouped(m_bizs.get(), m_defs.get()); }
    QList<std::pair<QString, QList<FlowBizDefs>>> zoneGroups() const;

    // Reloads everything; a reply of a load that is no longer the newest is dropped.
    QCoro::Task<> load();
    void reload() { launch(load()); }
    // The roles again; true when they were applied.
    QCoro::Task<bool> loadRoles();
    // Posts a new version; the saved definition once the lists are reloaded,
    // else none (a failure reaches onFail).
    QCoro::Task<std::optional<FlowDef>> save(FlowBiz biz, LangNames names, qint64 baseVersion, QList<FlowNode> nodes,
                                             FlowFailed onFail);
    // Switches a definition; false when refused, left or already in flight.
    QCoro::Task<bool> setEnabled(FlowDef def, bool enable);
    void toggle(const FlowDef& def, bool enable) { launch(discard(setEnabled(def, enable))); }

    // The editor's parameters for a business type and a version (none: a new
    // one); saving uses the base version of its current definition now.
    FlowDefEditArgs editArgs(const FlowBiz& biz, const std::optional<FlowDef>& def, bool readOnly);
    void openEditor(const FlowBiz& biz, const std::optional<FlowDef>& def, bool readOnly);

private:
    bool applyRoles(const Result& result);
    static QCoro::Task<> discard(QCoro::Task<bool> task);

    FlowDefsDeps m_deps;
    LoadGeneration m_generation;
    Rx<QList<FlowBiz>> m_bizs;
    Rx<QList<FlowDef>> m_defs;
    Rx<QList<SysRole>> m_roles;
    Rx<QStringList> m_langs{QStringList{QStringLiteral("zh")}};
    Rx<QList<FlowZone>> m_zones;
    Rx<LoadState> m_loadState{LoadState::loading};
    Rx<bool> m_rolesFailed{false};
    Rx<QSet<QString>> m_busyDefs;
    std::optional<Result> m_loadError;
    std::optional<Result> m_rolesError;
};

}  // namespace zk
