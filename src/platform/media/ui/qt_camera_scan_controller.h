// The camera-scanner facility of this host: Qt Multimedia's camera feeding a
// video sink, with frames decoded by ZXing on a background worker.
#pragma once

#include "platform/media/scan_source.h"

#include <QImage>
#include <QPointer>

#include <memory>

class QCamera;
class QMediaCaptureSession;
class QVideoSink;
class QVideoFrame;

namespace zk {

class QtCameraScanController : public CameraScanController {
    Q_OBJECT
public:
    explicit QtCameraScanController(bool withBarcodes, QObject* parent = nullptr);
    ~QtCameraScanController() override;

    CameraControllerState state() const override;
    QCoro::Task<> start() override;
    QCoro::Task<> stop() override;
    QCoro::Task<> toggleTorch() override;
    QCoro::Task<> switchCamera() override;
    QWidget* createPreview(QWidget* parent) override;

Q_SIGNALS:
    void frameShown(const QImage& frame);

private:
    void onFrame(const QVideoFrame& frame);
    void useDevice(int index);

    bool m_withBarcodes;
    std::unique_ptr<QMediaCaptureSession> m_session;
    std::unique_ptr<QVideoSink> m_sink;
    std::unique_ptr<QCamera> m_camera;
    int m_deviceIndex = 0;
    bool m_starting = false;
    std::optional<QString> m_error;
    bool m_decoding = false;
    qint64 m_lastDecodeMs = 0;
};

}  // namespace zk
