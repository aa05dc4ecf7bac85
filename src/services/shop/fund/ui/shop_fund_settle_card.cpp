/*
 * Builds the card for one settlement as a list of rows handed to the form card it derives from.
 * The amounts go through one helper that draws either a formatted amount or a dash, so the columns
 * line up whether or not the asset has a unit. Only the deduction and failure rows depend on the
 * data.
 */
#include "services/shop/fund/ui/shop_fund_settle_card.h"

#include "core/text/big_int.h"
#include "core/translator.h"
#include "services/shop/fund/shop_fund_texts.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "services/shop/kit/ui/shop_price_text.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_record_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zk {

namespace shop_fund_settle_card_detail {

// One label and value line. An empty key leaves the row without an object name, which is how the
// plain amounts are built; only rows that must be found by name pass one.
QWidget* row(const QString& key, const QString& label, bool faint, QWidget* value) {
    AppRecordRowArgs a;
    a.title = shopFormLine(label, faint ? "muted" : "", 1, 14);
    a.trailing = value;
    a.chevron = false;
    a.padding = QMargins(0, 4, 0, 4);
    auto* r = new AppRecordRow(std::move(a));
    if (!key.isEmpty()) r->setObjectName(key);
    return r;
}

}  // namespace shop_fund_settle_card_detail

QWidget* shopFundAmountWidget(const std::optional<ShopAmount>& amount, double size, bool bold, QColor color, QWidget* parent) {
    // The dash gets the same size and right alignment as a real amount, but bold and color are not
    // applied to it.
    if (!amount) {
        QLabel* dash = shopFormLine(QStringLiteral("—"), "", 1, size);
        dash->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        dash->setParent(parent);
        return dash;
    }
    ShopAmountTextArgs a;
    a.size = size;
    // Without bold the weight keeps the default of the argument struct.
    if (bold) a.weight = QFont::Bold;
    a.color = color;
    a.alignment = Qt::AlignRight | Qt::AlignVCenter;
    return new ShopAmountText(*amount, a, parent);
}

ShopFundSettleCard::ShopFundSettleCard(const ShopFundSettle& settle, const QString& failText, QWidget* parent)
    : AppFormCard(rowsOf(settle, failText), QMargins(16, 18, 16, 18), parent) {
    setObjectName(QStringLiteral("shopm_settle_") + settle.settleid);
    // The rows bring their own spacing: 4 pixels above and below each amount row, and a fixed gap
    // widget under the head.
    column()->setSpacing(0);
}

// Static because its result is an argument of the base constructor, which runs before this
// object's own members exist. The order of the list is the order of the rows.
QList<QWidget*> ShopFundSettleCard::rowsOf(const ShopFundSettle& settle, const QString& failText) {
    namespace d = shop_fund_settle_card_detail;
    const QString& id = settle.settleid;
    // Looked up once from the asset and shared by the amounts below, so they are all shown in the
    // same unit.
    const std::optional<ShopAmount> unit = shopFundHeldUnit(settle.asset);
    const auto amount = [&unit](const QString& minor, bool bold = false) {
        return shopFundAmountWidget(shopFundAmount(unit, minor), 14, bold);
    };
    auto* head = new QWidget;
    auto* headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(0, 0, 0, 0);
    QLabel* title = shopFormLine(zk::tr(shopFundSettleKindKey(settle.kind)), "", 1, 15);
    QFont f = title->font();
    f.setWeight(QFont::DemiBold);
    title->setFont(f);
    // The stretch of 1 gives the title the spare width and pushes the badge to the right edge.
    headRow->addWidget(title, 1);
    auto* badge = new AppBadge(zk::tr(shopFundSettleStateKey(settle.state)), shopFundSettleTone(settle.state));
    badge->setObjectName(QStringLiteral("shopm_settle_state_") + id);
    headRow->addWidget(badge, 0, Qt::AlignVCenter);
    QList<QWidget*> rows{head};
    auto* gap = new QWidget;
    gap->setFixedHeight(6);
    rows << gap;
    rows << d::row({}, zk::tr(QStringLiteral("shopm_fund_settle_gross")), true, amount(settle.gross));
    rows << d::row({}, zk::tr(QStringLiteral("shopm_fund_stmt_fee")), true, amount(settle.fee));
    rows << d::row({}, zk::tr(QStringLiteral("shopm_fund_reserve")), true, amount(settle.reserve));
    // The amount is text, so it is parsed before it is compared: "0", a negative number or text
    // that is no number gives no row, while "250" gives one.
    const std::optional<BigInt> deduct = parseBigInt(settle.deduct);
    if (deduct && *deduct > 0)
        rows << d::row(QStringLiteral("shopm_settle_deduct_") + id, zk::tr(QStringLiteral("shopm_fund_settle_deduct")), true,
                       amount(settle.deduct));
    rows << d::row({}, zk::tr(QStringLiteral("shopm_fund_settle_net")), false, amount(settle.net, true));
    rows << shopFormLine(shopFundSettleTimeText(settle), "muted", 2);
    if (!failText.isEmpty()) {
        QLabel* fail = shopFormLine(failText, "muted", 3);
        fail->setObjectName(QStringLiteral("shopm_settle_fail_") + id);
        rows << fail;
    }
    return rows;
}

}  // namespace zk
