/*
 * Nests the page from the outside in: self holds the view scope, which holds the bar, the optional
 * top part and the scroll area with the column handed back to the caller.
 */
#include "page_parts/staff/kit/ui/staff_page_frame.h"

#include "core/controller/base_controller.h"
#include "core/controller/ui/view_scope.h"
#include "layout/ui/appbar_widget.h"

#include <QFrame>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zk {

// self and controller must be set, and self must not have a layout yet, since a widget takes only
// one.
QVBoxLayout* staffPageFrame(const StaffPageFrameArgs& a) {
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    AppbarArgs bar;
    // The bar gets a pointer to the title, not a copy, so the controller has to outlive it.
    bar.title = &a.controller->title();
    bar.backAction = a.backAction;
    bar.trailing = a.barTrailing;
    col->addWidget(new AppbarWidget(std::move(bar)));
    if (a.top) col->addWidget(a.top);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(a.scrollKey);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    auto* body = new QVBoxLayout(content);
    body->setContentsMargins(a.margins);
    body->setSpacing(a.spacing);
    scroll->setWidget(content);
    // The stretch gives the scroll area all height the bar and top leave.
    col->addWidget(scroll, 1);
    auto* box = new QVBoxLayout(a.self);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(a.controller, page, a.self));
    if (a.scrollOut) *a.scrollOut = scroll;
    return body;
}

}  // namespace zk
