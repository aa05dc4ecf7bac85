/*
 * Validates and sends the edits of one chain node, and lists the providers it can point to.
 * Network, provider and live node are looked up in the model's snapshot on each call, so the error
 * checks follow the catalogue as it changes. save and setEnabled build a request that takes a rev
 * and pass it to the shared sheet helpers, each under its own busy flag; either flag blocks both.
 * Every visible change ends in told(), which bumps the counter that changes() exposes.
 */
#include "features/staff/sys_chain/sys_chain_node_editor.h"

#include "core/translator.h"
#include "core/uncaught_error.h"
#include "models/staff/chain/sys_chain_rules.h"

#include <algorithm>

namespace zk {

// Works on a sorted copy, so the caller's list keeps its order. Entries (seq 1, "b"), (seq 1,
// "a"), (seq 0, "z") come out as z, a, b. Deleted providers are dropped, while those that are off
// or do not suit the family stay in the list with the reason as subtitle.
QList<SysChainProviderPick> sysChainProviderPicks(const QList<SysChainProvider>& providers, const QString& family) {
    QList<SysChainProvider> sorted = providers;
    std::stable_sort(sorted.begin(), sorted.end(), [](const SysChainProvider& a, const SysChainProvider& b) {
        return a.seq != b.seq ? a.seq < b.seq : a.name < b.name;
    });
    QList<SysChainProviderPick> out;
    for (const SysChainProvider& p : sorted) {
        if (p.deleted) continue;
        SysChainProviderPick pick{p, false, {}};
        // Off is tested before the auth mismatch, so a provider with both problems shows only that
        // it is off.
        if (!p.on()) {
            pick.subtitle = zk::tr(QStringLiteral("sys_chain_off"));
        } else if (!sys_chain_enum::authOk(family, p.auth)) {
            pick.subtitle = zk::tr(QStringLiteral("sys_chain_provider_mismatch"));
        } else {
            pick.selectable = true;
            pick.subtitle = sys_chain_enum::kindLabel(p.kind) + QStringLiteral(" \u00b7 ") + sys_chain_enum::authLabel(p.auth);
        }
        out << pick;
    }
    return out;
}

// For an existing node the role argument is ignored and the node's own role counts. The
// subscription only calls told(): a model change makes readers look again but leaves url, seq and
// the picks as they are.
SysChainNodeEditor::SysChainNodeEditor(SysChainModel* model, QString networkid, std::optional<SysChainNode> node,
                                       std::int64_t role, SysChainSheetDeps deps, QObject* parent)
    : QObject(parent), m_model(model), m_networkid(std::move(networkid)), m_node(std::move(node)), m_deps(std::move(deps)) {
    m_role = m_node ? m_node->role : role;
    m_providerid = m_node ? m_node->providerid : QString();
    url = m_node ? m_node->url : QString();
    seq = m_node ? QString::number(m_node->seq) : QStringLiteral("0");
    if (m_model) m_model->changes().changes(this, [this](quint64) { told(); });
}

std::optional<SysChainNetwork> SysChainNodeEditor::network() const {
    if (!m_model || !m_model->state().snapshot) return std::nullopt;
    return m_model->state().snapshot->network(m_networkid);
}

// Also none when the picked id is no longer in the snapshot, which providerError then treats like
// no pick at all.
std::optional<SysChainProvider> SysChainNodeEditor::provider() const {
    if (m_providerid.isEmpty() || !m_model || !m_model->state().snapshot) return std::nullopt;
    return m_model->state().snapshot->provider(m_providerid);
}

// Falls back to the node the sheet was opened with when the snapshot, the network or the node
// itself is absent, so enabled() and roleLocked() then answer from that older copy.
std::optional<SysChainNode> SysChainNodeEditor::live() const {
    if (!m_node) return std::nullopt;
    if (const auto n = network())
        for (const SysChainNode& node : n->nodes)
            if (node.nodeid == m_node->nodeid) return node;
    return m_node;
}

bool SysChainNodeEditor::enabled() const {
    const auto l = live();
    return l && l->on();
}

// A missing provider stays silent until m_tried is set, so a new sheet does not open with an
// error. A mismatch shows at once, because it follows from a pick already made.
std::optional<QString> SysChainNodeEditor::providerError() const {
    const auto p = provider();
    if (!p) {
        if (!m_tried) return std::nullopt;
        return QStringLiteral("sys_chain_provider_required");
    }
    if (const auto n = network(); n && !sys_chain_enum::authOk(n->family, p->auth))
        return QStringLiteral("sys_chain_provider_mismatch");
    return std::nullopt;
}

// The rules depend on the network being mainnet and on the provider using suffix auth. Without a
// network nothing can be judged and no error is given, which is why save tests network() by
// itself.
std::optional<QString> SysChainNodeEditor::urlError() const {
    const auto n = network();
    if (!n) return std::nullopt;
    const auto p = provider();
    return sysChainUrlError(url, n->net == QLatin1String("mainnet"), p && p->auth == QLatin1String("suffix"));
}

std::optional<QString> SysChainNodeEditor::seqError() const {
    if (sysChainSeq(seq)) return std::nullopt;
    return QStringLiteral("sys_chain_seq_invalid");
}

// An unreadable seq becomes 0 here, so call this for sending only after seqError() came back
// empty, as save does. The node id "0" stands for a new node.
SysChainNodeDraft SysChainNodeEditor::draft() const {
    SysChainNodeDraft d;
    d.nodeid = m_node ? m_node->nodeid : QStringLiteral("0");
    d.networkid = m_networkid;
    d.role = m_role;
    d.url = url.trimmed();
    d.providerid = m_providerid;
    d.seq = sysChainSeq(seq).value_or(0);
    return d;
}

// url and seq are public and can be written directly, so such a write counts as unsaved only once
// touch() follows it.
void SysChainNodeEditor::touch() {
    m_dirty = true;
    told();
}

// Picking the current role again returns early and so does not mark the sheet as changed.
void SysChainNodeEditor::pickRole(std::int64_t role) {
    if (roleLocked() || role == m_role) return;
    m_role = role;
    touch();
}

void SysChainNodeEditor::pickProvider(const QString& providerid) {
    if (busy() || providerid == m_providerid) return;
    m_providerid = providerid;
    touch();
}

QCoro::Task<bool> SysChainNodeEditor::save() {
    if (busy() || !m_model) co_return false;
    // Set before the checks and announced at once, so that a refused save makes the missing
    // provider error appear.
    m_tried = true;
    told();
    if (!network() || !provider() || providerError() || urlError() || seqError()) co_return false;
    const SysChainNodeDraft d = draft();
    // The draft is captured by value, so edits typed while the request runs do not reach it.
    auto make = [d](QString rev) { return SysChainRepository::saveNode(d, rev); };
    co_return co_await sysChainSendAndClose(hold(&m_saving), m_model, std::move(make), m_deps, QStringLiteral("saved"));
}

QCoro::Task<bool> SysChainNodeEditor::setEnabled(bool on) {
    QPointer<SysChainNodeEditor> guard = this;
    const auto l = live();
    // Unsaved edits block the switch: the request carries only the id and the new state, so they
    // would not be sent with it.
    if (!l || busy() || m_dirty || !m_model) co_return false;
    if (!on) {
        // Uses the role of the live node, not the one picked in the sheet.
        if (l->role == 1) co_return false;
        const bool confirmed = m_deps.ask ? co_await m_deps.ask(zk::tr(QStringLiteral("sys_chain_node_disable_title")),
                                                                zk::tr(QStringLiteral("sys_chain_node_disable_desc")),
                                                                zk::tr(QStringLiteral("sys_chain_disable_verb")))
                                          : false;
        // The question may stay open for long, so everything is tested again. guard comes first
        // because busy() and m_model may be read only while this object still exists.
        if (!guard || !confirmed || busy() || !m_model) co_return false;
    }
    const QString id = l->nodeid;
    auto make = [id, on](QString rev) { return SysChainRepository::setState(SysChainTable::node, id, on, rev); };
    const QString done = on ? QStringLiteral("sys_chain_node_enabled") : QStringLiteral("sys_chain_node_disabled");
    co_return co_await sysChainSendAndClose(hold(&m_stateBusy), m_model, std::move(make), m_deps, done);
}

// busy() is passed as a function rather than a value, so it can be asked again after the question
// was answered.
QCoro::Task<> SysChainNodeEditor::leave() {
    return sysChainLeave(this, &m_asking, m_dirty, [this] { return busy(); }, m_deps.ask, m_deps.close);
}

SysChainHold SysChainNodeEditor::hold(bool* flag) {
    return {this, flag, [this] { told(); }, [this] { told(); }};
}

void SysChainNodeEditor::startSave() { runDetached(save(), QStringLiteral("sys chain: node save")); }
void SysChainNodeEditor::startEnable(bool on) { runDetached(setEnabled(on), QStringLiteral("sys chain: node state")); }
void SysChainNodeEditor::startLeave() { runDetached(leave(), QStringLiteral("sys chain: node sheet leave")); }

}  // namespace zk
