/*
 * Turns catalogue snapshots into badges, subtitles and trash rows, and runs the page's loads and
 * writes. The free functions only read the snapshot or record they are given. In SysChainPageState
 * a write first needs idle(), then marks itself in m_busy or m_pending, calls told(), awaits the
 * model and clears the mark. After each wait in a write a QPointer guard is tested before any
 * member is touched, since the page can be destroyed meanwhile. The start methods run these
 * coroutines detached, with a label.
 */
#include "features/staff/sys_chain/sys_chain_page_state.h"

#include "core/text/count_text.h"
#include "core/translator.h"
#include "core/uncaught_error.h"

#include <algorithm>

namespace zk {

namespace sys_chain_page_state_detail {

const QString kDot = QStringLiteral(" · ");

// The record's id is part of the key, so the same badge on two records keeps distinct keys: prefix
// "sys_chain_net_state_" and id "12" give "sys_chain_net_state_12".
SysChainBadge badge(const QString& prefix, const QString& id, const QString& text, SysChainTone tone) {
    return {prefix + id, text, tone};
}

}  // namespace sys_chain_page_state_detail

namespace scps = sys_chain_page_state_detail;

// A record that was never enabled gets the purge text whatever its table. Otherwise the table
// decides, with providers and nodes sharing one text.
QString sysChainDeleteDescKey(SysChainTable table, bool everEnabled) {
    if (!everEnabled) return QStringLiteral("sys_chain_delete_purge_desc");
    switch (table) {
        case SysChainTable::network: return QStringLiteral("sys_chain_delete_network_desc");
        case SysChainTable::token: return QStringLiteral("sys_chain_delete_archive_desc");
        case SysChainTable::provider:
        case SysChainTable::node: return QStringLiteral("sys_chain_delete_infra_desc");
    }
    // Reached only by a value outside the cases above. The switch has no default, so a compiler
    // that checks enum switches can point out a table added later.
    return QStringLiteral("sys_chain_delete_purge_desc");
}

// Write warnings a, b and snapshot warnings b, c give a, b, c. A repeat within one list is dropped
// too.
QStringList sysChainMergedWarnings(const QStringList& writeWarnings, const QStringList& snapshotWarnings) {
    QStringList out;
    for (const QStringList* list : {&writeWarnings, &snapshotWarnings})
        for (const QString& w : *list)
            if (!out.contains(w)) out << w;
    return out;
}

// Uses the same order as sysChainProviderPicks in the node editor; change both together if the
// page and the picker are to agree.
QList<SysChainProvider> sysChainLiveProviders(const SysChainSnapshot& snapshot) {
    QList<SysChainProvider> out;
    for (const SysChainProvider& p : snapshot.providers)
        if (!p.deleted) out << p;
    std::stable_sort(out.begin(), out.end(), [](const SysChainProvider& a, const SysChainProvider& b) {
        if (a.seq != b.seq) return a.seq < b.seq;
        return a.name < b.name;
    });
    return out;
}

// The order of the checks is the order of the badges: state, missing backup, offline servers,
// primary without key. The state badge is always there, the others only when their condition
// holds.
QList<SysChainBadge> sysChainNetworkBadges(const SysChainSnapshot& snapshot, const SysChainNetwork& n) {
    QList<SysChainBadge> out;
    const QString& id = n.networkid;
    if (n.on()) out << scps::badge(QStringLiteral("sys_chain_net_state_"), id, zk::tr(QStringLiteral("sys_chain_on")), SysChainTone::success);
    else out << scps::badge(QStringLiteral("sys_chain_net_state_"), id, zk::tr(QStringLiteral("sys_chain_off")), SysChainTone::neutral);
    // A missing backup is reported only for a mainnet network that is on; testnets and networks
    // that are off get no such warning.
    if (n.on() && n.net == QLatin1String("mainnet") && !n.activeNode(2))
        out << scps::badge(QStringLiteral("sys_chain_net_nobackup_"), id, zk::tr(QStringLiteral("sys_chain_no_backup")), SysChainTone::warn);
    if (const std::int64_t servers = snapshot.offlineServers(n); servers > 0)
        out << scps::badge(QStringLiteral("sys_chain_net_offline_"), id,
                           zk::trCount(QStringLiteral("sys_chain_offline_n"), servers),
                           SysChainTone::critical);
    // Role 1 is the primary. No active primary, or one whose provider is not in the snapshot,
    // gives no badge here, and neither does a provider that needs no key.
    if (const auto primary = n.activeNode(1)) {
        const auto provider = snapshot.provider(primary->providerid);
        if (provider && provider->needsKey() && !provider->hasKey)
            out << scps::badge(QStringLiteral("sys_chain_net_nokey_"), id, zk::tr(QStringLiteral("sys_chain_primary_no_key")),
                               SysChainTone::warn);
    }
    return out;
}

// The kind comes first and is always shown. A provider that needs no key gets no key badge, and
// being on is not shown, only being off.
QList<SysChainBadge> sysChainProviderBadges(const SysChainProvider& p) {
    QList<SysChainBadge> out;
    const QString& id = p.providerid;
    out << scps::badge(QStringLiteral("sys_chain_provider_kind_"), id, sys_chain_enum::kindLabel(p.kind), SysChainTone::primary);
    if (p.needsKey()) {
        const QString key = p.keyInvalid ? QStringLiteral("sys_chain_key_bad")
                            : p.hasKey   ? QStringLiteral("sys_chain_key_set")
                                         : QStringLiteral("sys_chain_key_unset");
        out << scps::badge(QStringLiteral("sys_chain_provider_key_"), id, zk::tr(key),
                           p.hasKey ? SysChainTone::success : SysChainTone::warn);
    }
    if (!p.on())
        out << scps::badge(QStringLiteral("sys_chain_provider_off_"), id, zk::tr(QStringLiteral("sys_chain_off")), SysChainTone::neutral);
    return out;
}

// A non-EVM network ends after its family, as the chain id is added only for EVM.
QString sysChainNetworkSubtitle(const SysChainNetwork& n) {
    QStringList parts{n.netkey, n.family};
    if (n.isEvm()) parts << zk::tr(QStringLiteral("sys_chain_chain_id"), {{QStringLiteral("id"), QString::number(n.chainId)}});
    return parts.join(scps::kDot);
}

QString sysChainProviderSubtitle(const SysChainProvider& p) {
    return sys_chain_enum::authLabel(p.auth) + scps::kDot +
           zk::trCount(QStringLiteral("sys_chain_used_by"), p.usedBy);
}

// remove and restore build m_pending in this same form, so a row is the pending one when its key
// equals pendingRow(). Keep the three in step.
QString SysChainTrashRow::key() const { return sys_chain_enum::tableName(table) + QLatin1Char(':') + id; }

// Each row names what has to be restored before it. If network A and its child network B are both
// deleted, B is blocked by A; if A is live, B is free. Nodes and tokens depend only on their own
// network.
QList<SysChainTrashSection> sysChainTrashSections(const SysChainSnapshot& trash, int tab) {
    QList<SysChainTrashSection> out;
    // Takes the rows by value and skips an empty list, so the calls below need no checks of their
    // own.
    const auto add = [&out](const char* key, QList<SysChainTrashRow> rows) {
        if (!rows.isEmpty()) out << SysChainTrashSection{QString::fromLatin1(key), std::move(rows)};
    };
    if (tab == 2) {
        QList<SysChainTrashRow> rows;
        for (const SysChainProvider& p : trash.providers)
            if (p.deleted) rows << SysChainTrashRow{SysChainTable::provider, p.providerid, p.name, sys_chain_enum::kindLabel(p.kind), {}, false};
        add("sys_chain_tab_providers", rows);
        return out;
    }
    // The providers tab has returned by now, so any tab other than 0 is read as testnet.
    const QList<SysChainNetwork> nets = trash.networksOf(tab == 0 ? QStringLiteral("mainnet") : QStringLiteral("testnet"));
    QList<SysChainTrashRow> networks, nodes, tokens;
    // Live networks are walked as well, because a deleted node or token can belong to a network
    // that was not deleted.
    for (const SysChainNetwork& n : nets) {
        if (n.deleted) {
            SysChainTrashRow row{SysChainTable::network, n.networkid, n.name,
                                 n.netkey + scps::kDot + sys_chain_enum::familyLabel(n.family), {}, false};
            if (!n.parentid.isEmpty())
                if (const auto parent = trash.network(n.parentid); parent && parent->deleted) row.blockedBy = parent->name;
            networks << row;
        }
        // Empty for a live network, which leaves its deleted nodes and tokens unblocked.
        const QString blocked = n.deleted ? n.name : QString();
        for (const SysChainNode& node : n.nodes)
            if (node.deleted)
                nodes << SysChainTrashRow{SysChainTable::node, node.nodeid,
                                          zk::tr(SysChainNode::roleLabelKey(node.role)) + scps::kDot + n.name, node.url, blocked, false};
        for (const SysChainToken& t : n.tokens)
            if (t.deleted)
                tokens << SysChainTrashRow{SysChainTable::token, t.tokenid, t.symbol + scps::kDot + n.name, t.contract, blocked,
                                           true};
    }
    add("sys_chain_trash_networks", networks);
    add("sys_chain_nodes", nodes);
    add("sys_chain_tokens", tokens);
    return out;
}

SysChainPageState::SysChainPageState(SysChainModel* model, SysChainPageDeps deps, QObject* parent)
    : QObject(parent), m_model(model), m_deps(std::move(deps)) {}

QString SysChainPageState::net() const {
    if (m_tab == 0) return QStringLiteral("mainnet");
    if (m_tab == 1) return QStringLiteral("testnet");
    return {};
}

// Values outside 0 to 2 are ignored. Nothing is loaded here and the trash filter stays as it is.
void SysChainPageState::setTab(int tab) {
    if (tab == m_tab || tab < 0 || tab > 2) return;
    m_tab = tab;
    told();
}

// Refused while a write of the page runs. The new filter is announced before the load starts, so
// readers see the switch without waiting for the answer.
void SysChainPageState::setTrash(bool trash) {
    if (trash == m_trash || !idle() || !m_model) return;
    m_trash = trash;
    told();
    if (trash) {
        runDetached(m_model->loadTrash(), QStringLiteral("sys chain: trash"));
    } else {
        m_model->dropTrash();
        runDetached(m_model->load(), QStringLiteral("sys chain: list"));
    }
}

// Reloads whichever list the filter shows and leaves the filter alone.
QCoro::Task<> SysChainPageState::refresh() {
    if (!m_model) co_return;
    if (m_trash) co_await m_model->loadTrash();
    else co_await m_model->load();
}

QCoro::Task<bool> SysChainPageState::setTestnet(bool on) {
    QPointer<SysChainPageState> guard = this;
    if (!idle() || !m_model) co_return false;
    // Set before the first wait, so a second write started meanwhile finds idle() false and gives
    // up.
    m_busy = true;
    told();
    auto make = [on](QString rev) { return SysChainRepository::setTestnetState(on, rev); };
    const bool ok = co_await m_model->send(std::move(make));
    // With the page gone there is no state left to reset, but the caller still learns how the
    // write ended.
    if (!guard) co_return ok;
    m_busy = false;
    told();
    co_return ok;
}

// Goes through three stages: refuse a network with children, ask, then send. Without a snapshot
// the children cannot be checked, so nothing is deleted. A missing confirm callback counts as a
// no.
QCoro::Task<bool> SysChainPageState::remove(SysChainTable table, QString id, QString name, bool everEnabled) {
    QPointer<SysChainPageState> guard = this;
    if (!idle() || !m_model || !m_model->state().snapshot) co_return false;
    if (table == SysChainTable::network && !m_model->state().snapshot->childrenOf(id).isEmpty()) {
        m_model->sayError(zk::tr(QStringLiteral("sys_chain_delete_has_children")));
        co_return false;
    }
    const QString title = zk::tr(QStringLiteral("sys_chain_delete_title"), {{QStringLiteral("name"), name}});
    const QString content = zk::tr(sysChainDeleteDescKey(table, everEnabled));
    const bool confirmed = m_deps.confirm ? co_await m_deps.confirm(title, content) : false;
    // The row is not marked while the question is open, so another write may have started since.
    // idle() is therefore tested a second time.
    if (!guard || !confirmed || !m_model || !idle()) co_return false;
    m_pending = sys_chain_enum::tableName(table) + QLatin1Char(':') + id;
    told();
    auto make = [table, id](QString rev) { return SysChainRepository::remove(table, id, rev); };
    const bool ok = co_await m_model->send(std::move(make));
    if (!guard) co_return ok;
    // Cleared whether or not the delete succeeded; otherwise idle() would stay false and block
    // every later write.
    m_pending.clear();
    told();
    if (ok && m_deps.toast) m_deps.toast(zk::tr(QStringLiteral("sys_chain_delete_done")));
    co_return ok;
}

// Asks no question, so it marks the row straight away. A row's blockedBy is not looked at here.
QCoro::Task<bool> SysChainPageState::restore(SysChainTable table, QString id) {
    QPointer<SysChainPageState> guard = this;
    if (!idle() || !m_model) co_return false;
    m_pending = sys_chain_enum::tableName(table) + QLatin1Char(':') + id;
    told();
    auto make = [table, id](QString rev) { return SysChainRepository::restore(table, id, rev); };
    const bool ok = co_await m_model->send(std::move(make), true);
    if (!guard) co_return ok;
    m_pending.clear();
    told();
    if (ok && m_deps.toast) m_deps.toast(zk::tr(QStringLiteral("sys_chain_restored")));
    co_return ok;
}

// Tests the model first because m_model is a QPointer and turns null when the model is destroyed.
void SysChainPageState::startLoad() {
    if (m_model) runDetached(m_model->load(), QStringLiteral("sys chain: list"));
}

void SysChainPageState::startLoadTrash() {
    if (m_model) runDetached(m_model->loadTrash(), QStringLiteral("sys chain: trash"));
}

void SysChainPageState::startTestnet(bool on) { runDetached(setTestnet(on), QStringLiteral("sys chain: testnet")); }

void SysChainPageState::startRemove(SysChainTable table, const QString& id, const QString& name, bool everEnabled) {
    runDetached(remove(table, id, name, everEnabled), QStringLiteral("sys chain: delete"));
}

void SysChainPageState::startRestore(SysChainTable table, const QString& id) {
    runDetached(restore(table, id), QStringLiteral("sys chain: restore"));
}

}  // namespace zk
