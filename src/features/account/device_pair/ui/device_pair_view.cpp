/*
 * Builds the pairing page as one panel at a time, chosen from the controller's state. The
 * constructor subscribes to five observables, and a change in one of them runs rebuild(), which
 * reads the state afresh, makes a new panel and swaps it for the old one. Panels are not updated
 * in place: their buttons call the controller, and the state it changes comes back through
 * rebuild(). The panel builders return widgets without a parent, which rebuild() then puts into
 * m_box.
 */
#include "features/account/device_pair/ui/device_pair_view.h"

#include "core/controller/ui/view_scope.h"
#include "core/translator.h"
#include "features/account/device_pair/device_pair_controller.h"
#include "themes/themes.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_qr_card.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <optional>

namespace zk {

namespace device_pair_view_detail {

QPushButton* button(const QString& name, const QString& text, const QString& variant, std::optional<AppIcon> icon) {
    // Made without a parent: the caller has to put it into a layout or hand it to a panel, which
    // then owns it. With nullopt for the icon the button shows its text alone.
    auto* b = new QPushButton(text);
    b->setObjectName(name);
    b->setProperty("variant", variant);
    if (icon) b->setIcon(AppIcons::themed(*icon));
    return b;
}

QWidget* hint(const QString& name, AppIcon icon, const QString& key) {
    auto* w = new AppEmptyState(icon, zk::tr(key));
    w->setObjectName(name);
    return w;
}

// Splits the phases in two for scanner(): the four listed here replace the camera area with an
// explanation, while nullopt, as for idle and starting, keeps the camera area.
std::optional<ScanUnavailablePhase> unavailableOf(PairCameraPhase p) {
    switch (p) {
    case PairCameraPhase::denied: return ScanUnavailablePhase::denied;
    case PairCameraPhase::noCamera: return ScanUnavailablePhase::noCamera;
    case PairCameraPhase::busy: return ScanUnavailablePhase::busy;
    case PairCameraPhase::failed: return ScanUnavailablePhase::failed;
    default: return std::nullopt;
    }
}

}  // namespace device_pair_view_detail

DevicePairView::DevicePairView(DevicePairController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("device_pair_view"));
    auto* frame = new QWidget;
    m_box = new QVBoxLayout(frame);
    m_box->setContentsMargins(0, 0, 0, 0);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    // The panels live in frame, not directly in this widget, so rebuild() can swap them in m_box
    // while the ViewScope around them stays in place.
    box->addWidget(new ViewScope(&controller, frame, this));
    // The observables carry different types, so the lambda is generic and ignores the new value;
    // rebuild() reads what it needs from the controller.
    const auto again = [this](const auto&) { rebuild(); };
    controller.done().changes(this, again);
    controller.hasIdentity().changes(this, again);
    controller.payload().changes(this, again);
    controller.scanning().changes(this, again);
    controller.cameraPhase().changes(this, again);
    // The subscriptions cover later changes; this call makes the first panel, as m_box is still
    // empty.
    rebuild();
    controller.refreshChrome();
}

void DevicePairView::hideEvent(QHideEvent* e) {
    // Another page on top: the camera stops, and the user starts it again.
    m_controller.setCovered(true);
    QWidget::hideEvent(e);
}

void DevicePairView::rebuild() {
    using namespace device_pair_view_detail;
    QWidget* next = nullptr;
    bool centred = false;
    // The order of the tests is the priority: done wins over the rest, and the scanning state
    // counts only on a device that has the identity.
    if (m_controller.done().get()) {
        next = hint(QStringLiteral("pair_done"), AppIcon::verifiedUser, QStringLiteral("pair_done"));
        centred = true;
    } else if (!m_controller.hasIdentity().get()) {
        // An empty payload means there is no code to draw yet. With done and hasIdentity false and
        // payload "", centred becomes true and the waiting hint shows; once the payload is filled,
        // its change runs rebuild() again, centred is false and ownCode() takes the place of the
        // hint.
        centred = m_controller.payload().get().isEmpty();
        next = centred ? hint(QStringLiteral("pair_not_ready"), AppIcon::hourglass, QStringLiteral("pair_not_ready"))
                       : ownCode();
    } else if (!m_controller.scanning().get()) {
        next = startPanel();
    } else {
        next = scanner();
    }
    // Null on the first run, when there is no old panel to take out.
    if (m_shown) {
        m_box->removeWidget(m_shown);
        m_shown->hide();
        // Deleted later, not at once, because a click on a button inside this panel may have led
        // here, and that button must outlive its own signal. The hide() above keeps the old panel
        // from showing beside the new one until then.
        m_shown->deleteLater();
    }
    m_shown = next;
    if (centred) {
        // With an alignment the widget keeps its own size in the middle of the space; without one,
        // as below, it fills the space.
        m_box->addWidget(next, 1, Qt::AlignCenter);
    } else {
        m_box->addWidget(next, 1);
    }
}

QWidget* DevicePairView::ownCode() {
    AppQrCardArgs args;
    args.data = m_controller.payload().get();
    // The device id and short key are read at build time and have no subscription here, so the
    // card shows their values as of the last rebuild().
    args.notes = {zk::tr(QStringLiteral("pair_show_hint")), zk::tr(QStringLiteral("pair_show_note")),
                  zk::tr(QStringLiteral("pair_device_line"), {{QStringLiteral("dev"), m_controller.ownDeviceId()},
                                                              {QStringLiteral("key"), m_controller.ownShortKey()}})};
    auto* card = new AppQrCard(std::move(args));
    card->setObjectName(QStringLiteral("pair_qr_card"));
    return new AppFormBody({card}, QMargins(16, 16, 16, 32));
}

