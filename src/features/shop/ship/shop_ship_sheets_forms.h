// The typed state of the template editor's three sheets and of a fee's four
// fields. Each form keeps the texts as typed apart from the record it was
// opened with; a confirm marks it tried (from then on every field shows its
// error) and answers the new record only when every field reads. The record
// handed in is never changed.
#pragma once

#include "models/shop/ship/shop_ship_tpl.h"
#include "widgets/text_controller.h"

#include <QList>
#include <QString>

#include <optional>

namespace zk {

// The text of an inline error key of the shipping forms; the forms give only these.
QString shopShipErrText(const QString& key);
// The unit of a fee's counts by the template's calculation (items or grams), translated.
QString shopShipUnitText(int calc);
// The longest text an amount field of the currency takes.
int shopShipMoneyMaxLen(const QString& currency);

// The four texts of one fee: unit counts as stored, amounts as editable money.
class ShopShipFeeForm {
public:
    ShopShipFeeForm(const ShopShipFee& fee, const QString& currency);

    // One to nine digits, the first not 0, blanks around allowed.
    static bool unitOk(const QString& text);
    // The error key of "first", "fee", "add" or (any other name) "add_fee", none when it reads.
    std::optional<QString> err(const QString& field, const QString& currency) const;
    // The fee when all four read: unit counts trimmed, amounts in minor units.
    std::optional<ShopShipFee> read(const QString& currency) const;
    // Puts the texts of fee in place (after another editor's save was taken in).
    void fill(const ShopShipFee& fee, const QString& currency);

    TextController& input(const QString& field);

    TextController first;
    TextController fee;
    TextController add;
    TextController addFee;
};

// A regional fee rule: the regions and their fee.
class ShopShipRuleForm {
public:
    ShopShipRuleForm(const ShopShipRegionRule& rule, int calc, QString currency);

    int calc() const { return m_calc; }
    const QString& currency() const { return m_currency; }
    const QList<ShopShipRegion>& match() const { return m_match; }
    void setMatch(QList<ShopShipRegion> match) { m_match = std::move(match); }
    ShopShipFeeForm& fee() { return m_fee; }
    bool tried() const { return m_tried; }

    // "shopship_err_rule_empty" once tried without a region.
    std::optional<QString> matchError() const;
    // A fee field's error once tried.
    std::optional<QString> feeError(const QString& field) const;
    // Marks the form tried; the rule when it has regions and its fee reads.
    std::optional<ShopShipRegionRule> confirm();

private:
    QList<ShopShipRegion> m_match;
    ShopShipFeeForm m_fee;
    int m_calc;
    QString m_currency;
    bool m_tried = false;
};

// A free-shipping rule: where (express only), the least amount and quantity.
class ShopShipFreeForm {
public:
    ShopShipFreeForm(const ShopShipFree& rule, QString currency, bool regional);

    bool regional() const { return m_regional; }
    const QString& currency() const { return m_currency; }
    // None: everywhere.
    const std::optional<QList<ShopShipRegion>>& match() const { return m_match; }
    void setMatch(QList<ShopShipRegion> match) { m_match = std::move(match); }
    // On: everywhere (no regions); off: an empty region list to fill.
    void setAnywhere(bool on);
    bool anywhere() const { return !m_match.has_value(); }
    TextController& amount() { return m_amount; }
    TextController& qty() { return m_qty; }
    bool tried() const { return m_tried; }

    // "" for an empty text, the minor units of a readable one, none otherwise.
    std::optional<QString> amountVal() const;
    // "" for an empty text, the trimmed count of 1 to 9 digits (not starting with 0), none otherwise.
    std::optional<QString> qtyVal() const;
    std::optional<QString> amountError() const;
    std::optional<QString> qtyError() const;
    std::optional<QString> matchError() const;
    std::optional<ShopShipFree> confirm();

private:
    std::optional<QList<ShopShipRegion>> m_match;
    TextController m_amount;
    TextController m_qty;
    QString m_currency;
    bool m_regional;
    bool m_tried = false;
};

// A distance tier; the last tier's bound is the template's radius and cannot be typed.
class ShopShipTierForm {
public:
    ShopShipTierForm(const ShopShipTier& tier, QString currency, std::optional<qint64> fixedTo);

    bool fixed() const { return m_fixed; }
    const QString& currency() const { return m_currency; }
    TextController& to() { return m_to; }
    TextController& fee() { return m_fee; }
    bool tried() const { return m_tried; }

    // The trimmed bound when it is a whole number of 1 to 100000 metres.
    std::optional<qint64> toVal() const;
    std::optional<QString> toError() const;
    std::optional<QString> feeError() const;
    std::optional<ShopShipTier> confirm();

private:
    TextController m_to;
    TextController m_fee;
    QString m_currency;
    bool m_fixed;
    bool m_tried = false;
};

}  // namespace zk
