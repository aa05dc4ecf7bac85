/*
 * Shows one shop picture in a tile, with a notice while it is pending, a retry button after a
 * failure and a letter or icon in its place. start() resets everything and picks one path: bytes
 * from memory, a wait for a pending picture, or a detached load(). state() derives what to show
 * from the bytes, the failed flag and the signer, and layoutChildren() must run after each change
 * to them. Decoding waits for paintEvent(), which also reports whether the picture could be shown.
 */
#include "services/shop/media/ui/shop_media_image.h"

#include "core/diag/app_diag.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "themes/themes.h"
#include "widgets/capped_image.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/text_scale.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <QToolButton>

namespace zk {

namespace shop_media_image_detail {

constexpr int kFullSide = 1600;
constexpr int kThumbSide = 1080;

QColor faint() {
    QColor c = presentThemeColor().onSurfaceFaint();
    return c;
}

// At most two lines within width, the rest cut with an ellipsis.
QString twoLines(const QString& text, const QFontMetrics& m, int width) {
    // Without a width nothing can be fitted, so the text stays whole.
    if (width <= 0) return text;
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString first;
    qsizetype i = 0;
    // Fills the first line word by word. With words 30, 20 and 40 wide, spaces of 5 and a width of
    // 60, the second word fits (55) and the third does not (100), so it starts line two. A first
    // word that is too wide alone is still taken and cut below, so the first line is never empty
    // while there are words.
    for (; i < words.size(); ++i) {
        const QString next = first.isEmpty() ? words[i] : first + QLatin1Char(' ') + words[i];
        if (m.horizontalAdvance(next) > width && !first.isEmpty()) break;
        first = next;
        if (m.horizontalAdvance(first) > width) {
            ++i;
            break;
        }
    }
    first = m.elidedText(first, Qt::ElideRight, width);
    const QString rest = words.mid(i).join(QLatin1Char(' '));
    if (rest.isEmpty()) return first;
    return first + QLatin1Char('\n') + m.elidedText(rest, Qt::ElideRight, width);
}

}  // namespace shop_media_image_detail

// Takes a whole grapheme, so a letter with a combining mark or an emoji of several code points is
// not split. A blank name gives an empty string, and paintEvent() then draws the storefront icon.
QString ShopMediaImage::letterOf(const QString& name) {
    const QString t = name.trimmed();
    if (t.isEmpty()) return {};
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, t);
    const qsizetype end = f.toNextBoundary();
    return t.left(end > 0 ? end : 1);
}

ShopMediaImage::ShopMediaImage(ShopMediaImageArgs args, QWidget* parent) : QWidget(parent), m_args(std::move(args)) {
    namespace d = shop_media_image_detail;
    setObjectName(QStringLiteral("shop_media_image"));
    setAccessibleName(m_args.name);
    if (m_args.size) setFixedSize(*m_args.size, *m_args.size);
    m_pendingText = new QLabel(zk::tr(QStringLiteral("shopp_media_pending")), this);
    m_pendingText->setTextFormat(Qt::PlainText);
    m_pendingText->setObjectName(QStringLiteral("shop_media_pending"));
    m_pendingText->setAlignment(Qt::AlignCenter);
    m_pendingText->setFont(KitTextScale::sized(m_pendingText->font(), 11));
    QPalette pal = m_pendingText->palette();
    pal.setColor(QPalette::WindowText, d::faint());
    m_pendingText->setPalette(pal);
    m_pendingText->setContentsMargins(4, 4, 4, 4);
    m_pendingText->hide();
    m_retry = new QToolButton(this);
    m_retry->setObjectName(QStringLiteral("shop_media_retry"));
    m_retry->setIcon(AppIcons::icon(AppIcon::refresh, presentThemeColor().primary(), 16));
    m_retry->setIconSize(QSize(16, 16));
    m_retry->setAutoRaise(true);
    m_retry->setToolTip(zk::tr(QStringLiteral("shopp_media_retry")));
    m_retry->setAccessibleName(zk::tr(QStringLiteral("shopp_media_retry")));
    m_retry->hide();
    connect(m_retry, &QToolButton::clicked, this, [this] {
        if (!m_args.media || !m_args.ports.signer) return;
        QPointer<ShopMediaImage> self(this);
        // Captures nothing and takes its values as parameters, which the coroutine keeps in its
        // own frame; a capture would die with the closure when the click handler returns. The
        // QPointer covers a widget deleted during the refresh.
        auto again = [](QPointer<ShopMediaImage> self, ShopMediaSigner* signer, ShopMediaRef owner,
                        QString key) -> QCoro::Task<> {
            co_await signer->refresh(std::move(owner), QStringList(key), true);
            if (self) {
                self->start();
                self->update();
            }
        };
        runDetached(again(self, m_args.ports.signer, owner(), m_args.media->k), QStringLiteral("shop media retry"));
    });
    // Must come last: start() lays out the label and the button, so both have to exist.
    start();
}

