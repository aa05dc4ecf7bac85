#include "widgets/voice_recorder_state.h"
#include "widgets/kit_ports.h"

#include "core/registry.h"
#include "core/text/time_format.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "core/util/int_range.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace zk {

namespace {

// The component is gone: a running recording is cancelled (its file deleted)
// and the engine let go; failures are ignored.
QCoro::Task<> endVoiceEngine(std::unique_ptr<VoiceRecordEngine> engine, bool cancel) {
    if (cancel) {
        try {
            co_await engine->cancel();
        } catch (...) {
        }
    }
    try {
        co_await engine->dispose();
    } catch (...) {
    }
}

}  // namespace

VoiceRecorderState::VoiceRecorderState(int maxSeconds, TimeSource time, std::function<void(AppVoiceDraft)> onDone,
                                       EngineFactory engines, QObject* parent)
    : QObject(parent),
      m_max(std::clamp(maxSeconds, kMinSeconds, kMaxSeconds)),
      m_time(std::move(time)),
      m_onDone(std::move(onDone)),
      m_engines(std::move(engines)) {
    if (!m_engines) {
        m_engines = []() -> std::unique_ptr<VoiceRecordEngine> {
            auto* source = kitPort(kitPorts().voiceEngines);
            return source ? source->make() : nullptr;
        };
    }
}

VoiceRecorderState::~VoiceRecorderState() {
    m_ticker.reset();
    if (m_engine) {
        m_engine->setOnLevel({});
        // A start still under way may yet begin recording: cancel that too.
        runDetached(endVoiceEngine(std::move(m_engine), m_recording || m_busy), QStringLiteral("voice recorder end"));
    }
}

std::vector<int> VoiceRecorderState::compress(const std::vector<double>& levels) {
    std::vector<int> out(kWavePoints, 0);
    const auto n = qsizetype(levels.size());
    if (n == 0) return out;
    for (int i = 0; i < kWavePoints; ++i) {
        const qsizetype from = qsizetype(i) * n / kWavePoints;
        const qsizetype to = std::max(qsizetype(i + 1) * n / kWavePoints, from + 1);
        double peak = 0;
        for (qsizetype j = from; j < std::min(to, n); ++j) peak = std::max(peak, levels[size_t(j)]);
        out[size_t(i)] = std::clamp(int(std::lround(peak * 255)), 0, 255);
    }
    return out;
}

qint64 VoiceRecorderState::elapsedMs() const {
    if (!m_recording && !m_stoppedMs) return 0;
    const qint64 end = m_stoppedMs ? *m_stoppedMs : m_time.clock->monotonicMs();
    return std::max<qint64>(0, end - m_startedMs);
}

QString VoiceRecorderState::clockText() const {
    const qint64 seconds = std::min<qint64>(m_max, elapsedMs() / 1000);
    return formatDuration(seconds) + QStringLiteral(" / ") + formatDuration(m_max);
}

QCoro::Task<> VoiceRecorderState::start() {
    if (m_busy || m_recording) co_return;
    QPointer<VoiceRecorderState> self(this);
    m_busy = true;
    Q_EMIT changed();
    if (!m_engine) m_engine = m_engines();
    bool started = false;
    if (m_engine) {
        try {
            started = co_await m_engine->start();
        } catch (...) {
            started = false;
        }
    }
    if (!self) co_return;
    m_busy = false;
    if (!started) {
        Q_EMIT changed();
        Q_EMIT failed(zk::tr(QStringLiteral("ugc_voice_no_permission")));
        co_return;
    }
    m_levels.clear();
    m_engine->setOnLevel([this](double level) { m_levels.push_back(std::clamp(level, 0.0, 1.0)); });
    m_stoppedMs.reset();
    m_startedMs = m_time.clock->monotonicMs();
    m_ticker = m_time.periodic(kTickMs, [this] { tick(); });
    m_recording = true;
    Q_EMIT changed();
}

void VoiceRecorderState::tick() {
    if (!m_recording) return;
    if (elapsedMs() / 1000 < m_max) {
        Q_EMIT changed();
        return;
    }
    runDetached(finish(), QStringLiteral("voice recorder finish"));
}

void VoiceRecorderState::stopClock() {
    // Destroying the ticker from inside its own tick is allowed.
    m_ticker.reset();
    if (!m_stoppedMs) m_stoppedMs = m_time.clock->monotonicMs();
    if (m_engine) m_engine->setOnLevel({});
}

QCoro::Task<> VoiceRecorderState::finish() {
    if (!m_recording || m_busy) co_return;
    QPointer<VoiceRecorderState> self(this);
    stopClock();
    m_busy = true;
    Q_EMIT changed();
    const qint64 ms = elapsedMs();
    const int seconds = saturatedInt(std::llround(double(ms) / 1000.0));
    std::optional<QByteArray> bytes;
    try {
        bytes = co_await m_engine->stop();
    } catch (...) {
        bytes.reset();
    }
    if (!self) co_return;
    m_busy = false;
    m_recording = false;
    m_stoppedMs.reset();
    Q_EMIT changed();
    if (bytes && !bytes->isEmpty() && ms >= kShortestMs) {
        AppVoiceDraft draft{std::move(*bytes), std::clamp(seconds, 1, m_max), compress(m_levels)};
        if (m_onDone) m_onDone(std::move(draft));
    } else {
        Q_EMIT failed(zk::tr(QStringLiteral("ugc_voice_too_short")));
    }
}

QCoro::Task<> VoiceRecorderState::cancel() {
    if (!m_recording || m_busy) co_return;
    QPointer<VoiceRecorderState> self(this);
    stopClock();
    m_recording = false;
    m_stoppedMs.reset();
    Q_EMIT changed();
    try {
        co_await m_engine->cancel();
    } catch (...) {
    }
    Q_UNUSED(self);
}

}  // namespace zk
