// The voice recorder's engine over the media backend's audio recorder. Each
// note is written to a fresh "voice_" file among the app's temporary files
// (never a guessable name in the shared temporary directory) and deleted once
// read or cancelled. The backend module is loaded by the first recording.
#pragma once

#include "core/clock.h"
#include "platform/media/media_backend.h"
#include "widgets/voice_recorder_state.h"

#include <QString>

#include <functional>
#include <memory>

namespace zk {

class AppTempFiles;

class BackendVoiceRecordEngine : public VoiceRecordEngine {
public:
    static constexpr qint64 kLevelMs = 100;
    static constexpr qint64 kStopTimeoutMs = 5000;

    struct Deps {
        // A recorder; none when the host cannot record. Default: the media backend's.
        std::function<std::unique_ptr<AudioRecorder>()> recorders;
        // A fresh file path for a note; throws when there is nowhere to write.
        std::function<QString()> newPath;
        // Deletes a note's file without waiting; failures are ignored.
        std::function<void(const QString&)> deletePath;
        TimeSource time;
    };
    // The app's wiring: the backend's recorders and the given temporary files.
    static Deps appDeps(AppTempFiles* temp, TimeSource time);

    explicit BackendVoiceRecordEngine(Deps deps);
    ~BackendVoiceRecordEngine() override;

    // dBFS to a level: (dB + 60) / 60, clamped to 0..1.
    static double levelOf(double db);

    QCoro::Task<bool> start() override;
    QCoro::Task<std::optional<QByteArray>> stop() override;
    QCoro::Task<> cancel() override;
    void setOnLevel(std::function<void(double)> onLevel) override { m_onLevel = std::move(onLevel); }
    QCoro::Task<> dispose() override;

private:
    QCoro::Task<> halt();

    Deps m_deps;
    std::unique_ptr<AudioRecorder> m_recorder;
    std::unique_ptr<PeriodicTimer> m_levelTimer;
    std::function<void(double)> m_onLevel;
    QString m_path;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

class BackendVoiceRecordEngines : public VoiceRecordEngineSource {
public:
    explicit BackendVoiceRecordEngines(BackendVoiceRecordEngine::Deps deps) : m_deps(std::move(deps)) {}
    std::unique_ptr<VoiceRecordEngine> make() override { return std::make_unique<BackendVoiceRecordEngine>(m_deps); }

private:
    BackendVoiceRecordEngine::Deps m_deps;
};

}  // namespace zk
