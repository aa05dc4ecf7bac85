// Camera scanning: a scan source that streams de-duplicated codes and an
// observable state over the host's camera-scanner controller, and the life
// cycle that starts and stops the camera as the app and the page change.
#pragma once

#include "core/rx.h"
#include "platform/media/media_backend.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace zk {

enum class ScanSourcePhase { idle, starting, running, denied, noCamera, busy, failed };
QString scanSourcePhaseName(ScanSourcePhase p);
// idle, starting and running.
bool isWorkingPhase(ScanSourcePhase p);

struct ScanSourceState {
    ScanSourcePhase phase = ScanSourcePhase::idle;
    bool torchAvailable = false;
    bool torchOn = false;
    int cameras = 2;
    bool operator==(const ScanSourceState&) const = default;
    QString toString() const;
};

// Lets a code through again only after 1500 ms, unless another code came between.
class ScanCodeDedupe {
public:
    using Clock = std::function<qint64()>;
    static constexpr qint64 kWindowMs = 1500;
    explicit ScanCodeDedupe(Clock clock = {});
    bool admit(const QString& code);

private:
    Clock m_clock;
    QString m_lastCode;
    qint64 m_lastTime = 0;
};


// The host's camera-scanner facility.
class CameraScanController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual CameraControllerState state() const = 0;
    virtual QCoro::Task<> start() = 0;
    virtual QCoro::Task<> stop() = 0;
    virtual QCoro::Task<> toggleTorch() = 0;
    virtual QCoro::Task<> switchCamera() = 0;
    // A view of the camera picture that covers the area it is given.
    virtual QWidget* createPreview(QWidget* parent) = 0;

Q_SIGNALS:
    void changed();
    // The raw values of the codes found in one frame, in order ("" when missing).
    void detected(const QStringList& rawValues);
};

class ScanSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual QCoro::Task<> start() = 0;
    virtual QCoro::Task<> stop() = 0;
    virtual QCoro::Task<> dispose() = 0;
    virtual QCoro::Task<> toggleTorch() = 0;
    virtual QCoro::Task<> switchCamera() = 0;
    virtual std::function<QCoro::Task<bool>()> openSettings() = 0;
    virtual QWidget* buildPreview(QWidget* parent) = 0;
    virtual const Rx<ScanSourceState>& state() const = 0;
    QString deniedMessageKey() const { return QStringLiteral("scan_camera_denied"); }

Q_SIGNALS:
    void code(const QString& text);
};

class CameraScanSource : public ScanSource {
    Q_OBJECT
public:
    // settings opens the host's camera privacy settings; none answers false.
    using Settings = std::function<QCoro::Task<std::optional<bool>>()>;

    CameraScanSource(std::unique_ptr<CameraScanController> controller, Settings settings,
                     ScanCodeDedupe::Clock clock = {}, QObject* parent = nullptr);
    ~CameraScanSource() override;

    static ScanSourcePhase phaseOf(const CameraControllerState& s, bool starting);

    QCoro::Task<> start() override;
    QCoro::Task<> stop() override;
    QCoro::Task<> dispose() override;
    QCoro::Task<> toggleTorch() override;
    QCoro::Task<> switchCamera() override;
    std::function<QCoro::Task<bool>()> openSettings() override;
    QWidget* buildPreview(QWidget* parent) override;
    const Rx<ScanSourceState>& state() const override { return m_state; }

    bool disposed() const { return m_disposed; }

private:
    void sync();
    void onCapture(const QStringList& rawValues);

    std::unique_ptr<CameraScanController> m_controller;
    Settings m_settings;
    Rx<ScanSourceState> m_state;
    ScanCodeDedupe m_dedupe;
    QMetaObject::Connection m_changedConn;
    QMetaObject::Connection m_detectConn;
    bool m_disposed = false;
    bool m_starting = false;
    bool m_stopRequested = false;
};

class ScanLifecycle {
public:
    enum class AppState { resumed, inactive, hidden, paused, detached };

    ScanLifecycle(ScanSource* source, std::function<bool()> autoStart);

    void onAppState(AppState state);
    void pause();
    void resume();
    void cover();
    void uncover();
    void retry();

    bool pausedByLifecycle() const { return m_pausedByLifecycle; }
    bool covered() const { return m_covered; }

private:
    ScanSourcePhase phase() const;

    QPointer<ScanSource> m_source;
    std::function<bool()> m_autoStart;
    bool m_pausedByLifecycle = false;
    bool m_covered = false;
};

}  // namespace zk
