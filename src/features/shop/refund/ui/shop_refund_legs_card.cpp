/*
 * Builds one payout leg's card in a single pass of the constructor, adding rows to the card's
 * column from top to bottom and leaving out those the leg has no data for. The helpers above it
 * make the small grey labels, the copyable addresses and the badge tone. The unit worked out from
 * the leg and the network info is used for both the paid amount and the debt. Nothing is updated
 * afterwards, so a changed leg needs a new card.
 */
#include "features/shop/refund/ui/shop_refund_legs_card.h"

#include "core/text/big_int.h"
#include "core/text/count_text.h"
#include "core/text/time_format.h"
#include "core/translator.h"
#include "models/shop/refund/shop_refund_text.h"
#include "page_parts/wallet/parts/ui/wallet_address_text.h"
#include "themes/themes.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zk {

namespace shop_refund_legs_card_detail {

// With lines above 1 the text wraps and the height is capped, so longer text is cut off: at a line
// spacing of 15, two lines give 15 * 2 + 2 = 32 pixels. The font is set before the metrics are
// read, or the cap would be worked out for the wrong size.
QLabel* faint(const QString& text, const QString& key = {}, int lines = 1) {
    auto* l = new QLabel(text);
    l->setTextFormat(Qt::PlainText);
    l->setProperty("textRole", QStringLiteral("soft"));
    if (!key.isEmpty()) l->setObjectName(key);
    QFont f = l->font();
    f.setPointSizeF(KitTextScale::points(12));
    l->setFont(f);
    l->setWordWrap(lines > 1);
    if (lines > 1) l->setMaximumHeight(l->fontMetrics().lineSpacing() * lines + 2);
    return l;
}

QWidget* address(const QString& text, WalletAddressKind kind, const QString& key) {
    WalletAddressTextArgs a;
    a.text = text;
    a.kind = kind;
    a.selectable = true;
    a.key = key;
    return new WalletAddressText(std::move(a));
}

// States 3, 4 and 8 have tones of their own; every other value, an unfamiliar one included, falls
// back to primary.
BadgeTone legTone(int state) {
    switch (state) {
    case 3: return BadgeTone::success;
    case 4: return BadgeTone::warn;
    case 8: return BadgeTone::neutral;
    default: return BadgeTone::primary;
    }
}

}  // namespace shop_refund_legs_card_detail

