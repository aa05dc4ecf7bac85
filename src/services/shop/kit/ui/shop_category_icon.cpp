/*
 * Paints a category's picture, or a letter tile while there is none. start() drops what belonged
 * to the previous URL, then takes bytes from the cache's memory or begins load(), which stores
 * them in m_loaded and asks for a repaint. paintEvent() gets the picture through image(), which
 * decodes on first use and keeps the result in m_decoded, so whatever replaces the bytes must also
 * reset m_decoded.
 */
#include "services/shop/kit/ui/shop_category_icon.h"

#include "core/uncaught_error.h"
#include "services/files/url_media_cache.h"
#include "widgets/bank_logo.h"
#include "widgets/capped_image.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace zk {

const std::array<QRgb, 9>& ShopCategoryIcon::tones() {
    static const std::array<QRgb, 9> t{0xFF1565C0, 0xFF2E7D32, 0xFF6A1B9A, 0xFF00695C, 0xFFAD1457,
                                       0xFF4E342E, 0xFF37474F, 0xFFBF360C, 0xFF283593};
    return t;
}

QRgb ShopCategoryIcon::toneOf(const QString& name) {
    return tones()[size_t(BankLogo::toneIndex(name, {}, int(tones().size())))];
}

QString ShopCategoryIcon::letterOf(const QString& name) {
    return BankLogo::letter(name, {});
}

ShopCategoryIcon::ShopCategoryIcon(ShopCategoryIconArgs args, QWidget* parent)
    : QWidget(parent), m_args(std::move(args)) {
    setFixedSize(m_args.size, m_args.size);
    start();
}

ShopCategoryIcon::~ShopCategoryIcon() {
    *m_alive = false;
    // The flag drops before the cancel, so a load that resumes during or after it finds false and
    // touches no member.
    if (m_cancel) m_cancel->cancel();
}

QString ShopCategoryIcon::acceptedUrl() const {
    return BankLogo::urlOk(m_args.url) ? m_args.url : QString();
}

void ShopCategoryIcon::setArgs(ShopCategoryIconArgs args) {
    const bool reload = args.url != m_args.url;
    const bool bytesChanged = args.bytes != m_args.bytes;
    m_args = std::move(args);
    setFixedSize(m_args.size, m_args.size);
    if (bytesChanged) m_decoded.reset();
    if (reload) start();
    update();
}

void ShopCategoryIcon::start() {
    if (m_cancel) m_cancel->cancel();
    m_cancel.reset();
    m_loaded.reset();
    m_decoded.reset();
    const QString url = acceptedUrl();
    if (url.isEmpty() || !m_args.cache) return;
    if (auto hit = m_args.cache->memory(url)) {
        m_loaded = std::move(hit);
        return;
    }
    DownloadCancel token;
    // The token is stored before the load begins, because a load that ends at once resets
    // m_cancel; stored afterwards, it would outlive its load.
    m_cancel = token;
    runDetached(load(url, token), QStringLiteral("shop category icon"));
}

QCoro::Task<> ShopCategoryIcon::load(QString url, DownloadCancel cancel) {
    std::weak_ptr<bool> alive = m_alive;
    UrlMediaCache* cache = m_args.cache;
    std::optional<QByteArray> got = co_await cache->load(url, cancel);
    // The flag is tested first, since acceptedUrl() reads the widget, which may be gone by now. A
    // load that was cancelled, overtaken by another URL or left without bytes changes nothing.
    if (alive.expired() || !*alive.lock() || cancel.isCancelled() || url != acceptedUrl() || !got) co_return;
    m_cancel.reset();
    m_loaded = std::move(got);
    m_decoded.reset();
    update();
}

const QImage& ShopCategoryIcon::image() const {
    // An empty m_decoded means not tried yet; a null image in it means tried without a picture, so
    // a failed decode isn't repeated on every paint.
    if (!m_decoded) {
        const std::optional<QByteArray>& bytes = m_args.bytes ? m_args.bytes : m_loaded;
        // In device pixels: size 40 at a ratio of 1.5 gives a side of 60.
        const int side = std::max(1, int(std::lround(m_args.size * devicePixelRatioF())));
        m_decoded = bytes ? cappedImage(*bytes, side) : QImage();
    }
    return *m_decoded;
}

bool ShopCategoryIcon::showsImage() const {
    return !image().isNull();
}

void ShopCategoryIcon::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const double r = m_args.size * 0.2;
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), r, r);
    p.setClipPath(clip);
    const QImage& img = image();
    setProperty("shows", img.isNull() ? QStringLiteral("shop_icon_letter") : QStringLiteral("shop_icon_image"));
    if (!img.isNull()) {
        // Fills the square and keeps the picture's shape: 100 by 50 in a size of 40 becomes 80 by
        // 40, and the clip cuts off the sides.
        const QSize scaled = img.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
        QRect target(QPoint(0, 0), scaled);
        target.moveCenter(rect().center());
        p.drawImage(target, img);
        return;
    }
    p.fillRect(rect(), QColor::fromRgba(toneOf(m_args.name)));
    QFont f = font();
    f.setPixelSize(std::max(1, int(m_args.size * 0.42)));
    f.setWeight(QFont::DemiBold);
    const QString letter = letterOf(m_args.name);
    const QRectF inner =
        QRectF(rect()).adjusted(m_args.size * 0.12, m_args.size * 0.12, -m_args.size * 0.12, -m_args.size * 0.12);
    const double w = QFontMetricsF(f).horizontalAdvance(letter);
    // At size 40 the font is 16 pixels and the inner width 30.4; a letter 38 wide shrinks the font
    // to 12.
    if (w > inner.width() && w > 0) f.setPixelSize(std::max(1, int(f.pixelSize() * inner.width() / w)));
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(inner, Qt::AlignCenter, letter);
}

}  // namespace zk
