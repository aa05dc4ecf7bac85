#include "widgets/block_media_services.h"

#include <QFile>
#include <QPointer>

#include <qcoro/qcorosignal.h>

namespace zk {

QString videoPrepStageKey(VideoPrepStage stage) {
    switch (stage) {
    case VideoPrepStage::probing:
    case VideoPrepStage::verifying: return QStringLiteral("video_prep_checking");
    case VideoPrepStage::transcoding: return QStringLiteral("video_prep_transcoding");
    case VideoPrepStage::uploading: return QStringLiteral("video_prep_uploading");
    }
    return {};
}

PreparedVideo::PreparedVideo(Info info, std::function<void()> onRelease)
    : m_info(std::move(info)), m_onRelease(std::move(onRelease)) {}

PreparedVideo::~PreparedVideo() = default;

void PreparedVideo::release() {
    if (m_released) return;
    m_released = true;
    if (m_info.transcoded && !m_info.path.isEmpty()) QFile::remove(m_info.path);  // errors ignored
    if (m_onRelease) m_onRelease();
}

VideoPrepareTask::VideoPrepareTask(std::function<void()> stopWork, QObject* parent)
    : QObject(parent), m_stopWork(std::move(stopWork)) {}

VideoPrepareTask::~VideoPrepareTask() = default;

void VideoPrepareTask::complete(PrepareOutcome outcome) {
    if (m_outcome) {
        // Too late to be used: nobody will upload it.
        if (outcome.video) outcome.video->release();
        return;
    }
    m_outcome = std::move(outcome);
    Q_EMIT finished();
}

void VideoPrepareTask::cancel() {
    if (m_cancelled) return;
    m_cancelled = true;
    if (m_stopWork) m_stopWork();
    if (m_outcome) {
        if (m_outcome->video) m_outcome->video->release();
        return;
    }
    m_outcome = PrepareOutcome{PrepareKind::cancelled, nullptr, {}, 0};
    Q_EMIT finished();
}

QCoro::Task<PrepareOutcome> awaitOutcome(std::shared_ptr<VideoPrepareTask> task) {
    if (!task->outcome()) co_await qCoro(task.get(), &VideoPrepareTask::finished);
    PrepareOutcome out = *task->outcome();
    co_return out;
}

}  // namespace zk
