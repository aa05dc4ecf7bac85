// The chain catalogue page's logic: the tab, the live or trash filter, and
// the one write the page runs at a time (the testnet switch, or the delete or
// restore of one row). The rows' texts and badges and the trash's sections
// are pure functions of a snapshot, so the view only draws them.
#pragma once

#include "core/rx.h"
#include "features/staff/sys_chain/sys_chain_model.h"
#include "features/staff/sys_chain/sys_chain_token_editor.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

enum class SysChainTone { success, neutral, warn, critical, primary };

struct SysChainBadge {
    QString key;   // the object name
    QString text;  // translated
    SysChainTone tone = SysChainTone::neutral;
    bool operator==(const SysChainBadge&) const = default;
};

// "sys_chain_delete_*_desc" by table and whether the record was ever enabled.
QString sysChainDeleteDescKey(SysChainTable table, bool everEnabled);
// The last write's warnings, then the snapshot's, each once at its first place.
QStringList sysChainMergedWarnings(const QStringList& writeWarnings, const QStringList& snapshotWarnings);
// Live providers by seq, then by name.
QList<SysChainProvider> sysChainLiveProviders(const SysChainSnapshot& snapshot);
QList<SysChainBadge> sysChainNetworkBadges(const SysChainSnapshot& snapshot, const SysChainNetwork& network);
QList<SysChainBadge> sysChainProviderBadges(const SysChainProvider& provider);
// "key · family" and, for EVM, the chain id.
QString sysChainNetworkSubtitle(const SysChainNetwork& network);
QString sysChainProviderSubtitle(const SysChainProvider& provider);

struct SysChainTrashRow {
    SysChainTable table = SysChainTable::network;
    QString id;
    QString title;
    QString subtitle;
    QString blockedBy;  // the parent to restore first, empty when none
    bool address = false;  // the subtitle is a contract address
    QString key() const;  // "network:12"
};

struct SysChainTrashSection {
    QString titleKey;
    QList<SysChainTrashRow> rows;
};

// tab: 0 mainnet, 1 testnet, 2 providers. Sections without rows are left out.
QList<SysChainTrashSection> sysChainTrashSections(const SysChainSnapshot& trash, int tab);

struct SysChainPageDeps {
    // The confirmation of a delete: title and content, translated.
    std::function<QCoro::Task<bool>(QString title, QString content)> confirm;
    // A success toast, translated.
    std::function<void(QString)> toast;
    // A danger confirmation with its own confirm label, all translated.
    std::function<QCoro::Task<bool>(QString title, QString content, QString confirmLabel)> ask;
    // The token icon's pick and upload (none: the token sheet offers no pick).
    SysChainIconDeps icon;
};

class SysChainPageState : public QObject {
    Q_OBJECT
public:
    SysChainPageState(SysChainModel* model, SysChainPageDeps deps, QObject* parent = nullptr);

    SysChainModel& model() { return *m_model; }
    const SysChainPageDeps& deps() const { return m_deps; }
    const Rx<quint64>& changes() const { return m_changes; }

    int tab() const { return m_tab; }
    bool trash() const { return m_trash; }
    bool busy() const { return m_busy; }
    const QString& pendingRow() const { return m_pending; }
    // No write of the page runs.
    bool idle() const { return !m_busy && m_pending.isEmpty(); }
    // The net of a network tab, empty on the providers tab.
    QString net() const;

    void setTab(int tab);
    // Entering the trash reads it; leaving it drops it and reads the catalogue.
    void setTrash(bool trash);
    QCoro::Task<> refresh();
    QCoro::Task<bool> setTestnet(bool on);
    // A network with live children is refused here with "sys_chain_delete_has_children".
    QCoro::Task<bool> remove(SysChainTable table, QString id, QString name, bool everEnabled);
    QCoro::Task<bool> restore(SysChainTable table, QString id);

    // The view's intents: each starts its coroutine and returns.
    void startLoad();
    void startLoadTrash();
    void startTestnet(bool on);
    void startRemove(SysChainTable table, const QString& id, const QString& name, bool everEnabled);
    void startRestore(SysChainTable table, const QString& id);

private:
    void told() { m_changes.set(m_changes.get() + 1); }

    QPointer<SysChainModel> m_model;
    SysChainPageDeps m_deps;
    Rx<quint64> m_changes{0};
    int m_tab = 0;
    bool m_trash = false;
    bool m_busy = false;
    QString m_pending;
};

}  // namespace zk
