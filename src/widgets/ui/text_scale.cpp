#include "widgets/ui/text_scale.h"

#include "widgets/kit_ports.h"
#include "widgets/ui/list_builders.h"

#include <QApplication>
#include <QWidget>

#include <cmath>

namespace zk {

double KitTextScale::of(const QWidget* w) {
    // The scope around w, where there is one (it publishes its factor).
    for (const QWidget* p = w; p; p = p->parentWidget()) {
        const QVariant v = p->property(textScaleProperty());
        if (v.isValid()) return v.toDouble();
    }
    // Else the app's, times what w's own font adds to the application's.
    const double base = QApplication::font().pointSizeF();
    const double own = w ? w->font().pointSizeF() : -1;
    return present() * (own > 0 && base > 0 ? own / base : 1.0);
}

double KitTextScale::present() {
    const double f = kitPorts().textScale().get();
    return f > 0 && std::isfinite(f) ? f : 1.0;
}

int KitTextScale::pixels(int pixels) { return std::max(1, static_cast<int>(std::lround(pixels * present()))); }

QFont KitTextScale::sized(QFont f, double points) {
    f.setPointSizeF(KitTextScale::points(points));
    return f;
}

QFont KitTextScale::sized(const QWidget* w, double points, QFont::Weight weight) {
    QFont f = sized(w->font(), points);
    f.setWeight(weight);
    return f;
}

}  // namespace zk
