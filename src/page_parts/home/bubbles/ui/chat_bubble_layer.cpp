/*
 * Keeps a round chat bubble in step with the chat service. Changes of the service, of the
 * full-screen video flag and of the shared bubble position all lead to sync(), which either hides
 * the layer or refreshes the avatar, the unread badge and the place, then shows it. The layer
 * covers the page area, so its mask is cut down to the bubble's rectangle and has to be renewed
 * whenever the bubble moves. Taps and the close mark go from the shell back to the service, whose
 * changes then update the layer.
 */
#include "page_parts/home/bubbles/ui/chat_bubble_layer.h"
#include "widgets/ui/plain_tool_tip.h"
#include "widgets/ui/text_scale.h"

#include "page_parts/home/bubbles/bubble_slots.h"
#include "page_parts/home/bubbles/ui/bubble_shell.h"
#include "services/chat/float/chat_float_service.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/hide_during_video_fullscreen.h"

#include <QLabel>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace zk {

namespace chat_bubble_detail {

const ThemeColor& colors() { return presentThemeColor(); }

// The first letter (grapheme) of text, upper-cased.
QString firstLetter(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return {};
    // Cutting at a grapheme boundary keeps an accented letter or an emoji made of several code
    // units whole, where taking one QChar could split it. " ali" gives "A"; upper-casing can also
    // lengthen the result, as "ß" becomes "SS".
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, t);
    const qsizetype end = f.toNextBoundary();
    return t.left(end > 0 ? end : 1).toUpper();
}

}  // namespace chat_bubble_detail

// The conversation's letter on the avatar background; a group gets the group glyph.
class ChatBubbleLayer::Avatar : public QWidget {
public:
    using QWidget::QWidget;
    // Both fields are plain data filled in by sync(); setting them repaints nothing until update()
    // is called.
    QString letter;
    bool group = false;

protected:
    void paintEvent(QPaintEvent*) override {
        const ThemeColor& c = chat_bubble_detail::colors();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(c.primary());
        p.drawEllipse(QRectF(rect()));
        const QColor on = c.onPrimary();
        // A group gets its glyph even when a letter is set; the person glyph stands in only when
        // there is no letter.
        if (letter.isEmpty() || group) {
            const int side = width() / 2;
            p.drawPixmap(QRect((width() - side) / 2, (height() - side) / 2, side, side),
                         AppIcons::pixmap(group ? AppIcon::groups : AppIcon::person, on, side));
            return;
        }
        QFont f = font();
        // Two fifths of the height: 22 pixels in the 56-pixel bubble.
        f.setPixelSize(height() * 2 / 5);
        f.setBold(true);
        p.setFont(f);
        p.setPen(on);
        p.drawText(rect(), Qt::AlignCenter, letter);
    }
};

// The unread count on the skin colour, in a box of corner radius 8.
class ChatBubbleLayer::Badge : public QLabel {
public:
    using QLabel::QLabel;

protected:
    // Paints the box and the text without QLabel's own painting, so the palette's Window and
    // WindowText colours set in sync() decide the look. The contents margins keep the text off the
    // box's edge.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(palette().color(QPalette::Window));
        p.drawRoundedRect(QRectF(rect()), 8, 8);
        p.setPen(palette().color(QPalette::WindowText));
        p.setFont(font());
        p.drawText(contentsRect(), Qt::AlignCenter, text());
    }
};

