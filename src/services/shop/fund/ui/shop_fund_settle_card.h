// One settlement (or release) of a store: its kind, state badge, gross, fee,
// reserve, any deduction, the net in bold and when it is due or was done; a
// failure text under it when the caller gives one (the operator console does).
// Amounts of a currency show in its scale, points in whole units, crypto "—".
//
// Object names: "shopm_settle_<id>", "shopm_settle_state_<id>",
// "shopm_settle_deduct_<id>", "shopm_settle_fail_<id>".
#pragma once

#include "models/shop/common/shop_fund.h"
#include "widgets/ui/app_form_card.h"

#include <QString>
#include <QWidget>

namespace zk {

class ShopFundSettleCard : public AppFormCard {
    Q_OBJECT
public:
    explicit ShopFundSettleCard(const ShopFundSettle& settle, const QString& failText = {}, QWidget* parent = nullptr);

private:
    static QList<QWidget*> rowsOf(const ShopFundSettle& settle, const QString& failText);
};

// An amount at size points in its unit, right-aligned; "—" without a unit.
QWidget* shopFundAmountWidget(const std::optional<ShopAmount>& amount, double size, bool bold, QColor color = {},
                              QWidget* parent = nullptr);

}  // namespace zk
