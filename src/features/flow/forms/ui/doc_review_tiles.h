// The private picture tiles a document review view keeps across its rebuilds,
// one per slot: a tile stays while its image is fetched with the same token
// and goes (wiping its bytes) otherwise; a new one reports back to the model
// when it was painted or failed. The view clears them before it gives back the
// secure screen, so no picture outlives the mode.
#pragma once

#include "features/flow/forms/doc_review_model.h"
#include "services/shop/media/ui/shop_private_image.h"

#include <QMap>
#include <QPointer>
#include <QSize>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <optional>

namespace zk {

template <typename Key>
class DocReviewTiles {
public:
    ShopPrivateImage* at(const Key& key) const { return m_tiles.value(key).image.data(); }

    // Keeps the tiles whose image is loading or shown under the same serial, parked hidden on owner.
    template <typename ImageOf>
    void keep(QWidget* owner, const ImageOf& imageOf) {
        for (auto it = m_tiles.begin(); it != m_tiles.end();) {
            const std::optional<ReviewImage> img = imageOf(it.key());
            const bool kept = it->image && img && it->serial == img->serial &&
                              (img->state == ReviewImageState::Loading || img->state == ReviewImageState::Shown);
            if (!kept) {
                delete it->image.data();
                it = m_tiles.erase(it);
                continue;
            }
            it->image->setParent(owner);
            it->image->hide();
            ++it;
        }
    }

    // The tile of key, made on first use from args with the model's loader; the caller places and shows it.
    template <typename Model>
    ShopPrivateImage* tile(QWidget* owner, Model* model, const Key& key, const ReviewImage& img, ShopPrivateImageArgs args,
                           const QString& name, const QString& accessibleName) {
        Tile& t = m_tiles[key];
        if (!t.image) {
            args.loader = model->loader(key);
            const quint64 serial = img.serial;
            QPointer<Model> m(model);
            args.onShown = [m, key, serial] {
                if (m) m->imageShown(key, serial);
            };
            // After the current call: a loader may fail before its tile is in place.
            args.onFailed = [m, key, serial] {
                QTimer::singleShot(0, m.data(), [m, key, serial] {
                    if (m) m->imageFailed(key, serial);
                });
            };
            t.image = new ShopPrivateImage(std::move(args), owner);
            t.image->setObjectName(name);
            t.image->setAccessibleName(accessibleName);
            t.serial = img.serial;
        }
        return t.image.data();
    }

    // The tile of key at width x height, fitted, under its label, named prefix + "_img_" + name
    // (prefix also keys its parts), placed at the foot of col and shown.
    template <typename Model>
    void place(QVBoxLayout* col, QWidget* owner, Model* model, const Key& key, const ReviewImage& img, QSize size,
               const QString& label, const QString& prefix, const QString& name, const QString& accessibleName) {
        ShopPrivateImageArgs a;
        a.size = size.width();
        a.height = size.height();
        a.fit = true;
        a.label = label;
        a.keyPrefix = prefix;
        ShopPrivateImage* image = tile(owner, model, key, img, std::move(a), prefix + QStringLiteral("_img_") + name, accessibleName);
        col->addWidget(image, 0, Qt::AlignLeft);
        image->show();
    }

    void clear() {
        for (Tile& t : m_tiles) delete t.image.data();
        m_tiles.clear();
    }

private:
    struct Tile {
        quint64 serial = 0;
        QPointer<ShopPrivateImage> image;
    };
    QMap<Key, Tile> m_tiles;
};

}  // namespace zk
