/*
 * Turns a camera controller's raw state and detections into an observable scan state and a stream
 * of codes without quick repeats, and decides when the camera runs. Controller changes pass
 * through sync() and phaseOf() into the state; detections pass through onCapture() and the dedupe
 * to the code signal. Starting and stopping are coroutines that may overlap, so flags record a
 * stop that arrives during a start. The life cycle sits on top, reads only the phase, and
 * remembers whether it was the one that paused.
 */
#include "platform/media/scan_source.h"

#include <QDateTime>

namespace zk {

QString scanSourcePhaseName(ScanSourcePhase p) {
    switch (p) {
    case ScanSourcePhase::idle: return QStringLiteral("idle");
    case ScanSourcePhase::starting: return QStringLiteral("starting");
    case ScanSourcePhase::running: return QStringLiteral("running");
    case ScanSourcePhase::denied: return QStringLiteral("denied");
    case ScanSourcePhase::noCamera: return QStringLiteral("noCamera");
    case ScanSourcePhase::busy: return QStringLiteral("busy");
    case ScanSourcePhase::failed: return QStringLiteral("failed");
    }
    return {};
}

// Outside these phases the life cycle neither pauses nor resumes by itself; retry() is the way to
// start again.
bool isWorkingPhase(ScanSourcePhase p) {
    return p == ScanSourcePhase::idle || p == ScanSourcePhase::starting || p == ScanSourcePhase::running;
}

QString ScanSourceState::toString() const {
    const auto b = [](bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); };
    return QStringLiteral("ScanSourceState(%1, torch=%2/%3, cams=%4)")
        .arg(scanSourcePhaseName(phase), b(torchAvailable), b(torchOn))
        .arg(cameras);
}

// An empty clock is replaced by the system time in milliseconds, so admit() can call it without
// checking.
ScanCodeDedupe::ScanCodeDedupe(Clock clock) : m_clock(std::move(clock)) {
    if (!m_clock) m_clock = [] { return QDateTime::currentMSecsSinceEpoch(); };
}

// A refused repeat does not extend the window, because the time is stored only on admission. The
// same code at 0, 1000 and 1500 ms is let through, refused, and let through again. Only one code
// is remembered, so A, B, A in quick succession all pass.
bool ScanCodeDedupe::admit(const QString& code) {
    if (code.isEmpty()) return false;
    const qint64 now = m_clock();
    if (!m_lastCode.isNull() && code == m_lastCode && now - m_lastTime < kWindowMs) return false;
    m_lastCode = code;
    m_lastTime = now;
    return true;
}

CameraScanSource::CameraScanSource(std::unique_ptr<CameraScanController> controller, Settings settings,
                                   ScanCodeDedupe::Clock clock, QObject* parent)
    : ScanSource(parent), m_controller(std::move(controller)), m_settings(std::move(settings)),
      m_dedupe(std::move(clock)) {
    m_changedConn = connect(m_controller.get(), &CameraScanController::changed, this, [this] { sync(); });
}

// The controller is a member and dies before the QObject base would drop its connections, so they
// are cut here; otherwise a late signal could reach members already destroyed.
CameraScanSource::~CameraScanSource() {
    if (!m_disposed) {
        m_disposed = true;
        disconnect(m_changedConn);
        disconnect(m_detectConn);
    }
}

// A running camera outranks an error, and an error outranks starting. Error codes other than the
// two named ones become failed.
ScanSourcePhase CameraScanSource::phaseOf(const CameraControllerState& s, bool starting) {
    if (!s.errorCode || s.running) {
        if (s.running) return ScanSourcePhase::running;
        if (starting || s.starting) return ScanSourcePhase::starting;
        return ScanSourcePhase::idle;
    }
    if (*s.errorCode == QLatin1String("permissionDenied")) return ScanSourcePhase::denied;
    if (*s.errorCode == QLatin1String("unsupported")) return ScanSourcePhase::noCamera;
    return ScanSourcePhase::failed;
}

// An unknown camera count is taken as two.
void CameraScanSource::sync() {
    if (m_disposed || !m_controller) return;
    const CameraControllerState s = m_controller->state();
    m_state.set(ScanSourceState{phaseOf(s, m_starting), s.torch != TorchState::unavailable, s.torch == TorchState::on,
                                s.cameraCount.value_or(2)});
}

// Only the first non-empty value of a frame is considered: "", "X", "Y" yields X, and Y is not
// tried even if X is refused as a repeat.
void CameraScanSource::onCapture(const QStringList& rawValues) {
    QString candidate;
    for (const QString& v : rawValues) {
        if (!v.isEmpty()) {
            candidate = v;
            break;
        }
    }
    if (candidate.isEmpty() || m_disposed) return;
    if (m_dedupe.admit(candidate)) Q_EMIT code(candidate);
}

