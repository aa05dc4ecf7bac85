// The chat room's sends through its media port: a picked picture or file, a
// prepared video, a recorded voice note, the device's location, and the
// forward of a copy (media go up again) to another conversation.
// A media message shows at once as a pending bubble with no content; the
// sealed upload gives it its content, and only then is it sent. What a failed
// upload needs to go again is kept in memory until the message is resent,
// deleted or the room closes. Videos are prepared first, one at a time.
#pragma once

#include "core/one_shot_timer.h"
#include "core/rx.h"
#include "features/chat/room/chat_room_composer.h"
#include "features/chat/room/chat_room_media.h"
#include "features/chat/room/chat_room_scope.h"
#include "features/chat/room/chat_room_timeline.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace zk {

struct ChatRoomMediaSendDeps {
    // Pictures, files, voice notes and locations; none: only texts and cards go.
    ChatRoomMedia* media = nullptr;
};

// A video being prepared and uploaded, by its bubble's local id.
struct VideoSendPrep {
    QString id;
    ImPickedVideo picked;
    std::shared_ptr<VideoPrepareTask> task;
    VideoPrepProgress progress;
};

// What the bubble of an unsent video shows: its poster or blur, the stage and
// fraction of its preparation or upload, failed, and whether it can be cancelled.
struct VideoSendLook {
    QString blur;
    QByteArray poster;
    std::optional<VideoPrepStage> stage;
    std::optional<double> progress;
    bool failed = false;
    bool cancellable = false;
    QString stageText;  // the stage's label (uploading when there is no stage)
};

class ChatRoomMediaSend : public QObject {
    Q_OBJECT
public:
    static constexpr int kRecordMaxSeconds = 60;
    static constexpr qint64 kRecordShortestMs = 800;

    ChatRoomMediaSend(ChatRoomScope scope, ChatRoomMediaSendDeps deps, ChatRoomTimeline& timeline,
                      ChatRoomComposer& composer, QObject* parent = nullptr);
    ~ChatRoomMediaSend() override;

    // Drops what a failed upload kept, stops preparations, the recording and playback.
    void close();

    // --- state
    // The running upload's fraction (0: none), the position being determined,
    // the voice note being recorded and its seconds.
    const Rx<double>& uploadProgress() const { return m_uploadProgress; }
    const Rx<bool>& locating() const { return m_locating; }
    const Rx<bool>& recording() const { return m_recording; }
    const Rx<int>& recordSeconds() const { return m_recordSeconds; }
    bool canSendMedia() const { return m_deps.media != nullptr; }
    ChatRoomMedia* media() const { return m_deps.media; }
    // Whether a failed media message can go again without being picked again.
    bool keepsFailedMedia(const QString& id) const { return m_failedMedia.contains(id) || m_failedVideos.contains(id); }
    // A media message without content never went up: its resend uploads (or prepares) again.
    static bool needsUpload(const ChatMessage& message) {
        return message.kind >= MsgKind::image && message.kind <= MsgKind::file && message.content.isEmpty();
    }
    // Videos: one prepares at a time; each preparing or uploading one by its local id.
    const Rx<bool>& preparingVideo() const { return m_preparingVideo; }
    const VideoSendPrep* videoPrepOf(const QString& id) const;
    // The blur and poster known here for an unsent video, or none.
    std::optional<std::pair<QString, QByteArray>> localVideoPoster(const QString& id) const;
    // Whether the waiting resend of that message prepares its video again.
    bool videoResendReprepares(const QString& id) const;
    // The bubble of a video message without content (pending or failed).
    VideoSendLook videoSendLook(const ChatMessage& message) const;

    // --- intents: the attach menu and the voice button
    void attachImage() { launch(sendImage()); }
    void attachFile() { launch(sendFile()); }
    void attachVideo() { launch(sendVideo()); }
    void shareLocation() { launch(sendLocation()); }
    void holdToTalk() { launch(startRecord()); }
    void releaseToTalk() { launch(stopRecord()); }
    void slideToCancel() { launch(cancelRecord()); }
    void cancelVideoPrep(const QString& id);
    // What a deleted failed message kept goes.
    void forgetDraft(const QString& id);

    // --- the work (awaited by the controller and tests)
    QCoro::Task<> sendImage();
    QCoro::Task<> sendFile();
    QCoro::Task<> sendVideo();
    // Prepares one picked video, shows its bubble once it transcodes or is ready, then uploads and sends it.
    // replyId: the bubble's reply target (none: the reply bar's, which it takes).
    QCoro::Task<> sendPickedVideo(ImPickedVideo picked, std::optional<QString> replyId = std::nullopt);
    // Sends a prepared draft; a voice note passes its recorded seconds.
    QCoro::Task<> sendMedia(MediaDraft draft, int seconds = 0, std::optional<QString> replyId = std::nullopt);
    // A failed media message whose upload never succeeded: the kept draft goes up again.
    QCoro::Task<> resend(ChatMessage message);
    QCoro::Task<> sendLocation();
    QCoro::Task<> startRecord();
    QCoro::Task<> stopRecord();
    QCoro::Task<> cancelRecord();
    // Sends a copy of the message to another conversation; media go up again
    // under a new content key for the target. The outcome is toasted.
    QCoro::Task<> forward(ChatMessage message, Conversation target);

Q_SIGNALS:
    // A video's preparation or upload moved (its bubble repaints).
    void videoPrepChanged(const QString& id);

private:
    ChatMessage newMediaBubble(int kind, std::optional<QString> replyId);
    // source: the picked video the draft was prepared from, kept should the upload throw.
    QCoro::Task<> uploadAndSend(MediaDraft draft, ChatMessage bubble, int seconds,
                                std::optional<ImPickedVideo> source = std::nullopt);
    static QCoro::Task<> sendDetached(ChatRoomEngine* engine, ChatMessage local, int convType, QString convId);
    void recordTick();
    void launch(QCoro::Task<> task);

    ChatRoomScope m_scope;
    ChatRoomMediaSendDeps m_deps;
    ChatRoomTimeline& m_timeline;
    ChatRoomComposer& m_composer;
    bool m_closed = false;
    Rx<double> m_uploadProgress{0.0};
    Rx<bool> m_locating{false};
    Rx<bool> m_recording{false};
    Rx<int> m_recordSeconds{0};
    struct FailedMedia {
        MediaDraft draft;
        int seconds = 0;
    };
    QHash<QString, FailedMedia> m_failedMedia;  // by local id, until resent, deleted or closed
    QHash<QString, ImPickedVideo> m_failedVideos;  // failed preparations, prepared again on resend
    struct VideoResend {
        QString blur;
        QByteArray poster;
        bool reprepare = false;
    };
    QHash<QString, VideoResend> m_videoResend;  // while a video's resend waits its turn
    QHash<QString, VideoSendPrep> m_videoPreps;
    Rx<bool> m_preparingVideo{false};
    std::unique_ptr<PeriodicTimer> m_recordTimer;
    std::optional<qint64> m_recordStart;  // monotonic ms
};

}  // namespace zk
