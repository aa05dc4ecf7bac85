// The private picture tiles a document review view keeps across its rebuilds,
// one per slot: a tile stays while its image is fetched with the same token
// and goes (wiping its bytes) otherwise; a new one reports back to the model
// when it was painted or failed. The view clears them before it gives back the
// secure screen, so no picture outlives the mode.
#pragma once

#include "features/flow/forms/doc_review_model.h"
#include "features/flow/forms/ui/doc_review_frame.h"
#include "services/shop/media/ui/shop_private_image.h"
#include "widgets/ui/layout_clear.h"

#include <QLayout>
#include <QMap>
#include <QPointer>
#include <QSize>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

namespace zk {

template <typename Key>
class DocReviewTiles {
public:
    ShopPrivateImage* at(const Key& key) const { return m_tiles.value(key).image.data(); }

    // Keeps the tiles whose image is loading or shown under the same serial, parked hidden on owner.
    template <typename ImageOf>
    void keep(QWidget* owner, const ImageOf& imageOf) {
        for (auto it = m_tiles.begin(); it != m_tiles.end();) {
            if (!it->image || !kept(*it, imageOf(it.key()))) {
                delete it->image.data();
                it = m_tiles.erase(it);
                continue;
            }
            it->image->setParent(owner);
            it->image->hide();
            ++it;
        }
    }

    // Lets the tile of key go unless img keeps it (the same serial, loading or shown).
    void keepOne(const Key& key, const std::optional<ReviewImage>& img) {
        const auto it = m_tiles.find(key);
        if (it == m_tiles.end()) return;
        if (it->image && kept(*it, img)) return;
        delete it->image.data();
        m_tiles.erase(it);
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
    // (prefix also keys its parts), placed at the foot of col and shown. An image without its
    // token yet gets a box of that size that waits, named prefix + "_img_wait_" + name.
    template <typename Model>
    void place(QVBoxLayout* col, QWidget* owner, Model* model, const Key& key, const ReviewImage& img, QSize size,
               const QString& label, const QString& prefix, const QString& name, const QString& accessibleName) {
        if (img.token.isEmpty()) {
            col->addWidget(docReviewImageWaiting(size, prefix + QStringLiteral("_img_wait_") + name), 0, Qt::AlignLeft);
            return;
        }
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
    static bool kept(const Tile& t, const std::optional<ReviewImage>& img) {
        return img && t.serial == img->serial &&
               (img->state == ReviewImageState::Loading || img->state == ReviewImageState::Shown);
    }
    QMap<Key, Tile> m_tiles;
};

// The picture cells of the body on screen, one per key, each with the look it was
// made for: a picture that arrives, fails or is fetched again changes its own
// cell, not the body around it (a shown picture looks as it did while it loaded).
template <typename Key>
class DocReviewCells {
public:
    using Make = std::function<QWidget*()>;

    void clear() { m_cells.clear(); }

    // The cell make makes for key, showing img; kept to be made anew when img's look changes.
    QWidget* made(const Key& key, const std::optional<ReviewImage>& img, Make make) {
        QWidget* cell = make();
        m_cells.insert(key, Cell{cell, imageLook(img), std::move(make)});
        return cell;
    }

    // Each cell whose picture now looks otherwise made anew in its place, after
    // tiles let its tile go where the picture keeps none; false when a cell
    // cannot be replaced (the body is to be made anew).
    template <typename ImageOf>
    bool update(const ImageOf& imageOf, DocReviewTiles<Key>& tiles) {
        for (const Cell& c : std::as_const(m_cells))
            if (!c.cell || !c.cell->parentWidget() || !c.cell->parentWidget()->layout()) return false;
        for (auto it = m_cells.begin(); it != m_cells.end(); ++it) {
            const std::optional<ReviewImage> img = imageOf(it.key());
            const Look look = imageLook(img);
            if (look == it->look) continue;
            tiles.keepOne(it.key(), img);
            QWidget* old = it->cell.data();
            QWidget* parent = old->parentWidget();
            QWidget* fresh = it->make();
            if (!replaceInLayout(parent->layout(), old, fresh)) {
                delete fresh;
                return false;
            }
            // Shown now, not on the turn after, as a layout shows what joins a shown parent.
            if (parent->isVisible()) fresh->show();
            it->cell = fresh;
            it->look = look;
        }
        return true;
    }

private:
    // What a cell shows of its picture: nothing, the failure, or a tile of a serial.
    struct Look {
        ReviewImageState kind = ReviewImageState::None;
        quint64 serial = 0;
        bool operator==(const Look&) const = default;
    };
    static Look imageLook(const std::optional<ReviewImage>& img) {
        if (!img) return {};
        if (img->state == ReviewImageState::Loading || img->state == ReviewImageState::Shown)
            return {ReviewImageState::Loading, img->serial};
        return {img->state, 0};
    }
    struct Cell {
        QPointer<QWidget> cell;
        Look look;
        Make make;
    };
    QMap<Key, Cell> m_cells;
};

}  // namespace zk
