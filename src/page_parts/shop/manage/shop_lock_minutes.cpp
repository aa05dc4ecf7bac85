/*
 * Collects the minute values first, then labels them.
 */
#include "page_parts/shop/manage/shop_lock_minutes.h"

#include "services/shop/stock/shop_slot_rule_form.h"

namespace zk {

QList<ShopLockMinuteOption> shopLockMinuteOptions(qint64 current, qint64 max) {
    static const qint64 standard[] = {5, 10, 15, 30, 60, 120, 240, 1440};
    QList<qint64> minutes;
    for (qint64 m : standard)
        if (max < 1 || m <= max) minutes << m;
    // The limit does not drop the value in use: current 45 with max 30 gives 5, 10, 15, 30, 45.
    if (current > 0 && !minutes.contains(current)) minutes << current;
    QList<ShopLockMinuteOption> out;
    for (qint64 m : minutes) out << ShopLockMinuteOption{m, ShopSlotRuleForm::minutesText(m)};
    return out;
}

}  // namespace zk
