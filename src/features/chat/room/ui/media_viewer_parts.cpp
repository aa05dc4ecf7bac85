/*
 * Builds the page for an expired medium and puts a viewer's view over the window. showMediaViewer
 * takes its options from mediaViewerOverlay and stays suspended until the host's open finishes.
 * The expired page stands apart: it is a plain child widget of the parent it is given.
 */
#include "features/chat/room/ui/media_viewer_parts.h"

#include "core/translator.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

QWidget* mediaExpiredPage(QWidget* parent, const QColor& iconColor, std::optional<QMargins> margins,
                          std::function<void()> retry) {
    auto* expired = new QWidget(parent);
    expired->setObjectName(QStringLiteral("im_media_expired"));
    auto* column = new QVBoxLayout(expired);
    if (margins) column->setContentsMargins(*margins);
    // This stretch and the one after the button share the spare height, which keeps the group in
    // the middle.
    column->addStretch(1);
    auto* glass = new QLabel(expired);
    glass->setPixmap(AppIcons::pixmap(AppIcon::hourglass, iconColor, 48, expired->devicePixelRatioF()));
    glass->setAlignment(Qt::AlignCenter);
    auto* text = new QLabel(zk::tr(QStringLiteral("im_media_expired")), expired);
    text->setTextFormat(Qt::PlainText);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    auto* button = new QPushButton(zk::tr(QStringLiteral("retry")), expired);
    button->setObjectName(QStringLiteral("im_media_retry"));
    // retry may be empty, and calling an empty std::function throws, so the click tests it first.
    QObject::connect(button, &QPushButton::clicked, button, [retry = std::move(retry)] {
        if (retry) retry();
    });
    column->addWidget(glass);
    column->addSpacing(12);
    column->addWidget(text);
    column->addWidget(button, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return expired;
}

OverlayOptions mediaViewerOverlay(std::optional<QColor> barrier) {
    OverlayOptions options;
    options.placement = OverlayOptions::Placement::fill;
    options.barrierDismissible = false;
    if (barrier) options.barrierColor = *barrier;
    return options;
}

QCoro::Task<> showMediaViewer(QWidget* view, std::optional<QColor> barrier) {
    OverlayHost* host = view ? OverlayHost::of() : nullptr;
    if (!host) {
        // No host takes the view over on this path, so it is freed here; a null view also ends
        // here, where delete does nothing.
        delete view;
        co_return;
    }
    co_await host->open(view, mediaViewerOverlay(barrier));
}

}  // namespace zk
