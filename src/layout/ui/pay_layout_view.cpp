#include "layout/ui/pay_layout_view.h"

#include "core/controller/ui/view_scope.h"
#include "layout/main_layout_controller.h"
#include "layout/ui/page_view_host.h"
#include "layout/ui/shell_outlet.h"
#include "widgets/ui/bottom_bar_widget.h"
#include "layout/ui/pay_appbar_widget.h"
#include "layout/ui/pay_bottom_bar_widget.h"
#include "layout/ui/pay_scan_fab.h"
#include "routing/app_pages.h"

#include <QVBoxLayout>

namespace zk {

PayLayoutView::PayLayoutView(PayLayoutController& controller, const Parts& parts, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pay_layout"));
    auto* frame = new QWidget;
    auto* col = new QVBoxLayout(frame);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // The pay bar shows the shell's leading items on the right of its title.
    m_appbar = new PayAppbarWidget(&controller.backHome(), &controller.leadings(), &controller.title(),
                                   controller.previousRoute(), frame);
    col->addWidget(m_appbar);
    m_outlet = new ShellOutlet(routePath(RouteId::pay), [] { return routePath(RouteId::payHome); }, false, frame);
    m_outlet->followRouteTitle(controller.title());
    col->addWidget(m_outlet, 1);
    m_tabs = new PayBottomBarWidget(parts.scanShown);
    m_fab = new PayScanFab(parts.scanShown);
    col->addWidget(BottomBarWidget::frame(m_tabs, frame, m_fab));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(&controller, frame, this));
    PageViewHost::rebuildWhenGone(this, &controller);
}

}  // namespace zk
