/*
 * Builds a font that tries its monospace families in order, with a style hint for when none is
 * installed, at a scaled point size.
 */
#include "widgets/ui/mono_style.h"

#include "widgets/ui/text_scale.h"

namespace zk {

QFont monoStyle(qreal points, QFont::Weight weight) {
    QFont f;
    f.setFamilies({QStringLiteral("monospace"), QStringLiteral("Menlo"), QStringLiteral("Consolas"),
                   QStringLiteral("Roboto Mono")});
    f.setStyleHint(QFont::Monospace);
    f.setPointSizeF(KitTextScale::points(points));
    f.setWeight(weight);
    return f;
}

}  // namespace zk
