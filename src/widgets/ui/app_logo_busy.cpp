/*
 * Draws two waiting indicators: a turning logo inside a pulsing ring that appears after a delay,
 * and a small turning arc. In the first, the delay leads to show_, which starts the fade, and sync
 * then decides from m_shown and m_reduced whether the ring and the logo move. A change of the
 * reduced motion setting goes through the same sync, so both paths end in the same state. The arc
 * has no delay and turns between its show and hide events.
 */
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/text_scale.h"

#include "themes/themes.h"
#include "widgets/kit_animation.h"
#include "widgets/kit_motion.h"
#include "widgets/ui/clamped_label.h"
#include "widgets/ui/image_rotation_widget.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace zk {

// The 72-point box: the halo ring behind the logo.
class AppLogoBusy::Halo : public QWidget {
public:
    // The fixed box leaves room for the ring at its widest: 48 points scaled by 1.35 are 64.8,
    // within 72.
    Halo(AppLogoBusy* owner, QWidget* parent) : QWidget(parent), m_owner(owner) {
        setFixedSize(kBoxSize, kBoxSize);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!m_owner->haloRunning()) return;
        QEasingCurve easeOut(QEasingCurve::BezierSpline);
        // An ease-out curve: the ring spreads fast at first and slows towards the end of each
        // pulse.
        easeOut.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
        const double t = easeOut.valueForProgress(m_owner->haloValue());
        const ThemeColor& tc = presentThemeColor();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(width() / 2.0, height() / 2.0);
        // The ring grows as it fades. At t = 0.5 the scale is 1.175 and the opacity 0.14; at t = 1
        // they are 1.35 and 0, so the jump back to the start is not seen as a shrinking ring.
        p.scale(1 + 0.35 * t, 1 + 0.35 * t);
        p.setPen(QPen(QColor::fromRgba(theme_colors::withOpacity(tc.primaryRgba(), (1 - t) * 0.28)), 3));
        p.setBrush(Qt::NoBrush);
        // A 48-point circle with its 3-point border inside.
        p.drawEllipse(QRectF(-kLogoSize / 2.0 + 1.5, -kLogoSize / 2.0 + 1.5, kLogoSize - 3, kLogoSize - 3));
    }

private:
    AppLogoBusy* m_owner;
};

