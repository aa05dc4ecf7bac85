/*
 * Serves decoded thumbnails to code that paints and cannot wait. picture() looks in the decoded
 * cache, then in the byte memory, and otherwise starts a background fetch and returns a null
 * image. When fetch has stored the decoded picture it emits arrived, and the next picture() call
 * finds it.
 */
#include "page_parts/ugc/ugc_review_pictures.h"

#include "core/uncaught_error.h"
#include "services/files/url_media_cache.h"
#include "widgets/capped_image.h"

#include <QPointer>

namespace zk {

UgcReviewPictures::UgcReviewPictures(Memory memory, Load load, QObject* parent)
    : QObject(parent), m_memory(std::move(memory)), m_load(std::move(load)) {
    // Decoded thumbnails of about a screen and a half of rows.
    m_decoded.setMaxCost(96);
}

UgcReviewPictures* UgcReviewPictures::over(UrlMediaCaches* caches, QObject* parent) {
    QPointer<UrlMediaCaches> set(caches);
    Memory memory = [set](const QString& url) -> std::optional<QByteArray> {
        if (!set) return std::nullopt;
        return set->ugcThumbs().memory(url);
    };
    Load load = [set](QString url) -> QCoro::Task<std::optional<QByteArray>> {
        if (!set) co_return std::nullopt;
        auto loading = set->ugcThumbs().load(std::move(url), DownloadCancel{});
        co_return co_await std::move(loading);
    };
    return new UgcReviewPictures(std::move(memory), std::move(load), parent);
}

QImage UgcReviewPictures::picture(const QString& url) {
    if (url.isEmpty()) return {};
    if (const QImage* kept = m_decoded.object(url)) return *kept;
    if (m_memory) {
        if (std::optional<QByteArray> bytes = m_memory(url)) {
            QImage image = cappedImage(*bytes, kCap);
            if (!image.isNull()) {
                // The cache owns this copy and may delete it on a later insert, so the caller gets
                // its own implicitly shared image and no pointer into the cache.
                m_decoded.insert(url, new QImage(image));
                return image;
            }
        }
    }
    if (m_load && !m_asked.contains(url)) {
        // Marked before the fetch starts, so repaints during the load do not start another. The
        // mark stays, so an address is loaded at most once per object.
        m_asked.insert(url);
        runDetached(fetch(url), QStringLiteral("ugc.review_picture"));
    }
    return {};
}

QCoro::Task<> UgcReviewPictures::fetch(QString url) {
    QPointer<UgcReviewPictures> guard(this);
    // The copy lives in the coroutine frame, so the function and its captures outlast this object
    // if it is deleted during the wait.
    Load load = m_load;
    auto loading = load(url);
    const std::optional<QByteArray> bytes = co_await std::move(loading);
    if (!guard || !bytes) co_return;
    QImage image = cappedImage(*bytes, kCap);
    if (image.isNull()) co_return;
    m_decoded.insert(url, new QImage(std::move(image)));
    Q_EMIT arrived();
}

}  // namespace zk
