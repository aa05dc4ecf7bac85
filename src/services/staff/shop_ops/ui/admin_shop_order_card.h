// What every console page draws of an order and of money: the order card the
// order search and the risk queue list (tapped, it opens the order), an amount
// of minor units in its unit, and the console's caption and value lines.
//
// Object names: "shopops_ord_<orderid>" (the card), "shopops_ord_risk_<orderid>",
// "shopops_ord_amt_<orderid>".
#pragma once

#include "models/staff/shop_ops/shop_ops_records.h"
#include "widgets/ui/tap_target.h"

#include <QFont>
#include <QString>

#include <functional>

class QLabel;

namespace zk {

class AdminShopOrderCard : public TapTarget {
    Q_OBJECT
public:
    AdminShopOrderCard(const AdminShopOrderItem& item, std::function<void()> onTap, QWidget* parent = nullptr);
    const AdminShopOrderItem& item() const { return m_item; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    AdminShopOrderItem m_item;
};

// An amount of minor units: drawn in the unit when it has a template, else its
// minor-unit text in 13-point monospace. key names the element when given.
QWidget* adminShopOpsAmount(const ShopOpsUnit& unit, const QString& minor, const QString& key = {},
                            QWidget* parent = nullptr);
// What adminShopOpsAmount draws, for a page that draws its lines itself.
struct AdminShopOpsAmountLine {
    QString text;
    QFont font;
};
AdminShopOpsAmountLine adminShopOpsAmountLine(const ShopOpsUnit& unit, const QString& minor);
// The caption's font (its colour: ShopOpsTextLines::Tone::caption).
QFont adminShopOpsCaptionFont();
// 12-point text in the theme's text colour at alpha 200 (dark) or 160 (light);
// lines 0 for no limit.
QLabel* adminShopOpsCaption(const QString& text, int lines = 1, const QString& key = {});

}  // namespace zk