// A call during a running start only withdraws a pending stop. Exceptions from the controller are
// swallowed; the result shows in the state that sync() reads afterwards.
QCoro::Task<> CameraScanSource::start() {
    if (m_disposed || m_controller->state().running) co_return;
    if (m_starting) {
        m_stopRequested = false;  // the running start goes on
        co_return;
    }
    if (!m_detectConn)
        m_detectConn = connect(m_controller.get(), &CameraScanController::detected, this,
                               [this](const QStringList& v) { onCapture(v); });
    // The source may be destroyed during the wait, so members are used afterwards only while the
    // guard holds.
    QPointer guard = this;
    m_starting = true;
    m_stopRequested = false;
    sync();
    try {
        co_await m_controller->start();
    } catch (...) {
    }
    if (!guard) co_return;
    m_starting = false;
    sync();
    // Carries out a stop that was asked for during the start. m_starting must already be false, or
    // stop() would merely set the request again.
    if (m_stopRequested && !m_disposed) {
        m_stopRequested = false;
        co_await stop();
    }
}

QCoro::Task<> CameraScanSource::stop() {
    if (m_disposed) co_return;
    if (m_starting) {
        m_stopRequested = true;
        co_return;
    }
    QPointer guard = this;
    try {
        co_await m_controller->stop();
    } catch (...) {
    }
    if (!guard) co_return;
    sync();
}

// The flag is set before waiting, so the other methods return early from then on and do not touch
// the controller that has been moved away.
QCoro::Task<> CameraScanSource::dispose() {
    if (m_disposed) co_return;
    m_disposed = true;
    disconnect(m_changedConn);
    disconnect(m_detectConn);
    // The controller is kept alive by this frame until it has stopped.
    std::unique_ptr<CameraScanController> controller = std::move(m_controller);
    try {
        co_await controller->stop();
    } catch (...) {
    }
}

QCoro::Task<> CameraScanSource::toggleTorch() {
    if (m_disposed) co_return;
    try {
        co_await m_controller->toggleTorch();
    } catch (...) {
    }
}

QCoro::Task<> CameraScanSource::switchCamera() {
    if (m_disposed) co_return;
    try {
        co_await m_controller->switchCamera();
    } catch (...) {
    }
}

namespace scan_source_detail {

// A free coroutine, so that the callback outlives any closure that started it.
QCoro::Task<bool> askSettings(CameraScanSource::Settings settings) {
    if (!settings) co_return false;
    const std::optional<bool> r = co_await settings();
    co_return r.value_or(false);
}

}  // namespace scan_source_detail

std::function<QCoro::Task<bool>()> CameraScanSource::openSettings() {
    Settings settings = m_settings;
    // The closure holds its own copy of the function, so it can be called after the source is
    // gone.
    return [settings] { return scan_source_detail::askSettings(settings); };
}

QWidget* CameraScanSource::buildPreview(QWidget* parent) {
    // Nothing to show once disposed.
    if (m_disposed || !m_controller) return nullptr;
    return m_controller->createPreview(parent);
}

ScanLifecycle::ScanLifecycle(ScanSource* source, std::function<bool()> autoStart)
    : m_source(source), m_autoStart(std::move(autoStart)) {}

ScanSourcePhase ScanLifecycle::phase() const {
    return m_source ? m_source->state().get().phase : ScanSourcePhase::idle;
}

// The mark is set for an idle source too, so a later resume() starts it without asking
// m_autoStart.
void ScanLifecycle::pause() {
    if (!m_source || !isWorkingPhase(phase())) return;
    m_pausedByLifecycle = true;
    m_source->stop();
}

void ScanLifecycle::resume() {
    if (m_covered || !m_source) return;
    const ScanSourcePhase p = phase();
    if (!isWorkingPhase(p) || p == ScanSourcePhase::running) {
        m_pausedByLifecycle = false;
        return;
    }
    // A start still under way needs a call only if it was paused meanwhile: start() then withdraws
    // the pending stop.
    if (p == ScanSourcePhase::starting && !m_pausedByLifecycle) return;
    if (p == ScanSourcePhase::idle && !m_pausedByLifecycle && !(m_autoStart && m_autoStart())) return;
    m_pausedByLifecycle = false;
    m_source->start();
}

void ScanLifecycle::onAppState(AppState state) {
    switch (state) {
    case AppState::resumed: resume(); break;
    case AppState::hidden:
    case AppState::paused: {
        const ScanSourcePhase p = phase();
        if (p == ScanSourcePhase::running || p == ScanSourcePhase::starting) pause();
        break;
    }
    case AppState::inactive:
    case AppState::detached: break;
    }
}

// While covered, resume() does nothing, so the app returning to the foreground does not start the
// camera until uncover().
void ScanLifecycle::cover() {
    m_covered = true;
    pause();
}

void ScanLifecycle::uncover() {
    m_covered = false;
    resume();
}

void ScanLifecycle::retry() {
    m_pausedByLifecycle = false;
    if (m_source) m_source->start();
}

}  // namespace zk
