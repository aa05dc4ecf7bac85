#include "features/staff/shop_moderation/ui/shop_mod_view_parts.h"

#include "core/controller/base_controller.h"
#include "core/controller/ui/view_scope.h"
#include "layout/ui/appbar_widget.h"
#include "widgets/ui/app_logo_busy.h"

#include <QLabel>
#include <QScrollArea>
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
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    AppbarArgs bar;
    bar.title = &controller->title();
    bar.trailing = barTrailing;
    col->addWidget(new AppbarWidget(std::move(bar)));
    if (top) col->addWidget(top);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(scrollKey);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    auto* body = new QVBoxLayout(content);
    body->setContentsMargins(0, 0, 0, 32);
    body->setSpacing(0);
    scroll->setWidget(content);
    col->addWidget(scroll, 1);
    auto* box = new QVBoxLayout(self);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(controller, page, self));
    return body;
}

void busy(QVBoxLayout* body) {
    AppLogoBusyArgs args;
    args.captionKey = QStringLiteral("loading");
    body->addWidget(new AppLogoBusy(std::move(args), body->parentWidget()), 0, Qt::AlignCenter);
    body->addStretch(1);
}

}  // namespace zk::shop_mod_view_parts
