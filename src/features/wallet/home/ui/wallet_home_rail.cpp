/*
 * Turns the wallet's asset sections into a rail that gets each section's body by index from a
 * builder function. The arguments move into one shared block that the builder keeps alive, because
 * it runs after the call that made it has returned. A body walks the section's groups, has the
 * caller's row function make each widget, and wraps each group in a card.
 */
#include "features/wallet/home/ui/wallet_home_rail.h"

#include "page_parts/wallet/parts/ui/wallet_page_frame.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_form_card.h"

#include <QLabel>
#include <QVBoxLayout>

#include <memory>

namespace zk {

namespace wallet_home_rail_detail {

QLabel* text(const QString& value, const QString& role, const QString& name) { return walletText(value, role, name); }

QWidget* sectionBody(const WalletAssetSection& section, const WalletHomeRailArgs& args) {
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    for (int i = 0; i < section.groups.size(); ++i) {
        const WalletAssetGroup& group = section.groups[i];
        const QString key = group.network.key;
        // The rail's title names the section's own network; a child gets a heading of its own.
        if (key != section.top.key) {
            // The gap separates groups, so none goes above the first. For the section's own
            // network followed by one child, the order is card, 12, heading, 4, card.
            if (i > 0) col->addSpacing(12);
            col->addWidget(text(group.network.name, QStringLiteral("secondary"), QStringLiteral("wallet_group_") + key));
            col->addSpacing(4);
        } else if (i > 0) {
            col->addSpacing(12);
        }
        QList<QWidget*> rows;
        for (const WalletAsset& row : group.rows) rows << args.row(row);
        col->addWidget(walletHomeGroupCard(rows, 12, QStringLiteral("wallet_group_card_") + key));
    }
    return box;
}

}  // namespace wallet_home_rail_detail

// Dividers go between rows only: three rows get two, and an empty list gives an empty card.
QWidget* walletHomeGroupCard(const QList<QWidget*>& rows, int inset, const QString& key) {
    auto* card = new AppFormCard({}, QMargins(0, 4, 0, 4));
    card->setObjectName(key);
    for (int i = 0; i < rows.size(); ++i) {
        if (i > 0) card->addChild(new AppDivider(1, inset, inset));
        card->addChild(rows[i]);
    }
    return card;
}

WalletAssetRail* walletHomeRail(WalletHomeRailArgs args) {
    auto shared = std::make_shared<WalletHomeRailArgs>(std::move(args));
    WalletAssetRailArgs rail;
    // Filled in the same order as the shared sections, so an index from the rail finds the
    // matching section in the builder. The const view keeps the loop from detaching the list.
    for (const WalletAssetSection& section : std::as_const(shared->sections)) rail.sections << section.top;
    rail.sectionBuilder = [shared](int i) -> QWidget* {
        // An index outside the list yields no widget rather than an invalid access.
        if (i < 0 || i >= shared->sections.size()) return nullptr;
        return wallet_home_rail_detail::sectionBody(shared->sections[i], *shared);
    };
    rail.frameMax = shared->frameMax;
    rail.memory = shared->memory;
    return new WalletAssetRail(std::move(rail));
}

}  // namespace zk
