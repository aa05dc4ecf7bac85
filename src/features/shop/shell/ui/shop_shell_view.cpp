/*
 * Runs the shop's tabs as a stack of lazily built pages over a bottom bar. m_tab is the tab shown
 * and m_built remembers the tabs visited; rebuild() compares these and the sign-in state with what
 * the stack holds and swaps only the pages that differ. Tab taps enter through onTab() and session
 * changes through onAuth(); both update the fields first and then call rebuild(), which ends by
 * making the bar again.
 */
#include "features/shop/shell/ui/shop_shell_view.h"

#include "core/feature_gate/feature_gate.h"
#include "core/router/router.h"
#include "features/shop/shell/shop_shell_tabs.h"
#include "features/shop/shell/ui/shop_me_tab.h"
#include "features/shop/shell/ui/shop_msg_tab_view.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "widgets/ui/bottom_bar_widget.h"
#include "widgets/ui/focus_handoff.h"

#include <QDebug>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace zk {

namespace shop_shell_view_detail {

// Without a router this does nothing. A location that throws a standard exception is logged, so
// the error does not escape into the event handler that called.
void openLocation(const QString& location) {
    Router* r = routeNotifier();
    if (!r) return;
    try {
        r->open(location);
    } catch (const std::exception& e) {
        qWarning() << "shop shell: cannot open" << location << e.what();
    }
}

QWidget* placeholder(int tab) {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("shop_shell_empty_") + QString::number(tab));
    return w;
}

}  // namespace shop_shell_view_detail

ShopShellView::ShopShellView(ShopShellArgs args, QWidget* parent) : QWidget(parent), m_args(std::move(args)) {
    namespace d = shop_shell_view_detail;
    setObjectName(QStringLiteral("shop_shell"));
    // An explicit tab wins over the route's. An empty route tab is passed on as no value rather
    // than as an empty string.
    const int asked = m_args.tab ? *m_args.tab
                                 : ShopShellTabs::tabOf(m_args.routeTab.isEmpty() ? std::nullopt
                                                                                  : std::optional<QString>(m_args.routeTab));
    m_tab = ShopShellTabs::startTab(asked, loggedIn());
    m_built.insert(m_tab);

    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_stack = new QStackedWidget(this);
    // Every slot gets a widget from the start, so a stack index always equals its tab number and
    // rebuild() can replace a page by position.
    for (int i = 0; i < ShopShellTabs::kCount; ++i) {
        m_pages[size_t(i)] = d::placeholder(i);
        m_stack->addWidget(m_pages[size_t(i)]);
    }
    m_column->addWidget(m_stack, 1);
    // The session's flag, only when the shell asks the session itself.
    if (!m_args.loggedIn && m_args.parts && m_args.parts->loggedInFlag)
        m_args.parts->loggedInFlag->changes(this, [this](const bool&) { onAuth(); });
    FeatureGate::watch(this, [this] { rebuildBar(); });
    rebuild();
}

ShopShellView::~ShopShellView() = default;

bool ShopShellView::loggedIn() const {
    if (m_args.loggedIn) return m_args.loggedIn();
    return m_args.parts && m_args.parts->loggedIn && m_args.parts->loggedIn();
}

QWidget* ShopShellView::page(int tab) const {
    if (tab < 0 || tab >= ShopShellTabs::kCount || !m_pageIsReal[size_t(tab)]) return nullptr;
    return m_pages[size_t(tab)];
}

// Null means there is nothing to show, because parts or the needed function is not set; rebuild()
// then puts a placeholder in the slot. The page is made without a parent and gets one when
// inserted into the stack.
QWidget* ShopShellView::buildTab(int tab) {
    const ShopShellParts* parts = m_args.parts;
    if (!parts) return nullptr;
    std::function<bool()> signedIn = m_args.loggedIn;
    if (!signedIn) signedIn = parts->loggedIn;
    switch (tab) {
    case ShopShellTabs::kHome:
        if (m_args.embedded) return parts->homeBody ? parts->homeBody(signedIn, nullptr) : nullptr;
        return parts->homePage ? parts->homePage(signedIn, nullptr) : nullptr;
    case ShopShellTabs::kMsg: {
        // Made the first time, kept with the shell: the last good store-chat list survives tab switches.
        if (!m_msg && parts->msgSource) m_msg = parts->msgSource();
        if (!m_msg) return nullptr;
        return new ShopMsgTabView(m_msg, parts);
    }
    case ShopShellTabs::kCart: {
        if (!parts->cartTab) return nullptr;
        QWidget* cart = parts->cartTab(&m_cartRefresh, nullptr);
        if (cart) cart->setProperty("shopCartTabKey", QStringLiteral("shop_cart_tab_") +
                                                           (loggedIn() ? QStringLiteral("true") : QStringLiteral("false")));
        return cart;
    }
    case ShopShellTabs::kMe: {
        // The callback is held by the tab, so it goes through a guarded pointer and does nothing
        // once the shell is gone.
        QPointer<ShopShellView> self(this);
        return new ShopMeTab(parts, [self] {
            if (self) self->onTab(ShopShellTabs::kCart);
        });
    }
    default:
        return nullptr;
    }
}

