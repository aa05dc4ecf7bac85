/*
 * Rebuilds the sheet from left to right, passing each whole-number font size through
 * KitTextScale::pixels and copying the text between the matches unchanged.
 */
#include "page_parts/staff/kit/ui/scaled_css.h"

#include "widgets/ui/text_scale.h"

#include <QRegularExpression>

namespace zk {

QString scaledCss(const QString& css) {
    static const QRegularExpression size(QStringLiteral("font-size:\\s*(\\d+)px"));
    QString out;
    qsizetype from = 0;
    for (auto it = size.globalMatch(css); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(css).mid(from, m.capturedStart() - from);
        out += QStringLiteral("font-size:%1px").arg(KitTextScale::pixels(m.captured(1).toInt()));
        from = m.capturedEnd();
    }
    // The tail after the last match; without a match, the whole sheet.
    out += QStringView(css).mid(from);
    return out;
}

}  // namespace zk
