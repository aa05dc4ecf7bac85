// The node sheet's logic: one RPC node of a network, new or existing, with
// its role, provider, URL and sort position, and for an existing node its
// enabling (as primary or backup) or the disabling of an enabled backup.
// Everything it shows is read from the model's current snapshot; the typed
// texts and the role are never refilled from the server once it opened.
#pragma once

#include "core/rx.h"
#include "features/staff/sys_chain/sys_chain_editing.h"
#include "features/staff/sys_chain/sys_chain_model.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

// One row of the provider picker.
struct SysChainProviderPick {
    SysChainProvider provider;
    bool selectable = false;  // on and suited to the family
    QString subtitle;         // translated
};
// By seq, then by name; every provider, the unsuitable ones not selectable.
QList<SysChainProviderPick> sysChainProviderPicks(const QList<SysChainProvider>& providers, const QString& family);

class SysChainNodeEditor : public QObject {
    Q_OBJECT
public:
    // node: the one to edit, none for a new one of role.
    SysChainNodeEditor(SysChainModel* model, QString networkid, std::optional<SysChainNode> node, std::int64_t role,
                       SysChainSheetDeps deps, QObject* parent = nullptr);

    QString url, seq;  // as typed
    const Rx<quint64>& changes() const { return m_changes; }
    SysChainModel* model() const { return m_model; }

    bool creating() const { return !m_node; }
    std::int64_t role() const { return m_role; }
    const QString& providerid() const { return m_providerid; }
    bool saving() const { return m_saving; }
    bool stateBusy() const { return m_stateBusy; }
    bool busy() const { return m_saving || m_stateBusy; }
    bool dirty() const { return m_dirty; }
    bool tried() const { return m_tried; }

    std::optional<SysChainNetwork> network() const;
    std::optional<SysChainProvider> provider() const;
    // The node as the catalogue holds it now; none for a new one.
    std::optional<SysChainNode> live() const;
    bool enabled() const;
    // The role of an enabled node is fixed.
    bool roleLocked() const { return busy() || enabled(); }
    // Keys, untranslated; none when clear (the required ones only once a save was tried).
    std::optional<QString> providerError() const;
    std::optional<QString> urlError() const;
    std::optional<QString> seqError() const;
    SysChainNodeDraft draft() const;

    void touch();
    void pickRole(std::int64_t role);
    void pickProvider(const QString& providerid);
    QCoro::Task<bool> save();
    // An enabled primary cannot be disabled here; a disable asks first.
    QCoro::Task<bool> setEnabled(bool on);
    // Closes at once when nothing is unsaved, asks first when something is, and holds while busy.
    QCoro::Task<> leave();

    // The sheet's intents: each starts its coroutine and returns.
    void startSave();
    void startEnable(bool on);
    void startLeave();

private:
    void told() { m_changes.set(m_changes.get() + 1); }
    SysChainHold hold(bool* flag);

    QPointer<SysChainModel> m_model;
    QString m_networkid;
    std::optional<SysChainNode> m_node;
    SysChainSheetDeps m_deps;
    std::int64_t m_role = 1;
    QString m_providerid;
    bool m_saving = false;
    bool m_stateBusy = false;
    bool m_dirty = false;
    bool m_tried = false;
    bool m_asking = false;
    Rx<quint64> m_changes{0};
};

}  // namespace zk
