/*
 * Opens author and article pages and loads their pictures. Opening an author searches the router's
 * stack first and pushes a new page only when no match is found. Pictures are fetched by a
 * detached coroutine, shrunk after decoding and handed over only if the context object still
 * exists.
 */
#include "features/content/news/news_open.h"

#include "core/router/router.h"
#include "core/uncaught_error.h"
#include "features/content/news/news_author_controller.h"
#include "platform/image/img_fmt.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "services/content/news/news_service.h"

#include <QPointer>

#include <any>

namespace zk {

void openNewsAuthor(const NewsAuthor& author) {
    if (!author.official && author.sn.isEmpty()) return;
    if (Router* router = rootRouter()) {
        const QString path = routePath(RouteId::newsAuthor);
        const auto& stack = router->stack();
        for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
            const RoutePage& page = **it;
            if (page.path != path) continue;
            // The pointer form of any_cast gives null for another argument type instead of
            // throwing, so such a page is skipped.
            const auto* shown = std::any_cast<NewsAuthor>(&page.arguments);
            if (!shown || !NewsAuthorController::same(*shown, author)) continue;
            // The id is copied because going back can destroy pages, and the reference to this one
            // should not be needed while that happens.
            const int found = page.id;
            router->backUntil([found](const RoutePage& p) { return p.id == found; });
            return;
        }
    }
    openRoute(RouteId::newsAuthor, {}, std::any(author));
}

}  // namespace zk

namespace zk {

// Without a service the article still opens, just without the read mark.
void openNews(NewsService* service, const QString& newsid) {
    if (newsid.isEmpty()) return;
    if (service) service->markRead(newsid);
    openNewsDetail(newsid);
}

void openNewsDetail(const QString& newsid) {
    if (newsid.isEmpty()) return;
    openRoute(RouteId::newsDetail, {}, std::any(newsid));
}

}  // namespace zk

namespace zk {

namespace news_open_detail {

constexpr int kMaxDecode = 1080;

// Parameters are taken by value so that they live in the coroutine while the load is waiting.
QCoro::Task<> picture(NewsPictureLoad load, QString url, bool persist, QPointer<QObject> context,
                      std::function<void(QImage)> done) {
    const std::optional<QByteArray> bytes = co_await load(url, persist);
    if (!context) co_return;
    done(bytes ? decodeNewsPicture(*bytes) : QImage());
}

}  // namespace news_open_detail

QImage decodeNewsPicture(const QByteArray& bytes) {
    QImage img = decodeImage(bytes);
    // Only wider pictures are scaled, keeping their proportions: 2160x1440 becomes 1080x720, while
    // 800x600 stays as it is.
    if (img.width() > news_open_detail::kMaxDecode)
        img = img.scaledToWidth(news_open_detail::kMaxDecode, Qt::SmoothTransformation);
    return img;
}

// done is not called at all when load is missing, url is empty or context is null, so callers must
// not wait for it in those cases.
void loadNewsPicture(const NewsPictureLoad& load, const QString& url, bool persist, QObject* context,
                     std::function<void(QImage)> done) {
    if (!load || url.isEmpty()) return;
    runDetached(news_open_detail::picture(load, url, persist, QPointer<QObject>(context), std::move(done)),
                QStringLiteral("news picture"));
}

}  // namespace zk
