/*
 * Serves decoded pictures to painting code without blocking it. A lookup goes through the decoded
 * cache, then the bytes in memory, and last starts a detached load that announces its result by
 * signal. Two key sets keep repeated paints from starting the same load again, while it runs or
 * after it failed.
 */
#include "services/shop/kit/shop_card_pictures.h"

#include "core/keep_captures.h"
#include "core/media_cache/download_cancel.h"
#include "core/uncaught_error.h"
#include "services/shop/media/shop_media_store.h"
#include "widgets/capped_image.h"

#include <QPointer>

namespace zk {

// A null store is allowed: both functions then give nothing, so each key asked for ends up as
// failed.
ShopCardPictures::ShopCardPictures(ShopMediaStore* store, QObject* parent)
    : ShopCardPictures(
          keepCaptures([store](ShopMedia media, ShopMediaRef owner) -> QCoro::Task<std::optional<QByteArray>> {
              if (!store) co_return std::nullopt;
              auto loading = store->load(std::move(media), std::move(owner), DownloadCancel(), true);
              co_return co_await loading;
          }),
          [store](const ShopMedia& media) -> std::optional<QByteArray> {
              if (!store) return std::nullopt;
              return store->memory(media, true);
          },
          parent) {}

ShopCardPictures::ShopCardPictures(Load load, Memory memory, QObject* parent)
    : QObject(parent), m_load(std::move(load)), m_memory(std::move(memory)) {}

QImage ShopCardPictures::picture(const ShopMedia& media, const ShopMediaRef& owner) {
    const QString& key = media.k;
    // Media without a key has no picture and starts nothing.
    if (key.isEmpty()) return {};
    if (const QImage* hit = m_images.object(key)) return *hit;
    if (m_loading.contains(key) || m_failed.contains(key)) return {};
    if (m_memory) {
        if (std::optional<QByteArray> bytes = m_memory(media)) {
            const QImage image = cappedImage(*bytes, kMaxSide);
            if (!image.isNull()) {
                // The cache owns the pointer and may drop it at any insert, so callers get a
                // QImage copy, which shares the pixels.
                m_images.insert(key, new QImage(image));
                return image;
            }
        }
    }
    if (!m_load) return {};
    // Marked before the load starts, since the load takes the mark off again and could finish at
    // once.
    m_loading.insert(key);
    runDetached(load(media, owner), QStringLiteral("shop card picture"));
    return {};
}

void ShopCardPictures::put(const QString& key, const QImage& image) {
    m_images.insert(key, new QImage(image));
    // A key that failed earlier counts as good again.
    m_failed.remove(key);
    Q_EMIT ready(key);
}

QCoro::Task<> ShopCardPictures::load(ShopMedia media, ShopMediaRef owner) {
    // The object may be deleted during the wait, so members are touched afterwards only through
    // this guard.
    QPointer<ShopCardPictures> self(this);
    const QString key = media.k;
    auto loading = m_load(std::move(media), std::move(owner));
    std::optional<QByteArray> bytes;
    try {
        bytes = co_await loading;
    } catch (...) {
        bytes.reset();
    }
    if (!self) co_return;
    self->m_loading.remove(key);
    const QImage image = bytes ? cappedImage(*bytes, kMaxSide) : QImage();
    // Also true for bytes that do not decode to an image.
    if (image.isNull()) {
        // A card without its picture keeps its tile; it is asked again when the list is built anew.
        self->m_failed.insert(key);
        co_return;
    }
    self->m_images.insert(key, new QImage(image));
    Q_EMIT self->ready(key);
}

}  // namespace zk