QWidget* DevicePairView::startPanel() {
    using namespace device_pair_view_detail;
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("pair_start_panel"));
    auto* col = new QVBoxLayout(column);
    col->setContentsMargins(16, 40, 16, 40);
    col->setSpacing(16);
    col->addStretch(1);
    auto* icon = new QLabel;
    icon->setAlignment(Qt::AlignCenter);
    // Drawn for the screen's pixel ratio, so that the icon stays sharp on a scaled display.
    icon->setPixmap(AppIcons::pixmap(AppIcon::scan, presentThemeColor().primary(), 64, devicePixelRatioF()));
    col->addWidget(icon);
    auto* text = new QLabel(zk::tr(QStringLiteral("pair_scan_hint")));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    text->setProperty("textRole", QStringLiteral("secondary"));
    col->addWidget(text);
    QPushButton* start = button(QStringLiteral("pair_scan_start"), zk::tr(QStringLiteral("pair_scan_start")),
                                QStringLiteral("filled"), std::nullopt);
    connect(start, &QPushButton::clicked, this, [this] { m_controller.startScan(); });
    col->addWidget(start, 0, Qt::AlignHCenter);
    QPushButton* gallery = button(QStringLiteral("pair_from_gallery"), zk::tr(QStringLiteral("pair_from_gallery")),
                                  QStringLiteral("text"), AppIcon::folder);
    connect(gallery, &QPushButton::clicked, this, [this] { m_controller.fromGallery(); });
    col->addWidget(gallery, 0, Qt::AlignHCenter);
    col->addStretch(1);
    return new AppFormBody({column}, QMargins(0, 0, 0, 0));
}

QWidget* DevicePairView::scanner() {
    using namespace device_pair_view_detail;
    const PairCameraPhase phase = m_controller.cameraPhase().get();
    // Tested first, so no preview is built while the camera cannot be used. Retry goes through
    // startScan(), like the first start, and picking an image stays possible without a camera.
    if (const auto why = unavailableOf(phase)) {
        AppScanUnavailableArgs args;
        args.phase = *why;
        args.onPickImage = [this] { m_controller.fromGallery(); };
        args.onRetry = [this] { m_controller.startScan(); };
        // The callback stays empty where the controller cannot open the settings.
        if (m_controller.canOpenSettings()) args.onOpenSettings = [this] { m_controller.openSettings(); };
        // The camera sources' key for a refused permission.
        args.deniedKey = QStringLiteral("scan_camera_denied");
        QPushButton* cancel = button(QStringLiteral("pair_scan_cancel"), zk::tr(QStringLiteral("cancel")),
                                     QStringLiteral("text"), std::nullopt);
        connect(cancel, &QPushButton::clicked, this, [this] { m_controller.stopScan(); });
        args.extras = {cancel};
        auto* panel = new AppScanUnavailable(std::move(args));
        panel->setObjectName(QStringLiteral("pair_scan_unavailable"));
        return panel;
    }
    auto* area = new QWidget;
    area->setObjectName(QStringLiteral("pair_scanner"));
    // A plain child widget does not paint its palette background unless asked to; without this the
    // black set below would not show behind the preview.
    area->setAutoFillBackground(true);
    QPalette black = area->palette();
    black.setColor(QPalette::Window, Qt::black);
    area->setPalette(black);
    auto* stack = new QStackedLayout(area);
    // StackAll keeps both layers visible, the controls over the preview; the default mode would
    // show just one of them.
    stack->setStackingMode(QStackedLayout::StackAll);
    auto* controls = new QWidget;
    auto* col = new QVBoxLayout(controls);
    col->setContentsMargins(0, 0, 0, 40);
    col->addStretch(1);
    // While the camera starts, the logo sits between two stretches, in the middle of the free
    // space; in other phases the single stretch pushes the button row to the bottom.
    if (phase == PairCameraPhase::starting) {
        AppLogoBusyArgs busy;
        busy.caption = zk::tr(QStringLiteral("scan_camera_opening"));
        auto* logo = new AppLogoBusy(std::move(busy));
        logo->setObjectName(QStringLiteral("pair_scan_prep"));
        col->addWidget(logo, 0, Qt::AlignCenter);
        col->addStretch(1);
    }
    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    row->addStretch(1);
    // scanning() can still be true with the camera idle, so the user gets a button here to start
    // it again.
    if (phase == PairCameraPhase::idle) {
        QPushButton* resume = button(QStringLiteral("pair_scan_resume"), zk::tr(QStringLiteral("scan_resume")),
                                     QStringLiteral("filled"), std::nullopt);
        connect(resume, &QPushButton::clicked, this, [this] { m_controller.startScan(); });
        row->addWidget(resume);
    }
    QPushButton* gallery = button(QStringLiteral("pair_scan_gallery"), zk::tr(QStringLiteral("pair_from_gallery")),
                                  QStringLiteral("outlined"), AppIcon::folder);
    connect(gallery, &QPushButton::clicked, this, [this] { m_controller.fromGallery(); });
    row->addWidget(gallery);
    QPushButton* stop = button(QStringLiteral("pair_scan_stop"), zk::tr(QStringLiteral("cancel")),
                               QStringLiteral("outlined"), std::nullopt);
    connect(stop, &QPushButton::clicked, this, [this] { m_controller.stopScan(); });
    row->addWidget(stop);
    row->addStretch(1);
    col->addLayout(row);
    stack->addWidget(controls);
    // The preview may be null; the controls then stand on the black area alone.
    if (QWidget* preview = m_controller.buildPreview(area)) stack->addWidget(preview);
    // The controls have to lie above the preview, or it would cover the buttons and take their
    // clicks.
    controls->raise();
    return area;
}

}  // namespace zk
