// The minutes a buyer's order holds its stock before payment, as the store's
// settings offer them.
#pragma once

#include <QList>
#include <QString>

namespace zk {

struct ShopLockMinuteOption {
    qint64 minutes = 0;
    QString label;  // translated: whole hours as hours, else minutes
    bool operator==(const ShopLockMinuteOption&) const = default;
};

// 5 minutes to a day; with a limit of 1 or more only the values up to it; a
// current value above 0 that is not offered comes last.
QList<ShopLockMinuteOption> shopLockMinuteOptions(qint64 current, qint64 max);

}  // namespace zk
