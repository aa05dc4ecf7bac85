/*
 * Fills one page spec for each of three news routes and hands it to AppPages: a binding puts the
 * controller in the page's registry, and a builder looks it up there and wraps it in a view. The
 * closures share one heap copy of the dependencies, which lives as long as any of them does. The
 * author page binds under a tag, the other two without one.
 */
#include "features/content/news/ui/register_news_pages.h"

#include "core/registry.h"
#include "features/content/news/ui/news_author_view.h"
#include "features/content/news/ui/news_follow_view.h"
#include "features/content/news/ui/news_mine_view.h"
#include "routing/app_pages.h"
#include "routing/route_binding.h"

#include <memory>

namespace zk {

namespace register_news_pages_detail {

// Every author page has its own controller, also when one author's page lies above another's.
QString authorTag(const RoutePage& page) {
    return QStringLiteral("news_author:") + QString::number(page.id);
}

}  // namespace register_news_pages_detail

void registerNewsPages(NewsPagesDeps deps) {
    namespace d = register_news_pages_detail;
    if (!deps.author.repository || !deps.author.cache) return;
    // The guard above has to read deps before this move; from here on shared takes its place.
    auto shared = std::make_shared<const NewsPagesDeps>(std::move(deps));

    PageSpec author;
    author.bindings.push_back(RouteBinding{[shared](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        const QString tag = d::authorTag(page);
        if (routeScopeHolds<NewsAuthorController>(registry, tag)) return;
        // Read here and captured by value, so the factory does not depend on page.
        const NewsAuthor shown = NewsAuthorController::argAuthor(page.arguments);
        BaseBinding<NewsAuthorController>(
            [shared, shown] { return std::make_unique<NewsAuthorController>(shared->author, shown); }, DepMode::put,
            tag)
            .apply(registry);
    }});
    author.page = [shared](const RoutePage& page, QWidget* parent) -> QWidget* {
        // Must build the same tag as the binding: a page with id 7 is put and found under
        // "news_author:7".
        return new NewsAuthorView(page.registry->find<NewsAuthorController>(d::authorTag(page)), shared->view, parent);
    };
    AppPages::setPage(RouteId::newsAuthor, std::move(author));

    PageSpec follow;
    follow.bindings.push_back(bindController<NewsFollowController>(
        [shared] { return std::make_unique<NewsFollowController>(shared->follow); }, DepMode::lazy));
    follow.page = [shared](const RoutePage& page, QWidget* parent) -> QWidget* {
        return new NewsFollowView(page.registry->find<NewsFollowController>(), shared->view, parent);
    };
    AppPages::setPage(RouteId::newsFollow, std::move(follow));

    PageSpec mine;
    mine.bindings.push_back(bindController<NewsMineController>(
        [shared] { return std::make_unique<NewsMineController>(shared->mine); }, DepMode::lazy));
    mine.page = [shared](const RoutePage& page, QWidget* parent) -> QWidget* {
        return new NewsMineView(page.registry->find<NewsMineController>(), shared->view, parent);
    };
    AppPages::setPage(RouteId::newsMine, std::move(mine));
}

}  // namespace zk
