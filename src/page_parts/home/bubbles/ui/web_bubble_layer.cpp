/*
 * Shows the minimised web page as a small card with its picture and host name. Changes of the web
 * host's visibility or picture, of the full-screen video flag and of the shared bubble position
 * all lead to sync(), which hides the layer or redraws the card, places it and shows the layer.
 * The constructor leaves the layer hidden and does not sync, so the card first appears after such
 * a change or when something shows the layer. Taps and the close mark go to the router.
 */
#include "page_parts/home/bubbles/ui/web_bubble_layer.h"
#include "widgets/ui/text_scale.h"

#include "page_parts/home/bubbles/bubble_slots.h"
#include "page_parts/home/bubbles/ui/bubble_shell.h"
#include "services/home/web_host/web_host_service.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/hide_during_video_fullscreen.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QTimer>

namespace zk {

// The router must not be null: its host is read right here, before the guarded pointer used by the
// callbacks exists.
WebBubbleLayer::WebBubbleLayer(WebHostRouter* router, BubbleSlots& slots, QWidget* parent)
    : QWidget(parent), m_host(&router->host()) {
    setObjectName(QStringLiteral("web_bubble_layer"));
    hide();
    // The picture and the host strip are children of one widget, which the shell then takes over.
    // The strip is made second and so lies above the picture.
    auto* content = new QWidget;
    m_picture = new QLabel(content);
    m_picture->setGeometry(0, 0, kWidth, kHeight);
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setAutoFillBackground(true);
    m_hostLabel = new QLabel(content);
    m_hostLabel->setObjectName(QStringLiteral("web_bubble_host"));
    m_hostLabel->setTextFormat(Qt::PlainText);
    m_hostLabel->setAlignment(Qt::AlignCenter);
    // White on black at 55 % over the picture.
    QPalette strip = m_hostLabel->palette();
    strip.setColor(QPalette::Window, QColor(0, 0, 0, 140));
    strip.setColor(QPalette::WindowText, Qt::white);
    m_hostLabel->setPalette(strip);
    m_hostLabel->setAutoFillBackground(true);
    QFont small = m_hostLabel->font();
    small.setPointSizeF(KitTextScale::points(10));
    m_hostLabel->setFont(small);
    QPointer<WebHostRouter> r(router);
    m_bubble = new BubbleShell(
        slots, QStringLiteral("web_bubble"), QSize(kWidth, kHeight), 14, content,
        [r] {
            if (r) r->restore();
        },
        [r] {
            if (r) r->close();
        },
        this);
    auto again = [this](const auto&) { sync(); };
    m_host->bubbleVisible().changes(this, std::function<void(const bool&)>(again));
    m_host->shot().changes(this, std::function<void(const QByteArray&)>(again));
    // Hidden while a video plays full screen, by itself: the kit's wrapper for
    // that would take the clicks over the whole page area.
    HideDuringVideoFullscreen::fullscreen().changes(this, std::function<void(const bool&)>(again));
    slots.bubbleAt().changes(this, std::function<void(const QPointF&)>(again));
}

QPointF WebBubbleLayer::placed() const { return m_bubble->placed(); }

void WebBubbleLayer::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Only re-placed here (see WebChromeLayer::resizeEvent).
    if (due()) sync();
}

void WebBubbleLayer::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Checked on the next turn, so that a layer shown from outside without a bubble due is hidden
    // only after the showing has finished.
    QTimer::singleShot(0, this, [this] { sync(); });
}

bool WebBubbleLayer::due() const {
    return m_host && m_host->bubbleVisible().get() && !HideDuringVideoFullscreen::fullscreen().get();
}

void WebBubbleLayer::sync() {
    if (!due()) {
        hide();
        return;
    }
    QImage shot;
    // Empty data and data that cannot be decoded both leave the image null, and the globe icon is
    // shown instead.
    if (!m_host->shot().get().isEmpty()) shot.loadFromData(m_host->shot().get());
    if (!shot.isNull()) {
        // A quick reduction first keeps the smooth scaling below cheap for large shots: 1280 by
        // 800 becomes 320 by 200.
        if (shot.width() > 320 || shot.height() > 320) shot = shot.scaled(320, 320, Qt::KeepAspectRatio);
        // Scales the shot until it covers the card, then cuts out the middle. A shot too wide in
        // proportion loses equal strips at the left and right, one too tall at the top and bottom,
        // and none is distorted.
        const QImage cover = shot.scaled(kWidth, kHeight, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        m_picture->setPixmap(QPixmap::fromImage(
            cover.copy((cover.width() - kWidth) / 2, (cover.height() - kHeight) / 2, kWidth, kHeight)));
    } else {
        m_picture->setPixmap(AppIcons::pixmap(AppIcon::globe, presentThemeColor().muted(), 28));
    }
    // Taking 8 off the width leaves about 4 pixels on each side of a long, centred name.
    m_hostLabel->setText(m_hostLabel->fontMetrics().elidedText(m_host->host(), Qt::ElideRight, kWidth - 8));
    m_hostLabel->setGeometry(0, kHeight - 22, kWidth, 22);
    m_bubble->place();
    // Taken after place(), as the mask must match the card's new rectangle; outside it, clicks go
    // to the page below.
    setMask(QRegion(m_bubble->geometry()));
    show();
}

}  // namespace zk
