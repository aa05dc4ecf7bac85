/*
 * Merges an edit three ways: the record as loaded, as the user left it, and as the server holds it
 * now. Both functions start from the fresh copy and write over it just the parts where mine
 * differs from loaded. The comparison is with loaded, not with fresh, so a part the other manager
 * changed and the user left alone stays as the other manager set it.
 */
#include "models/shop/common/shop_conflict_merge.h"

#include <algorithm>

namespace zk {

namespace shop_conflict_merge_detail {

const Json* field(const Json& map, const std::string& key) {
    if (!map.is_object()) return nullptr;
    const auto it = map.find(key);
    return it == map.end() ? nullptr : &*it;
}

const ShopExc* excOn(const QList<ShopExc>& list, const QString& date) {
    for (const ShopExc& e : list)
        if (e.date == date) return &e;
    return nullptr;
}

// Two missing exceptions count as the same, a missing one differs from a present one, and
// otherwise the segments decide.
bool sameExc(const ShopExc* a, const ShopExc* b) {
    if (!a || !b) return a == b;
    return a->seg == b->seg;
}

}  // namespace shop_conflict_merge_detail

Json shopMergeFields(const Json& loaded, const Json& mine, const Json& fresh, const QStringList& fields) {
    namespace d = shop_conflict_merge_detail;
    Json out = fresh.is_object() ? fresh : Json::object();
    for (const QString& name : fields) {
        const std::string key = toStd(name);
        const Json* was = d::field(loaded, key);
        const Json* now = d::field(mine, key);
        // A null pointer stands for an absent key, so a key that holds JSON null still differs
        // from one that is not there.
        const bool changed = (was == nullptr) != (now == nullptr) || (was && now && *was != *now);
        if (!changed) continue;
        if (now)
            out[key] = *now;
        else
            out.erase(key);
    }
    return out;
}

ShopHours shopMergeHours(const ShopHours& loaded, const ShopHours& mine, const ShopHours& fresh) {
    namespace d = shop_conflict_merge_detail;
    ShopHours out = fresh;
    if (mine.follow != loaded.follow) out.follow = mine.follow;
    for (int day = 1; day <= 7; ++day) {
        // value() gives an empty default for a day without an entry, so a missing day and a day
        // with no segments compare equal.
        if (mine.week.value(day) == loaded.week.value(day)) continue;
        if (mine.week.value(day).isEmpty())
            out.week.remove(day);
        else
            out.week[day] = mine.week.value(day);
    }
    // Loaded dates go in as well, since a date the user deleted no longer appears in mine.
    QStringList dates;
    for (const ShopExc& e : loaded.exc) dates << e.date;
    for (const ShopExc& e : mine.exc)
        if (!dates.contains(e.date)) dates << e.date;
    for (const QString& date : std::as_const(dates)) {
        const ShopExc* was = d::excOn(loaded.exc, date);
        const ShopExc* now = d::excOn(mine.exc, date);
        if (d::sameExc(was, now)) continue;
        // Removing first serves all three cases: a changed date is replaced, a deleted one stays
        // out, and an added one cannot end up beside the fresh record's entry for that date.
        out.exc.removeIf([&](const ShopExc& e) { return e.date == date; });
        if (now) out.exc.append(*now);
    }
    std::stable_sort(out.exc.begin(), out.exc.end(),
                     [](const ShopExc& a, const ShopExc& b) { return a.date < b.date; });
    return out;
}

}  // namespace zk
