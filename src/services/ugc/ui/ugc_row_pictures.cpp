/*
 * Serves row pictures to painting code that cannot wait. A picture is looked up among the decoded
 * images, then in the memory of the thumbnail cache, and failing both a background load starts
 * while an empty image is returned. When the load brings a usable image, changed is emitted, the
 * rows repaint and the same lookup now succeeds.
 */
#include "services/ugc/ui/ugc_row_pictures.h"

#include "core/uncaught_error.h"
#include "services/files/url_media_cache.h"
#include "widgets/capped_image.h"

#include <QPointer>

namespace zk {

namespace {

// The cost is in KiB and at least 1, so tiny images still count: 80,000 bytes cost 78, 500 bytes
// cost 1.
int kibOf(const QImage& image) {
    return std::max(1, int(image.sizeInBytes() / 1024));
}

}  // namespace

UgcRowPictures::UgcRowPictures(Memory memory, Load load, ImAvatarPorts avatars, QObject* parent)
    : QObject(parent), m_memory(std::move(memory)), m_load(std::move(load)), m_avatarPorts(avatars) {
    // Decoded previews of a few screens of rows.
    m_decoded.setMaxCost(48 * 1024);
    m_avatars = new ImAvatarImages(std::move(avatars), this);
    connect(m_avatars, &ImAvatarImages::changed, this, &UgcRowPictures::changed);
}

std::shared_ptr<UgcRowPictures> UgcRowPictures::over(UrlMediaCaches* caches, ImAvatarPorts avatars) {
    // Both closures hold the caches weakly and answer with nothing once they are gone.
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
    return std::make_shared<UgcRowPictures>(std::move(memory), std::move(load), std::move(avatars));
}

QImage UgcRowPictures::picture(const QString& address) {
    if (address.isEmpty()) return {};
    if (const QImage* kept = m_decoded.object(address)) return *kept;
    if (m_memory) {
        if (std::optional<QByteArray> bytes = m_memory(address)) {
            const QImage image = cappedImage(*bytes, kCap);
            if (!image.isNull()) {
                m_decoded.insert(address, new QImage(image), kibOf(image));
                return image;
            }
        }
    }
    if (m_load && !m_asked.contains(address)) {
        // One load per address. A load that fails or does not decode leaves its address here, so
        // repaints do not start it over and over.
        m_asked.insert(address);
        runDetached(fetch(address), QStringLiteral("ugc.row_picture"));
    }
    return {};
}

QCoro::Task<> UgcRowPictures::fetch(QString url) {
    QPointer<UgcRowPictures> guard(this);
    // The copy lives in the coroutine, so the loader stays valid if this object goes during the
    // wait.
    Load load = m_load;
    auto loading = load(url);
    const std::optional<QByteArray> bytes = co_await std::move(loading);
    if (!guard || !bytes) co_return;
    QImage image = cappedImage(*bytes, kCap);
    if (image.isNull()) co_return;
    // Taken before the move below empties the image.
    const int cost = kibOf(image);
    m_decoded.insert(url, new QImage(std::move(image)), cost);
    // Asked again should it fall out of the decoded set.
    m_asked.remove(url);
    Q_EMIT changed();
}

QImage UgcRowPictures::avatar(const UgcAuthor& author) {
    if (author.anon || author.gone) return {};
    ImAvatarSpec spec;
    spec.sn = author.sn.isEmpty() ? author.userid : author.sn;
    spec.avatar = author.avatar;
    spec.name = author.name;
    return m_avatars->picture(spec);
}

UgcReviewPaintPorts UgcRowPictures::ports(const UgcTypes* types) {
    QPointer<UgcRowPictures> self(this);
    UgcReviewPaintPorts p;
    p.types = types;
    p.picture = [self](const QString& address) { return self ? self->picture(address) : QImage(); };
    p.avatar = [self](const UgcAuthor& author) { return self ? self->avatar(author) : QImage(); };
    p.onArrived = [self](QObject* receiver, std::function<void()> repaint) {
        // The receiver is the connection's context, so its repaint is no longer called once it is
        // destroyed.
        if (self && receiver) connect(self, &UgcRowPictures::changed, receiver, std::move(repaint));
    };
    return p;
}

}  // namespace zk