void ShopShellView::rebuild() {
    namespace d = shop_shell_view_detail;
    const bool in = loggedIn();
    for (int i = 0; i < ShopShellTabs::kCount; ++i) {
        // Home needs no sign-in, the other tabs do. After a sign-out a visited cart goes back to a
        // placeholder but stays in m_built, so signing in again rebuilds it without a tap.
        const bool want = m_built.contains(i) && (i == ShopShellTabs::kHome || in);
        // An unchanged page is left alone and keeps its widget state. A wanted tab whose builder
        // gave nothing still counts as not real, so it is tried again on the next rebuild.
        if (want == m_pageIsReal[size_t(i)] && m_pages[size_t(i)]) continue;
        QWidget* next = want ? buildTab(i) : nullptr;
        const bool real = next != nullptr;
        if (!next) next = d::placeholder(i);
        next->setProperty("shopShellTab", i);
        if (real) next->setObjectName(next->objectName().isEmpty() ? QStringLiteral("shop_shell_page_") + QString::number(i)
                                                                    : next->objectName());
        QWidget* old = m_pages[size_t(i)];
        // The new page goes in before the old one leaves: focus can be handed across while both
        // exist, and removing the old one, now at i + 1, brings the later tabs back to their own
        // index.
        m_stack->insertWidget(i, next);
        if (old) {
            handFocusOff(old, next);
            m_stack->removeWidget(old);
            old->hide();
            old->deleteLater();
        }
        m_pages[size_t(i)] = next;
        m_pageIsReal[size_t(i)] = real;
    }
    // Set after the swaps, because inserting and removing pages can move the stack's current
    // index.
    m_stack->setCurrentIndex(m_tab);
    rebuildBar();
}

void ShopShellView::rebuildBar() {
    const bool scan = m_args.parts && m_args.parts->scanShown && m_args.parts->scanShown();
    QPointer<ShopShellView> self(this);
    BottomBarWidget* bar = BottomBarWidget::shop(scan, [self](int tab) {
        if (self) self->onTab(tab);
    }, m_tab);
    QWidget* centre = nullptr;
    if (scan) {
        const bool in = loggedIn();
        // The sign-in state is captured when the bar is made. A session change seen by onAuth()
        // renews it, since rebuild() makes a new bar.
        centre = AppNavCenterButton::scan(QStringLiteral("shop_tab_scan"), [in] {
            openRoute(in ? RouteId::payScan : RouteId::guestScan);
        });
    }
    QWidget* framed = BottomBarWidget::frame(bar, this, centre);
    framed->setObjectName(QStringLiteral("shop_shell_bar"));
    if (m_bar) {
        // The old bar may be the one whose tap got here: it goes on the next turn.
        m_column->removeWidget(m_bar);
        m_bar->hide();
        m_bar->deleteLater();
    }
    m_column->addWidget(framed);
    m_bar = framed;
}

// On sign-in the current tab stays and visited tabs are filled in; on sign-out the shell falls
// back to home, the one tab that needs no session.
void ShopShellView::onAuth() {
    if (!loggedIn()) {
        // Home is shown now, so it is built too (a shell opened on another tab never built it).
        m_tab = ShopShellTabs::kHome;
        m_built.insert(m_tab);
    }
    rebuild();
}

void ShopShellView::onTab(int tab) {
    if (tab == m_tab || tab < 0 || tab >= ShopShellTabs::kCount) return;
    const std::optional<QString> target = ShopShellTabs::loginTarget(tab);
    // A tab that needs sign-in opens its login location instead, and m_tab and m_built stay as
    // they were, so the tab is not selected by this tap.
    if (target && !loggedIn()) {
        shop_shell_view_detail::openLocation(*target);
        return;
    }
    // Back to a cart built before: it loads again; the first visit does not.
    if (tab == ShopShellTabs::kCart && m_built.contains(ShopShellTabs::kCart)) m_cartRefresh.set(m_cartRefresh.get() + 1);
    m_tab = tab;
    // Must follow the cart test above; marked earlier, a first visit would look like a return and
    // raise the reload counter from 0 to 1.
    m_built.insert(tab);
    rebuild();
}

}  // namespace zk
