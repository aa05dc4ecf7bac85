/*
 * Turns the networks and the selected key into a plan, then builds one tab strip for each planned
 * row. The strips report a tab index, which is translated back to a network key for onSelect. The
 * rows are fixed at construction; this code has no path that rebuilds them.
 */
#include "widgets/ui/wallet_chain_tabs.h"

#include "core/translator.h"
#include "models/wallet/common/wallet_chain_tabs_plan.h"
#include "widgets/ui/app_tab_strip.h"

#include <QVBoxLayout>

namespace zk {

WalletChainTabs::WalletChainTabs(WalletChainTabsArgs args, QWidget* parent) : QWidget(parent) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    const WalletChainTabsPlan plan =
        walletChainTabsPlan(args.networks, args.selectedKey, args.withAll, zk::tr(QStringLiteral("wallet_tab_all")));
    // Without rows the widget collapses to nothing, and both row pointers stay null.
    if (plan.rows() == 0) {
        setFixedSize(0, 0);
        return;
    }
    // Makes a handler holding its own copy of the row's keys, so it does not depend on args or
    // plan after construction. With two keys, index 1 reports the second and index 2 is ignored.
    auto choose = [onSelect = args.onSelect](const QStringList& keys) {
        return [onSelect, keys](int i) {
            if (onSelect && i >= 0 && i < keys.size()) onSelect(keys[i]);
        };
    };
    // The top row draws its divider only when no row follows it.
    m_top = new AppTabStrip(plan.top.labels, plan.top.index, choose(plan.top.keys), !plan.sub.has_value());
    m_top->setObjectName(args.keyPrefix + QStringLiteral("_top"));
    col->addWidget(m_top);
    if (plan.sub) {
        m_sub = new AppTabStrip(plan.sub->labels, plan.sub->index, choose(plan.sub->keys), true);
        m_sub->setObjectName(args.keyPrefix + QStringLiteral("_sub_") + plan.rootKey);
        col->addWidget(m_sub);
    }
}

// Needs no instance, so a page can reserve the space beforehand: two rows at a strip height of 40
// give 80.
int WalletChainTabs::heightOf(const QWidget* context, const QList<WalletNetwork>& networks,
                              const std::optional<QString>& selectedKey) {
    return AppTabStrip::height(context) * walletChainTabsRows(networks, selectedKey);
}

}  // namespace zk
