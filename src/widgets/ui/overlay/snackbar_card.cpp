#include "widgets/ui/overlay/snackbar_card.h"
#include "widgets/ui/drawer_widget.h"
#include "widgets/ui/row_bands.h"
#include "widgets/ui/text_scale.h"
#include "widgets/ui/top_bar_height.h"

#include <QEasingCurve>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QTransform>
#include <QVBoxLayout>

#include <cmath>

namespace zk {

namespace snackbar_card_detail {

constexpr int kEdge = 16;
constexpr int kAnimMs = 300;
constexpr int kMinContentCap = 120;
constexpr int kShadowRoom = 10;
// A card beside an open drawer is at least this wide; a narrower window lays it over the drawer.
constexpr int kMinBeside = 240;

// The kind glyph, drawn in the card's foreground colour.
class SnackGlyph : public QWidget {
public:
    SnackGlyph(SnackIcon icon, QColor color, QWidget* parent) : QWidget(parent), m_icon(icon), m_color(color) {
        setFixedSize(24, 24);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPen pen(m_color, 2);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        p.setPen(pen);
        const QRectF r(3, 3, 18, 18);
        const QPointF c = r.center();
        auto mark = [&](const QString& text) {
            QFont f = font();
            f.setBold(true);
            f.setPixelSize(KitTextScale::pixels(12));
            p.setFont(f);
            p.drawText(r, Qt::AlignCenter, text);
        };
        switch (m_icon) {
            case SnackIcon::warning: {
                QPainterPath tri;
                tri.moveTo(c.x(), r.top());
                tri.lineTo(r.right(), r.bottom());
                tri.lineTo(r.left(), r.bottom());
                tri.closeSubpath();
                p.drawPath(tri);
                p.drawLine(QPointF(c.x(), r.top() + 7), QPointF(c.x(), r.bottom() - 6));
                p.drawPoint(QPointF(c.x(), r.bottom() - 3));
                break;
            }
            case SnackIcon::error:
                p.drawEllipse(r);
                p.drawLine(QPointF(c.x(), r.top() + 4), QPointF(c.x(), c.y() + 2));
                p.drawPoint(QPointF(c.x(), r.bottom() - 4));
                break;
            case SnackIcon::dangerous: {
                QPolygonF oct;
                for (int i = 0; i < 8; ++i) {
                    const double a = (22.5 + 45.0 * i) * M_PI / 180.0;
                    oct << QPointF(c.x() + 9 * std::cos(a), c.y() + 9 * std::sin(a));
                }
                p.drawPolygon(oct);
                p.drawLine(QPointF(c.x() - 4, c.y() - 4), QPointF(c.x() + 4, c.y() + 4));
                p.drawLine(QPointF(c.x() + 4, c.y() - 4), QPointF(c.x() - 4, c.y() + 4));
                break;
            }
            case SnackIcon::checkCircle:
                p.drawEllipse(r);
                p.drawPolyline(QPolygonF{QPointF(c.x() - 5, c.y()), QPointF(c.x() - 1, c.y() + 4),
                                         QPointF(c.x() + 5, c.y() - 4)});
                break;
            case SnackIcon::info:
                p.drawEllipse(r);
                mark(QStringLiteral("i"));
                break;
            case SnackIcon::chatBubble: {
                QPainterPath bubble;
                bubble.addRoundedRect(QRectF(r.left(), r.top() + 1, r.width(), r.height() - 5), 4, 4);
                p.drawPath(bubble);
                p.drawLine(QPointF(r.left() + 4, r.bottom() - 4), QPointF(r.left() + 3, r.bottom() + 1));
                break;
            }
            case SnackIcon::phoneLinkLock:
                p.drawRoundedRect(QRectF(r.left() + 3, r.top(), 12, r.height()), 2, 2);
                p.drawRect(QRectF(c.x() - 3, c.y(), 6, 5));
                p.drawArc(QRectF(c.x() - 2, c.y() - 4, 4, 6), 0, 180 * 16);
                break;
        }
    }

private:
    SnackIcon m_icon;
    QColor m_color;
};

QLabel* cardLabel(const QString& text, const QString& name, const QColor& fg, bool bold, bool oneLine) {
    auto* l = new QLabel(text);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(!oneLine);
    if (oneLine) l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, fg);
    l->setPalette(pal);
    l->setStyleSheet(QStringLiteral("color: %1;%2").arg(fg.name(QColor::HexArgb),
                                                         bold ? QStringLiteral(" font-weight: 700;") : QString()));
    return l;
}

// A soft shadow 4 below the card: layers fading out over a 12 blur.
void paintShadowLayers(QPainter& p, const QRectF& frame, QColor c) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRectF base = frame.translated(0, 4);
    const double alpha = c.alphaF();
    constexpr int kLayers = 6;
    for (int i = kLayers; i >= 1; --i) {
        const double grow = i;  // half of the blur, spread in steps
        c.setAlphaF(alpha / (kLayers + 1));
        p.setBrush(c);
        p.drawRoundedRect(base.adjusted(-grow / 2, -grow / 2, grow / 2, grow), 10 + grow / 2, 10 + grow / 2);
    }
}

}  // namespace snackbar_card_detail

