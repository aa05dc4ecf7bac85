#include "services/content/ugc/ui/ugc_image.h"

#include "core/uncaught_error.h"
#include "services/files/url_media_cache.h"
#include "services/content/ugc/ui/ugc_media_glyphs.h"
#include "themes/themes.h"
#include "widgets/capped_image.h"
#include "widgets/kit_animation.h"
#include "widgets/kit_motion.h"

#include <QPainter>
#include <QPainterPath>

namespace zk {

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
        m_image = cappedImage(*m_bytes, m_args.cap);
    }
    update();
}

void UgcImage::start() {
    if (m_cancel) m_cancel->cancel();
    m_cancel.reset();
    m_failed = false;
    m_bytes.reset();
    m_image = QImage();
    m_fade->setValue(1);
    UrlMediaCache* c = cache();
    if (!c || m_args.url.isEmpty()) return;
    if (auto hit = c->memory(m_args.url)) {
        show(std::move(hit), false);
        return;
    }
    DownloadCancel token;
    m_cancel = token;
    runDetached(load(m_args.url, token), QStringLiteral("ugc image"));
}

QCoro::Task<> UgcImage::load(QString url, DownloadCancel cancel) {
    std::weak_ptr<bool> alive = m_alive;
    UrlMediaCache* c = cache();
    std::optional<QByteArray> got = co_await c->load(url, cancel, true);
    if (alive.expired() || cancel.isCancelled() || m_args.url != url) co_return;
    m_cancel.reset();
    show(std::move(got), true);
}

void UgcImage::show(std::optional<QByteArray> bytes, bool fade) {
    m_failed = !bytes || bytes->isEmpty();
    if (m_failed) {
        m_bytes.reset();
    } else {
        m_bytes = std::move(bytes);
        m_image = cappedImage(*m_bytes, m_args.cap);
    }
    if (fade && !KitMotion::reduced().get()) {
        m_fade->setValue(0);
        m_fade->animateTo(1);
    } else {
        m_fade->setValue(1);
    }
    update();
}

void UgcImage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_args.radius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), m_args.radius, m_args.radius);
        p.setClipPath(clip);
    }
    const ThemeColor& c = presentThemeColor();
    const State s = state();
    const double t = m_fade->value();
    if (s != State::shown || t < 1) {
        p.fillRect(rect(), c.fieldFill());
        if (s == State::broken) paintUgcGlyph(p, UgcGlyph::broken, QRectF(rect()), 22, c.onSurfaceFaint());
    }
    if (s != State::shown) return;
    p.setOpacity(t);
    const QSize scaled = m_image.size().scaled(
        size(), m_args.fit == UgcImageFit::cover ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    QRect target(QPoint(0, 0), scaled);
    target.moveCenter(rect().center());
    if (m_args.radius <= 0) p.setClipRect(rect());
    p.drawImage(target, m_image);
}

}  // namespace zk
