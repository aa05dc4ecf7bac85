/*
 * Builds the news moderation page's dependencies so that waiting articles are drawn with the same
 * block and image widgets as news articles. Media caches, players and lifecycle are handed on by
 * plain pointer and must outlive the page.
 */
#include "app/startup/ui/register_admin_news_ui.h"

#include "features/staff/admin_console/ui/register_admin_news_page.h"
#include "platform/oauth/external_launchers.h"
#include "services/content/news/news_service.h"
#include "services/content/news/ui/news_block_widgets.h"
#include "services/content/news/ui/news_image.h"

#include <QPointer>

namespace zk {

void registerAdminNewsUi(AdminNewsUiDeps deps) {
    AdminNewsPageDeps page;
    page.repository = deps.repository;
    page.openUrl = [](QString url) { return ExternalBrowserLauncher::openExternalUrl(url); };
    QPointer<NewsService> news = deps.news;
    // Read at each call, so a later configuration is picked up; without the news service a default
    // one stands in.
    page.newsConfig = [news] { return news ? news->config().get() : NewsConfig{}; };
    NewsMediaPorts ports;
    ports.caches = deps.media;
    ports.players = deps.players;
    ports.lifecycle = deps.lifecycle;
    // Copied by value; when none is given the ports keep their default time source.
    if (deps.time) ports.time = *deps.time;
    // A waiting article's media are not kept on disk.
    page.blocks = [news, ports](QWidget* context, const QList<NewsBlock>& blocks) {
        return newsBlockWidgets(context, blocks, news ? news->config().get() : NewsConfig{}, false, ports);
    };
    UrlMediaCaches* caches = deps.media;
    page.image = [caches](const QString& url, QSize box) -> QWidget* {
        NewsImageArgs args;
        args.url = url;
        // Twice the longer side of the box: 120 by 80 gives a cap of 240.
        args.cap = std::max(box.width(), box.height()) * 2;
        args.radius = 6;
        args.persist = false;
        return new NewsImage(caches, std::move(args));
    };
    page.reportsPane = std::move(deps.reportsPane);
    registerAdminNewsPage(std::move(page));
}

}  // namespace zk
