/*
 * Hands the rail its section headings at once and a callback that builds a section's body when
 * asked, with all the data in one shared block that the callback keeps alive.
 */
#include "features/wallet_home/ui/wallet_home_rail.h"

#include <QLabel>
#include <QVBoxLayout>

#include <memory>

namespace zk {

namespace wallet_home_rail_detail {

QLabel* text(const QString& value, const QString& role, const QString& name) {
    auto* l = new QLabel(value);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setProperty("textRole", role);
    l->setObjectName(name);
    return l;
}

// args.row has to return a new widget on each call, because the layout's parent takes ownership of
// it.
QWidget* sectionBody(const WalletAssetSection& section, const WalletHomeRailArgs& args) {
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    for (const WalletAssetGroup& group : section.groups) {
        const QString key = group.network.key;
        // The rail's title names the section's own network; a child gets a heading of its own.
        if (key != section.top.key)
            col->addWidget(text(group.network.name, QStringLiteral("secondary"), QStringLiteral("wallet_section_") + key));
        // An error does not replace the rows; both are shown, the error first.
        if (args.errors.contains(key))
            col->addWidget(text(args.errors.value(key), QStringLiteral("error"), QStringLiteral("wallet_balance_error_") + key));
        for (const WalletAsset& row : group.rows) col->addWidget(args.row(row));
    }
    return box;
}

}  // namespace wallet_home_rail_detail

WalletAssetRail* walletHomeRail(WalletHomeRailArgs args) {
    // The builder can run after this function has returned, so it shares ownership of the
    // arguments; a reference to args would dangle.
    auto shared = std::make_shared<WalletHomeRailArgs>(std::move(args));
    WalletAssetRailArgs rail;
    for (const WalletAssetSection& section : std::as_const(shared->sections)) rail.sections << section.top;
    rail.sectionBuilder = [shared](int i) -> QWidget* {
        // An index outside the list gives no widget instead of reading past the end.
        if (i < 0 || i >= shared->sections.size()) return nullptr;
        return wallet_home_rail_detail::sectionBody(shared->sections[i], *shared);
    };
    rail.frameMax = shared->frameMax;
    rail.memory = shared->memory;
    return new WalletAssetRail(std::move(rail));
}

}  // namespace zk
