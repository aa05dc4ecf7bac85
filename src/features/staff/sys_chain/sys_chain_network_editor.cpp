/*
 * Builds the rows, titles and badges of a network's nodes and tokens, and runs the page's
 * operations as coroutines. Saving goes through the form, switching and deleting send a write
 * through the shared model, and a re-probe calls the api directly and then reads the catalogue
 * again. An operation is turned away while anyBusy() is true. Its flag must be down again before
 * settle() runs, because the form ignores the model while a flag is up. The page can be destroyed
 * during an await, so a QPointer taken at the start is tested before members are used again.
 */
#include "features/staff/sys_chain/sys_chain_network_editor.h"

#include "core/uncaught_error.h"
#include "core/translator.h"
#include "features/staff/sys_chain/sys_chain_editing.h"

#include <QDebug>

#include <algorithm>
#include <exception>

namespace zk {

// The two role rows come first, set or not, then the nodes that are not on. With an active
// primary, no backup, and off nodes of role 2 seq 1 and role 1 seq 5, the rows are primary, empty
// backup, role 1 seq 5, role 2 seq 1.
QList<SysChainNodeRow> sysChainNodeRows(const SysChainNetwork& n) {
    QList<SysChainNodeRow> out;
    for (std::int64_t role : {1, 2}) {
        SysChainNodeRow row{role, n.activeNode(role), true};
        // A deleted node must not fill its role, so the row shows as unset.
        if (row.node && row.node->deleted) row.node.reset();
        out << row;
    }
    QList<SysChainNode> others;
    for (const SysChainNode& node : n.nodes)
        if (!node.on() && !node.deleted) others << node;
    // Stable, so nodes with equal role and seq keep the order they have in the network.
    std::stable_sort(others.begin(), others.end(), [](const SysChainNode& a, const SysChainNode& b) {
        return a.role != b.role ? a.role < b.role : a.seq < b.seq;
    });
    for (const SysChainNode& node : others) out << SysChainNodeRow{node.role, node, false};
    return out;
}

QList<SysChainToken> sysChainTokenRows(const SysChainNetwork& n) {
    QList<SysChainToken> out;
    for (const SysChainToken& t : n.tokens)
        if (!t.deleted) out << t;
    std::stable_sort(out.begin(), out.end(), [](const SysChainToken& a, const SysChainToken& b) {
        return a.seq != b.seq ? a.seq < b.seq : a.symbol < b.symbol;
    });
    return out;
}

bool sysChainMaySwitch(const SysChainNetwork& n) { return n.on() || n.activeNode(1).has_value(); }

// Unsaved edits are tested first: an off network without a primary node reads "save first" while
// dirty, and "need primary" only once the form is clean.
QString sysChainStateDescKey(const SysChainNetwork& n, bool dirty) {
    if (dirty) return n.on() ? QStringLiteral("sys_chain_network_save_first_off") : QStringLiteral("sys_chain_network_save_first_on");
    return sysChainMaySwitch(n) ? QStringLiteral("sys_chain_network_enabled_desc") : QStringLiteral("sys_chain_network_need_primary");
}

namespace sys_chain_network_editor_detail {

const QString kDot = QStringLiteral(" \u00b7 ");

// The badge's id is the prefix followed by the row's own id, such as "sys_chain_node_cand_7",
// which keeps the badges of different rows apart.
SysChainBadge badge(const char* prefix, const QString& id, const QString& text, SysChainTone tone) {
    return SysChainBadge{QString::fromLatin1(prefix) + id, text, tone};
}

}  // namespace sys_chain_network_editor_detail

QString sysChainNodeTitle(const SysChainSnapshot& s, const SysChainNode& node) {
    const auto provider = s.provider(node.providerid);
    return zk::tr(SysChainNode::roleLabelKey(node.role)) + sys_chain_network_editor_detail::kDot +
           (provider ? provider->name : QStringLiteral("#") + node.providerid);
}

QList<SysChainBadge> sysChainNodeBadges(const SysChainNode& node) {
    namespace d = sys_chain_network_editor_detail;
    if (node.on()) return {};
    return {d::badge("sys_chain_node_cand_", node.nodeid, zk::tr(QStringLiteral("sys_chain_candidate")), SysChainTone::neutral)};
}

QString sysChainTokenTitle(const SysChainToken& t) {
    return t.name.isEmpty() ? t.symbol : t.symbol + sys_chain_network_editor_detail::kDot + t.name;
}

// The badges are independent and keep this order: a bridged token with display 2 that is off
// carries all three.
QList<SysChainBadge> sysChainTokenBadges(const SysChainToken& t) {
    namespace d = sys_chain_network_editor_detail;
    QList<SysChainBadge> out;
    if (t.display == 2)
        out << d::badge("sys_chain_token_display_", t.tokenid, sys_chain_enum::displayLabel(t.display), SysChainTone::neutral);
    if (!t.bridge.isEmpty())
        out << d::badge("sys_chain_token_bridge_", t.tokenid, sys_chain_enum::bridgeLabel(t.bridge), SysChainTone::primary);
    if (!t.on()) out << d::badge("sys_chain_token_off_", t.tokenid, zk::tr(QStringLiteral("sys_chain_off")), SysChainTone::neutral);
    return out;
}

// The form is a child of the editor, so the plain pointer m_form needs no delete. The model
// belongs to the page and is watched through a QPointer, hence the null tests before each use.
SysChainNetworkEditor::SysChainNetworkEditor(SysChainModel* model, std::optional<SysChainNetwork> network, QString net,
                                             SysChainEditorDeps deps, QObject* parent)
    : QObject(parent), m_model(model), m_deps(std::move(deps)),
      m_form(new SysChainNetworkForm(model, std::move(network), std::move(net), this)) {
    // The model's notifications during one of the groups' operations are settled when it ends.
    m_form->setHeld([this] { return m_toggling || m_reprobing || m_deleting; });
    // Passes the form's changes on, so a view has to listen to the editor's counter only.
    m_form->changes().changes(this, [this](quint64) { told(); });
}

// Lets the form catch up with what the model told it during an operation. Call it with the flags
// already lowered, or onModel() returns without doing anything.
void SysChainNetworkEditor::settle() {
    m_form->onModel();
    told();
}

QCoro::Task<bool> SysChainNetworkEditor::save() {
    QPointer<SysChainNetworkEditor> guard = this;
    if (anyBusy()) co_return false;
    // Read before the save, because a successful one can give the form its id and so end
    // creating().
    const bool wasCreating = m_form->creating();
    const bool ok = co_await m_form->save();
    if (!guard || !ok) co_return ok;
    if (m_deps.toast) m_deps.toast(zk::tr(QStringLiteral("saved")));
    // The reloaded catalogue lacks the new network: nothing is left to edit here.
    if (wasCreating && m_form->creating() && m_deps.close) m_deps.close();
    co_return ok;
}

QCoro::Task<bool> SysChainNetworkEditor::toggle(bool on) {
    QPointer<SysChainNetworkEditor> guard = this;
    const auto live = m_form->live();
    if (!live || anyBusy() || !m_model) co_return false;
    if (!on) {
        const QString title = zk::tr(QStringLiteral("sys_chain_network_disable_title"), {{QStringLiteral("name"), live->name}});
        // Without an ask handler the answer counts as no, so nothing is switched off unconfirmed.
        const bool confirmed = m_deps.ask ? co_await m_deps.ask(title, zk::tr(QStringLiteral("sys_chain_network_disable_desc")),
                                                                zk::tr(QStringLiteral("sys_chain_disable_verb")))
                                          : false;
        // While the question was open the editor may have gone, another operation may have begun
        // or the model may have been destroyed, so the entry conditions are tested again. The
        // guard comes first, since the other tests read members.
        if (!guard || !confirmed || anyBusy() || !m_model) co_return false;
    }
    const QString id = live->networkid;
    // Captures by value, because the model calls it later with the revision to write against.
    auto make = [id, on](QString rev) { return SysChainRepository::setState(SysChainTable::network, id, on, rev); };
    SysChainHold hold{this, &m_toggling, [this] { told(); }, [this] { settle(); }};
    // The hold moves into the callee along with the flag and its callbacks. No member is used here
    // after the await, so no guard test follows.
    co_return co_await sysChainHeldSend(std::move(hold), m_model, std::move(make));
}

QCoro::Task<bool> SysChainNetworkEditor::reprobe() {
    QPointer<SysChainNetworkEditor> guard = this;
    const auto live = m_form->live();
    if (!live || anyBusy() || !m_model) co_return false;
    m_reprobing = true;
    told();
    // This value stays when the call throws: the failure is logged, nothing is read again and the
    // result is false.
    WriteEnd end = WriteEnd::left;
    try {
        // A probe request is no catalogue write: it names the network by net and key and carries
        // no revision, so it bypasses the model's send().
        auto probing = m_model->api().reprobe(live->net, live->netkey);
        end = (co_await probing).end();
    } catch (const std::exception& e) {
        qWarning().noquote() << "sys chain: re-probe failed" << e.what();
    }
    const bool accepted = end == WriteEnd::done;
    if (!guard) co_return accepted;
    // Lowered before settle(), which would otherwise find the form still held.
    m_reprobing = false;
    settle();
    bool readBack = false;
    switch (end) {
        case WriteEnd::done:
            if (m_deps.toast) m_deps.toast(zk::tr(QStringLiteral("sys_chain_reprobe_sent")));
            readBack = true;
            break;
        case WriteEnd::unknown:
            // Without an answer the nodes read again show whether they were probed.
            readBack = true;
            break;
        case WriteEnd::refused:
        case WriteEnd::left:
            break;
    }
    // Detached, so the caller gets its answer without waiting for the list. The form hears of the
    // new snapshot through its own subscription to the model.
    if (readBack && m_model) runDetached(m_model->load(), QStringLiteral("sys chain: list"));
    co_return accepted;
}

QCoro::Task<bool> SysChainNetworkEditor::removeRow(SysChainTable table, QString id, QString label, bool everEnabled) {
    QPointer<SysChainNetworkEditor> guard = this;
    if (anyBusy() || !m_model) co_return false;
    const QString title = zk::tr(QStringLiteral("sys_chain_delete_title"), {{QStringLiteral("name"), label}});
    const bool confirmed = m_deps.ask ? co_await m_deps.ask(title, zk::tr(sysChainDeleteDescKey(table, everEnabled)),
                                                            zk::tr(QStringLiteral("delete")))
                                      : false;
    // The same second look as in toggle(): the wait for the answer may have changed any of these.
    if (!guard || !confirmed || anyBusy() || !m_model) co_return false;
    // Flag and row are both set before told(), so a listener never sees a delete without its row.
    m_deleting = true;
    m_busyRow = sys_chain_enum::tableName(table) + QLatin1Char(':') + id;
    told();
    auto make = [table, id](QString rev) { return SysChainRepository::remove(table, id, rev); };
    const bool ok = co_await m_model->send(std::move(make));
    if (!guard) co_return ok;
    m_deleting = false;
    m_busyRow.clear();
    settle();
    if (ok && m_deps.toast) m_deps.toast(zk::tr(QStringLiteral("sys_chain_delete_done")));
    co_return ok;
}

QCoro::Task<> SysChainNetworkEditor::leave() {
    // The dirty state is read once, at the call, while the busy state goes in as a function that
    // can be asked again after the question.
    return sysChainLeave(this, &m_asking, m_form->dirty(), [this] { return anyBusy(); }, m_deps.ask, m_deps.close);
}

void SysChainNetworkEditor::refill() {
    if (anyBusy()) return;
    m_form->refill();
}

void SysChainNetworkEditor::openNode(std::optional<SysChainNode> node, std::int64_t role) {
    const auto live = m_form->live();
    // While creating there is no live network, hence no id a node could belong to, and the request
    // is dropped.
    if (!live || anyBusy() || !m_deps.openNode) return;
    m_deps.openNode(live->networkid, std::move(node), role);
}

void SysChainNetworkEditor::openToken(std::optional<SysChainToken> token) {
    const auto live = m_form->live();
    if (!live || anyBusy() || !m_deps.openToken) return;
    m_deps.openToken(live->networkid, std::move(token));
}

// The results of these detached runs are dropped. The view follows progress through changes() and
// the flags.
void SysChainNetworkEditor::startSave() { runDetached(save(), QStringLiteral("sys chain: network save")); }
void SysChainNetworkEditor::startToggle(bool on) { runDetached(toggle(on), QStringLiteral("sys chain: network state")); }
void SysChainNetworkEditor::startReprobe() { runDetached(reprobe(), QStringLiteral("sys chain: reprobe")); }
void SysChainNetworkEditor::startRemove(SysChainTable table, const QString& id, const QString& label, bool everEnabled) {
    runDetached(removeRow(table, id, label, everEnabled), QStringLiteral("sys chain: row delete"));
}
void SysChainNetworkEditor::startLeave() { runDetached(leave(), QStringLiteral("sys chain: leave")); }

}  // namespace zk
