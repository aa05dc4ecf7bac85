/*
 * Turns a plan of cells into two widgets: a bottom bar without the centre cell, and a button for
 * just that cell. Both constructors subscribe through follow(), then call rebuild() for the first
 * state. Each rebuild asks the nav for a fresh plan, finds the selected cell by route and replaces
 * the old child widget. The unread count takes a shorter path and changes dots on the existing
 * bar.
 */
#include "features/home/bar/ui/home_bar_widget.h"

#include "core/feature_gate/feature_gate.h"
#include "core/router/router.h"
#include "features/home/bar/home_bar_nav.h"
#include "routing/navigation.h"
#include "themes/themes.h"
#include "widgets/ui/bottom_bar_widget.h"
#include "widgets/ui/service_box_icon.h"

#include <QDebug>
#include <QHash>
#include <QPainter>
#include <QVBoxLayout>

namespace zk {

namespace home_bar_widget_detail {

// Rebuilds target on route changes, bar changes and feature switches.
void follow(QWidget* target, HomeBarNav& nav, const std::function<void()>& rebuild) {
    // The target is the connection's context, so Qt drops it with the widget that rebuild works
    // on. Without a router, route changes are not followed.
    if (Router* r = routeNotifier()) QObject::connect(r, &Router::changed, target, rebuild);
    nav.version().changes(target, [rebuild](const int&) { rebuild(); });
    FeatureGate::watch(target, rebuild);
}

}  // namespace home_bar_widget_detail

AppIcon HomeBarWidget::iconOf(const QString& name) { return serviceIconOf(name); }

// Compares whole path segments and keeps the longest match, the first one on a tie. With cells
// "/main" and "/main/chat", the route "/main/chat/7" matches both and length 10 beats 5, while
// "/main/chats" matches only "/main".
int HomeBarWidget::indexOfRoute(const HomeBarPlan& plan, const QString& route) {
    int best = -1;
    qsizetype bestLength = -1;
    for (int i = 0; i < plan.cells.size(); ++i) {
        const QString& r = plan.cells[i].route;
        if (r.isEmpty()) continue;
        // The index is in range: the prefix fits and the strings differ, so route is longer than
        // r.
        const bool match = route == r || (route.startsWith(r) && route.at(r.size()) == u'/');
        if (match && r.size() > bestLength) {
            best = i;
            bestLength = r.size();
        }
    }
    return best;
}

HomeBarPlan HomeBarWidget::planOf(HomeBarNav& nav, const QWidget* w) {
    const QWidget* top = w ? w->window() : nullptr;
    return nav.planFor(top ? top->size() : QSize());
}

HomeBarWidget::HomeBarWidget(HomeBarNav& nav, const Rx<int>* chatUnread, QWidget* parent)
    : QWidget(parent), m_nav(nav), m_chatUnread(chatUnread) {
    setObjectName(QStringLiteral("home_bar"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    home_bar_widget_detail::follow(this, m_nav, [this] { rebuild(); });
    if (m_chatUnread)
        m_chatUnread->changes(this, [this](const int& n) {
            // The keys belong to the bar built last. A new bar needs no call here, since rebuild()
            // reads the count itself.
            if (!m_bar) return;
            for (const QString& key : m_chatsKeys) m_bar->setDot(key, n > 0);
        });
    rebuild();
}

BottomBarWidget* HomeBarWidget::bar() const { return m_bar; }

void HomeBarWidget::rebuild() {
    const HomeBarPlan plan = planOf(m_nav, this);
    const int selected = indexOfRoute(plan, HomeBarNav::shownRoute(plan));
    const QColor fg = presentThemeColor().primary();
    const QString chats = routePath(RouteId::im);
    const bool unread = m_chatUnread && m_chatUnread->get() > 0;
    QList<BottomBarItem> items;
    m_chatsKeys.clear();
    for (int i = 0; i < plan.cells.size(); ++i) {
        const HomeBarCell& cell = plan.cells[i];
        BottomBarItem item;
        item.icon = AppIcons::icon(iconOf(cell.icon), fg);
        item.label = cell.title;
        item.onTap = [cell] { HomeBarNav::open(cell); };
        item.selected = i == selected;
        // The chats' unread dot follows the IM engine's unread total, which is 0 until it runs.
        item.dot = false;
        item.key = QStringLiteral("home_bar_cell_") + QString::number(cell.id);
        if (cell.route == chats) {
            item.dot = unread;
            m_chatsKeys << item.key;
        }
        items << item;
    }
    if (m_bar) {
        // Deletion waits for the event loop because a tap on this bar can change the route and so
        // lead here while the bar is still handling it. Hiding takes it out of the layout at once.
        m_bar->hide();
        m_bar->deleteLater();
    }
    if (plan.center < 0) {
        m_bar = new BottomBarWidget(items, std::nullopt, this);
    } else {
        // With five cells and center 2, the halves are cells 0 to 1 and 3 to 4. A centre at either
        // end leaves one half empty.
        m_bar = new BottomBarWidget(items.mid(0, plan.center), items.mid(plan.center + 1), this);
    }
    layout()->addWidget(m_bar);
}

HomeBarCenterFab::HomeBarCenterFab(HomeBarNav& nav, QWidget* parent) : QWidget(parent), m_nav(nav) {
    setObjectName(QStringLiteral("home_bar_center"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    home_bar_widget_detail::follow(this, m_nav, [this] { rebuild(); });
    rebuild();
}

AppNavCenterButton* HomeBarCenterFab::button() const { return m_button; }

void HomeBarCenterFab::rebuild() {
    const HomeBarPlan plan = HomeBarWidget::planOf(m_nav, this);
    if (m_button) {
        m_button->hide();
        m_button->deleteLater();
    }
    if (plan.center < 0) {
        hide();
        updateGeometry();
        return;
    }
    // A parentless button would show as a window of its own.
    if (parentWidget()) show();
    const HomeBarCell cell = plan.cells[plan.center];
    // The bar has no item for this cell, so only the button can show it selected.
    const bool selected = HomeBarWidget::indexOfRoute(plan, HomeBarNav::shownRoute(plan)) == plan.center;
    m_button = new AppNavCenterButton(HomeBarWidget::iconOf(cell.icon), [cell] { HomeBarNav::open(cell); },
                                      cell.title, false, selected, this);
    m_button->setObjectName(QStringLiteral("home_bar_center_") + QString::number(cell.id));
    layout()->addWidget(m_button);
    updateGeometry();
}

QSize HomeBarCenterFab::sizeHint() const { return m_button ? m_button->sizeHint() : QSize(0, 0); }

}  // namespace zk