// The card has no fields of its own. The widgets in actions come ready made from the caller and
// are placed last, in the order given.
ShopRefundLegCard::ShopRefundLegCard(const ShopRefundLeg& leg, const std::optional<ShopCryptoInfo>& info,
                                     const QList<QWidget*>& actions, ShopRefundFileLoader loader, QWidget* parent)
    : AppFormCard({}, QMargins(16, 18, 16, 18), parent) {
    namespace d = shop_refund_legs_card_detail;
    const QString id = leg.execid;
    setObjectName(QStringLiteral("shopr_leg_") + id);
    QVBoxLayout* col = column();
    col->setSpacing(0);
    // The column's own spacing is 0, so each distance between rows is an explicit gap; a row added
    // without one sits directly under the row before it.
    const auto gap = [col](int points) { col->addSpacing(points); };

    auto* head = new QWidget;
    auto* h = new QHBoxLayout(head);
    h->setContentsMargins(0, 0, 0, 0);
    // Only executor 2 is captioned as the store; any other value reads as the platform.
    auto* by = new QLabel(zk::tr(leg.executor == 2 ? QStringLiteral("shopr_leg_by_store") : QStringLiteral("shopr_leg_by_platform")));
    by->setTextFormat(Qt::PlainText);
    QFont bf = by->font();
    bf.setWeight(QFont::DemiBold);
    by->setFont(bf);
    // The stretch of 1 gives the caption the spare width and keeps the badge at the far end of the
    // row.
    h->addWidget(by, 1);
    auto* badge = new AppBadge(shopRefundLegText(leg.state), d::legTone(leg.state));
    badge->setObjectName(QStringLiteral("shopr_leg_state_") + id);
    h->addWidget(badge);
    addChild(head);

    // May be empty; shopMoney takes the optional as it is, so the amount row is added either way.
    const std::optional<ShopAmount> unit = shopLegUnit(leg, info);
    gap(8);
    addChild(shopMoney(unit, leg.units, 14, QStringLiteral("shopr_leg_units_") + id, QFont::Bold));
    if (info) addChild(d::faint(info->name, QStringLiteral("shopr_leg_net_") + id));
    if (leg.hasDebt()) {
        gap(8);
        auto* body = new QWidget;
        auto* bc = new QVBoxLayout(body);
        bc->setContentsMargins(0, 0, 0, 0);
        auto* text = new QLabel(zk::tr(QStringLiteral("shopr_leg_debt")));
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        // At most four lines of the debt text show; the amount is a separate widget below, so a
        // long translation can't push it out of view.
        text->setMaximumHeight(text->fontMetrics().lineSpacing() * 4 + 2);
        bc->addWidget(text);
        bc->addWidget(shopMoney(unit, leg.debt, 13, QStringLiteral("shopr_leg_debt_amount_") + id));
        AppNoticeArgs n;
        n.icon = AppIcon::warning;
        n.child = body;
        n.warn = true;
        n.valueKey = QStringLiteral("shopr_leg_debt_") + id;
        addChild(new AppNotice(std::move(n)));
    }
    // Needs both state 6 and a positive need, so a leg without a required number never shows a
    // count out of zero.
    if (leg.state == 6 && leg.need > 0)
        addChild(d::faint(zk::trCount(QStringLiteral("shopr_leg_confirms"), leg.need,
                                      {{QStringLiteral("n"), QString::number(leg.confirms)}}, QStringLiteral("total")),
                          QStringLiteral("shopr_leg_confirms_") + id));
    if (!leg.toAddr.isEmpty()) {
        gap(8);
        addChild(d::faint(zk::tr(QStringLiteral("shopr_leg_to_addr"))));
        addChild(d::address(leg.toAddr, WalletAddressKind::address, QStringLiteral("shopr_leg_addr_") + id));
    }
    // Each replaced address gets its own row and time. The object name carries atMs to tell the
    // rows apart, while the time shown is replacedMs.
    const QList<ShopRefundAddrHist> old = leg.oldAddrs();
    if (!old.isEmpty()) {
        gap(8);
        addChild(d::faint(zk::tr(QStringLiteral("shopr_leg_old_addrs")), QStringLiteral("shopr_leg_old_") + id, 2));
        for (const ShopRefundAddrHist& a : old) {
            gap(4);
            addChild(d::address(a.address, WalletAddressKind::address,
                                QStringLiteral("shopr_leg_old_") + id + QLatin1Char('_') + QString::number(a.atMs)));
            addChild(d::faint(zk::tr(QStringLiteral("shopr_leg_replaced_at"), {{QStringLiteral("time"), localTimeText(a.replacedMs)}})));
        }
    }
    // Letter case is ignored, so a proof recipient "0xAB" against a payout address "0xab" adds no
    // row. With an empty payout address any recipient is shown.
    if (!leg.proofTo.isEmpty() && leg.proofTo.compare(leg.toAddr, Qt::CaseInsensitive) != 0) {
        gap(8);
        addChild(d::faint(zk::tr(QStringLiteral("shopr_leg_proof_to")), {}, 2));
        addChild(d::address(leg.proofTo, WalletAddressKind::address, QStringLiteral("shopr_leg_proof_to_") + id));
    }
    if (!leg.txhash.isEmpty()) {
        gap(8);
        addChild(d::faint(zk::tr(QStringLiteral("shopr_leg_txhash"))));
        addChild(d::address(leg.txhash, WalletAddressKind::hash, QStringLiteral("shopr_leg_hash_") + id));
    }
    // All three must hold: paid by the store, verify unset and a reference present.
    if (leg.executor == 2 && !leg.verify && leg.hasRef)
        addChild(d::faint(zk::tr(QStringLiteral("shopr_leg_has_ref")), QStringLiteral("shopr_leg_has_ref_") + id, 2));
    if (!leg.file.isEmpty()) {
        gap(8);
        addChild(new ShopLegFileShot(leg, loader, QStringLiteral("shopr_leg_file")));
    }
    // A deadline of 0 or less counts as none, and in states other than 5 and 7 a deadline that is
    // set stays hidden.
    if (leg.deadlineMs > 0 && (leg.state == 5 || leg.state == 7)) {
        QLabel* due = d::faint(zk::tr(QStringLiteral("shopr_due_any"), {{QStringLiteral("time"), localTimeText(leg.deadlineMs)}}),
                               QStringLiteral("shopr_leg_due_") + id, 2);
        // An invalid QVariant removes the dynamic property, so the label no longer carries the
        // "soft" role from faint() beside the due colour set in its palette.
        due->setProperty("textRole", QVariant());
        QPalette p = due->palette();
        p.setColor(QPalette::WindowText, shopRefundDueColor());
        due->setPalette(p);
        addChild(due);
    }
    for (QWidget* action : actions) {
        gap(12);
        addChild(action);
    }
}

}  // namespace zk
