// The chain catalogue page ("/admin/sys/chain_nodes"): mainnet, testnet and
// providers tabs over the shared model, the live or trash filter, the testnet
// switch, swipe or long press to delete and the trash's restores.
#pragma once

#include "core/rx.h"
#include "features/staff/sys_chain/sys_chain_page_state.h"

#include <QPointer>
#include <QToolButton>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace zk {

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
    void buildNetworks(QVBoxLayout* into, const SysChainSnapshot& s);
    void buildProviders(QVBoxLayout* into, const SysChainSnapshot& s);
    void buildTrash(QVBoxLayout* into);
    QWidget* testnetCard(const SysChainSnapshot& s);
    // The network editor for network, or for a new one of the tab's net.
    void openNetwork(std::optional<SysChainNetwork> network);
    void openProvider(std::optional<SysChainProvider> provider);

    SysChainModel* m_model;
    SysChainPageState* m_state;
    QVBoxLayout* m_body = nullptr;
    Rx<QString> m_title;
    QPointer<QToolButton> m_add;
    bool m_loaded = false;
};

}  // namespace zk
