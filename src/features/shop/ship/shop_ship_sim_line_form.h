// The basket line sheet's form: the quantity and the goods amount of one line
// as typed, and whether confirm was pressed once (from then on a field that
// does not read shows its error). An empty amount lets the server take the
// product's current price.
#pragma once

#include "models/shop/ship/shop_ship_sim.h"
#include "widgets/text_controller.h"

#include <QString>

#include <optional>

namespace zk {

class ShopShipSimLineForm {
public:
    ShopShipSimLineForm(ShopShipSimLine line, QString currency);

    const ShopShipSimLine& line() const { return m_line; }
    const QString& currency() const { return m_currency; }
    TextController& qty() { return m_qty; }
    TextController& amount() { return m_amount; }
    bool tried() const { return m_tried; }

    // "shopship_sim_amount" with the currency code in full-width parentheses.
    QString amountLabel() const;
    int amountMaxLen() const;
    // The translated errors, once tried.
    std::optional<QString> qtyError() const;
    std::optional<QString> amountError() const;
    // Marks the form tried; the line with both values when both read, else none.
    std::optional<ShopShipSimLine> confirm();

private:
    ShopShipSimLine m_line;
    QString m_currency;
    TextController m_qty;
    TextController m_amount;
    bool m_tried = false;
};

}  // namespace zk