SnackbarCard::SnackbarCard(QWidget* parent, SnackbarCardSpec spec, double timeScale, bool animate)
    : QWidget(parent), m_spec(std::move(spec)), m_timeScale(timeScale), m_animate(animate) {
    using namespace snackbar_card_detail;
    setObjectName(QStringLiteral("snackbar_card"));
    m_hasContent = static_cast<bool>(m_spec.content);
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("snackbar_body"));
    auto* outer = new QVBoxLayout(m_body);
    outer->setContentsMargins(0, 0, 0, 0);

    auto* frame = new QFrame(m_body);
    frame->setObjectName(QStringLiteral("snackbar_frame"));
    const QString border = m_spec.borderColor
                               ? QStringLiteral(" border: 1px solid %1;").arg(m_spec.borderColor->name(QColor::HexArgb))
                               : QStringLiteral(" border: none;");
    frame->setStyleSheet(QStringLiteral("QFrame#snackbar_frame { background-color: %1; border-radius: 10px;%2 }")
                             .arg(m_spec.cardColor.name(QColor::HexArgb), border));
    // The shadow is painted by the card itself (paintEvent): graphics effects do
    // not nest with the card's fade.
    if (m_spec.shadowColor) outer->setContentsMargins(0, 0, 0, kShadowRoom);
    m_frame = frame;
    outer->addWidget(frame);

    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    row->addWidget(new SnackGlyph(m_spec.icon, m_spec.foreground, frame), 0, Qt::AlignTop);

    auto* column = new QWidget;
    column->setAttribute(Qt::WA_TranslucentBackground);
    auto* col = new QVBoxLayout(column);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(2);
    col->addWidget(cardLabel(m_spec.title, QStringLiteral("snackbar_title"), m_spec.foreground, true, m_hasContent));
    col->addWidget(
        cardLabel(m_spec.message, QStringLiteral("snackbar_message"), m_spec.foreground, false, m_hasContent));
    if (m_hasContent) {
        col->addSpacing(8);
        auto* scope = new QWidget;
        scope->setProperty(SnackbarUtil::bannerScopeProperty(), true);
        auto* scopeLayout = new QVBoxLayout(scope);
        scopeLayout->setContentsMargins(0, 0, 0, 0);
        if (QWidget* content = m_spec.content()) scopeLayout->addWidget(content);
        col->addWidget(scope);
        auto* scroll = new QScrollArea;
        scroll->setObjectName(QStringLiteral("snackbar_scroll"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
        scroll->viewport()->setAutoFillBackground(false);
        scroll->setWidget(column);
        row->addWidget(scroll, 1);
    } else {
        row->addWidget(column, 1);
    }

    m_opacity = new QGraphicsOpacityEffect(this);
    m_opacity->setOpacity(0.0);
    setGraphicsEffect(m_opacity);

    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &SnackbarCard::dismiss);
}

