#include "widgets/ui/app_key_fingerprint.h"
#include "widgets/ui/text_scale.h"

#include <QFontInfo>
#include <QLabel>

#include <algorithm>
#include <cmath>

namespace zk {

namespace app_key_fingerprint_detail {
constexpr int kTake = 32;
constexpr int kGroup = 4;
constexpr int kGapX = 12;
constexpr int kGapY = 4;
}  // namespace app_key_fingerprint_detail

QStringList AppKeyFingerprint::groups(const QString& fingerprint) {
    namespace d = app_key_fingerprint_detail;
    const QString head = fingerprint.left(d::kTake);
    QStringList out;
    for (int i = 0; i < head.size(); i += d::kGroup) out << head.mid(i, d::kGroup);
    return out;
}

AppKeyFingerprint::AppKeyFingerprint(const QString& fingerprint, QWidget* parent) : QWidget(parent) {
    QFont f = font();
    f.setFamilies({QStringLiteral("monospace"), QStringLiteral("Menlo"), QStringLiteral("Consolas"),
                   QStringLiteral("Roboto Mono")});
    f.setStyleHint(QFont::Monospace);
    f.setPointSizeF(KitTextScale::points(14));
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    const QStringList parts = groups(fingerprint);
    for (const QString& g : parts) {
        auto* l = new QLabel(g, this);
        l->setObjectName(QStringLiteral("app_fingerprint_group"));
        l->setTextFormat(Qt::PlainText);
        l->setFont(f);
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // Line height 1.5.
        l->setFixedHeight(static_cast<int>(std::ceil(QFontInfo(f).pixelSize() * 1.5)));
        l->setFixedWidth(l->sizeHint().width());
        l->setAccessibleName(g);
        m_labels << l;
    }
    setAccessibleName(parts.join(QLatin1Char(' ')));
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
}

int AppKeyFingerprint::flow(int width, bool apply) const {
    namespace d = app_key_fingerprint_detail;
    int x = 0;
    int y = 0;
    int lineHeight = 0;
    for (QLabel* l : m_labels) {
        const int w = l->width();
        if (x > 0 && x + w > width) {
            x = 0;
            y += lineHeight + d::kGapY;
            lineHeight = 0;
        }
        if (apply) l->move(x, y);
        x += w + d::kGapX;
        lineHeight = std::max(lineHeight, l->height());
    }
    return m_labels.isEmpty() ? 0 : y + lineHeight;
}

int AppKeyFingerprint::heightForWidth(int width) const { return flow(width, false); }

QSize AppKeyFingerprint::sizeHint() const {
    namespace d = app_key_fingerprint_detail;
    int w = 0;
    for (QLabel* l : m_labels) w += l->width() + (w ? d::kGapX : 0);
    return {w, flow(w, false)};
}

QSize AppKeyFingerprint::minimumSizeHint() const {
    int w = 0;
    for (QLabel* l : m_labels) w = std::max(w, l->width());
    return {w, flow(w, false)};
}

void AppKeyFingerprint::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    flow(width(), true);
}

}  // namespace zk
