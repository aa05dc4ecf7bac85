// What the image, video and file viewers share: the page a lapsed medium
// shows (hourglass, text, retry) and how a viewer covers the window and is shown.
#pragma once

#include <QColor>
#include <QMargins>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QWidget;

namespace zk {

struct OverlayOptions;

// The "im_media_expired" page under parent; margins: the column's, else the
// style's. The retry button ("im_media_retry") runs retry.
QWidget* mediaExpiredPage(QWidget* parent, const QColor& iconColor, std::optional<QMargins> margins,
                          std::function<void()> retry);

// A viewer fills the window and is closed only by its own controls; barrier:
// the colour behind it, if not the host's.
OverlayOptions mediaViewerOverlay(std::optional<QColor> barrier);

// Shows a viewer's view over the window until it closes; without a view or a
// window's overlay it shows nothing (and deletes the view).
QCoro::Task<> showMediaViewer(QWidget* view, std::optional<QColor> barrier);

}  // namespace zk
