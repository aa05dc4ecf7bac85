#include "services/media/backend_voice_record_engine.h"

#include "core/uncaught_error.h"
#include "core/waker.h"
#include "platform/files/app_temp_files.h"

#include <QDebug>
#include <QFile>
#include <QPointer>

#include <algorithm>
#include <stdexcept>

namespace zk {

BackendVoiceRecordEngine::Deps BackendVoiceRecordEngine::appDeps(AppTempFiles* temp, TimeSource time) {
    Deps deps;
    deps.recorders = []() -> std::unique_ptr<AudioRecorder> {
        MediaBackend* backend = mediaBackend();
        return backend ? backend->audioRecorder() : nullptr;
    };
    QPointer<AppTempFiles> files = temp;
    deps.newPath = [files] {
        if (!files) throw std::runtime_error("no temporary directory");
        return files->newTempPath(QStringLiteral("voice_"), QStringLiteral(".m4a"));
    };
    deps.deletePath = [files](const QString& path) {
        if (files) {
            runDetached(files->releaseAppTemp(path), QStringLiteral("voice file release"));
        } else {
            QFile::remove(path);
        }
    };
    deps.time = std::move(time);
    return deps;
}

BackendVoiceRecordEngine::BackendVoiceRecordEngine(Deps deps) : m_deps(std::move(deps)) {}

BackendVoiceRecordEngine::~BackendVoiceRecordEngine() {
    *m_alive = false;
    m_levelTimer.reset();
    m_recorder.reset();  // stops a recording still running
    if (!m_path.isEmpty() && m_deps.deletePath) m_deps.deletePath(m_path);
}

double BackendVoiceRecordEngine::levelOf(double db) { return std::clamp((db + 60.0) / 60.0, 0.0, 1.0); }

QCoro::Task<bool> BackendVoiceRecordEngine::start() {
    if (m_recorder && m_recorder->recording()) co_return false;
    if (!m_recorder && m_deps.recorders) m_recorder = m_deps.recorders();
    if (!m_recorder) co_return false;
    QString path;
    try {
        path = m_deps.newPath();
    } catch (const std::exception& e) {
        qWarning() << "voice recorder: no file:" << e.what();
        co_return false;
    }
    if (!m_recorder->start(path)) {
        if (m_deps.deletePath && QFile::exists(path)) m_deps.deletePath(path);
        co_return false;
    }
    m_path = path;
    m_recorder->takeLevelDb();
    m_levelTimer = m_deps.time.periodic(kLevelMs, [this] {
        if (m_onLevel && m_recorder) m_onLevel(levelOf(m_recorder->takeLevelDb()));
    });
    co_return true;
}

QCoro::Task<> BackendVoiceRecordEngine::halt() {
    m_levelTimer.reset();
    if (!m_recorder || !m_recorder->recording()) co_return;
    // The stop report and the time-out may both come; the waker resumes once.
    auto wake = std::make_shared<Waker>();
    auto done = std::make_shared<bool>(false);
    m_recorder->stop([wake, done] {
        *done = true;
        wake->notify();
    });
    auto timeout = m_deps.time.oneShot(kStopTimeoutMs, [wake] { wake->notify(); });
    co_await wake->next();
    if (!*done) qWarning() << "voice recorder: no stop report";
}

QCoro::Task<std::optional<QByteArray>> BackendVoiceRecordEngine::stop() {
    const std::shared_ptr<bool> alive = m_alive;
    const QString path = std::exchange(m_path, {});
    co_await halt();
    if (path.isEmpty()) co_return std::nullopt;
    std::optional<QByteArray> bytes;
    QFile file(path);
    if (file.exists() && file.open(QIODevice::ReadOnly)) bytes = file.readAll();
    file.close();
    // The file goes whatever became of this engine meanwhile.
    if (*alive && m_deps.deletePath) {
        m_deps.deletePath(path);
    } else {
        QFile::remove(path);
    }
    co_return bytes;
}

QCoro::Task<> BackendVoiceRecordEngine::cancel() {
    const std::shared_ptr<bool> alive = m_alive;
    const QString path = std::exchange(m_path, {});
    co_await halt();
    if (path.isEmpty()) co_return;
    if (*alive && m_deps.deletePath) {
        m_deps.deletePath(path);
    } else {
        QFile::remove(path);
    }
}

QCoro::Task<> BackendVoiceRecordEngine::dispose() {
    m_levelTimer.reset();
    m_recorder.reset();
    co_return;
}

}  // namespace zk
