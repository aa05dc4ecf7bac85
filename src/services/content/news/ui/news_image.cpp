/*
 * Loads one picture through a cache, decodes it and fades it in over a placeholder. start() drops
 * what was there and either shows a memory hit at once or launches load(), and both routes end in
 * show(), which stores the bytes and sends stateChanged. The state is not stored but worked out
 * from the bytes, the decoded image and the failure flag, and painting follows it. A load can
 * outlive the widget or its address, so load() checks both before it touches a member.
 */
#include "services/content/news/ui/news_image.h"

#include "core/uncaught_error.h"
#include "services/files/url_media_cache.h"
#include "themes/themes.h"
#include "widgets/capped_image.h"
#include "widgets/kit_animation.h"
#include "widgets/kit_motion.h"
#include "widgets/ui/app_icons.h"

#include <QPainter>
#include <QPainterPath>

namespace zk {

NewsImage::NewsImage(UrlMediaCaches* caches, NewsImageArgs args, QWidget* parent, TimeSource time)
    : QWidget(parent), m_caches(caches), m_args(std::move(args)) {
    setObjectName(QStringLiteral("news_image"));
    setAccessibleName(m_args.label.isEmpty() ? QStringLiteral("image") : m_args.label);
    // Has to exist before start(), which sets its value.
    m_fade = std::make_unique<KitAnimation>(std::move(time), kFadeMs, [this](double) { update(); });
    start();
}

NewsImage::~NewsImage() {
    *m_alive = false;
    if (m_cancel) m_cancel->cancel();
}

UrlMediaCache* NewsImage::cache() const {
    if (!m_caches) return nullptr;
    return m_args.full ? &m_caches->newsFull() : &m_caches->newsThumbs();
}

// Bytes that arrived but did not decode leave m_bytes set with a null image, which counts as
// failed even though m_failed is false. Loading is what remains when there is an address, a cache
// and no outcome yet.
NewsImage::State NewsImage::state() const {
    if (m_bytes && !m_image.isNull()) return State::shown;
    if (m_bytes || m_failed || m_args.url.isEmpty() || !m_caches) return State::failed;
    return State::loading;
}

// A failed load runs the fade as well, so with motion on this turns true only after the fade, not
// at the failure itself.
bool NewsImage::settled() const { return state() != State::loading && m_fade->value() >= 1; }

// The comparisons come first because args is moved from afterwards. A new cap alone decodes the
// kept bytes again without a load; a new fit, radius or label needs just the repaint.
void NewsImage::setArgs(NewsImageArgs args) {
    const bool again = args.url != m_args.url || args.full != m_args.full || args.persist != m_args.persist;
    const bool redecode = args.cap != m_args.cap;
    m_args = std::move(args);
    setAccessibleName(m_args.label.isEmpty() ? QStringLiteral("image") : m_args.label);
    if (again) {
        start();
    } else if (redecode && m_bytes) {
        m_image = cappedImage(*m_bytes, m_args.cap);
    }
    update();
}

void NewsImage::start() {
    if (m_cancel) m_cancel->cancel();
    m_cancel.reset();
    m_failed = false;
    m_bytes.reset();
    m_image = QImage();
    // Ends a fade left from the previous picture, so a memory hit or an empty address is settled
    // at once.
    m_fade->setValue(1);
    UrlMediaCache* c = cache();
    if (!c || m_args.url.isEmpty()) {
        Q_EMIT stateChanged();
        return;
    }
    if (auto hit = c->memory(m_args.url)) {
        show(std::move(hit), false);
        return;
    }
    DownloadCancel token;
    // Stored before the task starts: if load() finishes without suspending it clears m_cancel, and
    // a later assignment would put a spent token back.
    m_cancel = token;
    runDetached(load(m_args.url, token, m_args.persist), QStringLiteral("news image"));
}

QCoro::Task<> NewsImage::load(QString url, DownloadCancel cancel, bool persist) {
    std::weak_ptr<bool> alive = m_alive;
    UrlMediaCache* c = cache();
    std::optional<QByteArray> got = co_await c->load(url, cancel, persist);
    // The lifetime test comes first, since m_args may be read only while the widget exists. The
    // token catches what the address cannot: a change of persist or of cache restarts the load
    // with the same url.
    if (alive.expired() || cancel.isCancelled() || m_args.url != url) co_return;
    m_cancel.reset();
    show(std::move(got), true);
}

void NewsImage::show(std::optional<QByteArray> bytes, bool fade) {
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
    Q_EMIT stateChanged();
}

void NewsImage::paintEvent(QPaintEvent*) {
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
        if (s == State::failed) {
            const int side = 22;
            const QPixmap mark = AppIcons::pixmap(AppIcon::searchOff, c.onSurfaceFaint(), side, devicePixelRatioF());
            p.drawPixmap(QRect(rect().center() - QPoint(side / 2, side / 2), QSize(side, side)), mark);
        }
    }
    if (s != State::shown) return;
    p.setOpacity(t);
    const QSize scaled = m_image.size().scaled(
        size(), m_args.fit == NewsImageFit::cover ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    QRect target(QPoint(0, 0), scaled);
    target.moveCenter(rect().center());
    // Done only without a radius, because setClipRect replaces the current clip and would square
    // off the rounded corners. For a 1000x1000 picture in a 400x200 widget, cover scales to
    // 400x400 and cuts 100 from top and bottom, while contain gives 200x200.
    if (m_args.radius <= 0) p.setClipRect(rect());
    p.drawImage(target, m_image);
}

}  // namespace zk
