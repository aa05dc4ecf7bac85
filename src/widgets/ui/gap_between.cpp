/*
 * Interleaves widgets with fixed-height empty ones, so three blocks give five widgets; a single
 * block gets no spacer.
 */
#include "widgets/ui/gap_between.h"

#include <QBoxLayout>
#include <QWidget>

namespace zk {

QList<QWidget*> gapBetween(const QList<QWidget*>& blocks, int gap) {
    QList<QWidget*> out;
    for (QWidget* block : blocks) {
        if (!out.isEmpty()) {
            // Has no parent yet: adding it to a layout gives it one, otherwise the caller owns it.
            auto* spacer = new QWidget;
            spacer->setObjectName(QStringLiteral("gap_between"));
            spacer->setFixedHeight(gap);
            spacer->setAttribute(Qt::WA_TransparentForMouseEvents);
            out.append(spacer);
        }
        out.append(block);
    }
    return out;
}

void addGapBetween(QBoxLayout* column, const QList<QWidget*>& blocks, int gap) {
    for (QWidget* w : gapBetween(blocks, gap)) column->addWidget(w);
}

}  // namespace zk
