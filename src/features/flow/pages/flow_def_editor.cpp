/*
 * Holds the state behind editing a flow definition: a controller for the whole definition and a
 * sheet state for one node. The sheet works on a copy of its node, and the controller takes over
 * what the sheet port returns, so cancelling changes nothing. Values are replaced as a whole
 * through set(), never altered in place. Long steps are coroutines that hold a QPointer to their
 * object and test it after waiting, since the page or sheet may be gone by then. Editing, deleting
 * and moving mark the definition dirty, which decides whether leaving asks first.
 */
#include "features/flow/pages/flow_def_editor.h"

#include "core/keep_captures.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "widgets/lang_names.h"

#include <QPointer>

#include <algorithm>

namespace zk {

namespace flow_def_editor_detail {

QStringList codesOf(const LangNames& names) {
    QStringList out;
    for (const auto& entry : names) out << entry.first;
    return out;
}

// Makes one text controller per language, empty where the name is missing. After this each code in
// langs has an entry in the map, which runSave() relies on when it looks codes up with at().
void fillNames(const QStringList& langs, const LangNames& names,
               std::map<QString, std::unique_ptr<TextController>>& into) {
    for (const QString& code : langs)
        into[code] = std::make_unique<TextController>(langNameOf(names, code).value_or(QString()));
}

// The pointers are borrowed: the map passed in keeps ownership, so they are valid no longer than
// the object holding it.
QMap<QString, TextController*> viewOf(const std::map<QString, std::unique_ptr<TextController>>& names) {
    QMap<QString, TextController*> out;
    for (const auto& [code, c] : names) out.insert(code, c.get());
    return out;
}

// A fresh node: kind and reject mode by the business type's origin, its node
// forms and whether the list is still empty.
FlowNode freshNode(const FlowBiz& biz, bool first) {
    FlowNode n;
    // The key identifies the node from here on; reject targets and deletion refer to it and not to
    // the position, which can change.
    n.key = newFlowNodeKey();
    if (biz.origin == 1) {
        n.kind = first ? 1 : 2;
    } else if (!biz.nodeForms().isEmpty()) {
        n.kind = 2;
    } else {
        n.kind = 3;
        // The first node has no previous one to send a request back to, so it starts with 3
        // (void); later nodes start with 1 (previous).
        n.reject = first ? 3 : 1;
    }
    return n;
}

}  // namespace flow_def_editor_detail

// Role and kind are always shown, the form and the step-up mark just when set, giving between two
// and four parts.
QString flowNodeSubtitle(const FlowNode& node, const FlowBiz& biz) {
    QStringList parts{roleDisplayName(node.roleId, node.roleName), flowKindLabel(node.kind)};
    if (!node.form.isEmpty()) parts << biz.formName(node.form);
    if (node.stepUp) parts << zk::tr(QStringLiteral("flow_node_stepup_short"));
    return parts.join(QStringLiteral(" · "));
}

FlowNodeSheetState::FlowNodeSheetState(Args args, QObject* parent) : QObject(parent), m_args(std::move(args)) {
    namespace d = flow_def_editor_detail;
    const std::optional<int> index = m_args.index;
    const bool known = index && *index >= 0 && *index < m_args.nodes.size();
    // An index outside the list is treated as a new node. With three nodes and index 5 the index
    // is dropped, and position() then answers 3, the place at the end.
    if (!known) m_args.index.reset();
    const FlowNode n = known ? m_args.nodes.at(*index) : d::freshNode(m_args.biz, m_args.nodes.isEmpty());
    // Languages the node already has names in are added to the offered ones; otherwise done()
    // would drop those names.
    m_langs = orderLangNames(m_args.langs + d::codesOf(n.names));
    d::fillNames(m_langs, n.names, m_names);
    // These are the nodes a rejection can go back to: for index 2 nodes 0 and 1, for a new node
    // the whole list.
    m_earlier = known ? m_args.nodes.mid(0, *index) : m_args.nodes;
    m_node.set(n);
    m_roles.set(m_args.roles);
    // A retry callback is passed when the roles still need loading, so its presence doubles as the
    // initial failure flag.
    m_rolesFailed.set(static_cast<bool>(m_args.onRetry));
}

QMap<QString, TextController*> FlowNodeSheetState::nameControllers() const {
    return flow_def_editor_detail::viewOf(m_names);
}

QString FlowNodeSheetState::title() const {
    if (isNew()) return zk::tr(QStringLiteral("flow_node_new"));
    return zk::tr(m_args.readOnly ? QStringLiteral("flow_node_view") : QStringLiteral("flow_node_edit"));
}

int FlowNodeSheetState::position() const { return m_args.index.value_or(static_cast<int>(m_args.nodes.size())); }

FlowChoices<int> FlowNodeSheetState::kindOptions() const {
    FlowChoices<int> out;
    // Kind 1 is offered for origin 1 only, except that a node already of that kind keeps it in the
    // list, so its current value can be shown.
    if (m_args.biz.origin == 1 || m_node.get().kind == 1) out.append({1, flowKindLabel(1)});
    out.append({2, flowKindLabel(2)});
    out.append({3, flowKindLabel(3)});
    return out;
}

FlowChoices<QString> FlowNodeSheetState::formOptions() const {
    FlowChoices<QString> out;
    for (const FlowForm& f : m_args.biz.nodeForms()) out.append({f.code, f.name});
    // A form that the business type no longer lists is appended, for the same reason as the node's
    // own kind above.
    const QString own = m_node.get().form;
    const bool listed = std::any_of(out.begin(), out.end(), [&own](const auto& o) { return o.first == own; });
    if (!own.isEmpty() && !listed) out.append({own, m_args.biz.formName(own)});
    return out;
}

FlowChoices<int> FlowNodeSheetState::rejectOptions() const {
    FlowChoices<int> out{{1, zk::tr(QStringLiteral("flow_reject_prev"))}};
    // Mode 2 sends the request to a chosen earlier node and so needs one to exist. The first node
    // gets modes 1 and 3, unless it already carries mode 2.
    if (!m_earlier.isEmpty() || m_node.get().reject == 2) out.append({2, zk::tr(QStringLiteral("flow_reject_target"))});
    out.append({3, zk::tr(QStringLiteral("flow_reject_void"))});
    return out;
}

// Mode 2 alone is not enough: a first node that still carries it shows the mode but no target
// list, which would be empty.
bool FlowNodeSheetState::showsTarget() const { return showsReject() && m_node.get().reject == 2 && !m_earlier.isEmpty(); }

FlowChoices<QString> FlowNodeSheetState::targetOptions() const {
    FlowChoices<QString> out;
    for (const FlowNode& n : m_earlier) {
        const QString picked = pickLangName(n.names);
        out.append({n.key, picked.isEmpty() ? n.name : picked});
    }
    return out;
}

FlowChoices<qint64> FlowNodeSheetState::roleOptions() const {
    FlowChoices<qint64> out;
    const FlowNode& n = m_node.get();
    bool offered = false;
    for (const SysRole& r : m_roles.get()) {
        out.append({r.id, roleDisplayName(r.id, r.displayText())});
        offered = offered || r.id == n.roleId;
    }
    // A role no longer offered stays visible and chosen.
    if (n.roleId > 0 && !offered) out.append({n.roleId, roleDisplayName(n.roleId, n.roleName)});
    return out;
}

// Keeps the fields that depend on the kind consistent. Kind 3 has a reject mode and no form; the
// other kinds have no target and mode 0. Switching a later node from 3 to 2 and back therefore
// loses its old mode and ends at 1, while a first node ends at 3.
void FlowNodeSheetState::setKind(int kind) {
    const FlowNode& n = m_node.get();
    const bool first = m_args.biz.origin != 1 && position() == 0;
    FlowNodeEdit edit;
    edit.kind = kind;
    if (kind == 3) {
        edit.form = QString();
        edit.reject = n.reject != 0 ? n.reject : (first ? 3 : 1);
    } else {
        edit.target = QString();
        edit.reject = 0;
    }
    m_node.set(n.copyWith(edit));
}

void FlowNodeSheetState::setForm(const QString& form) {
    FlowNodeEdit edit;
    edit.form = form;
    m_node.set(m_node.get().copyWith(edit));
}

void FlowNodeSheetState::setStepUp(bool on) {
    FlowNodeEdit edit;
    edit.stepUp = on;
    m_node.set(m_node.get().copyWith(edit));
}

void FlowNodeSheetState::setReject(int mode) {
    FlowNodeEdit edit;
    edit.reject = mode;
    // A target means something in mode 2 only, so it is cleared with any other mode and does not
    // linger unseen.
    if (mode != 2) edit.target = QString();
    m_node.set(m_node.get().copyWith(edit));
}

void FlowNodeSheetState::setTarget(const QString& key) {
    FlowNodeEdit edit;
    edit.target = key;
    m_node.set(m_node.get().copyWith(edit));
}

void FlowNodeSheetState::setRole(qint64 id) {
    FlowNodeEdit edit;
    edit.roleId = id;
    // The name is taken from the loaded roles. If the id is not among them, as with a kept role
    // that is no longer offered, the edit leaves the name unset.
    for (const SysRole& r : m_roles.get()) {
        if (r.id == id) edit.roleName = r.displayText();
    }
    m_node.set(m_node.get().copyWith(edit));
}

void FlowNodeSheetState::retryRoles() {
    // Ignored while a retry is running, so repeated clicks do not start a second one.
    if (!m_args.onRetry || m_rolesLoading.get()) return;
    runDetached(runRetry(), QStringLiteral("flow node roles"));
}

QCoro::Task<> FlowNodeSheetState::runRetry() {
    QPointer<FlowNodeSheetState> guard = this;
    m_rolesLoading.set(true);
    auto retry = m_args.onRetry();
    const std::optional<QList<SysRole>> roles = co_await retry;
    if (!guard) co_return;
    m_rolesLoading.set(false);
    // After a failed retry the old roles and the failure flag stay, so the user can try again.
    if (roles) {
        m_roles.set(*roles);
        m_rolesFailed.set(false);
    }
}

// Builds the result from the edited node and the trimmed name fields without changing either.
// Languages left blank are included with an empty name.
FlowNode FlowNodeSheetState::done() const {
    LangNames names;
    for (const QString& code : m_langs) {
        const auto it = m_names.find(code);
        names.append({code, it == m_names.end() ? QString() : it->second->value().trimmed()});
    }
    FlowNodeEdit edit;
    edit.names = std::move(names);
    return m_node.get().copyWith(edit);
}

FlowDefEditController::FlowDefEditController(FlowDefEditArgs args, FlowDefEditPorts ports, QObject* parent)
    : BaseController(parent), m_args(std::move(args)), m_ports(std::move(ports)) {
    namespace d = flow_def_editor_detail;
    const QList<FlowNode> nodes = m_args.def ? m_args.def->nodes : QList<FlowNode>();
    // The languages are gathered from the arguments, the definition and its nodes, so a name
    // stored in a language that is no longer offered still gets a field. Without a definition the
    // editor starts with no nodes and empty names.
    QStringList codes = m_args.langs;
    if (m_args.def) codes += d::codesOf(m_args.def->names);
    for (const FlowNode& n : nodes) codes += d::codesOf(n.names);
    m_langs = orderLangNames(codes);
    d::fillNames(m_langs, m_args.def ? m_args.def->names : LangNames(), m_names);
    m_nodes.set(nodes);
    m_roles.set(m_args.roles);
    m_rolesFailed.set(m_args.rolesFailed);
}

void FlowDefEditController::onInit() {
    BaseController::onInit();
    updateTitle(zk::tr(m_args.readOnly ? QStringLiteral("flow_def_view_title") : QStringLiteral("flow_def_edit_title")));
    // If the roles still need loading when the page opens, the first retry starts by itself.
    if (showsRolesRetry()) retryRoles();
}

QMap<QString, TextController*> FlowDefEditController::nameControllers() const {
    return flow_def_editor_detail::viewOf(m_names);
}

// No index means a new node, which is subject to canAdd(). Existing nodes can be opened in
// read-only mode too; runEdit() then ignores the result.
void FlowDefEditController::editNode(std::optional<int> index) {
    if (m_saving.get() || !m_ports.nodeSheet) return;
    if (!index && !canAdd()) return;
    launch(runEdit(index));
}

QCoro::Task<> FlowDefEditController::runEdit(std::optional<int> index) {
    QPointer<FlowDefEditController> guard = this;
    FlowNodeSheetState::Args args;
    args.biz = m_args.biz;
    args.index = index;
    args.langs = orderLangNames(m_langs);
    args.nodes = m_nodes.get();
    args.readOnly = m_args.readOnly;
    // The closure holds the guard instead of this, because the sheet may call it after the
    // controller is gone. A coroutine lambda's captures live in the lambda object and not in the
    // coroutine frame, so they must be kept alive until the coroutine ends.
    if (showsRolesRetry()) args.onRetry = keepCaptures([guard]() -> QCoro::Task<std::optional<QList<SysRole>>> {
        std::optional<QList<SysRole>> out;
        if (!guard) co_return out;
        auto shared = guard->sharedRetry();
        out = co_await shared;
        co_return out;
    });
    args.roles = m_roles.get();
    args.rolesError = m_args.rolesError;
    auto sheet = std::make_shared<FlowNodeSheetState>(std::move(args));
    auto shown = m_ports.nodeSheet(sheet);
    const std::optional<FlowNode> edited = co_await shown;
    if (!guard || isClosed() || !edited || m_args.readOnly) co_return;
    // The list is read again because it may have changed while the sheet was open; that is why the
    // index and the node limit are checked once more below.
    QList<FlowNode> nodes = m_nodes.get();
    if (index) {
        if (*index < 0 || *index >= nodes.size()) co_return;
        // Closing the sheet without a real change must not mark the definition dirty.
        if (sameNode(nodes.at(*index), *edited)) co_return;
        nodes[*index] = *edited;
    } else {
        if (nodes.size() >= kFlowMaxNodes) co_return;
        nodes.append(*edited);
    }
    m_nodes.set(std::move(nodes));
    markDirty();
}

void FlowDefEditController::deleteNode(int index) {
    if (m_args.readOnly || m_saving.get() || index < 0 || index >= m_nodes.get().size()) return;
    launch(runDelete(m_nodes.get().at(index)));
}

QCoro::Task<> FlowDefEditController::runDelete(FlowNode node) {
    QPointer<FlowDefEditController> guard = this;
    if (!m_ports.confirmDelete) co_return;
    auto ask = m_ports.confirmDelete(flowNodeLabel(node));
    const bool confirmed = co_await ask;
    if (!guard || isClosed() || !confirmed) co_return;
    QList<FlowNode> nodes = m_nodes.get();
    // Matches by key, since positions may have shifted while the confirmation was open. If the
    // node is already gone, nothing is removed.
    nodes.removeIf([&node](const FlowNode& n) { return n.key == node.key; });
    m_nodes.set(std::move(nodes));
    markDirty();
}

void FlowDefEditController::moveNode(int from, int to) {
    QList<FlowNode> nodes = m_nodes.get();
    if (m_args.readOnly || m_saving.get() || from == to || from < 0 || from >= nodes.size() || to < 0 ||
        to >= nodes.size())
        return;
    // The target is the node's final position: moving 0 to 2 turns A, B, C into B, C, A.
    nodes.move(from, to);
    m_nodes.set(std::move(nodes));
    markDirty();
}

// Validates first and sets the saving flag only afterwards, so a rejected definition leaves the
// page editable. While the flag is set, editing, deleting, moving and a second save are refused.
QCoro::Task<> FlowDefEditController::runSave() {
    QPointer<FlowDefEditController> guard = this;
    if (m_args.readOnly || m_saving.get() || !m_args.onSave) co_return;
    LangNames names;
    for (const QString& code : m_langs) names.append({code, m_names.at(code)->value()});
    if (const std::optional<QString> broken = validateFlowDef(names, m_nodes.get(), m_args.biz)) {
        if (m_ports.fail) m_ports.fail(zk::tr(*broken));
        co_return;
    }
    m_saving.set(true);
    m_saveError.set(std::nullopt);
    // The message is shared with the callback, which may still be called after this coroutine has
    // ended; a reference to a local would then dangle.
    auto failure = std::make_shared<std::optional<QString>>();
    FlowFailed onFail = [failure](const Result& r) {
        *failure = r.message().isEmpty() ? zk::tr(QStringLiteral("msg_save_failed")) : r.message();
    };
    auto sent = m_args.onSave(std::move(names), m_nodes.get(), std::move(onFail));
    const std::optional<FlowDef> saved = co_await sent;
    if (!guard || isClosed()) co_return;
    m_saving.set(false);
    if (!saved) {
        m_saveError.set(*failure);
        co_return;
    }
    if (onDone) onDone();
}

// Leaves at once when read-only or unchanged; otherwise the user has to confirm. During a save, or
// without a confirmation port, a dirty page stays open.
QCoro::Task<> FlowDefEditController::runLeave() {
    QPointer<FlowDefEditController> guard = this;
    if (m_args.readOnly || !m_dirty.get()) {
        if (onDone) onDone();
        co_return;
    }
    if (m_saving.get() || !m_ports.confirmDiscard) co_return;
    auto ask = m_ports.confirmDiscard();
    const bool leaveIt = co_await ask;
    if (!guard || isClosed() || !leaveIt) co_return;
    if (onDone) onDone();
}

QCoro::Task<std::optional<QList<SysRole>>> FlowDefEditController::sharedRetry() {
    QPointer<FlowDefEditController> guard = this;
    auto flight = m_retry.run(keepCaptures([guard]() -> QCoro::Task<std::optional<QList<SysRole>>> {
        // Despite its name this variable also carries the result: it starts empty, is returned as
        // such if the controller is gone, and otherwise takes the loaded roles.
        std::optional<QList<SysRole>> none;
        if (!guard) co_return none;
        auto run = guard->runRetry();
        none = co_await run;
        co_return none;
    }));
    std::optional<QList<SysRole>> out = co_await flight;
    co_return out;
}

QCoro::Task<std::optional<QList<SysRole>>> FlowDefEditController::runRetry() {
    QPointer<FlowDefEditController> guard = this;
    std::optional<QList<SysRole>> out;
    if (!m_args.onRetryRoles) co_return out;
    m_rolesLoading.set(true);
    auto retry = m_args.onRetryRoles();
    out = co_await retry;
    // Even when the page has closed, the roles go back to the caller, because a waiting sheet
    // keeps its own list and fills it from this result.
    if (!guard || isClosed()) co_return out;
    if (out) {
        m_roles.set(*out);
        m_rolesFailed.set(false);
    }
    m_rolesLoading.set(false);
    co_return out;
}

// Waits for the retry and drops its result, turning it into a task without a value.
QCoro::Task<> FlowDefEditController::discard(QCoro::Task<std::optional<QList<SysRole>>> task) { co_await task; }

}  // namespace zk
