/*
 * Builds the shared pieces of the identity pages: the filled button, the single column a view is
 * laid out in, and the swap that replaces the body in that column.
 */
#include "features/account/kyc/ui/kyc_page_parts.h"

#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/focus_handoff.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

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
    // The button is its own context object, so the connection and the captured onClick go away
    // with it.
    QObject::connect(button, &QPushButton::clicked, button, std::move(onClick));
    return button;
}

QVBoxLayout* kycPageColumn(QWidget* view, const std::function<QWidget*(QWidget* content)>& scoped) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* box = new QVBoxLayout(view);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(scoped(content));
    return column;
}

void kycSwapBody(QVBoxLayout* column, QWidget* old, QWidget* next) {
    if (old) {
        // Focus leaves before hide(), because Qt picks a next focus widget by itself once a
        // focused one is hidden. deleteLater() then lets a click handler running inside old return
        // before its widget is destroyed.
        handFocusOff(old, nullptr);
        old->hide();
        old->deleteLater();
    }
    column->addWidget(next, 1);
}

}  // namespace zk
