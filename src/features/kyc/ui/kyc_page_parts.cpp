#include "features/kyc/ui/kyc_page_parts.h"

#include "widgets/ui/app_logo_busy.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace zk {

QPushButton* kycFilledButton(const QString& label, const QString& key, bool busy, std::function<void()> onClick,
                             QWidget* parent) {
    auto* button = new QPushButton(busy ? QString() : label, parent);
    button->setObjectName(key);
    button->setProperty("variant", QStringLiteral("filled"));
    button->setMinimumHeight(46);
    button->setEnabled(!busy);
    if (busy) {
        auto* line = new QHBoxLayout(button);
        line->addWidget(new AppInlineSpinner({}, button), 0, Qt::AlignCenter);
    }
    QObject::connect(button, &QPushButton::clicked, button, std::move(onClick));
    return button;
}

}  // namespace zk
