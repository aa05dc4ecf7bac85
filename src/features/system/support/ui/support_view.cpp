/*
 * Lays out the waiting page: the bar on top, and below it the busy logo centred between two equal
 * stretches. The view starts no hand-over itself; it passes the controller to the ViewScope that
 * wraps the body.
 */
#include "features/system/support/ui/support_view.h"

#include "core/controller/ui/view_scope.h"
#include "core/translator.h"
#include "features/system/support/support_controller.h"
#include "layout/ui/appbar_widget.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "widgets/ui/app_logo_busy.h"

#include <QVBoxLayout>

namespace zk {

SupportView::SupportView(SupportController& controller, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("support_view"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* title = new Rx<QString>(zk::tr(QStringLiteral("apps_support")));
    AppbarArgs args;
    args.title = title;
    args.backAction = [] { safeBack(routePath(RouteId::homeServices)); };
    auto* bar = new AppbarWidget(std::move(args), this);
    bar->setObjectName(QStringLiteral("support_appbar"));
    // The title has no QObject parent to delete it, so its life is tied to the bar. QObject emits
    // destroyed from its own destructor, after the AppbarWidget destructor has finished, so that
    // destructor can still read the title.
    connect(bar, &QObject::destroyed, [title] { delete title; });
    col->addWidget(bar);
    AppLogoBusyArgs busy;
    busy.caption = zk::tr(QStringLiteral("apps_support_connecting"));
    busy.captionKey = QStringLiteral("support_connecting_caption");
    busy.delayMs = 200;
    auto* indicator = new AppLogoBusy(std::move(busy));
    indicator->setObjectName(QStringLiteral("support_connecting"));
    auto* body = new QWidget;
    auto* centre = new QVBoxLayout(body);
    centre->addStretch(1);
    centre->addWidget(indicator, 0, Qt::AlignCenter);
    centre->addStretch(1);
    col->addWidget(new ViewScope(&controller, body, this), 1);
}

}  // namespace zk
