#include "services/files/decoded_pictures.h"

#include "core/keep_captures.h"
#include "core/uncaught_error.h"
#include "services/files/url_media_cache.h"
#include "widgets/capped_image.h"

#include <QPointer>

namespace zk {

DecodedPictures::DecodedPictures(Memory memory, Load load, int cap, int keptKib, QObject* parent)
    : QObject(parent), m_memory(std::move(memory)), m_load(std::move(load)), m_cap(cap) {
    m_decoded.setMaxCost(keptKib);
}

DecodedPictures::Memory DecodedPictures::ugcThumbMemory(UrlMediaCaches* caches) {
    QPointer<UrlMediaCaches> set(caches);
    return [set](const QString& url) -> std::optional<QByteArray> {
        if (!set) return std::nullopt;
        return set->ugcThumbs().memory(url);
    };
}

DecodedPictures::Load DecodedPictures::ugcThumbLoad(UrlMediaCaches* caches) {
    QPointer<UrlMediaCaches> set(caches);
    return keepCaptures([set](QString url) -> QCoro::Task<std::optional<QByteArray>> {
        if (!set) co_return std::nullopt;
        auto loading = set->ugcThumbs().load(std::move(url), DownloadCancel{});
        co_return co_await std::move(loading);
    });
}

void DecodedPictures::keep(const QString& url, const QImage& image) {
    m_decoded.insert(url, new QImage(image), std::max(1, int(image.sizeInBytes() / 1024)));
}

QImage DecodedPictures::picture(const QString& url) {
    if (url.isEmpty()) return {};
    if (const QImage* kept = m_decoded.object(url)) return *kept;
    if (m_memory) {
        if (std::optional<QByteArray> bytes = m_memory(url)) {
            const QImage image = cappedImage(*bytes, m_cap);
            if (!image.isNull()) {
                keep(url, image);
                return image;
            }
        }
    }
    if (m_load && !m_asked.contains(url)) {
        m_asked.insert(url);
        runDetached(fetch(url), QStringLiteral("decoded_pictures"));
    }
    return {};
}

QCoro::Task<> DecodedPictures::fetch(QString url) {
    QPointer<DecodedPictures> guard(this);
    Load load = m_load;
    auto loading = load(url);
    const std::optional<QByteArray> bytes = co_await std::move(loading);
    if (!guard || !bytes) co_return;
    const QImage image = cappedImage(*bytes, m_cap);
    if (image.isNull()) co_return;
    keep(url, image);
    // Asked again should it fall out of the decoded set.
    m_asked.remove(url);
    Q_EMIT arrived();
}

}  // namespace zk
