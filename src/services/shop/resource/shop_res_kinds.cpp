/*
 * Turns the numeric kind and allocation mode into translation keys and texts, and builds a
 * resource's line for a list. Numbers outside the known range fall back to the last key instead of
 * forming an unknown one. The two lists are built once and handed out by reference, while texts
 * are translated at each call.
 */
#include "services/shop/resource/shop_res_kinds.h"

#include "core/text/count_text.h"
#include "core/translator.h"

#include <QStringList>

namespace zk {

const QList<qint64>& ShopResKinds::all() {
    static const QList<qint64> kinds = {1, 2, 3, 4};
    return kinds;
}

QString ShopResKinds::labelKey(qint64 kind) {
    if (kind >= 1 && kind <= 3) return QStringLiteral("shopres_kind_") + QString::number(kind);
    return QStringLiteral("shopres_kind_4");
}

QString ShopResKinds::label(qint64 kind) {
    return tr(labelKey(kind));
}

const QList<qint64>& ShopResAlloc::all() {
    static const QList<qint64> modes = {1, 2, 3};
    return modes;
}

QString ShopResAlloc::labelKey(qint64 alloc) {
    if (alloc == 1 || alloc == 2) return QStringLiteral("shopres_alloc_") + QString::number(alloc);
    return QStringLiteral("shopres_alloc_3");
}

// Built on labelKey, so the fallback carries over: 1 gives "shopres_alloc_1_desc", 7 gives
// "shopres_alloc_3_desc".
QString ShopResAlloc::descKey(qint64 alloc) {
    return labelKey(alloc) + QStringLiteral("_desc");
}

QString ShopResAlloc::label(qint64 alloc) {
    return tr(labelKey(alloc));
}

QString ShopResAlloc::desc(qint64 alloc) {
    return tr(descKey(alloc));
}

QString shopResRowLine(const ShopResource& r) {
    QStringList parts;
    if (r.kind == ShopResKind::kStaff) {
        // Without a name no part is added, so the line is the schedule text alone, with no leading
        // separator.
        if (!r.staffName.isEmpty()) parts << r.staffName;
    } else {
        parts << trCount(QStringLiteral("shopres_seats_n"), r.seats);
    }
    parts << tr(r.follow ? QStringLiteral("shopres_sched_follow") : QStringLiteral("shopres_sched_own"));
    return parts.join(QStringLiteral(" \u00b7 "));
}

}  // namespace zk
