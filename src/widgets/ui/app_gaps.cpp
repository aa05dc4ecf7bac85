#include "widgets/ui/app_gaps.h"

namespace zk {

QWidget* appGap(int height) {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("app_gap"));
    w->setFixedHeight(std::max(0, height));
    w->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return w;
}

}  // namespace zk
