/*
 * Builds the texts that name a staff member, falling back to the serial where the name is empty.
 */
#include "features/shop_resource/shop_res_staff_choices.h"

#include "core/translator.h"

#include <QList>

namespace zk {

namespace shop_res_staff_choices_detail {

QString snText(const QString& sn) { return zk::tr(QStringLiteral("sn")) + QLatin1Char(' ') + sn; }

}  // namespace shop_res_staff_choices_detail

QString shopResStaffLabel(const QString& name, const QString& sn) {
    return (name.isEmpty() ? sn : name) + QStringLiteral(" · ") + shop_res_staff_choices_detail::snText(sn);
}

QString shopResStaffKeptLabel(const QString& name, const QString& sn) {
    const QString tail = shop_res_staff_choices_detail::snText(sn);
    return name.isEmpty() ? tail : name + QStringLiteral(" · ") + tail;
}

QString shopResStaffName(const QString& name, const QString& sn, int max) {
    const QString from = name.isEmpty() ? sn : name;
    // Counting code points instead of UTF-16 units keeps surrogate pairs whole: 33 emoji of two
    // units each are 66 units but 33 points, so a max of 32 drops exactly one.
    const QList<uint> points = from.toUcs4();
    if (points.size() <= max) return from;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()), max);
}

}  // namespace zk
