// The small promotion pieces the checkout and the order pages put under lines
// and totals: the saving row ("-" and the amount in the saving green) and a
// line's marks (gift badge, allocated discount, allocated subsidy). Every
// amount is one the server sent; nothing is summed here.
//
// Object names: a line's marks prefix + "gift_" + line key, prefix +
// "alloc_disc_" + line key, prefix + "alloc_sub_" + line key (on the amount).
#pragma once

#include "models/shop/common/shop_amount.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

class QWidget;

namespace zk {

// 0xFF6FD08C in dark skins, 0xFF1E7A34 otherwise.
QColor shopSavingGreen();

// The amount taken off as one signed amount ("-20 points"), at size, green; key names it.
QWidget* shopPromoMinusRow(QWidget* context, const ShopAmount& amount, double size, const QString& key = {});

// The marks of one line, in order: the gift badge, the discount row, the subsidy row.
QList<QWidget*> shopLinePromoBits(QWidget* context, const std::optional<ShopAmount>& allocDisc,
                                  const std::optional<ShopAmount>& allocSub, bool gift, const QString& lineKey,
                                  const QString& keyPrefix);

}  // namespace zk
