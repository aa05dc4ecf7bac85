// Renders a widget (a region painted on its own) to PNG bytes for the image saver.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zk {

// None when the target is gone, is not a widget, has no size, or encoding fails.
std::optional<QByteArray> captureBoundary(QObject* target, qreal pixelRatio = 3.0);
QCoro::Task<std::optional<QByteArray>> captureBoundaryTask(QPointer<QObject> target, qreal pixelRatio);

}  // namespace zk
