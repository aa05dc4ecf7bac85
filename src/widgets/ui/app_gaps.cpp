#include "widgets/ui/app_gaps.h"

namespace zk {

QWidget* appGap(int height) {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("app_gap"));
    w->setFixedHeight(std::max(0, height));
    w->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return w;
}

QList<QWidget*> gapBetween(const QList<QWidget*>& children, int gap) {
    QList<QWidget*> out;
    for (QWidget* c : children) {
        if (!c) continue;
        if (!out.isEmpty()) out << appGap(gap);
        out << c;
    }
    return out;
}

}  // namespace zk
