/*
 * Lays out one row from its arguments, with the texts taking all spare width and the switch
 * centred at the end, and passes each click straight to the caller's callback.
 */
#include "page_parts/shop/resource/ui/shop_res_switch_row.h"

#include "services/shop/kit/ui/shop_form_rows.h"
#include "widgets/ui/app_switch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zk {

QWidget* shopResSwitchRow(ShopResSwitchRowArgs args, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(args.insets);
    h->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    texts->addWidget(shopFormLine(args.title, "", 1, 14));
    if (!args.hint.isEmpty()) texts->addWidget(shopFormLine(args.hint, "muted", 3));
    h->addLayout(texts, 1);
    auto* sw = new AppSwitch(args.on);
    // The key goes on the switch, not on the row, so a caller can find the switch in the returned
    // widget by name.
    sw->setObjectName(args.key);
    sw->setAccessibleName(args.title);
    sw->setEnabled(args.enabled);
    // An empty callback makes no connection, so a click never calls an empty std::function.
    if (args.onToggle)
        QObject::connect(sw, &AppSwitch::clicked, sw, [toggle = std::move(args.onToggle)](bool v) { toggle(v); });
    h->addWidget(sw, 0, Qt::AlignVCenter);
    return row;
}

}  // namespace zk
