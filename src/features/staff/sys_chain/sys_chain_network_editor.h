// The network editor page's logic: the form of the network's basic fields,
// and, once the network exists, what its groups do (switch it on or off, ask
// the servers to probe it again, delete one of its nodes or tokens). One
// operation runs at a time; each ends by letting the form follow the model,
// which the notifications under way were kept from doing.
#pragma once

#include "features/staff/sys_chain/sys_chain_network_form.h"
#include "features/staff/sys_chain/sys_chain_page_state.h"

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

// One row of the nodes card: the role rows (primary, backup) carry the active
// node of their role, none while unset; the other rows carry a node that is not on.
struct SysChainNodeRow {
    std::int64_t role = 1;
    std::optional<SysChainNode> node;
    bool roleRow = false;
};
QList<SysChainNodeRow> sysChainNodeRows(const SysChainNetwork& network);
// Live tokens by seq, then by symbol.
QList<SysChainToken> sysChainTokenRows(const SysChainNetwork& network);
// An on network may always be switched off; an off one needs an active primary node.
bool sysChainMaySwitch(const SysChainNetwork& network);
QString sysChainStateDescKey(const SysChainNetwork& network, bool dirty);
// "role · provider"; a provider the snapshot lacks shows as "#id".
QString sysChainNodeTitle(const SysChainSnapshot& snapshot, const SysChainNode& node);
QList<SysChainBadge> sysChainNodeBadges(const SysChainNode& node);
// The symbol, with the name after it when there is one.
QString sysChainTokenTitle(const SysChainToken& token);
QList<SysChainBadge> sysChainTokenBadges(const SysChainToken& token);

struct SysChainEditorDeps {
    // A danger confirmation: title, content and the confirm label, translated.
    std::function<QCoro::Task<bool>(QString title, QString content, QString confirmLabel)> ask;
    // A success toast, translated.
    std::function<void(QString)> toast;
    // Closes the page (a save whose new network the catalogue lacks, a confirmed leave).
    std::function<void()> close;
    // Opens the node sheet (node none: a new one of role) and the token sheet.
    std::function<void(QString networkid, std::optional<SysChainNode> node, std::int64_t role)> openNode;
    std::function<void(QString networkid, std::optional<SysChainToken> token)> openToken;
};

class SysChainNetworkEditor : public QObject {
    Q_OBJECT
public:
    SysChainNetworkEditor(SysChainModel* model, std::optional<SysChainNetwork> network, QString net,
                          SysChainEditorDeps deps, QObject* parent = nullptr);

    SysChainNetworkForm& form() { return *m_form; }
    SysChainModel* model() const { return m_model; }
    // Moves on after every change of the form or of the groups' flags.
    const Rx<quint64>& changes() const { return m_changes; }

    bool toggling() const { return m_toggling; }
    bool reprobing() const { return m_reprobing; }
    bool deleting() const { return m_deleting; }
    const QString& busyRow() const { return m_busyRow; }  // "node:7" while that row is deleted
    bool anyBusy() const { return m_form->saving() || m_toggling || m_reprobing || m_deleting; }
    // Leaving now needs no question.
    bool mayClose() const { return !anyBusy() && !m_form->dirty(); }

    QCoro::Task<bool> save();
    QCoro::Task<bool> toggle(bool on);
    QCoro::Task<bool> reprobe();
    QCoro::Task<bool> removeRow(SysChainTable table, QString id, QString label, bool everEnabled);
    // Closes at once when nothing is unsaved, asks first when something is, and holds while busy.
    QCoro::Task<> leave();
    void refill();
    void openNode(std::optional<SysChainNode> node, std::int64_t role = 1);
    void openToken(std::optional<SysChainToken> token);

    // The view's intents: each starts its coroutine and returns.
    void startSave();
    void startToggle(bool on);
    void startReprobe();
    void startRemove(SysChainTable table, const QString& id, const QString& label, bool everEnabled);
    void startLeave();

private:
    void told() { m_changes.set(m_changes.get() + 1); }
    void settle();

    QPointer<SysChainModel> m_model;
    SysChainEditorDeps m_deps;
    SysChainNetworkForm* m_form;
    bool m_toggling = false;
    bool m_reprobing = false;
    bool m_deleting = false;
    bool m_asking = false;
    QString m_busyRow;
    Rx<quint64> m_changes{0};
};

}  // namespace zk
