#include "services/content/ugc/ui/ugc_image.h"

#include "core/uncaught_error.h"
#include "core/worker_task.h"
#include "services/files/url_media_cache.h"
#include "services/content/ugc/ui/ugc_media_glyphs.h"
#include "themes/themes.h"
#include "widgets/capped_image.h"
#include "widgets/kit_animation.h"
#include "widgets/kit_motion.h"
#include "widgets/ui/row_bands.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <algorithm>

namespace zk {

namespace ugc_image_detail {
// A rounded rectangle filled as a cross of plain rectangles and its four corners:
// a tall antialiased path is filled in parts on Qt's thread pool, which the drawing
// thread waits for, while the corners alone are too short for that.
void fillRounded(QPainter& p, const QRect& r, int radius, const QColor& color) {
    const int k = radius;
    if (k <= 0) {
        p.fillRect(r, color);
        return;
    }
    if (2 * k > r.width() || 2 * k > r.height()) {
        // Corners of two radii: the path's own shape (and too small to be split).
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(r), k, k);
        p.fillPath(path, color);
        p.restore();
        return;
    }
    p.fillRect(QRect(r.x() + k, r.y(), r.width() - 2 * k, r.height()), color);
    p.fillRect(QRect(r.x(), r.y() + k, k, r.height() - 2 * k), color);
    p.fillRect(QRect(r.x() + r.width() - k, r.y() + k, k, r.height() - 2 * k), color);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    const QRectF box(r);
    const qreal d = 2 * k;
    const QPointF centres[] = {{box.left() + k, box.top() + k}, {box.right() - k, box.top() + k},
                               {box.left() + k, box.bottom() - k}, {box.right() - k, box.bottom() - k}};
    const int starts[] = {90, 0, 180, 270};
    for (int i = 0; i < 4; ++i) {
        QPainterPath corner(centres[i]);
        corner.arcTo(QRectF(centres[i] - QPointF(k, k), QSizeF(d, d)), starts[i], 90);
        corner.closeSubpath();
        p.drawPath(corner);
    }
    p.restore();
}

// The picture scaled, placed and rounded for a cell of size points at dpr.
QImage tile(const QImage& image, QSize size, qreal dpr, UgcImageFit fit, int radius) {
    const QSize px = (QSizeF(size) * dpr).toSize();
    QImage out(px, QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(dpr);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect box(QPoint(0, 0), size);
    if (radius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(QRectF(box), radius, radius);
        p.setClipPath(clip);
    }
    const QSize scaled =
        image.size().scaled(size, fit == UgcImageFit::cover ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    QRect target(QPoint(0, 0), scaled);
    target.moveCenter(box.center());
    // In bands of rows: drawn whole, a scaled picture is split over Qt's thread pool and the
    // thread waits for the parts (this runs on a decoder and on the drawing thread). Bands
    // start on whole device pixels only at a whole ratio; else it is drawn whole, as before.
    constexpr int kBandPixels = 32;
    const int scale = qRound(dpr);
    if (scale < 1 || dpr != qreal(scale)) {
        p.drawImage(target, image);
        return out;
    }
    paintInRowBands(p, box, std::max(1, kBandPixels / scale), [&](const QRect&) { p.drawImage(target, image); });
    return out;
}

// How a tile was made, as the cache keeps it beside the decoded picture.
QString tileName(int cap, QSize size, qreal dpr, UgcImageFit fit, int radius) {
    return QStringLiteral("tile/%1/%2x%3@%4/%5/%6")
        .arg(cap)
        .arg(size.width())
        .arg(size.height())
        .arg(dpr)
        .arg(fit == UgcImageFit::cover ? 'c' : 'f')
        .arg(radius);
}

struct Decoded {
    QImage image;
    QImage tile;  // null when the cell had no size yet
};
}  // namespace ugc_image_detail

UgcImage::UgcImage(UrlMediaCaches* caches, UgcImageArgs args, QWidget* parent, TimeSource time)
    : QWidget(parent), m_caches(caches), m_args(std::move(args)) {
    setObjectName(QStringLiteral("ugc_image"));
    setAccessibleName(QStringLiteral("image"));
    m_fade = std::make_unique<KitAnimation>(std::move(time), kFadeMs, [this](double) { update(); });
    start();
}

UgcImage::~UgcImage() {
    *m_alive = false;
    if (m_cancel) m_cancel->cancel();
}

UrlMediaCache* UgcImage::cache() const {
    if (!m_caches) return nullptr;
    return m_args.full ? &m_caches->ugcFull() : &m_caches->ugcThumbs();
}

UgcImage::State UgcImage::state() const {
    if (m_bytes && !m_image.isNull()) return State::shown;
    if (m_bytes || m_failed || m_args.url.isEmpty() || !m_caches) return State::broken;
    return State::loading;
}

void UgcImage::setArgs(UgcImageArgs args) {
    const bool again = args.url != m_args.url || args.full != m_args.full;
    const bool redecode = args.cap != m_args.cap;
    m_args = std::move(args);
    if (again) {
        start();
    } else if (redecode && m_bytes) {
        setImage(cappedImage(*m_bytes, m_args.cap));
    }
    m_drawn = QImage();
    update();
}

void UgcImage::start() {
    if (m_cancel) m_cancel->cancel();
    m_cancel.reset();
    m_failed = false;
    m_bytes.reset();
    setImage(QImage());
    m_fade->setValue(1);
    UrlMediaCache* c = cache();
    if (!c || m_args.url.isEmpty()) return;
    if (auto hit = c->memory(m_args.url)) {
        if (QImage kept = c->decoded(m_args.url, m_args.cap); !kept.isNull()) {
            show(std::move(hit), false, std::move(kept));
            return;
        }
    }
    DownloadCancel token;
    m_cancel = token;
    QTimer::singleShot(0, this, [this, token, url = m_args.url] {
        if (!token.isCancelled()) runDetached(load(url, token), QStringLiteral("ugc image"));
    });
}

QCoro::Task<> UgcImage::load(QString url, DownloadCancel cancel) {
    std::weak_ptr<bool> alive = m_alive;
    UrlMediaCache* c = cache();
    const bool held = c->memory(url).has_value();
    std::optional<QByteArray> got = co_await c->load(url, cancel, true);
    if (alive.expired() || cancel.isCancelled() || m_args.url != url) co_return;
    std::optional<QImage> decoded;
    QImage tile;
    if (got && !got->isEmpty()) {
        // Off the drawing thread and off the pool it paints with: a page's thumbnails land
        // together. The cell's tile is made there too, so a frame only copies it.
        const int cap = m_args.cap, radius = std::max(m_args.radius, 0);
        const UgcImageFit fit = m_args.fit;
        const QSize size = this->size();
        const qreal dpr = devicePixelRatioF();
        auto job = [bytes = *got, cap, size, dpr, fit, radius] {
            ugc_image_detail::Decoded out{cappedImage(bytes, cap), {}};
            if (!out.image.isNull() && !size.isEmpty()) out.tile = ugc_image_detail::tile(out.image, size, dpr, fit, radius);
            return out;
        };
        auto future = startOnWorker(m_caches->decoders(), std::move(job));
        ugc_image_detail::Decoded made = co_await awaitWorker(std::move(future));
        if (alive.expired() || cancel.isCancelled() || m_args.url != url) co_return;
        if (m_args.cap == cap) {
            UrlMediaCache* now = cache();
            if (now) now->keepDecoded(url, cap, made.image);
            decoded = std::move(made.image);
            if (!made.tile.isNull() && fit == m_args.fit && radius == std::max(m_args.radius, 0)) {
                if (now) now->keepDecoded(url, ugc_image_detail::tileName(cap, size, dpr, fit, radius), made.tile);
                tile = std::move(made.tile);
            }
        }
    }
    m_cancel.reset();
    show(std::move(got), !held, std::move(decoded));
    // Kept when the cell still has the size it was made for; drawn() checks.
    if (!tile.isNull() && m_bytes) m_drawn = std::move(tile);
}

void UgcImage::show(std::optional<QByteArray> bytes, bool fade, std::optional<QImage> decoded) {
    m_failed = !bytes || bytes->isEmpty();
    if (m_failed) {
        m_bytes.reset();
    } else {
        m_bytes = std::move(bytes);
        setImage(decoded ? std::move(*decoded) : cappedImage(*m_bytes, m_args.cap));
    }
    if (fade && !KitMotion::reduced().get()) {
        m_fade->setValue(0);
        m_fade->animateTo(1);
    } else {
        m_fade->setValue(1);
    }
    update();
}

void UgcImage::setImage(QImage image) {
    m_image = std::move(image);
    m_drawn = QImage();
}

const QImage& UgcImage::drawn() {
    const qreal dpr = devicePixelRatioF();
    const QSize px = (QSizeF(size()) * dpr).toSize();
    if (!m_drawn.isNull() && m_drawn.size() == px && m_drawn.devicePixelRatio() == dpr) return m_drawn;
    // A cell of the same picture and size made it already (rows are made again as they scroll in).
    const int radius = std::max(m_args.radius, 0);
    const QString name = ugc_image_detail::tileName(m_args.cap, size(), dpr, m_args.fit, radius);
    UrlMediaCache* c = cache();
    if (c) m_drawn = c->decoded(m_args.url, name);
    if (m_drawn.isNull() || m_drawn.size() != px) {
        m_drawn = ugc_image_detail::tile(m_image, size(), dpr, m_args.fit, radius);
        if (c) c->keepDecoded(m_args.url, name, m_drawn);
    }
    return m_drawn;
}

void UgcImage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const ThemeColor& c = presentThemeColor();
    const State s = state();
    const double t = m_fade->value();
    if (s != State::shown || t < 1) {
        ugc_image_detail::fillRounded(p, rect(), std::max(m_args.radius, 0), c.fieldFill());
        p.setRenderHint(QPainter::Antialiasing);
        if (s == State::broken) paintUgcGlyph(p, UgcGlyph::broken, QRectF(rect()), 22, c.onSurfaceFaint());
    }
    if (s != State::shown || width() < 1 || height() < 1) return;
    // Scaled and rounded once per size: a frame only copies it.
    p.setOpacity(t);
    p.drawImage(QPoint(0, 0), drawn());
}

}  // namespace zk
