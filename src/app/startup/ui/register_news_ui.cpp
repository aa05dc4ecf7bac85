#include "app/startup/ui/register_news_ui.h"

#include "app/startup/startup_part.h"
#include "core/kv_box.h"
#include "core/registry.h"
#include "layout/home_page_ports.h"
#include "layout/ui/home_page_parts.h"

#include <QPointer>
#include "core/keep_captures.h"
#include "repositories/content/news/news_repository.h"
#include "core/controller/ui/view_scope.h"
#include "routing/guards.h"
#include "routing/navigation.h"
#include "services/files/url_media_cache.h"
#include "features/content/news/news_feed_controller.h"
#include "services/content/news/news_service.h"
#include "features/content/news/ui/news_feed_view.h"
#include "features/content/news/publish/news_publish_controller.h"
#include "features/content/news/publish/ui/news_publish_view.h"
#include "routing/app_pages.h"
#include "routing/route_binding.h"
#include "services/translate/server_translate_service.h"
#include "core/snackbar_util.h"
#include "features/content/news/ui/register_news_pages.h"
#include "features/wallet/send/wallet_send_entry.h"
#include "services/content/ugc/ugc_owner_controls.h"
#include "services/content/ugc/ugc_services.h"
#include "services/content/ugc/ugc_texts.h"

namespace zk {

namespace register_news_ui_detail {

// The home pages' check before publishing, over the news service.
class PublishGate : public NewsPublishGate {
public:
    explicit PublishGate(NewsService* service) : m_service(service) {}
    QCoro::Task<bool> canPublish() override {
        QPointer<NewsService> service = m_service;
        if (!service) co_return false;
        co_return co_await service->canPublish();
    }

private:
    QPointer<NewsService> m_service;
};

// The article editor on "/news_publish": a controller per opening, over the route's argument.
void registerPublishPage(NewsRepository* repository, NewsService* service, ResidentCache* cache,
                         const TimeSource& time, UrlMediaCaches* media) {
    NewsPublishDeps deps;
    deps.repository = repository;
    deps.service = service;
    deps.cache = cache;
    deps.box = &KvBox::defaultBox();
    deps.time = time;
    deps.appLang = [] { return ServerTranslateService::appLang(); };
    deps.guidelines = [] { return showCommunityGuidelines(); };
    deps.leave = [](bool official) {
        if (official) {
            safeBack(routePath(RouteId::adminNews));
        } else {
            replaceRoute(RouteId::newsMine);
        }
    };
    if (media) {
        QPointer<UrlMediaCaches> caches = media;
        deps.picture = keepCaptures([caches](QString url) -> QCoro::Task<std::optional<QByteArray>> {
            if (!caches) co_return std::nullopt;
            co_return co_await caches->newsThumbs().load(std::move(url), DownloadCancel(), false);
        });
    }
    PageSpec spec;
    spec.bindings.push_back(RouteBinding{[deps](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        if (routeScopeHolds<NewsPublishController>(registry, {})) return;
        const NewsPublishArg arg = NewsPublishArg::of(page.arguments);
        BaseBinding<NewsPublishController>([deps, arg] { return std::make_unique<NewsPublishController>(deps, arg); },
                                           DepMode::create)
            .apply(registry);
    }});
    spec.page = [](const RoutePage&, QWidget* parent) -> QWidget* {
        NewsPublishController& c = find<NewsPublishController>();
        return new ViewScope(&c, new NewsPublishView(c), parent);
    };
    AppPages::setPage(RouteId::newsPublish, std::move(spec));
}

QCoro::Task<bool> refused() {
    co_return false;
}

// Publishing opens once the news service allows it (it says why not itself).
QCoro::Task<> publish(QPointer<NewsService> service) {
    if (!service) co_return;
    const bool allowed = co_await service->canPublish();
    if (allowed) openRoute(RouteId::newsPublish);
}

}  // namespace register_news_ui_detail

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
    if (UrlMediaCaches* media = deps.media) {
        QPointer<UrlMediaCaches> caches = media;
        feed.thumbs = keepCaptures([caches](QString url, bool persist) -> QCoro::Task<std::optional<QByteArray>> {
            if (!caches) co_return std::nullopt;
            co_return co_await caches->newsThumbs().load(std::move(url), DownloadCancel(), persist);
        });
    }
    const auto thumbs = feed.thumbs;
    feed.openArticle = [](const QString& newsid) { openRoute(RouteId::newsDetail, {}, std::any(newsid)); };
    auto* controller = reg.put(std::make_unique<NewsFeedController>(std::move(feed)), {}, true);
    pages.newsFeed = controller;
    pages.newsPublish = reg.put(std::make_unique<register_news_ui_detail::PublishGate>(service), {}, true);
    register_news_ui_detail::registerPublishPage(repository, service, cache, time, deps.media);
    pages.feedSections = [controller](QWidget* parent, NewsFeedSource&) {
        return makeNewsFeedSections(parent, *controller);
    };
    pages.pendingPill = [controller](QWidget* parent, NewsFeedSource&) {
        return makeNewsPendingPill(parent, *controller);
    };
    // The author page, the follows, likes and rants, and my articles.
    NewsPagesDeps pagesDeps;
    pagesDeps.author.repository = repository;
    pagesDeps.author.cache = cache;
    pagesDeps.author.service = service;
    pagesDeps.author.tip = [](const QString& sn, const QString& name) {
        // The registered start, through startWalletTransferWith (one transfer start at a time).
        return startWalletTransfer(sn, name, QStringLiteral("news"));
    };
    pagesDeps.follow.repository = repository;
    pagesDeps.follow.cache = cache;
    pagesDeps.follow.service = service;
    pagesDeps.follow.dicts = deps.dicts;
    pagesDeps.follow.said = [](const QString& text) { SnackbarUtil::say(text, MessageType::success); };
    if (UgcServices* ugc = deps.ugc) {
        pagesDeps.follow.unrant = [ugc](QString newsid) -> QCoro::Task<bool> {
            if (!ugc->repository) return register_news_ui_detail::refused();
            return ugcSetRant(UgcControlPorts{ugc->repository.get(), &ugcToastFailure, {}}, std::move(newsid));
        };
    }
    pagesDeps.mine.repository = repository;
    pagesDeps.mine.cache = cache;
    pagesDeps.view.thumbs = thumbs;
    pagesDeps.view.config = &service->config();
    pagesDeps.view.time = time;
    pagesDeps.view.publish = [service]() {
        runDetached(register_news_ui_detail::publish(QPointer<NewsService>(service)), QStringLiteral("news publish"));
    };
    registerNewsPages(std::move(pagesDeps));
    return NewsUi{service, controller};
}

}  // namespace zk