ChatBubbleLayer::ChatBubbleLayer(ChatFloatService* service, BubbleSlots& slots, QWidget* parent)
    : QWidget(parent), m_service(service) {
    setObjectName(QStringLiteral("chat_bubble_layer"));
    hide();
    m_avatar = new Avatar;
    m_avatar->setObjectName(QStringLiteral("chat_bubble_avatar"));
    // The shell's callbacks hold a guarded pointer, so a tap after the service is gone does
    // nothing.
    QPointer<ChatFloatService> s(service);
    m_bubble = new BubbleShell(
        slots, QStringLiteral("chat_bubble"), QSize(kSide, kSide), kSide / 2.0, m_avatar,
        [s] {
            if (s) s->open();
        },
        [s] {
            if (s) s->clear();
        },
        this);
    // 10-point text on the skin colour, radius 8, padded 4 by 1, 1 from the edge.
    m_unread = new Badge(m_bubble);
    m_unread->setObjectName(QStringLiteral("chat_bubble_unread"));
    m_unread->setTextFormat(Qt::PlainText);
    m_unread->setAlignment(Qt::AlignCenter);
    m_unread->setContentsMargins(4, 1, 4, 1);
    m_unread->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont small = m_unread->font();
    small.setPointSizeF(KitTextScale::points(10));
    m_unread->setFont(small);
    m_unread->hide();
    // Without a service nothing is connected and the layer stays hidden.
    if (!service) return;
    // One generic lambda serves each of the value types; the std::function around it names the
    // type that changes() expects.
    auto again = [this](const auto&) { sync(); };
    service->bubbleVisible().changes(this, std::function<void(const bool&)>(again));
    service->conv().changes(this, std::function<void(const std::optional<FloatConv>&)>(again));
    if (ChatFloatIm* im = service->im()) connect(im->changed(), &RxNotifier::changed, this, [this] { sync(); });
    HideDuringVideoFullscreen::fullscreen().changes(this, std::function<void(const bool&)>(again));
    slots.bubbleAt().changes(this, std::function<void(const QPointF&)>(again));
    sync();
}

// The avatar keeps its last letter while the layer is hidden, so visibility is checked first.
QString ChatBubbleLayer::avatarLetter() const { return isVisible() ? m_avatar->letter : QString(); }

// Until the bubble is placed, its default spot depends on the layer's size, so a resize has to
// move both the bubble and the mask.
void ChatBubbleLayer::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Only re-placed here: hiding from within a resize that is part of a
    // showing leaves the layer counted as visible.
    if (due()) sync();
}

bool ChatBubbleLayer::due() const {
    return m_service && m_service->bubbleVisible().get() && !HideDuringVideoFullscreen::fullscreen().get();
}

void ChatBubbleLayer::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The timer lets the current showing finish before sync() may hide the layer, and is dropped
    // if the layer is destroyed first. The show() in sync() does not loop back here, since showing
    // a visible widget sends no new event.
    QTimer::singleShot(0, this, [this] { sync(); });
}

void ChatBubbleLayer::sync() {
    if (!due()) {
        hide();
        return;
    }
    const FloatConv conv = *m_service->conv().get();
    m_avatar->group = conv.isGroup();
    m_avatar->letter = chat_bubble_detail::firstLetter(conv.name.isEmpty() ? conv.id : conv.name);
    setPlainToolTip(m_avatar, conv.name);
    m_avatar->update();
    const QString count = bubbleCountText(m_service->unread());
    if (count.isEmpty()) {
        m_unread->hide();
    } else {
        const QColor skin = chat_bubble_detail::colors().primary();
        QPalette pal = m_unread->palette();
        pal.setColor(QPalette::Window, skin);
        // Black text on a light skin colour and white on a dark one keep the count readable.
        pal.setColor(QPalette::WindowText,
                     theme_colors::luminance(skin.rgba()) > 0.5 ? QColor(Qt::black) : QColor(Qt::white));
        m_unread->setPalette(pal);
        m_unread->setText(count);
        // The size must be settled before the move below, which centres the badge by its width and
        // height.
        m_unread->adjustSize();
        // At the top-left, on the rim's diagonal so the round frame does not cut it.
        const double at = kSide / 2.0 - 18 / std::sqrt(2.0);
        // The centre is about 15.3 from the left and the top. A badge 16 by 14 goes to (7, 8); one
        // 30 wide would start at 0 and is held at 1.
        m_unread->move(std::max(1, int(at - m_unread->width() / 2.0)), std::max(1, int(at - m_unread->height() / 2.0)));
        m_unread->show();
        m_unread->raise();
    }
    // The bubble is placed before the mask is taken from its geometry. In the other order the mask
    // would stay at the old spot and cut the moved bubble off.
    m_bubble->place();
    setMask(QRegion(m_bubble->geometry()));
    show();
}

}  // namespace zk
