#include "features/staff/shop_moderation/ui/shop_mod_view_parts.h"

#include "page_parts/staff/kit/ui/staff_page_frame.h"
#include "widgets/ui/app_logo_busy.h"

#include <QLabel>
#include <QMargins>
#include <QVBoxLayout>

namespace zk::shop_mod_view_parts {

QLabel* plain(const QString& text, QWidget* parent, const QString& style, int maxLines) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setWordWrap(maxLines != 1);
    if (!style.isEmpty()) l->setStyleSheet(style);
    if (maxLines > 1) l->setMaximumHeight(l->fontMetrics().lineSpacing() * maxLines + 2);
    return l;
}

QVBoxLayout* frame(QWidget* self, BaseController* controller, const QString& scrollKey, QWidget* top,
                   QWidget* barTrailing) {
    StaffPageFrameArgs a;
    a.self = self;
    a.controller = controller;
    a.scrollKey = scrollKey;
    a.barTrailing = barTrailing;
    a.top = top;
    a.margins = QMargins(0, 0, 0, 32);
    a.spacing = 0;
    return staffPageFrame(a);
}

void busy(QVBoxLayout* body) {
    AppLogoBusyArgs args;
    args.captionKey = QStringLiteral("loading");
    body->addWidget(new AppLogoBusy(std::move(args), body->parentWidget()), 0, Qt::AlignCenter);
    body->addStretch(1);
}

}  // namespace zk::shop_mod_view_parts
