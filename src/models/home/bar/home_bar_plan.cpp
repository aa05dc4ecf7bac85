/*
 * Builds the row of home bar cells from a configuration: the chosen items fill it first, the
 * locked ids are then forced in, and the centre index is worked out last because it depends on the
 * final count.
 */
#include "models/home/bar/home_bar_plan.h"

#include <QSet>

namespace zk {

HomeBarPlan HomeBarPlan::build(const HomeBarConfig& config, const Resolver& resolve) {
    HomeBarPlan plan;
    QSet<qint64> seen;
    for (qint64 id : config.items) {
        if (plan.cells.size() >= config.max) break;
        if (seen.contains(id)) continue;
        // Marked before resolving, so an id that resolves to nothing is not looked up again when
        // it repeats.
        seen.insert(id);
        if (auto cell = resolve(id)) plan.cells << *cell;
    }
    const QSet<qint64> locked(config.locked.begin(), config.locked.end());
    for (qint64 id : config.locked) {
        if (plan.ids().contains(id)) continue;
        const auto cell = resolve(id);
        if (!cell) continue;
        if (plan.cells.size() >= config.max) {
            int drop = -1;
            // With max 3, cells 1, 2, 3 and 3 locked, a further locked 9 drops 2 and leaves 1, 3,
            // 9.
            for (int i = int(plan.cells.size()) - 1; i >= 0 && drop < 0; --i)
                if (!locked.contains(plan.cells[i].id)) drop = i;
            if (drop < 0) continue;  // every cell shown is locked
            plan.cells.removeAt(drop);
        }
        plan.cells << *cell;
    }
    plan.center = centerIndex(int(plan.cells.size()), config.effectiveCenter());
    return plan;
}

int HomeBarPlan::centerIndex(int count, bool centerOn) {
    if (!centerOn || count < 3 || count % 2 == 0) return -1;
    return count / 2;
}

QList<qint64> HomeBarPlan::ids() const {
    QList<qint64> out;
    for (const HomeBarCell& c : cells) out << c.id;
    return out;
}

}  // namespace zk
