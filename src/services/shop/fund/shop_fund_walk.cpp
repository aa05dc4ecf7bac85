/*
 * Builds a page of statement lines by asking for one window at a time, going back in time until a
 * window yields lines. The step function decides what a reply contributes and where to go on; the
 * coroutine loops over it and adds the steps up.
 */
#include "services/shop/fund/shop_fund_walk.h"

namespace zk {

ShopFundWalk shopFundWalkStep(const ShopFundStatements& reply, const ShopFundWindow& window) {
    ShopFundWalk step;
    if (reply.hasMore) step.next = window.next;
    step.lines = reply.items;
    if (!reply.truncated || reply.items.isEmpty()) return step;
    // Period texts order days and months by date.
    QString oldest = reply.items.front().period;
    for (const ShopFundStatement& line : reply.items)
        if (line.period < oldest) oldest = line.period;
    QList<ShopFundStatement> rest;
    // With days 5, 4, 4 in a reply cut short, day 5 stays and the next anchor is day 4, so no day
    // is shown half.
    for (const ShopFundStatement& line : reply.items)
        if (line.period != oldest) rest.append(line);
    const std::optional<QDate> oldestDate = shopFundPeriodDate(oldest);
    if (!rest.isEmpty() && oldestDate) {
        step.lines = rest;
        step.next = oldestDate;
        return step;
    }
    // Asking again from the same period could return the same cut reply, so the anchor moves
    // before it.
    step.truncated = true;
    step.next = shopFundPeriodBefore(oldest);
    return step;
}

QCoro::Task<std::optional<ShopFundWalk>> shopFundWalk(QDate anchor, bool monthly, ShopFundStmtsRead read,
                                                      std::function<bool()> still) {
    ShopFundWalk walk;
    std::optional<QDate> at = anchor;
    for (int i = 0; i < kShopFundWalkWindows && at; ++i) {
        const ShopFundWindow window = shopFundStmtWindow(*at, monthly);
        auto reading = read(window.from, monthly, window.to);
        const ShopFundStatements reply = co_await reading;
        // Checked right after the wait, before the reply is used.
        if (still && !still()) co_return std::nullopt;
        const ShopFundWalk step = shopFundWalkStep(reply, window);
        walk.next = step.next;
        walk.truncated = walk.truncated || step.truncated;
        walk.lines += step.lines;
        if (!walk.lines.isEmpty()) break;
        at = step.next;
    }
    co_return walk;
}

}  // namespace zk
