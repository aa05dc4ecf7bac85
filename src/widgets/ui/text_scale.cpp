#include "widgets/ui/text_scale.h"

#include <QApplication>
#include <QWidget>

namespace zk {

double KitTextScale::of(const QWidget* w) {
    const double base = QApplication::font().pointSizeF();
    if (!w || base <= 0) return 1.0;
    const double own = w->font().pointSizeF();
    return own > 0 ? own / base : 1.0;
}

}  // namespace zk
