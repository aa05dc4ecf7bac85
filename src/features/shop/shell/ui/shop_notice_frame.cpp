/*
 * Gives the notice list and the preferences page their common zero-margin column, with the bar as
 * its first item; each page adds its own content below with a stretch of 1.
 */
#include "features/shop/shell/ui/shop_notice_frame.h"

#include "layout/ui/appbar_widget.h"
#include "routing/app_pages.h"

#include <QVBoxLayout>

namespace zk {

QVBoxLayout* shopNoticeColumn(QWidget* page, const Rx<QString>* title, const QString& backKey) {
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    AppbarArgs bar;
    bar.title = title;
    bar.homeRoute = routePath(RouteId::shopHome);
    auto* appbar = new AppbarWidget(std::move(bar), page);
    appbar->setObjectName(backKey);
    column->addWidget(appbar);
    return column;
}

}  // namespace zk
