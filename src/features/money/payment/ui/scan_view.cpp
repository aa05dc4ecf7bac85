/*
 * Draws the scanner as two stacked parts: the source's camera preview, built once, and above it a
 * layer rebuilt from scratch when the source state, busy or the camera side changes. rebuild()
 * chooses by phase between an unavailable panel, an opening panel, and the live frame and
 * controls; place() then sets the geometry by hand, as it does on resize. Clicks go straight to
 * the controller, whose state changes come back as a rebuild. While hidden the view only notes
 * that it is stale, and showEvent() catches up.
 */
#include "features/money/payment/ui/scan_view.h"

#include "core/controller/ui/view_scope.h"
#include "core/translator.h"
#include "features/money/payment/scan_controller.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/kit_animation.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/text_scale.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace zk {

namespace scan_view_detail {

constexpr int kButtonRadius = 24;
constexpr int kControlGap = 24;
constexpr int kControlsBottom = 40;

// A round camera control: a white glyph on the camera mask.
class ScanRoundButton : public QAbstractButton {
public:
    // Twice the radius gives a 48-pixel square, which paintEvent() fills with a circle.
    ScanRoundButton(AppIcon icon, QWidget* parent) : QAbstractButton(parent), m_icon(icon) {
        setFixedSize(kButtonRadius * 2, kButtonRadius * 2);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(presentThemeColor().cameraMask());
        p.drawEllipse(rect());
        // The pixel ratio keeps the glyph sharp on dense screens; 24 pixels in a 48-pixel button
        // start at (48 - 24) / 2 = 12.
        const QPixmap glyph = AppIcons::pixmap(m_icon, Qt::white, 24, devicePixelRatioF());
        p.drawPixmap((width() - 24) / 2, (height() - 24) / 2, glyph);
    }

private:
    AppIcon m_icon;
};

// Builds a round button with its caption below, both worded by labelKey; name is only the button's
// object name. onClick is called without a check and must not be empty.
QWidget* control(const QString& name, AppIcon icon, const QString& labelKey, std::function<void()> onClick,
                 QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    auto* button = new ScanRoundButton(icon, box);
    button->setObjectName(name);
    button->setAccessibleName(zk::tr(labelKey));
    QObject::connect(button, &QAbstractButton::clicked, box, [onClick] { onClick(); });
    col->addWidget(button, 0, Qt::AlignHCenter);
    auto* label = new QLabel(zk::tr(labelKey), box);
    label->setTextFormat(Qt::PlainText);
    label->setProperty("textRole", QStringLiteral("onDark"));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(pal);
    label->setAlignment(Qt::AlignHCenter);
    col->addWidget(label, 0, Qt::AlignHCenter);
    return box;
}

// Meant for phases isWorkingPhase() rejects; one without a case of its own shows as failed.
ScanUnavailablePhase unavailableOf(ScanSourcePhase p) {
    switch (p) {
    case ScanSourcePhase::denied: return ScanUnavailablePhase::denied;
    case ScanSourcePhase::noCamera: return ScanUnavailablePhase::noCamera;
    case ScanSourcePhase::busy: return ScanUnavailablePhase::busy;
    default: return ScanUnavailablePhase::failed;
    }
}

}  // namespace scan_view_detail

ScanOverlay::ScanOverlay(ScanController& controller, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("scan_frame"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Each animation step schedules a repaint, and paintEvent() reads the value afresh. The
    // controller's time source drives it.
    m_anim = std::make_unique<KitAnimation>(controller.time(), kSweepMs, [this](double) { update(); });
    m_anim->repeat();
}

ScanOverlay::~ScanOverlay() = default;

// A square of at most 250 pixels with 16 left free on either side: width 400 gives 250, 200 gives
// 168, and 20 gives 0 rather than -12. A negative width gives the full 250.
int ScanOverlay::sideFor(int width) {
    if (width < 0) return 250;
    const int side = width - 32;
    return side >= 250 ? 250 : std::max(0, side);
}

double ScanOverlay::sweep() const { return m_anim->value(); }

void ScanOverlay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int side = std::min(width(), height());
    // Inset by one pixel, so the two-pixel pen centred on the edge is not clipped.
    const QRectF box(1, 1, side - 2, side - 2);
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box, 16, 16);
    // For side 250 a value of 0.5 puts the line at 0.5 * 246 = 123, and a value of 1 at 246 to
    // 248, still inside the frame.
    const double y = m_anim->value() * (side - 4);
    p.fillRect(QRectF(0, y, side, 2), presentThemeColor().primary());
}

ScanView::ScanView(ScanController& controller, QWidget* parent) : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("scan_view"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    // Attaches the controller to this view for as long as it shows it.
    auto* scope = new ViewScope(&controller, new QWidget, this);
    scope->setGeometry(0, 0, 0, 0);
    // Built before the first layer, as later siblings stack on top; without a source there is no
    // preview and the black background shows.
    if (ScanSource* source = controller.source()) m_preview = source->buildPreview(this);
    const auto again = [this](const auto&) { rebuild(); };
    controller.sourceState().changes(this, again);
    controller.busy().changes(this, again);
    controller.frontCamera().changes(this, again);
    rebuild();
}

ScanView::~ScanView() = default;

void ScanView::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    m_hidden = false;
    // m_hidden has to be cleared before this, or rebuild() would return early again. However many
    // changes were missed while hidden, they cost one rebuild.
    if (m_stale) rebuild();
    m_controller.viewShown();
}

