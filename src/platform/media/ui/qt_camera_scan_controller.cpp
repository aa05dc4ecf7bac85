#include "platform/media/ui/qt_camera_scan_controller.h"

#include "platform/image/qr_image_decoder.h"

#include <QCamera>
#include <QCameraDevice>
#include <QDateTime>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPainter>
#include <QVideoFrame>
#include <QVideoSink>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

namespace zk {

namespace qt_camera_scan_detail {

constexpr qint64 kDecodeIntervalMs = 150;

// Shows the latest camera frame scaled to cover the widget.
class CameraPreviewWidget : public QWidget {
public:
    using QWidget::QWidget;
    void setFrame(const QImage& frame) {
        m_frame = frame;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        if (m_frame.isNull()) return;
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
    : CameraScanController(parent), m_withBarcodes(withBarcodes), m_session(std::make_unique<QMediaCaptureSession>()),
      m_sink(std::make_unique<QVideoSink>()) {
    m_session->setVideoSink(m_sink.get());
    connect(m_sink.get(), &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& f) { onFrame(f); });
}

QtCameraScanController::~QtCameraScanController() {
    if (m_camera) m_camera->stop();
    m_session->setCamera(nullptr);
}

CameraControllerState QtCameraScanController::state() const {
    CameraControllerState s;
    s.running = m_camera && m_camera->isActive();
    s.starting = m_starting;
    s.errorCode = m_error;
    if (m_camera && m_camera->isTorchModeSupported(QCamera::TorchOn))
        s.torch = m_camera->torchMode() == QCamera::TorchOn ? TorchState::on : TorchState::off;
    s.cameraCount = static_cast<int>(QMediaDevices::videoInputs().size());
    return s;
}

void QtCameraScanController::useDevice(int index) {
    const auto devices = QMediaDevices::videoInputs();
    if (devices.isEmpty()) return;
    m_deviceIndex = index % devices.size();
    if (m_camera) m_camera->stop();
    m_camera = std::make_unique<QCamera>(devices[m_deviceIndex]);
    connect(m_camera.get(), &QCamera::activeChanged, this, [this] { Q_EMIT changed(); });
    connect(m_camera.get(), &QCamera::errorOccurred, this, [this](QCamera::Error e, const QString&) {
        if (e == QCamera::NoError) return;
        m_error = QStringLiteral("cameraError");
        Q_EMIT changed();
    });
    m_session->setCamera(m_camera.get());
}

QCoro::Task<> QtCameraScanController::start() {
    if (QMediaDevices::videoInputs().isEmpty()) {
        m_error = QStringLiteral("unsupported");
        Q_EMIT changed();
        co_return;
    }
    m_error.reset();
    if (!m_camera) useDevice(m_deviceIndex);
    if (m_camera->isActive()) co_return;
    QPointer guard = this;
    m_starting = true;
    Q_EMIT changed();
    QCamera* camera = m_camera.get();
    camera->start();
    if (!camera->isActive() && !m_error)
        co_await qCoro(camera, &QCamera::activeChanged, std::chrono::seconds(10));
    if (!guard) co_return;
    m_starting = false;
    Q_EMIT changed();
}

QCoro::Task<> QtCameraScanController::stop() {
    if (m_camera) m_camera->stop();
    m_starting = false;
    Q_EMIT changed();
    co_return;
}

QCoro::Task<> QtCameraScanController::toggleTorch() {
    if (m_camera && m_camera->isTorchModeSupported(QCamera::TorchOn)) {
        m_camera->setTorchMode(m_camera->torchMode() == QCamera::TorchOn ? QCamera::TorchOff : QCamera::TorchOn);
        Q_EMIT changed();
    }
    co_return;
}

QCoro::Task<> QtCameraScanController::switchCamera() {
    const auto count = QMediaDevices::videoInputs().size();
    if (count < 2) co_return;
    const bool wasActive = m_camera && m_camera->isActive();
    useDevice(m_deviceIndex + 1);
    if (wasActive) m_camera->start();
    Q_EMIT changed();
}

QWidget* QtCameraScanController::createPreview(QWidget* parent) {
    auto* view = new qt_camera_scan_detail::CameraPreviewWidget(parent);
    connect(this, &QtCameraScanController::frameShown, view,
            [view](const QImage& f) { view->setFrame(f); });
    return view;
}

void QtCameraScanController::onFrame(const QVideoFrame& frame) {
    if (!frame.isValid()) return;
    const QImage image = frame.toImage();
    if (image.isNull()) return;
    Q_EMIT frameShown(image);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (m_decoding || now - m_lastDecodeMs < qt_camera_scan_detail::kDecodeIntervalMs) return;
    m_decoding = true;
    m_lastDecodeMs = now;
    // One frame at a time on a worker; the result comes back on this thread.
    QFuture<QStringList> job = QtConcurrent::run(&decodeScanFrame, image, m_withBarcodes);
    QPointer guard = this;
    job.then(this, [this, guard](const QStringList& codes) {
        if (!guard) return;
        m_decoding = false;
        if (!codes.isEmpty()) Q_EMIT detected(codes);
    });
}

}  // namespace zk
