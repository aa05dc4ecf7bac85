/*
 * Shows a product's media one page at a time, with an index badge in the lower right corner.
 * Swipes and arrow keys all go through showPage, which keeps the index in range and updates page
 * and badge together.
 */
#include "services/shop/product/ui/shop_product_gallery.h"

#include "services/shop/media/ui/shop_media_image.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QStackedWidget>

namespace zk {

namespace shop_product_gallery_detail {

constexpr int kBadgeInset = 12;
constexpr int kSwipePx = 40;

ShopMediaImageArgs imageArgs(const ShopProductGalleryArgs& g, std::optional<ShopMedia> media) {
    ShopMediaImageArgs a;
    // Read before the move below, which leaves media's content unspecified.
    const bool video = media && media->t == 2;
    a.media = std::move(media);
    a.name = g.name;
    a.owner = g.owner;
    a.full = !video;
    a.radius = 0;
    a.onPendingTimeout = g.onPendingTimeout;
    a.ports = g.ports;
    return a;
}

}  // namespace shop_product_gallery_detail

ShopProductGallery::ShopProductGallery(ShopProductGalleryArgs args, QWidget* parent)
    : QWidget(parent), m_args(std::move(args)) {
    namespace d = shop_product_gallery_detail;
    // Lets the gallery take focus by click and Tab; without focus the arrow keys would not reach
    // keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("shop_gallery"));
    // Without media one page is still added, as a placeholder; count() stays 0, so the badge is
    // hidden.
    if (m_args.media.isEmpty()) {
        m_pages->addWidget(new ShopMediaImage(d::imageArgs(m_args, std::nullopt), m_pages));
    } else {
        for (const ShopMedia& media : m_args.media) m_pages->addWidget(new ShopMediaImage(d::imageArgs(m_args, media), m_pages));
    }
    m_badge = new QLabel(this);
    m_badge->setTextFormat(Qt::PlainText);
    m_badge->setObjectName(QStringLiteral("shop_gallery_index"));
    m_badge->setStyleSheet(QStringLiteral("color: white; background: rgba(0, 0, 0, 138); border-radius: 10px; "
                                          "padding: 2px 8px; font-size: 11px;"));
    m_badge->setVisible(count() > 1);
    // Must come last, as it uses both m_pages and m_badge.
    showPage(0);
}

int ShopProductGallery::count() const { return int(m_args.media.size()); }

QString ShopProductGallery::badgeText() const {
    return count() > 1 ? QStringLiteral("%1 / %2").arg(m_index + 1).arg(count()) : QString();
}

void ShopProductGallery::showPage(int index) {
    // The ends do not wrap: with 3 pages, index 3 becomes 2. The inner max keeps the upper bound
    // at 0 for an empty gallery, since std::clamp needs low <= high.
    m_index = std::clamp(index, 0, std::max(0, count() - 1));
    m_pages->setCurrentIndex(m_index);
    m_badge->setText(badgeText());
    // "10 / 10" is wider than "9 / 10", so new text needs a new position to stay right-aligned.
    placeBadge();
}

void ShopProductGallery::placeBadge() {
    m_badge->adjustSize();
    const int inset = shop_product_gallery_detail::kBadgeInset;
    // At width 20 the room is 20 - 24 = -4, which max raises to 0.
    const int w = std::min(m_badge->width(), std::max(0, width() - 2 * inset));
    m_badge->setGeometry(width() - inset - w, height() - inset - m_badge->height(), w, m_badge->height());
    m_badge->raise();
}

void ShopProductGallery::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    m_pages->setGeometry(rect());
    placeBadge();
}

void ShopProductGallery::mousePressEvent(QMouseEvent* e) {
    m_pressX = int(e->position().x());
    QWidget::mousePressEvent(e);
}

void ShopProductGallery::mouseReleaseEvent(QMouseEvent* e) {
    // A release without a recorded press is ignored. Pressing at 200 and releasing at 160 gives dx
    // -40 and the next page; releasing at 165 does nothing.
    if (m_pressX) {
        const int dx = int(e->position().x()) - *m_pressX;
        if (dx <= -shop_product_gallery_detail::kSwipePx) showPage(m_index + 1);
        else if (dx >= shop_product_gallery_detail::kSwipePx) showPage(m_index - 1);
    }
    m_pressX.reset();
    QWidget::mouseReleaseEvent(e);
}

void ShopProductGallery::keyPressEvent(QKeyEvent* e) {
    // Arrows are consumed even on the first or last page, so they do not reach the parent.
    if (e->key() == Qt::Key_Right) showPage(m_index + 1);
    else if (e->key() == Qt::Key_Left) showPage(m_index - 1);
    else QWidget::keyPressEvent(e);
}

}  // namespace zk
