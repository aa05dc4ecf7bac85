/*
 * Composes the staff and name-fault texts afresh at each call, so they come out in the language
 * zk::tr uses at that moment.
 */
#include "features/shop/resource/shop_res_texts.h"

#include "core/translator.h"

#include <QList>
#include <QStringList>

namespace zk {

namespace shop_res_texts_detail {

QString snText(const QString& sn) {
    return zk::tr(QStringLiteral("sn")) + QLatin1Char(' ') + sn;
}

}  // namespace shop_res_texts_detail

QString shopResStaffLabel(const QString& name, const QString& sn) {
    return (name.isEmpty() ? sn : name) + QStringLiteral(" · ") + shop_res_texts_detail::snText(sn);
}

QString shopResStaffKeptLabel(const QString& name, const QString& sn) {
    const QString tail = shop_res_texts_detail::snText(sn);
    return name.isEmpty() ? tail : name + QStringLiteral(" · ") + tail;
}

QString shopResStaffName(const QString& name, const QString& sn, int max) {
    const QString from = name.isEmpty() ? sn : name;
    // Counted in code points so that a surrogate pair is never split: 33 emoji outside the BMP are
    // 66 QChars and are cut to 32 emoji, 64 QChars.
    const QList<uint> points = from.toUcs4();
    if (points.size() <= max) return from;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()), max);
}

QString shopResNameErrorText(const std::optional<QString>& key) {
    if (!key) return {};
    const QStringList known = {QStringLiteral("shopm_err_name_required"), QStringLiteral("shopm_err_name_long"),
                               QStringLiteral("shopm_err_name_bad")};
    for (const QString& k : known)
        if (k == *key) return zk::tr(k);
    // A key outside the three comes back untranslated, so a fault is still shown and not mistaken
    // for none.
    return *key;
}

}  // namespace zk
