// The network editor's form: the basic fields of one network, their checks,
// the draft they make, and how the form follows the shared model. While the
// catalogue's copy of the network changes under it, an untouched form refills
// silently and an edited one raises the conflict (refill on demand); once the
// server copy returns to what the form was filled from, the conflict clears.
#pragma once

#include "core/rx.h"
#include "features/staff/sys_chain/sys_chain_model.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

// The fixed parts of a family: its network key and native token, none when typed.
struct SysChainFamilyFixed {
    QString netkey;
    QString symbol;
    std::int64_t decimals = 0;
};
std::optional<SysChainFamilyFixed> sysChainFamilyFixed(const QString& family);
// The fingerprint of a network's editable fields; identity, state, nodes and tokens are not in it.
QString sysChainBasicOf(const SysChainNetwork& network);

struct SysChainParentOption {
    QString value;  // "_none" for no parent
    QString label;
    bool operator==(const SysChainParentOption&) const = default;
};

class SysChainNetworkForm : public QObject {
    Q_OBJECT
public:
    // network: the one to edit, none to create one on net.
    SysChainNetworkForm(SysChainModel* model, std::optional<SysChainNetwork> network, QString net,
                        QObject* parent = nullptr);

    // The texts of the fields, as typed.
    QString netkey, chainId, name, explorer, symbol, decimals, coingecko, seq;
    QHash<QString, QString> params;  // all seven, whatever the family

    const Rx<quint64>& changes() const { return m_changes; }
    bool creating() const { return !m_id; }
    const QString& net() const { return m_net; }
    const QString& family() const { return m_family; }
    const QString& history() const { return m_history; }
    const QString& parentId() const { return m_parent; }
    bool dirty() const { return m_dirty; }
    bool tried() const { return m_tried; }
    bool conflict() const { return m_conflict; }
    bool saving() const { return m_saving; }
    // The network as the catalogue holds it now; none while creating.
    std::optional<SysChainNetwork> live() const;

    // A user's edit of a text field.
    void touch();
    void pickFamily(const QString& family);
    void pickNet(const QString& net);
    void pickHistory(const QString& history);
    void pickParent(const QString& value);  // "_none" for none
    QList<SysChainParentOption> parentOptions() const;
    bool parentLocked() const;

    // The first failing check's error key, none when the input is valid.
    std::optional<QString> firstError() const;
    // Built only from valid input.
    SysChainNetworkDraft draft() const;
    // True when saved; a new network becomes the edited one.
    QCoro::Task<bool> save();
    void onModel();
    void refill();
    // While held answers true the form neither follows the model nor refills
    // (another operation of the page runs and settles it when it ends).
    void setHeld(std::function<bool()> held) { m_held = std::move(held); }

private:
    void fill(const SysChainNetwork& network);
    void told() { m_changes.set(m_changes.get() + 1); }

    QPointer<SysChainModel> m_model;
    std::optional<SysChainNetwork> m_opened;
    std::optional<QString> m_id;
    QString m_net;
    QString m_family;
    QString m_history;
    QString m_parent;
    std::optional<QString> m_base;
    bool m_dirty = false;
    bool m_tried = false;
    bool m_conflict = false;
    bool m_saving = false;
    std::function<bool()> m_held;
    Rx<quint64> m_changes{0};
};

}  // namespace zk
