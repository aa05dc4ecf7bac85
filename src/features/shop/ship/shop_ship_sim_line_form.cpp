/*
 * Keeps one basket line's typed quantity and amount until both can be read. The errors and
 * confirm() run the same two parsers, so a field shows an error exactly when it would stop the
 * confirm.
 */
#include "features/shop/ship/shop_ship_sim_line_form.h"

#include "core/text/lang_marks.h"
#include "core/text/shop_money.h"
#include "core/translator.h"
#include "services/shop/price/shop_price_values.h"

namespace zk {

// m_qty and m_amount are built from m_line and m_currency, so those two must stay declared before
// them in the class.
ShopShipSimLineForm::ShopShipSimLineForm(ShopShipSimLine line, QString currency)
    : m_line(std::move(line)),
      m_currency(std::move(currency)),
      m_qty(m_line.qty),
      m_amount(m_line.amount.isEmpty() ? QString() : ShopMoney::input(m_line.amount, m_currency)) {}

QString ShopShipSimLineForm::amountLabel() const {
    return withBracketed(zk::tr(QStringLiteral("shopship_sim_amount")), m_currency);
}

int ShopShipSimLineForm::amountMaxLen() const {
    return shopAmountMaxLen(m_currency);
}

std::optional<QString> ShopShipSimLineForm::qtyError() const {
    if (!m_tried || shopShipSimQty(m_qty.value())) return std::nullopt;
    return zk::tr(QStringLiteral("shopship_err_qty"));
}

std::optional<QString> ShopShipSimLineForm::amountError() const {
    if (!m_tried || shopShipSimAmount(m_amount.value(), m_currency)) return std::nullopt;
    return zk::tr(QStringLiteral("shopship_err_money"));
}

std::optional<ShopShipSimLine> ShopShipSimLineForm::confirm() {
    m_tried = true;
    const std::optional<QString> qty = shopShipSimQty(m_qty.value());
    const std::optional<QString> amount = shopShipSimAmount(m_amount.value(), m_currency);
    if (!qty || !amount) return std::nullopt;
    // Starting from the stored line keeps its other fields; m_line itself stays as it was given.
    ShopShipSimLine out = m_line;
    out.qty = *qty;
    out.amount = *amount;
    return out;
}

}  // namespace zk