SnackbarCard::~SnackbarCard() {
    m_timer.stop();
    if (auto onGone = std::exchange(m_spec.onGone, {})) onGone();
}

int SnackbarCard::scaled(int ms) const { return static_cast<int>(std::lround(ms * m_timeScale)); }

QRect SnackbarCard::room() const {
    using namespace snackbar_card_detail;
    QWidget* parent = parentWidget();
    if (!parent) return rect();
    QRect r = parent->rect();
    // Cards rest below every page's top bar, its back button and title in reach.
    r.setTop(std::min(kTopBarHeight, r.height()));
    if (const DrawerWidget* drawer = DrawerWidget::openDrawerIn(parent->window())) {
        const QWidget* panel = drawer->panel();
        const int right = parent->mapFrom(parent->window(), panel->mapTo(panel->window(), QPoint(panel->width(), 0))).x();
        if (r.right() + 1 - right - 2 * kEdge >= kMinBeside) r.setLeft(std::max(r.left(), right));
    }
    return r;
}

int SnackbarCard::restingY() const { return room().top() + snackbar_card_detail::kEdge; }

int SnackbarCard::hiddenY() const {
    return m_roomTop - m_full.height();
}

int SnackbarCard::cardHeight(int width) const {
    using namespace snackbar_card_detail;
    QLayout* frameLayout = m_frame->layout();
    if (!m_hasContent) {
        return frameLayout->hasHeightForWidth() ? frameLayout->totalHeightForWidth(width)
                                                 : frameLayout->totalSizeHint().height();
    }
    // The column scrolls inside a card capped to the window, but never below 120.
    auto* scroll = m_frame->findChild<QScrollArea*>(QStringLiteral("snackbar_scroll"));
    QWidget* column = scroll->widget();
    const int columnWidth = std::max(1, width - 16 - 16 - 24 - 12);
    const int columnHeight = column->hasHeightForWidth() ? column->heightForWidth(columnWidth)
                                                         : column->sizeHint().height();
    const int wanted = columnHeight + 12 + 12;
    const int windowHeight = parentWidget() ? parentWidget()->height() : wanted;
    const int cap = std::max(kMinContentCap, windowHeight - restingY() - kEdge);
    return std::min(wanted, cap);
}

void SnackbarCard::relayout() {
    using namespace snackbar_card_detail;
    if (!parentWidget()) return;
    const QRect area = room();
    const int width = std::max(1, area.width() - 2 * kEdge);
    const int shadow = m_spec.shadowColor ? kShadowRoom : 0;
    m_full = QSize(width, cardHeight(width) + shadow);
    m_left = area.left() + kEdge;
    m_roomTop = area.top();
    m_body->resize(m_full);
    if (!m_anim || m_anim->state() != QAbstractAnimation::Running) m_slide = m_dismissing ? hiddenY() : restingY();
    place();
}

void SnackbarCard::setSlide(int y) {
    m_slide = y;
    place();
}

void SnackbarCard::place() {
    // The card's own box never reaches above the room (over the top bar): the
    // part of the body still above it is cut off rather than drawn on the bar.
    const int top = std::max(m_slide, m_roomTop);
    const int shown = std::max(0, m_slide + m_full.height() - top);
    setGeometry(m_left, top, m_full.width(), shown);
    m_body->move(0, m_slide - top);
}

void SnackbarCard::setUp() {
    using namespace snackbar_card_detail;
    relayout();
    show();
    raise();
    const int anim = m_animate ? scaled(kAnimMs) : 0;
    if (anim > 0) {
        auto* group = new QParallelAnimationGroup(this);
        auto* slide = new QPropertyAnimation(this, "slide", group);
        slide->setDuration(anim);
        slide->setEasingCurve(QEasingCurve::OutCubic);
        slide->setStartValue(hiddenY());
        slide->setEndValue(restingY());
        auto* fade = new QPropertyAnimation(m_opacity, "opacity", group);
        fade->setDuration(anim);
        fade->setEasingCurve(QEasingCurve::OutCubic);
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        // A drawer that opened or closed meanwhile moved the card's room.
        connect(group, &QAbstractAnimation::finished, this, &SnackbarCard::relayout);
        m_anim = group;
        group->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        m_opacity->setOpacity(1.0);
    }
    m_timer.start(std::max(1, scaled(m_spec.durationMs)));
}

