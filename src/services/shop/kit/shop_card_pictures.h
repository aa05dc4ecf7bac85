// The decoded covers and logos the card lists paint. A card asks for its
// picture while it paints: a known one comes at once, else one load starts
// (through the shop's picture store) and ready() tells the lists to repaint
// the rows that show that key. Decoded pictures stay in a small cache of
// their own, so scrolling never decodes again.
#pragma once

#include "models/shop/common/shop_media.h"
#include "services/shop/media/shop_media_signer.h"

#include <QCache>
#include <QImage>
#include <QObject>
#include <QSet>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class ShopMediaStore;

class ShopCardPictures : public QObject {
    Q_OBJECT
public:
    // The longest side kept: a large card's cover at four columns.
    static constexpr int kMaxSide = 480;
    static constexpr int kCached = 400;

    using Load = std::function<QCoro::Task<std::optional<QByteArray>>(ShopMedia media, ShopMediaRef owner)>;
    using Memory = std::function<std::optional<QByteArray>(const ShopMedia& media)>;

    // Thumbnails through the store: its memory first, then its load.
    explicit ShopCardPictures(ShopMediaStore* store, QObject* parent = nullptr);
    ShopCardPictures(Load load, Memory memory, QObject* parent = nullptr);

    // The decoded picture, or a null image while it loads, failed or there is none.
    QImage picture(const ShopMedia& media, const ShopMediaRef& owner);
    // Puts a decoded picture for a media key (the benchmark's pictures in memory).
    void put(const QString& key, const QImage& image);
    bool failed(const QString& key) const { return m_failed.contains(key); }

Q_SIGNALS:
    void ready(const QString& key);

private:
    QCoro::Task<> load(ShopMedia media, ShopMediaRef owner);

    Load m_load;
    Memory m_memory;
    QCache<QString, QImage> m_images{kCached};
    QSet<QString> m_loading;
    QSet<QString> m_failed;
};

}  // namespace zk
