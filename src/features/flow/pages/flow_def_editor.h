// The definition editor: one version of a business type's flow viewed, or the
// next version composed (names in several languages, at most 20 nodes, each
// run by a role) and saved as a new version; and the node sheet's state.
// Superseded versions open read-only.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/result.h"
#include "core/rx.h"
#include "features/flow/pages/flow_defs_controller.h"
#include "models/staff/admin/sys_role.h"
#include "models/flow/common/flow_records.h"
#include "services/flow/engine/flow_badges.h"
#include "widgets/text_controller.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace zk {

inline constexpr int kFlowMaxNodes = 20;

// Role, kind, form (when set) and "flow_node_stepup_short", joined by " · ".
QString flowNodeSubtitle(const FlowNode& node, const FlowBiz& biz);

template <typename T>
using FlowChoices = QList<std::pair<T, QString>>;

// One node as its sheet edits it; the page applies what comes back.
class FlowNodeSheetState : public QObject {
    Q_OBJECT
public:
    struct Args {
        FlowBiz biz;
        std::optional<int> index;  // none: a new node
        QStringList langs;
        QList<FlowNode> nodes;
        bool readOnly = false;
        // The page's shared roles retry; none when roles did not fail.
        std::function<QCoro::Task<std::optional<QList<SysRole>>>()> onRetry;
        QList<SysRole> roles;
        std::function<std::optional<Result>()> rolesError;
    };

    explicit FlowNodeSheetState(Args args, QObject* parent = nullptr);

    const Rx<FlowNode>& node() const { return m_node; }
    const Rx<QList<SysRole>>& roles() const { return m_roles; }
    const Rx<bool>& rolesFailed() const { return m_rolesFailed; }
    const Rx<bool>& rolesLoading() const { return m_rolesLoading; }
    std::optional<Result> rolesError() const { return m_args.rolesError ? m_args.rolesError() : std::nullopt; }
    const FlowBiz& biz() const { return m_args.biz; }
    bool readOnly() const { return m_args.readOnly; }
    bool isNew() const { return !m_args.index.has_value(); }
    const QStringList& langs() const { return m_langs; }
    QMap<QString, TextController*> nameControllers() const;
    QString title() const;

    FlowChoices<int> kindOptions() const;
    bool showsForm() const { return m_node.get().kind != 3; }
    FlowChoices<QString> formOptions() const;
    bool showsReject() const { return m_node.get().kind == 3; }
    FlowChoices<int> rejectOptions() const;
    bool showsTarget() const;
    FlowChoices<QString> targetOptions() const;
    FlowChoices<qint64> roleOptions() const;

    void setKind(int kind);
    void setForm(const QString& form);
    void setStepUp(bool on);
    void setReject(int mode);
    void setTarget(const QString& key);
    void setRole(qint64 id);
    void retryRoles();
    // The node with the trimmed names of every field.
    FlowNode done() const;

private:
    QCoro::Task<> runRetry();
    int position() const;

    Args m_args;
    QStringList m_langs;
    std::map<QString, std::unique_ptr<TextController>> m_names;
    QList<FlowNode> m_earlier;
    Rx<FlowNode> m_node;
    Rx<QList<SysRole>> m_roles;
    Rx<bool> m_rolesFailed{false};
    Rx<bool> m_rolesLoading{false};
};

class FlowDefEditController : public BaseController {
    Q_OBJECT
public:
    FlowDefEditController(FlowDefEditArgs args, FlowDefEditPorts ports, QObject* parent = nullptr);

    // Closes the page.
    std::function<void()> onDone;

    void onInit() override;

    const FlowBiz& biz() const { return m_args.biz; }
    bool readOnly() const { return m_args.readOnly; }
    const QStringList& langs() const { return m_langs; }
    QMap<QString, TextController*> nameControllers() const;
    const Rx<QList<FlowNode>>& nodes() const { return m_nodes; }
    const Rx<QList<SysRole>>& roles() const { return m_roles; }
    const Rx<bool>& rolesFailed() const { return m_rolesFailed; }
    const Rx<bool>& rolesLoading() const { return m_rolesLoading; }
    std::optional<Result> rolesError() const { return m_args.rolesError ? m_args.rolesError() : std::nullopt; }
    const Rx<bool>& saving() const { return m_saving; }
    const Rx<bool>& dirty() const { return m_dirty; }
    const Rx<std::optional<QString>>& saveError() const { return m_saveError; }
    bool canAdd() const { return !m_args.readOnly && !m_saving.get() && m_nodes.get().size() < kFlowMaxNodes; }
    // The editable page shows the roles retry block.
    bool showsRolesRetry() const { return !m_args.readOnly && m_rolesFailed.get(); }

    // Any edit of a name field.
    void nameEdited() { markDirty(); }
    void addNode() { editNode(std::nullopt); }
    void editNode(std::optional<int> index);
    void deleteNode(int index);
    // Drops the node at from so that it ends at to (counted without it).
    void moveNode(int from, int to);
    void save() { launch(runSave()); }
    // The back control: closes at once when nothing changed or read-only,
    // else asks first; ignored while saving.
    void leave() { launch(runLeave()); }
    void retryRoles() { launch(discard(sharedRetry())); }
    // The one roles retry in flight, shared by the page and its sheets.
    QCoro::Task<std::optional<QList<SysRole>>> sharedRetry();

private:
    void markDirty() { m_dirty.set(true); }
    QCoro::Task<> runEdit(std::optional<int> index);
    QCoro::Task<> runDelete(FlowNode node);
    QCoro::Task<> runSave();
    QCoro::Task<> runLeave();
    QCoro::Task<std::optional<QList<SysRole>>> runRetry();
    static QCoro::Task<> discard(QCoro::Task<std::optional<QList<SysRole>>> task);

    FlowDefEditArgs m_args;
    FlowDefEditPorts m_ports;
    QStringList m_langs;
    std::map<QString, std::unique_ptr<TextController>> m_names;
    SingleFlight<std::optional<QList<SysRole>>> m_retry;
    Rx<QList<FlowNode>> m_nodes;
    Rx<QList<SysRole>> m_roles;
    Rx<bool> m_rolesFailed{false};
    Rx<bool> m_rolesLoading{false};
    Rx<bool> m_saving{false};
    Rx<bool> m_dirty{false};
    Rx<std::optional<QString>> m_saveError;
};

}  // namespace zk
