/*
 * Runs a QR scanner on a camera that is fetched from the media backend on first need. Each frame
 * the camera delivers goes to the connected previews at once, and at a slower pace to a background
 * decode whose results are emitted as detected(). The busy flag and the time of the last decode
 * start decide which frames are decoded. With no camera, state() reports "unsupported".
 */
#include "platform/media/ui/qt_camera_scan_controller.h"

#include "platform/image/qr_image_decoder.h"

#include <QDateTime>
#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

namespace zk {

namespace qt_camera_scan_detail {

// Least time between two decode starts. At 30 frames a second this lets about one frame in five
// through.
constexpr qint64 kDecodeIntervalMs = 150;

// Shows the latest camera frame scaled to cover the widget.
class CameraPreviewWidget : public QWidget {
public:
    using QWidget::QWidget;
    void setFrame(const QImage& frame) {
        m_frame = frame;
        // Only schedules a repaint, so of several frames arriving before it the last is drawn.
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        if (m_frame.isNull()) return;
        // Expanding fills both sides and lets the longer one overflow: a 1280x720 frame in a
        // 400x400 widget becomes 711x400, drawn from x = -155.
        const QSize scaled = m_frame.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
        const QRect target((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled.width(),
                           scaled.height());
        p.drawImage(target, m_frame);
    }

private:
    QImage m_frame;
};

}  // namespace qt_camera_scan_detail

QtCameraScanController::QtCameraScanController(bool withBarcodes, QObject* parent)
    : CameraScanController(parent), m_withBarcodes(withBarcodes) {}

QtCameraScanController::QtCameraScanController(bool withBarcodes, std::unique_ptr<CameraDevice> device, Clock clock,
                                               QObject* parent)
    : CameraScanController(parent), m_withBarcodes(withBarcodes), m_device(std::move(device)),
      m_clock(std::move(clock)) {
    // Counts the given device as already looked up, so device() doesn't ask the backend, even when
    // it is null.
    m_deviceTried = true;
    attach();
}

QtCameraScanController::~QtCameraScanController() = default;

void QtCameraScanController::attach() const {
    if (!m_device) return;
    auto* self = const_cast<QtCameraScanController*>(this);
    // The callbacks hold a guarded pointer, so one that fires after the controller is gone does
    // nothing.
    QPointer<QtCameraScanController> guard = self;
    m_device->setCallbacks({[guard] {
                                if (guard) Q_EMIT guard->changed();
                            },
                            [guard](const QImage& frame) {
                                if (guard) guard->onFrame(frame);
                            }});
}

CameraDevice* QtCameraScanController::device() const {
    if (!m_deviceTried) {
        // Set before the lookup: a backend without a camera is asked once, and the null result
        // stays.
        m_deviceTried = true;
        if (MediaBackend* backend = mediaBackend()) m_device = backend->camera();
        attach();
    }
    return m_device.get();
}

CameraControllerState QtCameraScanController::state() const {
    if (CameraDevice* camera = device()) return camera->state();
    CameraControllerState s;
    s.errorCode = QStringLiteral("unsupported");
    s.cameraCount = 0;
    return s;
}

QCoro::Task<> QtCameraScanController::start() {
    CameraDevice* camera = device();
    if (!camera) {
        // Tells listeners to read state() again, which now gives the "unsupported" answer.
        Q_EMIT changed();
        co_return;
    }
    co_await camera->start();
}

QCoro::Task<> QtCameraScanController::stop() {
    // Reads the member and not device(), so stopping an unused scanner doesn't create a camera.
    if (CameraDevice* camera = m_device.get()) co_await camera->stop();
}

QCoro::Task<> QtCameraScanController::toggleTorch() {
    if (CameraDevice* camera = m_device.get()) co_await camera->toggleTorch();
}

QCoro::Task<> QtCameraScanController::switchCamera() {
    if (CameraDevice* camera = device()) co_await camera->switchCamera();
}

QWidget* QtCameraScanController::createPreview(QWidget* parent) {
    auto* view = new qt_camera_scan_detail::CameraPreviewWidget(parent);
    // The view is the connection's context, so deleting it ends the connection before the captured
    // pointer dangles.
    connect(this, &QtCameraScanController::frameShown, view, [view](const QImage& f) { view->setFrame(f); });
    return view;
}

void QtCameraScanController::onFrame(const QImage& image) {
    Q_EMIT frameShown(image);
    const qint64 now = m_clock ? m_clock() : QDateTime::currentMSecsSinceEpoch();
    // The interval counts from the start of the last decode. After a start at 1000 ms, a frame at
    // 1100 is dropped and one at 1160 is taken, unless the worker is still busy.
    if (m_decoding || now - m_lastDecodeMs < qt_camera_scan_detail::kDecodeIntervalMs) return;
    m_decoding = true;
    m_lastDecodeMs = now;
    // One frame at a time on a worker; the result comes back on this thread.
    QFuture<QStringList> job = QtConcurrent::run(&decodeScanFrame, image, m_withBarcodes);
    QPointer guard = this;
    job.then(this, [this, guard](const QStringList& codes) {
        if (!guard) return;
        // Cleared before detected() is emitted, so a handler finds the controller ready for the
        // next frame.
        m_decoding = false;
        if (!codes.isEmpty()) Q_EMIT detected(codes);
    });
}

}  // namespace zk
