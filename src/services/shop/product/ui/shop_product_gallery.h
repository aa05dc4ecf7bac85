// A product's pictures and videos as a square swiped one item at a time (drag,
// or the arrow keys), with a position badge when there is more than one. A
// picture loads its full form, a video its thumbnail. Without media the
// placeholder fills the square.
//
// Object names: "shop_gallery" (the pages), "shop_gallery_index" (the badge).
#pragma once

#include "services/shop/media/shop_media_ports.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QStackedWidget;

namespace zk {

struct ShopProductGalleryArgs {
    QList<ShopMedia> media;
    std::optional<ShopMediaRef> owner;
    QString name;  // the placeholder's letter
    std::function<void()> onPendingTimeout;
    ShopMediaPorts ports;
};

class ShopProductGallery : public QWidget {
    Q_OBJECT
public:
    explicit ShopProductGallery(ShopProductGalleryArgs args, QWidget* parent = nullptr);

    int index() const { return m_index; }
    int count() const;
    void showPage(int index);
    // "2 / 3"; "" with at most one item.
    QString badgeText() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width; }
    QSize sizeHint() const override { return {360, 360}; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void placeBadge();

    ShopProductGalleryArgs m_args;
    QStackedWidget* m_pages = nullptr;
    QLabel* m_badge = nullptr;
    int m_index = 0;
    std::optional<int> m_pressX;
};

}  // namespace zk