ShopMediaImage::~ShopMediaImage() {
    *m_alive = false;
    if (m_cancel) m_cancel->cancel();
}

ShopMediaRef ShopMediaImage::owner() const {
    if (m_args.owner) return *m_args.owner;
    return ShopMediaRef{false, m_args.merchantid, m_args.productid, {}, m_args.admin, false};
}

bool ShopMediaImage::pending() const {
    return m_args.media && m_args.ports.signer && m_args.ports.signer->pendingOf(*m_args.media);
}

// Order matters: bytes in hand win over a pending mark, and a failure hides one until the next
// start().
ShopMediaImage::State ShopMediaImage::state() const {
    if (m_bytes) return State::shown;
    if (!m_args.media) return State::none;
    if (m_failed) return State::failed;
    // pendingOf may drop a run-out mark, so it is asked on the signer itself.
    return m_args.ports.signer && m_args.ports.signer->pendingOf(*m_args.media) ? State::pending : State::loading;
}

void ShopMediaImage::setArgs(ShopMediaImageArgs args) {
    const auto& o = m_args.media;
    const auto& n = args.media;
    // Compared before m_args is replaced, since o refers into it. A new name, size or radius alone
    // keeps the loaded picture; a change of key, pending mark, address or full restarts the load.
    const bool same = o.has_value() == n.has_value() && m_args.full == args.full &&
                      (!o || (o->k == n->k && o->pending == n->pending && o->url == n->url));
    m_args = std::move(args);
    if (m_args.size) setFixedSize(*m_args.size, *m_args.size);
    setAccessibleName(m_args.name);
    if (!same) start();
    layoutChildren();
    update();
}

void ShopMediaImage::start() {
    // The old load is cancelled before its token is dropped, so its late answer is ignored by
    // load() and cannot overwrite the new picture.
    if (m_cancel) m_cancel->cancel();
    m_cancel.reset();
    m_failed = false;
    m_errorReported = false;
    m_shownReported = false;
    m_bytes.reset();
    m_image = QImage();
    m_decoded = false;
    ShopMediaStore* store = m_args.ports.store;
    const bool thumb = !m_args.full;
    if (!m_args.media || !store) {
        layoutChildren();
        return;
    }
    if (auto hit = store->memory(*m_args.media, thumb)) {
        m_bytes = std::move(hit);
        layoutChildren();
        return;
    }
    if (pending()) {
        report(false);
        // One timer at a time: a restart while still pending neither adds a second nor extends the
        // first. When it fires, the pending mark is cleared before start() runs, so that pass can
        // go on to load instead of waiting again.
        if (!m_pendingTimer && m_args.onPendingTimeout) {
            m_pendingTimer = m_args.ports.time.oneShot(kPendingRecheckMs, [this] {
                AppDiag::failDetached(AppDiagArea::shopMedia, QStringLiteral("pending_timeout"));
                if (m_args.media && m_args.ports.signer) m_args.ports.signer->clearPending(m_args.media->k);
                m_pendingTimer.reset();  // safe inside its own callback
                if (m_args.onPendingTimeout) m_args.onPendingTimeout();
                start();
                update();
            });
        }
        layoutChildren();
        return;
    }
    DownloadCancel token;
    // Set before load() is called, because a task runs at once up to its first suspension and may
    // finish there. It resets m_cancel at its end, and a later assignment would leave the token of
    // a finished load behind.
    m_cancel = token;
    runDetached(load(*m_args.media, token), QStringLiteral("shop media image"));
    layoutChildren();
}