AppLogoBusy::AppLogoBusy(AppLogoBusyArgs args, QWidget* parent) : QWidget(parent), m_time(std::move(args.time)) {
    setObjectName(QStringLiteral("app_logo_busy"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_content = new QWidget(this);
    outer->addWidget(m_content, 0, Qt::AlignCenter);
    auto* col = new QVBoxLayout(m_content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);

    m_halo = new Halo(this, m_content);
    auto* centre = new QVBoxLayout(m_halo);
    centre->setContentsMargins(0, 0, 0, 0);
    ImageRotationArgs logo;
    logo.image = QStringLiteral("assets/images/main.png");
    logo.width = kLogoSize;
    logo.height = kLogoSize;
    logo.time = m_time;
    m_logo = new ImageRotationWidget(std::move(logo), m_halo);
    centre->addWidget(m_logo, 0, Qt::AlignCenter);
    col->addWidget(m_halo, 0, Qt::AlignHCenter);

    if (!args.caption.isEmpty()) {
        m_caption = new ClampedLabel(args.caption, 3, m_content);
        m_caption->setObjectName(args.captionKey);
        QFont f = m_caption->font();
        f.setPointSizeF(KitTextScale::points(14));
        m_caption->setFont(f);
        m_caption->setLineHeight(1.5);
        m_caption->setAlignment(Qt::AlignHCenter);
        m_caption->setColor(presentThemeColor().soft());
        m_caption->setMinimumWidth(200);
        col->addWidget(m_caption);
    }

    // Invisible (not hidden: it keeps its room) until the delay has passed.
    m_fadeEffect = new QGraphicsOpacityEffect(m_content);
    m_fadeEffect->setOpacity(0);
    m_content->setGraphicsEffect(m_fadeEffect);

    // Both animations have to exist before the subscription below, because sync dereferences them.
    // Their callbacks need m_halo and m_fadeEffect, which are built above.
    m_haloAnim = std::make_unique<KitAnimation>(m_time, kHaloMs, [this](double) { m_halo->update(); });
    m_fade = std::make_unique<KitAnimation>(m_time, kFadeMs, [this](double v) {
        if (m_fadeEffect) m_fadeEffect->setOpacity(v);
    });
    // Subscribed ahead of the delay branch, so that a setting reported at once is already in
    // m_reduced if show_ runs inside this constructor.
    KitMotion::reduced().subscribe(this, [this](const bool& reduced) {
        m_reduced = reduced;
        sync();
    });
    if (args.delayMs > 0) {
        // The timer callback holds a guarded pointer, so firing after the widget is gone does
        // nothing.
        QPointer<AppLogoBusy> self = this;
        m_delay = m_time.oneShot(args.delayMs, [self] {
            if (self) self->show_();
        });
    } else {
        show_();
    }
}

AppLogoBusy::~AppLogoBusy() = default;

void AppLogoBusy::show_() {
    m_delay.reset();
    m_shown = true;
    // The effect's opacity is written only by the callback of m_fade after construction, so the
    // jump to 1 goes through the animation as well.
    if (m_reduced) {
        m_fade->setValue(1);
    } else {
        m_fade->animateTo(1, kFadeMs);
    }
    sync();
}

// Can run before the delay has passed, when the motion setting is reported: m_shown is then false
// and everything stays still.
void AppLogoBusy::sync() {
    const bool animate = m_shown && !m_reduced;
    if (animate) {
        m_haloAnim->repeat();
    } else {
        m_haloAnim->reset();
    }
    m_logo->setRotating(animate);
    // A fade still running when motion is turned off ends at once.
    if (m_shown && m_reduced && m_fade->isRunning()) m_fade->setValue(1);
    // Once the ring's animation is stopped, its callback asks for no more repaints. This one lets
    // paintEvent, which then draws nothing, clear the last ring.
    m_halo->update();
}

double AppLogoBusy::opacity() const { return m_fade->value(); }
bool AppLogoBusy::haloRunning() const { return m_haloAnim->isRunning(); }
double AppLogoBusy::haloValue() const { return m_haloAnim->value(); }

// ---- AppInlineSpinner

AppInlineSpinner::AppInlineSpinner(TimeSource time, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("app_inline_spinner"));
    setFixedSize(kSize, kSize);
    // Only created here; showEvent starts it, so a spinner that is never shown never turns.
    m_turn = std::make_unique<KitAnimation>(std::move(time), kTurnMs, [this](double) { update(); });
}

AppInlineSpinner::~AppInlineSpinner() = default;

void AppInlineSpinner::setColor(const QColor& color) {
    m_color = color;
    update();
}

bool AppInlineSpinner::isTurning() const { return m_turn->isRunning(); }

void AppInlineSpinner::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    m_turn->repeat();
}

void AppInlineSpinner::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    // Stops the repaint requests while the spinner cannot be seen; the next showEvent starts them
    // again.
    m_turn->stop();
}

void AppInlineSpinner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Without a valid colour of its own, the theme's primary colour is read at each paint, so a
    // repaint after a theme change picks up the new one.
    const QColor color = m_color.isValid() ? m_color : presentThemeColor().primary();
    p.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap));
    // Half the stroke of 2 lies outside the arc's path. The inset of 1.5 keeps it within the
    // widget with half a point to spare.
    const QRectF r = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    // An arc of 270 degrees turning once per period.
    const int start = int(-m_turn->value() * 360 * 16);
    p.drawArc(r, start, 270 * 16);
}

// Equal stretches on both sides keep the spinner centred at any width. Margins and spinner make
// the row 42 points high.
QWidget* appSpinnerRow(const QString& key, QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName(key);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 12, 0, 12);
    row->addStretch(1);
    row->addWidget(new AppInlineSpinner({}, box));
    row->addStretch(1);
    return box;
}

}  // namespace zk
