#include "app/startup/ui/register_news_ui.h"

#include "app/startup/startup_part.h"
#include "core/kv_box.h"
#include "core/registry.h"
#include "layout/ui/home_page_parts.h"
#include "repositories/news/news_repository.h"
#include "routing/guards.h"
#include "services/news/news_feed_controller.h"
#include "services/news/news_service.h"
#include "services/news/ui/news_feed_view.h"

namespace zk {

NewsUi registerNewsUi(HomePageParts& pages, NewsUiDeps deps) {
    Registry& reg = Registry::instance();
    HttpProvider* http = &needPart(deps.http, "session.http");
    ResidentCache* cache = &needPart(deps.cache, "files.resident");
    const TimeSource& time = needPart(deps.time, "time");
    auto* repository = reg.put(std::make_unique<NewsRepository>(http), {}, true);
    auto* service =
        reg.put(std::make_unique<NewsService>(repository, &KvBox::defaultBox(), std::move(deps.account)), {}, true);
    NewsFeedDeps feed;
    feed.repository = repository;
    feed.cache = cache;
    feed.service = service;
    feed.dicts = deps.dicts;
    feed.signedIn = [] { return loggedInNow(); };
    feed.timers = time.oneShot;
    auto* controller = reg.put(std::make_unique<NewsFeedController>(std::move(feed)), {}, true);
    pages.newsFeed = controller;
    pages.newsPublish = service;
    pages.feedSections = [controller](QWidget* parent, NewsFeedSource&) {
        return makeNewsFeedSections(parent, *controller);
    };
    pages.pendingPill = [controller](QWidget* parent, NewsFeedSource&) {
        return makeNewsPendingPill(parent, *controller);
    };
    return NewsUi{service, controller};
}

}  // namespace zk
