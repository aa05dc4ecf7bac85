// The camera-scanner facility of this host: the media backend's camera (made,
// and the backend loaded, when the scanner first asks for it), with frames
// shown in a preview and decoded by ZXing on a background worker.
#pragma once

#include "platform/media/scan_source.h"

#include <QImage>

#include <functional>
#include <memory>

namespace zk {

class QtCameraScanController : public CameraScanController {
    Q_OBJECT
public:
    using Clock = std::function<qint64()>;
    explicit QtCameraScanController(bool withBarcodes, QObject* parent = nullptr);
    // Over a given camera, with the clock that spaces decoded frames (tests).
    QtCameraScanController(bool withBarcodes, std::unique_ptr<CameraDevice> device, Clock clock,
                           QObject* parent = nullptr);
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
    // The camera, made on first use; none without a media backend.
    CameraDevice* device() const;
    void onFrame(const QImage& frame);
    void attach() const;

    bool m_withBarcodes;
    mutable std::unique_ptr<CameraDevice> m_device;
    mutable bool m_deviceTried = false;
    bool m_decoding = false;
    qint64 m_lastDecodeMs = 0;
    Clock m_clock;
};

}  // namespace zk