void ScanView::hideEvent(QHideEvent* e) {
    // Another page on top, or the page left: the camera pauses. Nothing is
    // built while hidden (the window may be going).
    m_hidden = true;
    // m_hidden is set by now, so a state change caused by cover() only marks the view stale.
    m_controller.cover();
    QWidget::hideEvent(e);
}

void ScanView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    place();
}

// The row is a child of m_layer, so rebuild() must have made the new layer before it calls this.
// The buttons reflect one reading of the state and stay right because a change builds a new row.
QWidget* ScanView::controlRow() {
    namespace d = scan_view_detail;
    const ScanSourceState st = m_controller.sourceState().get();
    auto* row = new QWidget(m_layer);
    row->setObjectName(QStringLiteral("scan_controls"));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(d::kControlGap);
    ScanController* c = &m_controller;
    h->addWidget(d::control(QStringLiteral("scan_gallery"), AppIcon::folder, QStringLiteral("gallery"),
                            [c] { c->analyzeFromGallery(); }, row));
    // Resume needs both: an idle source and no work in progress.
    if (st.phase == ScanSourcePhase::idle && !m_controller.busy().get())
        h->addWidget(d::control(QStringLiteral("scan_resume"), AppIcon::refresh, QStringLiteral("scan_resume"),
                                [c] { c->retry(); }, row));
    if (st.phase == ScanSourcePhase::running && st.cameras > 1)
        h->addWidget(d::control(QStringLiteral("scan_switch"),
                                m_controller.frontCamera().get() ? AppIcon::smartphone : AppIcon::devices,
                                QStringLiteral("switch"), [c] { c->switchCamera(); }, row));
    if (st.phase == ScanSourcePhase::running && st.torchAvailable)
        h->addWidget(d::control(QStringLiteral("scan_flash"), st.torchOn ? AppIcon::power : AppIcon::toggleOn,
                                QStringLiteral("flash"), [c] { c->toggleFlash(); }, row));
    return row;
}

void ScanView::rebuild() {
    namespace d = scan_view_detail;
    if (m_hidden) {
        m_stale = true;
        return;
    }
    m_stale = false;
    // The old layer may hold the control whose click led here: it goes on the next turn.
    if (m_layer) {
        m_layer->hide();
        m_layer->deleteLater();
    }
    // These point into the layer about to be deleted; a later place() must not reach them.
    m_frame = nullptr;
    m_controls = nullptr;
    m_panel = nullptr;
    m_layer = new QWidget(this);
    m_layer->setObjectName(QStringLiteral("scan_layer"));
    const ScanSourceState st = m_controller.sourceState().get();
    ScanController* c = &m_controller;
    if (!isWorkingPhase(st.phase)) {
        AppScanUnavailableArgs args;
        args.phase = d::unavailableOf(st.phase);
        args.onPickImage = [c] { c->analyzeFromGallery(); };
        args.onRetry = [c] { c->retry(); };
        // Left unset otherwise, as settings help only with a denied camera and where they can be
        // opened.
        if (st.phase == ScanSourcePhase::denied && m_controller.canOpenSettings())
            args.onOpenSettings = [c] { c->openSettings(); };
        args.deniedKey = QStringLiteral("scan_camera_denied");
        auto* panel = new AppScanUnavailable(std::move(args), m_layer);
        panel->setObjectName(QStringLiteral("scan_unavailable"));
        panel->setAutoFillBackground(true);
        m_panel = panel;
    } else {
        // The sweep tells the user that reading goes on, so it is absent while a text is handled.
        if (st.phase == ScanSourcePhase::running && !m_controller.handling())
            m_frame = new ScanOverlay(m_controller, m_layer);
        if (st.phase == ScanSourcePhase::running || st.phase == ScanSourcePhase::idle) m_controls = controlRow();
        if (st.phase == ScanSourcePhase::starting) {
            auto* panel = new QWidget(m_layer);
            panel->setObjectName(QStringLiteral("scan_camera_opening"));
            panel->setAutoFillBackground(true);
            panel->setBackgroundRole(QPalette::Base);
            auto* col = new QVBoxLayout(panel);
            col->addStretch();
            AppLogoBusyArgs busy;
            busy.delayMs = 0;
            busy.time = m_controller.time();
            busy.caption = zk::tr(QStringLiteral("scan_camera_opening"));
            col->addWidget(new AppLogoBusy(std::move(busy), panel), 0, Qt::AlignHCenter);
            col->addStretch();
            m_panel = panel;
        }
    }
    // No layout manages the layer's direct children, so they get their geometry before it is
    // shown. A child added to a visible parent stays hidden until show().
    place();
    m_layer->show();
}

void ScanView::place() {
    const QRect all = rect();
    if (m_preview) m_preview->setGeometry(all);
    if (!m_layer) return;
    m_layer->setGeometry(all);
    if (m_panel) m_panel->setGeometry(m_layer->rect());
    if (m_frame) {
        // In a 400 by 800 view the side is 250 and the frame starts at (75, 275).
        const int side = ScanOverlay::sideFor(width());
        m_frame->setGeometry((width() - side) / 2, (height() - side) / 2, side, side);
    }
    if (m_controls) {
        // Centred at its preferred size, 40 pixels above the bottom edge: with height 800 and a
        // row 80 high, y is 680.
        const QSize hint = m_controls->sizeHint();
        m_controls->setGeometry((width() - hint.width()) / 2, height() - scan_view_detail::kControlsBottom - hint.height(),
                                hint.width(), hint.height());
    }
}

}  // namespace zk
