/*
 * Wires the home pages to the app in two steps: one fills a table of widget factories, the other
 * registers the dashboard, search and pay pages that build themselves from it. Nearly everything
 * is stored as a callback, so ports, badges and feeds are looked up when a page needs them. The
 * callbacks hold plain pointers to the shared parts and ports, which therefore have to outlive
 * them.
 */
#include "features/home/pages/ui/register_home_pages.h"

#include "core/controller/base_binding.h"
#include "core/translator.h"
#include "features/home/pages/dashboard_controller.h"
#include "features/home/pages/home_search_controller.h"
#include "features/home/pages/ui/dashboard_view.h"
#include "features/home/pages/ui/home_search_view.h"
#include "features/home/pages/ui/pay_shortcut_card.h"
#include "layout/ui/home_header.h"
#include "layout/ui/home_page_parts.h"
#include "layout/ui/home_page_ports.h"
#include "routing/app_pages.h"
#include "routing/route_binding.h"
#include "widgets/ui/app_page_frame.h"
#include "widgets/ui/service_icon.h"
#include "widgets/ui/app_select_sheet.h"

#include <QVBoxLayout>

namespace zk {

namespace register_home_pages_detail {

QCoro::Task<std::optional<QString>> pickCompose() {
    AppSelectSheetArgs args;
    args.title = zk::tr(QStringLiteral("news_compose"));
    args.keyPrefix = QStringLiteral("news_menu_");
    // The rows are made inside the callback, so their labels are translated when the sheet asks
    // for them and not when the arguments are set up.
    args.source = [] {
        return std::vector<AppSelectRowView>{
            {QStringLiteral("publish"), zk::tr(QStringLiteral("news_publish"))},
            {QStringLiteral("mine"), zk::tr(QStringLiteral("news_mine"))},
            {QStringLiteral("follow"), zk::tr(QStringLiteral("news_my_follow"))},
        };
    };
    return AppSelectSheet::open(std::move(args));
}

// The pay home page until the pay area brings its own: the card, first.
QWidget* payHome(const HomePageParts& parts, QWidget* parent) {
    auto* page = new QWidget(parent);
    page->setObjectName(QStringLiteral("pay_home_view"));
    auto* column = new QVBoxLayout(page);
    // The callback receives margins and adds 16 points to each side, so a left margin of 10
    // becomes 26. Top and bottom stay at 12 and 24 whatever the margins are.
    AppPageFrame::scroll(page, [column](QMargins m) {
        column->setContentsMargins(m.left() + 16, 12, m.right() + 16, 24);
    });
    // Either card factory may be unset, and its card is then left out. The stretch after them
    // keeps the cards at the top of the page.
    if (parts.payShortcutCard) column->addWidget(parts.payShortcutCard(page));
    if (parts.payCommonCard) column->addWidget(parts.payCommonCard(page));
    column->addStretch(1);
    return page;
}

}  // namespace register_home_pages_detail

// The closures keep the addresses of both arguments. A copy of parts would still read the badges
// of the object passed here, so that object must stay where it is.
void fillHomePageParts(HomePageParts& parts, const HomePagePorts& shared) {
    // What the other home page features offer, read when the dashboard and
    // search ask for it, so the order of registration does not matter.
    const HomePagePorts* ports = &shared;
    parts.header = [p = &parts](QWidget* parent) -> QWidget* { return new HomeHeader(parent, p->noticeBadges.get()); };
    // An unset port gives an empty widget, so the caller gets something to put in its layout. The
    // service tile below differs: it returns null then, and its callers have to check.
    parts.favourites = [ports](QWidget* parent) -> QWidget* {
        return ports->favMenu ? ports->favMenu(parent) : new QWidget(parent);
    };
    parts.recentPanel = [ports](QWidget* context, std::function<void()> closed) {
        // Without a panel to show, closed runs at once, so a caller that waits for the panel to
        // close is not left hanging.
        if (!ports->showRecentPanel) {
            if (closed) closed();
            return;
        }
        ports->showRecentPanel(QPointer<QWidget>(context), std::move(closed));
    };
    // Plain, as on the service tiles; a web app shows its own icon.
    parts.serviceIcon = [](const ServiceEntry& entry, int size, QWidget* parent) -> QWidget* {
        return makeServiceIcon(entry, size, false, parent);
    };
    parts.serviceTile = [ports](const ServiceEntry& entry, std::function<void()> onTap, QWidget* parent) -> QWidget* {
        return ports->serviceTile ? ports->serviceTile(entry, std::move(onTap), parent) : nullptr;
    };
    parts.searchBox = [](QWidget* parent) -> QWidget* { return new HomeSearchBox(nullptr, parent); };
    parts.payShortcutCard = [](QWidget* parent) -> QWidget* { return new PayShortcutCard(parent); };
}

// The builders run after this function has returned, so they capture a pointer to the shared parts
// and their own copy of deps, not the local parameters.
void registerHomePages(HomePagesDeps deps, const HomePageParts& shared) {
    using namespace register_home_pages_detail;
    const HomePageParts* parts = &shared;
    PageSpec dashboard;
    dashboard.bindings.push_back(bindController<DashboardController>(
        [deps, parts] {
            DashboardDeps page;
            page.apps = deps.apps;
            // These are getters, not plain pointers: each call reads the current object, so a
            // service put into the parts after the controller was built is still found.
            page.notices = [parts] { return parts->noticeBadges.get(); };
            page.feed = [parts] { return parts->newsFeed.get(); };
            page.publish = [parts] { return parts->newsPublish.get(); };
            page.pickCompose = &pickCompose;
            return std::make_unique<DashboardController>(std::move(page));
        },
        DepMode::put));
    // The view looks its controller up with find, so it depends on the binding pushed above.
    // Search pairs its binding and page in the same way.
    dashboard.page = [parts](const RoutePage&, QWidget* parent) -> QWidget* {
        return new DashboardView(find<DashboardController>(), *parts, parent);
    };
    AppPages::setPage(RouteId::homeDashboard, std::move(dashboard));

    PageSpec search;
    // One controller per visit: the hits are not kept between visits.
    search.bindings.push_back(bindController<HomeSearchController>(
        [deps] {
            return std::make_unique<HomeSearchController>(HomeSearchDeps{deps.apps, deps.account});
        },
        DepMode::create));
    search.page = [parts](const RoutePage&, QWidget* parent) -> QWidget* {
        return new HomeSearchView(find<HomeSearchController>(), *parts, parent);
    };
    AppPages::setPage(RouteId::search, std::move(search));

    // The pay page has no binding because payHome builds it from the parts alone.
    PageSpec pay;
    pay.page = [parts](const RoutePage&, QWidget* parent) -> QWidget* { return payHome(*parts, parent); };
    AppPages::setPage(RouteId::payHome, std::move(pay));
}

}  // namespace zk
