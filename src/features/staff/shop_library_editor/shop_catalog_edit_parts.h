// The small rules of the catalogue entry editor's cards: which state
// operations an entry offers, the unlisting reasons with the take-down each
// suggests, and the entry-level reference rows as typed.
#pragma once

#include "services/staff/shop_admin/shop_catalog_specs.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zk {

// The state card's controls for an entry's state (2 listed, 4 in review,
// 1, 3 and 5 listable, 0 none) and tier (1 or 2).
struct ShopCatStateOps {
    bool inReview = false;
    bool list = false;
    bool promote = false;
    bool demote = false;
    bool unlist = false;  // with its reason select
    bool takedown = false;
    bool remove = false;

    static ShopCatStateOps of(qint64 state, qint64 tier);
};

// The unlisting reasons in the order offered.
const QStringList& shopCatUnlistReasons();
// Whether choosing the reason switches take-down on.
bool shopCatReasonTakesDown(const QString& reason);

// The entry-level reference rows as the operator types them: currency code
// and amount text. The checks are the library's; a row shows no error of its own.
class ShopCatRefRows {
public:
    // Stored currency -> minor units, shown with the currency's decimals.
    static ShopCatRefRows fromStored(const ShopRefPrices& stored);

    const ShopRefPrices& rows() const { return m_rows; }
    int size() const { return int(m_rows.size()); }
    // "MYR" while no row has it, else an empty currency.
    void add();
    void remove(int index);
    void setCurrency(int index, const QString& currency);
    void setAmount(int index, const QString& amount);
    // The first failing row's message key, none when all pass.
    std::optional<QString> error() const;
    // Currency -> minor units of the rows; call after error() gave none.
    ShopRefPrices minorUnits() const;
    // The currency the matrix shows prices in: the first row's, "MYR" without rows.
    QString firstCurrency() const;

private:
    ShopRefPrices m_rows;
};

// A SKU's reference prices on one line: "MYR 9.00 · SGD 3.50"; a minus sign leads a negative amount.
QString shopCatRefLine(const ShopRefPrices& stored);

}  // namespace zk