void SnackbarCard::dismiss() {
    using namespace snackbar_card_detail;
    if (m_dismissing) return;
    m_dismissing = true;
    m_timer.stop();
    Q_EMIT dismissStarted();
    if (m_anim) m_anim->stop();
    const int anim = m_animate ? scaled(kAnimMs) : 0;
    if (anim <= 0 || !isVisible()) {
        hide();
        deleteLater();
        return;
    }
    auto* group = new QParallelAnimationGroup(this);
    auto* slide = new QPropertyAnimation(this, "slide", group);
    slide->setDuration(anim);
    slide->setEasingCurve(QEasingCurve::InCubic);
    slide->setEndValue(hiddenY());
    auto* fade = new QPropertyAnimation(m_opacity, "opacity", group);
    fade->setDuration(anim);
    fade->setEndValue(0.0);
    connect(group, &QAbstractAnimation::finished, this, [this] {
        hide();
        deleteLater();
    });
    m_anim = group;
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

void SnackbarCard::paintEvent(QPaintEvent*) {
    if (!m_spec.shadowColor || !m_frame) return;
    QPainter p(this);
    // The shadow goes with the body, which lies higher than the card while it slides in or out.
    const QRectF frame(m_frame->geometry());
    const QPoint at = m_body->pos();
    const qreal dpr = devicePixelRatioF();
    // At a fractional ratio the layers' edges fall between device pixels: drawn as paths.
    if (dpr != std::floor(dpr) || p.deviceTransform().type() > QTransform::TxTranslate) {
        p.translate(at);
        snackbar_card_detail::paintShadowLayers(p, frame, *m_spec.shadowColor);
        return;
    }
    // The layers are tall antialiased paths the raster engine splits over Qt's
    // thread pool, the drawing thread waiting for the parts on every frame of
    // the slide: drawn once per size and colour, then copied in bands too short
    // to be split.
    const QSize px = m_body->size() * dpr;
    const QRgb color = m_spec.shadowColor->rgba();
    if (m_shadow.size() != px || m_shadowFrame != frame || m_shadowColor != color) {
        m_shadow = QImage(px, QImage::Format_ARGB32_Premultiplied);
        m_shadow.setDevicePixelRatio(dpr);
        m_shadow.fill(Qt::transparent);
        // Drawn once per card, i.e. on the first frame of every banner (each
        // message that arrives): in bands of 8 rows, as an antialiased edge
        // gives a row several spans and the engine splits from 96 spans on.
        QPainter s(&m_shadow);
        constexpr int kDrawBand = 8;
        forEachRowBand(QRect(QPoint(0, 0), px), kDrawBand, [&](const QRect& band) {
            s.setClipRect(QRectF(band.x() / dpr, band.y() / dpr, band.width() / dpr, band.height() / dpr));
            snackbar_card_detail::paintShadowLayers(s, frame, *m_spec.shadowColor);
        });
        m_shadowFrame = frame;
        m_shadowColor = color;
    }
    constexpr int kBand = 64;  // device rows; the engine splits from 96 on
    forEachRowBand(QRect(QPoint(0, 0), px), kBand, [&](const QRect& source) {
        p.drawImage(
            QRectF(at.x() + source.x() / dpr, at.y() + source.y() / dpr, source.width() / dpr, source.height() / dpr),
            m_shadow, source);
    });
}

void SnackbarCard::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (m_dismissing) return;
    auto onTap = m_spec.onTap;
    dismiss();
    if (onTap) onTap();
}

}  // namespace zk
