#include "services/display/ui/text_scale_scope.h"

#include "services/display/text_scale_service.h"
#include "services/display/ui/theme_applier.h"
#include "widgets/ui/list_builders.h"

#include <QApplication>
#include <QVBoxLayout>

namespace zk {

TextScaleScope::TextScaleScope(TextScaleService* service, QWidget* child, QWidget* parent)
    : QWidget(parent), m_child(child) {
    setObjectName(QStringLiteral("text_scale_scope"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    if (child) col->addWidget(child);
    // The unscaled size: the application font itself follows the text size.
    m_baseSize = platformPointSize();
    // Without the service the child stays as it is.
    if (service) {
        service->level().subscribe(this, [this](const int& level) { apply(TextScaleService::factorOf(level)); });
    }
}

void TextScaleScope::apply(double factor) {
    const AppTextScaler scaler(1.0, factor);
    QFont f = font();
    f.setPointSizeF(scaler.scale(m_baseSize));
    setFont(f);
    setProperty(textScaleProperty(), factor);  // read by kit widgets that size text themselves
    if (factor == m_factor) return;
    m_factor = factor;
    Q_EMIT factorChanged(factor);
}

double TextScaleScope::factorOf(const QWidget* w) { return textScaleOf(w); }

}  // namespace zk
