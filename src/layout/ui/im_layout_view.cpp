#include "layout/ui/im_layout_view.h"

#include "core/controller/ui/view_scope.h"
#include "core/router/router.h"
#include "core/translator.h"
#include "layout/im_layout_controller.h"
#include "layout/ui/appbar_widget.h"
#include "layout/ui/page_view_host.h"
#include "layout/ui/shell_outlet.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "themes/themes.h"
#include "widgets/ui/bottom_bar_widget.h"

#include <QApplication>
#include <QVBoxLayout>

namespace zk {

namespace im_layout_view_detail {

const AppIcon kTabIcons[ImLayoutController::kTabCount] = {AppIcon::chatBubble, AppIcon::groups, AppIcon::settings};

QString tabKey(int tab) { return QStringLiteral("im_tab_") + QString::number(tab); }

QString tabLabel(int tab) {
    switch (tab) {
    case 0:
        return zk::tr(QStringLiteral("messages"));
    case 1:
        return zk::tr(QStringLiteral("contacts"));
    default:
        return zk::tr(QStringLiteral("im_settings"));
    }
}

}  // namespace im_layout_view_detail

ImTabsWidget::ImTabsWidget(ImLayoutController& controller, const Rx<int>* unread, const Rx<int>* requests,
                           QWidget* parent)
    : QWidget(parent), m_controller(controller), m_unread(unread), m_requests(requests) {
    setObjectName(QStringLiteral("im_tabs"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    using im_layout_view_detail::tabKey;
    if (Router* r = routeNotifier()) connect(r, &Router::changed, this, &ImTabsWidget::followRoute);
    if (m_unread)
        m_unread->changes(this, [this](const int& n) {
            if (m_bar) m_bar->setCount(tabKey(0), n);
        });
    if (m_requests)
        m_requests->changes(this, [this](const int& n) {
            if (m_bar) m_bar->setCount(tabKey(1), n);
        });
    rebuild();
}

void ImTabsWidget::followRoute() {
    if (m_controller.tab() != m_builtTab) rebuild();
}

BottomBarWidget* ImTabsWidget::bar() const { return m_bar; }

void ImTabsWidget::rebuild() {
    using namespace im_layout_view_detail;
    const int current = m_controller.tab();
    m_builtTab = current;
    const int counts[ImLayoutController::kTabCount] = {m_unread ? m_unread->get() : 0,
                                                       m_requests ? m_requests->get() : 0, 0};
    const QColor fg = presentThemeColor().primary();
    QList<BottomBarItem> items;
    ImLayoutController* controller = &m_controller;
    for (int i = 0; i < ImLayoutController::kTabCount; ++i) {
        BottomBarItem item;
        item.icon = AppIcons::icon(kTabIcons[i], fg);
        item.label = tabLabel(i);
        item.onTap = [controller, i] { controller->go(i); };
        item.selected = i == current;
        item.count = counts[i];
        item.key = tabKey(i);
        items << item;
    }
    if (m_bar) {
        m_bar->hide();
        m_bar->deleteLater();
    }
    m_bar = new BottomBarWidget(items, std::nullopt, this);
    layout()->addWidget(m_bar);
}

ImLayoutView::ImLayoutView(ImLayoutController& controller, const Parts& parts, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("im_layout"));
    auto* frame = new QWidget;
    auto* col = new QVBoxLayout(frame);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    AppbarArgs bar;
    bar.title = &controller.title();
    bar.actions = &controller.actions();
    bar.leadings = &controller.leadings();
    bar.menus = &controller.menus();
    bar.titleAvatar = &controller.titleAvatar();
    bar.avatarBuilder = parts.avatar;
    bar.titleBuilder = parts.title;
    bar.homeRoute = routePath(RouteId::imList);
    bar.backAction = [this] { goBack(); };
    m_appbar = new AppbarWidget(std::move(bar), frame);
    col->addWidget(m_appbar);
    m_outlet = new ShellOutlet(routePath(RouteId::im), [] { return routePath(RouteId::imList); }, false, frame);
    col->addWidget(m_outlet, 1);
    connect(m_outlet, &ShellOutlet::pageShown, this, [this] { onPageShown(m_outlet->currentView()); });
    m_tabs = new ImTabsWidget(controller, parts.unread, parts.requests);
    col->addWidget(BottomBarWidget::frame(m_tabs, frame));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(&controller, frame, this));
    PageViewHost::rebuildWhenGone(this, &controller);
}

void ImLayoutView::onPageShown(QWidget* view) {
    m_covered.removeIf([](const auto& e) { return e.first.isNull(); });
    if (m_shown && m_shown != view) {
        m_covered.removeIf([this](const auto& e) { return e.first == m_shown; });
        m_covered.append({m_shown, m_controller.bar()});
    }
    for (qsizetype i = 0; i < m_covered.size(); ++i) {
        if (m_covered[i].first != view) continue;
        m_controller.restoreBar(m_covered[i].second);
        m_covered.removeAt(i);
        break;
    }
    m_shown = view;
}

void ImLayoutView::goBack() { m_controller.goBack(routePath(RouteId::imList)); }

bool ImLayoutView::handleSystemBack() {
    if (!m_controller.backGuard().get()) return false;
    goBack();
    return true;
}

// A tap that no control takes removes the keyboard focus.
void ImLayoutView::mousePressEvent(QMouseEvent* e) {
    if (QWidget* f = QApplication::focusWidget(); f && isAncestorOf(f)) f->clearFocus();
    QWidget::mousePressEvent(e);
}

}  // namespace zk
