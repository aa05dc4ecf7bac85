// The chain catalogue page ("/admin/sys/chain_nodes"): mainnet, testnet and
// providers tabs over the shared model, the live or trash filter, the testnet
// switch, swipe or long press to delete and the trash's restores.
#pragma once

#include "core/rx.h"
#include "features/staff/sys_chain/sys_chain_page_state.h"
#include "widgets/part_builder.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QToolButton>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace zk {

class AppRowColumn;

// Everything a row of the network tree shows: a row whose look is unchanged
// is kept across redraws.
struct SysChainTreeLook {
    QString networkid;
    QString name;
    QList<SysChainBadge> badges;
    QString subtitle;
    bool child = false;
    bool first = false;  // no divider above it
    bool pending = false;
    bool everEnabled = false;
    bool operator==(const SysChainTreeLook&) const = default;
};

// What the networks' tabs show above the tree.
struct SysChainTopLook {
    int tab = 0;
    bool idle = true;
    bool busy = false;
    std::int64_t testnetState = 0;
    QStringList warnings;
    bool localOnly = false;
    bool empty = false;
    bool operator==(const SysChainTopLook&) const = default;
};

class SysChainNodesView : public QWidget {
    Q_OBJECT
public:
    // Takes the model and the state (both parented to the view).
    SysChainNodesView(SysChainModel* model, SysChainPageState* state, QWidget* parent = nullptr);
    ~SysChainNodesView() override;

    SysChainPageState& state() { return *m_state; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    QList<SysChainTreeLook> treeLooks(const SysChainSnapshot& s) const;
    // The tree's rows in the kept column: only rows whose look changed are made
    // again, the first screenful now and the others a row a part over later
    // turns, top first, so that each turn fits a frame.
    void showTree(const QList<SysChainTreeLook>& looks);
    // The rows placed with at most `make` of them made anew: whether any is left.
    bool placeTree(int make);
    void placeTreeLater();
    QWidget* treeRow(const SysChainTreeLook& look);
    void buildProviders(QVBoxLayout* into, const SysChainSnapshot& s);
    void buildTrash(QVBoxLayout* into);
    QWidget* testnetCard(const SysChainSnapshot& s);
    // The network editor for network, or for a new one of the tab's net.
    void openNetwork(std::optional<SysChainNetwork> network);
    void openProvider(std::optional<SysChainProvider> provider);
    void openNetworkId(const QString& networkid);

    SysChainModel* m_model;
    SysChainPageState* m_state;
    QVBoxLayout* m_body = nullptr;
    QVBoxLayout* m_top = nullptr;  // drawn again on every change
    QWidget* m_tree = nullptr;     // the card around the kept rows
    AppRowColumn* m_treeRows = nullptr;
    struct Built {
        SysChainTreeLook look;
        QWidget* row = nullptr;
    };
    // By network id: the rows in m_treeRows, and the current ones below them
    // that wait for a later turn (hidden).
    QHash<QString, Built> m_built;
    QList<SysChainTreeLook> m_looks;
    // What the looks were made from: the same again (a load starting, say) makes none anew.
    struct TreeFrom {
        quint64 snapshot = 0;
        QString net;
        QString pending;
        bool operator==(const TreeFrom&) const = default;
    };
    std::optional<TreeFrom> m_treeFrom;
    bool m_treeWanted = false;  // the tree is what the page shows
    PartBuilder m_treeParts{this};
    std::optional<SysChainTopLook> m_topLook;  // while the networks' tabs are drawn
    Rx<QString> m_title;
    QPointer<QToolButton> m_add;
    bool m_loaded = false;
};

}  // namespace zk
