/*
 * Draws one order as a card: a tappable body that opens the order and, below it, at most one
 * button for its primary action. Everything is built in the constructor from the order and the
 * args, and nothing is updated afterwards, so a changed order or busy mark needs a new tile.
 * Covers, the payment icon and the amount come from optional callbacks in the args. Object names
 * end in the order id, or in the id and the action for the button, which tells the tiles of a list
 * apart.
 */
#include "features/shop/morder/ui/shop_morder_tile.h"

#include "core/text/count_text.h"
#include "core/text/time_format.h"
#include "core/translator.h"
#include "features/shop/morder/shop_morder_page_texts.h"
#include "services/shop/morder/shop_morder_texts.h"
#include "models/shop/morder/shop_morder.h"
#include "models/shop/order/shop_order.h"
#include "themes/themes.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_record_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

namespace shop_morder_tile_detail {

// Plain text is forced because a QLabel otherwise detects markup by itself, and a title or buyer
// text containing tags would be rendered as rich text. An empty key leaves the object name unset.
QLabel* line(const QString& text, const QString& key = {}, bool soft = false) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    if (!key.isEmpty()) label->setObjectName(key);
    if (soft) label->setProperty("textRole", QStringLiteral("soft"));
    return label;
}

}  // namespace shop_morder_tile_detail

ShopMOrderTile::ShopMOrderTile(const ShopOrderCard& order, ShopMOrderTileArgs args, QWidget* parent)
    : QFrame(parent) {
    namespace d = shop_morder_tile_detail;
    const QString& id = order.orderid;
    setObjectName(QStringLiteral("shopm_ord_card_") + id);
    setProperty("variant", QStringLiteral("card"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 12, 16, 12);
    col->setSpacing(8);

    // Holds all of the card except the action button, which goes into the outer column, so
    // pressing the button does not also open the order.
    auto* tap = new AppTapRow(args.onOpen);
    tap->setObjectName(QStringLiteral("shopm_ord_open_") + id);
    tap->setCursor(Qt::PointingHandCursor);
    auto* body = new QVBoxLayout(tap);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(6);

    auto* head = new QHBoxLayout;
    auto* no = d::line(order.no);
    QFont mono = no->font();
    // The families are tried in turn until one is installed.
    mono.setFamilies({QStringLiteral("monospace"), QStringLiteral("Menlo"), QStringLiteral("Consolas"),
                      QStringLiteral("Roboto Mono")});
    no->setFont(mono);
    head->addWidget(no, 1);
    auto* state = new AppBadge(shopMStateText(order), BadgeTone::primary);
    state->setObjectName(QStringLiteral("shopm_ord_state_") + id);
    head->addWidget(state);
    body->addLayout(head);
    body->addWidget(d::line(shopMBuyerText(order), QStringLiteral("shopm_ord_buyer_") + id, true));

    for (const ShopOrderLineBrief& brief : order.lines) {
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        if (args.cover) row->addWidget(args.cover(brief, order, tap), 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(d::line(brief.title));
        if (!brief.spec.isEmpty()) texts->addWidget(d::line(brief.spec, {}, true));
        texts->addWidget(d::line(QStringLiteral("× ") + brief.qty, {}, true));
        row->addLayout(texts, 1);
        body->addLayout(row);
    }
    if (order.more > 0)
        body->addWidget(d::line(zk::trCount(QStringLiteral("shopm_ord_more_n"), order.more),
                                QStringLiteral("shopm_ord_more_") + id, true));

    auto* pay = new QHBoxLayout;
    pay->setSpacing(8);
    if (args.payIcon) pay->addWidget(args.payIcon(order, tap));
    pay->addWidget(d::line(zk::tr(shopMPayMethodKey(order.method)), {}, true), 1);
    // A supplied widget takes precedence. Without one, an order that has no total gets an empty
    // label, so the row keeps its shape and there is still a widget to name.
    QWidget* sum = args.total ? args.total(order, tap) : d::line(order.total ? shopAmountString(*order.total) : QString());
    sum->setObjectName(QStringLiteral("shopm_ord_total_") + id);
    pay->addWidget(sum);
    body->addLayout(pay);

    if (order.badges.contains(QStringLiteral("no_escrow"))) {
        auto* badge = new AppBadge(zk::tr(QStringLiteral("shopc_no_escrow")), BadgeTone::warn);
        badge->setObjectName(QStringLiteral("shopm_ord_noescrow_") + id);
        body->addWidget(badge, 0, Qt::AlignLeft);
    }
    // A deadline of 0 or below means there is none to show.
    if (order.deadlineMs > 0) {
        auto* due = d::line(zk::tr(QStringLiteral("shopm_ord_deadline"), {{QStringLiteral("time"), localTimeText(order.deadlineMs)}}),
                            QStringLiteral("shopm_ord_deadline_") + id);
        due->setWordWrap(true);
        // The colour is read from the theme once, while the tile is being built.
        QPalette p = due->palette();
        p.setColor(QPalette::WindowText, presentThemeColor().warnText());
        due->setPalette(p);
        body->addWidget(due);
    }
    col->addWidget(tap);

    // No primary action among the order's actions means no button at all.
    if (const std::optional<QString> action = ShopMAct::primaryOf(order.actions)) {
        // While busy, the button loses its caption, is disabled and carries a spinner in a layout
        // of its own.
        auto* button = new QPushButton(args.busy ? QString() : zk::tr(ShopMAct::labelKey(*action)));
        button->setObjectName(QStringLiteral("shopm_ord_act_") + id + QLatin1Char('_') + *action);
        button->setProperty("variant", QStringLiteral("filled"));
        button->setEnabled(!args.busy);
        if (args.busy) {
            auto* h = new QHBoxLayout(button);
            h->setContentsMargins(0, 0, 0, 0);
            h->addWidget(new AppInlineSpinner(args.time), 0, Qt::AlignCenter);
        }
        // The name and the callback are copied into the handler because the args and the optional
        // are gone once the constructor returns. An unset callback makes the click do nothing.
        const QString name = *action;
        auto act = args.onAct;
        connect(button, &QPushButton::clicked, button, [act, name] {
            if (act) act(name);
        });
        col->addWidget(button);
    }
}

}  // namespace zk
