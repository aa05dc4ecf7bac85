#include "layout/ui/main_layout_view.h"

#include "routing/app_pages.h"
#include "routing/routes.h"
#include "core/controller/ui/view_scope.h"
#include "layout/main_layout_controller.h"
#include "layout/ui/page_view_host.h"
#include "layout/ui/shell_outlet.h"
#include "layout/ui/appbar_widget.h"

#include <QApplication>
#include <QVBoxLayout>

namespace zk {

MainLayoutView::MainLayoutView(MainLayoutController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("main_layout"));
    auto* frame = new QWidget;
    auto* col = new QVBoxLayout(frame);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    AppbarArgs bar;
    bar.title = &controller.title();
    bar.actions = &controller.actions();
    bar.leadings = &controller.leadings();
    bar.menus = &controller.menus();
    bar.homeRoute = Routes::home;
    bar.backAction = [this] { goBack(); };
    m_appbar = new AppbarWidget(std::move(bar), frame);
    col->addWidget(m_appbar);
    m_outlet = new ShellOutlet(routePath(RouteId::main), [] { return routePath(RouteId::mainSettings); }, false, frame);
    m_outlet->followRouteTitle(controller.title());
    col->addWidget(m_outlet, 1);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(&controller, frame, this));
    PageViewHost::rebuildWhenGone(this, &controller);
}

void MainLayoutView::goBack() { m_controller.goBack(Routes::home); }

bool MainLayoutView::handleSystemBack() {
    if (!m_controller.backGuard().get()) return false;
    goBack();
    return true;
}

// A tap outside a field takes the keyboard focus away.
void MainLayoutView::mousePressEvent(QMouseEvent* e) {
    if (QWidget* f = QApplication::focusWidget(); f && isAncestorOf(f)) f->clearFocus();
    QWidget::mousePressEvent(e);
}

}  // namespace zk
