#include "widgets/ui/slide_confirm.h"
#include "widgets/ui/plain_button_text.h"
#include "widgets/ui/text_scale.h"

#include "themes/themes.h"
#include "widgets/kit_animation.h"
#include "widgets/kit_motion.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/pull_refresh.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace zk {

SlideConfirm::SlideConfirm(SlideConfirmArgs args, QWidget* parent)
    : QAbstractButton(parent),
      m_time(std::move(args.time)),
      m_label(std::move(args.label)),
      m_onConfirm(std::move(args.onConfirm)),
      m_height(std::max(args.height, 16)) {
    setObjectName(args.key);
    setAttribute(Qt::WA_Hover);
    setProperty(PullRefresh::kTakesDrag, true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto repaint = [this](double) { update(); };
    m_anim = std::make_unique<KitAnimation>(m_time, kSlideMs, repaint);
    m_hint = std::make_unique<KitAnimation>(m_time, kHintMs, repaint);
    updateEnabledLook();
}

SlideConfirm::~SlideConfirm() = default;

void SlideConfirm::updateEnabledLook() {
    setText(plainButtonText(m_label));
    setAccessibleName(m_label);
    setEnabled(hasAction());
    setFocusPolicy(hasAction() ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(hasAction() ? Qt::OpenHandCursor : Qt::ArrowCursor);
    update();
}

void SlideConfirm::setLabel(const QString& label) {
    if (label == m_label) return;
    m_label = label;
    m_fired = false;
    m_rearm.reset();
    if (hasAction()) {
        m_dragging = false;
        m_anim->setValue(0);
        playHint(kHintPasses);
    }
    updateEnabledLook();
}

void SlideConfirm::setOnConfirm(std::function<void()> onConfirm) {
    m_onConfirm = std::move(onConfirm);
    // A firing that could not re-arm without an action re-arms with the new one.
    if (hasAction() && m_fired && !m_rearm) {
        m_fired = false;
        m_anim->animateTo(0);
    }
    if (!hasAction()) {
        m_dragging = false;
        m_hint->reset();
    }
    updateEnabledLook();
}

double SlideConfirm::progress() const { return m_anim->value(); }

double SlideConfirm::hintNudge() const {
    if (!hasAction() || progress() != 0) return 0;
    const double h = m_hint->value();
    return (1 - std::abs(2 * h - 1)) * 4;
}

QRectF SlideConfirm::trackRect() const {
    const double w = std::min<double>(width(), kMaxWidth);
    return QRectF((width() - w) / 2, (height() - m_height) / 2.0, w, m_height);
}

double SlideConfirm::travel() const {
    const double knob = m_height - 8;
    return std::clamp(trackRect().width() - knob - 8, 1.0, 1'000'000.0);
}

QRectF SlideConfirm::knobRect() const {
    const QRectF track = trackRect();
    const double knob = m_height - 8;
    return QRectF(track.left() + travel() * progress() + 4 + hintNudge(), track.top() + 4, knob, knob);
}

QRectF SlideConfirm::labelRect() const { return trackRect().adjusted(m_height, 0, -m_height / 2.0, 0); }

QFont SlideConfirm::labelFont() const {
    QFont f = font();
    f.setWeight(QFont::Normal);
    const double full = KitTextScale::points(kLabelPoints);
    const double least = full * kLabelFloor;
    const double room = labelRect().width();
    // Half a point at a time: the largest size at which the whole label fits.
    for (double size = full;; size -= 0.5) {
        f.setPointSizeF(std::max(size, least));
        if (size <= least || QFontMetricsF(f).horizontalAdvance(m_label) <= room) return f;
    }
}

QString SlideConfirm::shownLabel() const {
    return QFontMetricsF(labelFont()).elidedText(m_label, Qt::ElideRight, labelRect().width());
}

QSize SlideConfirm::sizeHint() const { return QSize(kMaxWidth, m_height); }
QSize SlideConfirm::minimumSizeHint() const { return QSize(m_height, m_height); }

void SlideConfirm::showEvent(QShowEvent* e) {
    QAbstractButton::showEvent(e);
    if (m_hintedOnce || !hasAction()) return;
    m_hintedOnce = true;
    playHint(kHintPasses);
}

void SlideConfirm::playHint(int passesLeft) {
    // The hint is decoration: left out with reduced motion, and it stops once
    // the user has moved the knob.
    if (passesLeft <= 0 || !hasAction() || progress() != 0 || KitMotion::reduced().get()) {
        m_hint->reset();
        return;
    }
    m_hint->setValue(0);
    m_hint->animateTo(1, kHintMs, KitAnimation::Curve::linear, [this, passesLeft] { playHint(passesLeft - 1); });
}

void SlideConfirm::fire() {
    if (m_fired || !hasAction()) return;
    m_fired = true;
    m_dragging = false;
    m_anim->animateTo(1, kFireMs);
    QPointer<SlideConfirm> self = this;
    const auto action = m_onConfirm;  // the action may replace it
    action();
    if (!self) return;
    m_rearm = m_time.oneShot(kRearmMs, [self] {
        if (!self) return;
        self->m_rearm.reset();
        if (!self->hasAction()) return;
        self->m_fired = false;
        self->m_anim->animateTo(0);
    });
}

void SlideConfirm::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !hasAction() || m_fired) {
        e->ignore();
        return;
    }
    m_dragging = true;
    m_dragStartX = e->position().x();
    m_dragStartProgress = progress();
    e->accept();
}