QCoro::Task<> ShopMediaImage::load(ShopMedia media, DownloadCancel cancel) {
    std::weak_ptr<bool> alive = m_alive;
    std::optional<QByteArray> got = co_await m_args.ports.store->load(media, owner(), cancel, !m_args.full);
    // The alive test stands first, since no member may be read once the widget is gone. The key
    // test below drops an answer for a picture that is no longer the one shown.
    if (alive.expired() || !*alive.lock() || cancel.isCancelled()) co_return;
    if (!m_args.media || m_args.media->k != media.k) co_return;
    m_cancel.reset();
    m_bytes = std::move(got);
    m_failed = !m_bytes;
    if (!m_bytes) report(false);
    layoutChildren();
    update();
}

// Deferred to the event loop, so onResult never runs inside the constructor, start() or a paint,
// where it might change or delete this widget. The timer is bound to this and dies with it;
// onResult is tested again because setArgs() may have replaced it meanwhile.
void ShopMediaImage::report(bool shown) {
    if (!m_args.onResult) return;
    QTimer::singleShot(0, this, [this, shown] {
        if (m_args.onResult) m_args.onResult(shown);
    });
}

void ShopMediaImage::layoutChildren() {
    // A hidden notice or button is measured only once it shows: most images never show either.
    const State s = state();
    const bool pendingShows = s == State::pending;
    if (pendingShows) {
        m_pendingText->setGeometry(rect());
        // The 8 pixels are the label's left and right margins of 4 each.
        m_pendingText->setText(shop_media_image_detail::twoLines(zk::tr(QStringLiteral("shopp_media_pending")),
                                                                 m_pendingText->fontMetrics(), width() - 8));
    }
    m_pendingText->setVisible(pendingShows);
    const bool retryShows = s == State::failed;
    if (retryShows) {
        m_retry->adjustSize();
        m_retry->move(width() - m_retry->width(), height() - m_retry->height());
    }
    m_retry->setVisible(retryShows);
}

void ShopMediaImage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    layoutChildren();
}

void ShopMediaImage::paintEvent(QPaintEvent*) {
    namespace d = shop_media_image_detail;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_args.radius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), m_args.radius, m_args.radius);
        p.setClipPath(clip);
    }
    p.fillRect(rect(), presentThemeColor().fieldFill());
    if (m_bytes && !m_decoded) {
        // Set before the result is known, so bytes that do not decode are tried once and not at
        // every paint.
        m_decoded = true;
        m_image = cappedImage(*m_bytes, m_args.full ? d::kFullSide : d::kThumbSide);
    }
    if (m_bytes && !m_image.isNull()) {
        // Covers the tile and cuts the overflow evenly. A 200 by 100 picture in a 50 by 50 tile is
        // scaled to 100 by 50, and centring leaves 25 pixels outside on each side.
        const QSize scaled = m_image.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
        QRect target(QPoint(0, 0), scaled);
        target.moveCenter(rect().center());
        p.drawImage(target, m_image);
        if (!m_shownReported) {
            m_shownReported = true;
            report(true);
        }
        return;
    }
    // Bytes are there but gave no image. This is reported once per start(), and the letter or icon
    // is drawn instead.
    if (m_bytes && !m_errorReported) {
        m_errorReported = true;
        report(false);
    }
    const State s = state();
    // While waiting, only the plain fill shows, so the letter does not flash up before the
    // picture.
    if (s == State::pending || s == State::loading) return;
    const QString letter = letterOf(m_args.name);
    if (letter.isEmpty()) {
        const int side = qRound(KitTextScale::points(22));
        const QPixmap icon = AppIcons::pixmap(AppIcon::storefront, d::faint(), side, devicePixelRatioF());
        p.drawPixmap(QPoint((width() - side) / 2, (height() - side) / 2), icon);
        return;
    }
    QFont f = KitTextScale::sized(font(), 16);
    f.setWeight(QFont::DemiBold);
    // Shrinks to fit a small tile.
    const QFontMetricsF m(f);
    const double w = m.horizontalAdvance(letter);
    // Scales the font so the letter takes at most 80 percent of the width. In a tile 20 wide, a
    // letter 32 wide at 16 points becomes 16 * 20 * 0.8 / 32 = 8 points.
    if (w > width() * 0.8 && w > 0) f.setPointSizeF(f.pointSizeF() * width() * 0.8 / w);
    p.setFont(f);
    p.setPen(d::faint());
    p.drawText(rect(), Qt::AlignCenter, letter);
}

}  // namespace zk