void SlideConfirm::mouseMoveEvent(QMouseEvent* e) {
    if (!m_dragging || !hasAction()) return;
    // The knob follows the pointer: the distance from the press over the travel.
    const double p = m_dragStartProgress + (e->position().x() - m_dragStartX) / travel();
    m_anim->setValue(std::clamp(p, 0.0, 1.0));
}

void SlideConfirm::mouseReleaseEvent(QMouseEvent* e) {
    if (!m_dragging || e->button() != Qt::LeftButton) return;
    m_dragging = false;
    if (!hasAction()) return;
    if (progress() >= kFireAt) {
        fire();
    } else {
        m_anim->animateTo(0);
    }
}

void SlideConfirm::keyPressEvent(QKeyEvent* e) {
    const bool fires = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space;
    if (!fires || !hasAction()) {
        // Not the button's own Space click: only the cases above fire.
        QWidget::keyPressEvent(e);
        return;
    }
    e->accept();
    fire();
}

void SlideConfirm::keyReleaseEvent(QKeyEvent* e) { QWidget::keyReleaseEvent(e); }

void SlideConfirm::paintEvent(QPaintEvent*) {
    const ThemeColor& tc = presentThemeColor();
    const bool enabled = hasAction();
    const double p = progress();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = trackRect();
    const double radius = m_height / 2.0;

    painter.setPen(Qt::NoPen);
    painter.setBrush(enabled ? QColor::fromRgba(theme_colors::withOpacity(tc.primaryRgba(), 0.1 + 0.16 * p))
                             : tc.fieldFill());
    painter.drawRoundedRect(track, radius, radius);
    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(tc.soft(), 1.5));
        painter.drawRoundedRect(track.adjusted(0.75, 0.75, -0.75, -0.75), radius, radius);
    }

    const double labelOpacity = std::clamp(1 - 1.6 * p, 0.0, 1.0);
    if (labelOpacity > 0) {
        painter.setFont(labelFont());
        painter.setOpacity(labelOpacity);
        painter.setPen(enabled ? tc.primary() : tc.onSurfaceFaint());
        painter.drawText(labelRect(), Qt::AlignCenter, shownLabel());
        painter.setOpacity(1);
    }

    const QRectF knob = knobRect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(enabled ? tc.primary() : tc.onSurfaceFaint());
    painter.drawEllipse(knob);
    const QColor arrow = theme_colors::luminance(tc.primaryRgba()) > 0.5 ? Qt::black : Qt::white;
    const QPixmap glyph = AppIcons::pixmap(AppIcon::arrowForward, arrow, 18, devicePixelRatioF());
    painter.drawPixmap(QPointF(knob.center().x() - 9, knob.center().y() - 9), glyph);
}

namespace slide_confirm_detail {
// Holds one button at the full width, at most 300, centred.
class SameWidth : public QWidget {
public:
    SameWidth(QWidget* button, QWidget* parent) : QWidget(parent), m_button(button) {
        setObjectName(QStringLiteral("slide_confirm_same_width"));
        button->setParent(this);
        setSizePolicy(QSizePolicy::Expanding, button->sizePolicy().verticalPolicy());
    }
    QSize sizeHint() const override {
        return QSize(SlideConfirm::kMaxWidth, m_button->sizeHint().height());
    }
    QSize minimumSizeHint() const override { return QSize(0, m_button->minimumSizeHint().height()); }

protected:
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        const int w = std::min(width(), SlideConfirm::kMaxWidth);
        m_button->setGeometry((width() - w) / 2, 0, w, height());
    }

private:
    QWidget* m_button;
};
}  // namespace slide_confirm_detail

QWidget* SlideConfirm::sameWidth(QWidget* button, QWidget* parent) {
    return new slide_confirm_detail::SameWidth(button, parent);
}

}  // namespace zk
