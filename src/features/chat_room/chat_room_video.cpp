// Sending videos from the chat room: a picked video is prepared for the
// chat's limits first (one at a time), its bubble shows once transcoding
// starts or the video is ready, then it uploads in turn with the other media.
// A failed preparation keeps the picked video, so a resend prepares it again.
#include "features/chat_room/chat_room_controller.h"

#include "core/translator.h"
#include "services/media/video_prepare_service.h"

#include <QPointer>

namespace zk {

// Both busy checks are needed. The picker suspends this coroutine, so another video can start
// preparing while it is open, and the flag has to be read again once a video is picked.
QCoro::Task<> ChatRoomController::sendVideo() {
    if (!m_deps.media || m_sending.get() || convId().isEmpty()) co_return;
    if (m_preparingVideo.get()) {
        toast(zk::tr(QStringLiteral("video_prep_busy")), true);
        co_return;
    }
    QPointer<ChatRoomController> self(this);
    std::optional<ImPickedVideo> picked = co_await m_deps.media->pickVideo();
    // The controller may be destroyed while the picker is open, so self is tested before a member
    // is touched.
    if (!self || !picked || m_closed) co_return;
    if (m_preparingVideo.get()) {
        toast(zk::tr(QStringLiteral("video_prep_busy")), true);
        co_return;
    }
    co_await sendPickedVideo(std::move(*picked));
}

// Runs one video from preparation to upload inside a single coroutine. The id taken here ties
// together the bubble, the m_videoPreps entry and, after a failure, the m_failedVideos entry.
QCoro::Task<> ChatRoomController::sendPickedVideo(ImPickedVideo picked) {
    if (!m_deps.media || convId().isEmpty()) co_return;
    QPointer<ChatRoomController> self(this);
    m_preparingVideo.set(true);
    const QString id = m_deps.engine->nextLocalId();
    // Both values are good for one send: reading them puts m_takeReply back to true and empties
    // m_resendReplyTo, so a resend's settings can't leak into the next video. With m_takeReply
    // true, a current reply target wins over the stored id.
    const bool takeReply = std::exchange(m_takeReply, true);
    QString replyId = std::exchange(m_resendReplyTo, std::nullopt).value_or(QString());
    const bool fromTarget = takeReply && m_replyTo.get();
    if (fromTarget) replyId = m_replyTo.get()->id;
    // The bubble shows once, when transcoding starts or the outcome is known.
    auto shown = std::make_shared<bool>(false);
    // Safe to call repeatedly: the flag is a shared pointer because the copy of this lambda inside
    // onProgress must see the same value. The reply target is cleared only if it is still the one
    // this video took, as the user may have chosen another since.
    const auto show = [self, id, replyId, fromTarget, shown] {
        if (!self || *shown) return;
        *shown = true;
        if (fromTarget && self->m_replyTo.get() && self->m_replyTo.get()->id == replyId)
            self->m_replyTo.set(std::nullopt);
        const ChatMessage bubble = self->localMessage(id, MsgKind::video, QString(), QString(), replyId);
        self->appendMessage(bubble);
        Q_EMIT self->jumpToNewest();
    };
    // Does nothing when the bubble was never shown, for example when a video is refused before
    // transcoding.
    const auto hide = [self, id, shown] {
        if (!self || !*shown) return;
        self->dropMessage(id);
    };
    std::function<void(VideoPrepProgress)> onProgress = [self, id, show](VideoPrepProgress p) {
        if (!self) return;
        // A report can come before the entry is inserted below; it then finds nothing to update
        // but can still show the bubble.
        const auto it = self->m_videoPreps.find(id);
        if (it != self->m_videoPreps.end()) it->progress = p;
        if (p.stage == VideoPrepStage::transcoding) show();
        Q_EMIT self->videoPrepChanged(id);
    };
    std::shared_ptr<VideoPrepareTask> task = m_deps.media->prepareVideo(picked, onProgress);
    // Settle doesn't exist yet at this point, so the flag is reset by hand.
    if (!task) {
        m_preparingVideo.set(false);
        toast(zk::tr(QStringLiteral("video_prep_failed")), true);
        co_return;
    }
    m_videoPreps.insert(id, VideoSendPrep{id, picked, task, VideoPrepProgress{}});
    // However it ends, the entry goes and the preparation no longer counts.
    struct Settle {
        // Lives in the coroutine frame, so its destructor covers each co_return below and runs
        // only after the awaited upload has ended. The pointer is guarded because the controller
        // may be gone by then.
        QPointer<ChatRoomController> c;
        QString id;
        bool stillPreparing = true;
        ~Settle() {
            if (!c) return;
            c->m_videoPreps.remove(id);
            if (stillPreparing) c->m_preparingVideo.set(false);
            Q_EMIT c->videoPrepChanged(id);
        }
    } settle{self, id};
    const PrepareOutcome outcome = co_await awaitOutcome(task);
    // With the controller gone nobody else will take the prepared video, so it is released here.
    if (!self) {
        if (outcome.video) outcome.video->release();
        co_return;
    }
    const std::optional<QString> message = m_deps.media->prepareMessage(outcome);
    switch (outcome.kind) {
        case PrepareKind::cancelled:
        case PrepareKind::tooLong:
        case PrepareKind::blocked:
            hide();
            if (message) toast(*message, true);
            co_return;
        // Unlike the refusals above, these outcomes leave a failed bubble, shown now if
        // transcoding never began. The picked video is stored under the bubble's id unless the
        // room has closed.
        case PrepareKind::interrupted:
        case PrepareKind::failed:
            show();
            setBubble(id, true, false);
            if (!m_closed) m_failedVideos.insert(id, picked);
            if (message) toast(*message, true);
            co_return;
        case PrepareKind::ready:
            break;
    }
    if (!outcome.video) co_return;
    MediaDraft draft = im_media::videoDraft(picked, outcome.video);
    if (!im_media::isAllowedVideo(draft.name)) {
        outcome.video->release();
        hide();
        toast(zk::tr(QStringLiteral("video_prep_blocked_im")), true);
        co_return;
    }
    // A video that is ready without transcoding gets its bubble here; otherwise this call changes
    // nothing.
    show();
    // From this stage on cancelVideoPrep ignores the id and videoSendLook stops offering cancel.
    if (const auto it = m_videoPreps.find(id); it != m_videoPreps.end())
        it->progress = VideoPrepProgress{VideoPrepStage::uploading, 0, 1};
    Q_EMIT videoPrepChanged(id);
    // Another video may be prepared while this one uploads.
    settle.stillPreparing = false;
    m_preparingVideo.set(false);
    co_await waitSendIdle();
    if (!self || m_closed) {
        draft.video->release();
        if (self) setBubble(id, true, false);
        co_return;
    }
    // The list may have changed during the wait, so the row is looked up again, and a bubble that
    // has gone means the video is not sent.
    const auto at = indexOf(id);
    if (!at) {
        draft.video->release();
        co_return;
    }
    const ChatMessage bubble = m_messages.get()[*at];
    setSending(true);
    // Read before the call, because the order in which arguments are evaluated is unspecified and
    // the move could empty the draft first.
    const int seconds = draft.seconds;
    co_await uploadAndSend(std::move(draft), bubble, seconds, picked);
}

void ChatRoomController::cancelVideoPrep(const QString& id) {
    const auto it = m_videoPreps.constFind(id);
    if (it == m_videoPreps.constEnd() || !it->task) return;
    // The upload cannot be cancelled from the bubble.
    if (it->progress.stage == VideoPrepStage::uploading) return;
    // Only asks the task to stop. The entry and the bubble go later, when sendPickedVideo resumes
    // with the cancelled outcome.
    it->task->cancel();
}

// The pointer leads into m_videoPreps, so don't keep it across a co_await or a change to that map.
const VideoSendPrep* ChatRoomController::videoPrepOf(const QString& id) const {
    const auto it = m_videoPreps.constFind(id);
    return it == m_videoPreps.constEnd() ? nullptr : &*it;
}

// The first store that knows the id wins, from the running preparation through the failed ones to
// a resend. An id found in none of them gives nullopt.
std::optional<std::pair<QString, QByteArray>> ChatRoomController::localVideoPoster(const QString& id) const {
    if (const auto it = m_videoPreps.constFind(id); it != m_videoPreps.constEnd())
        return std::make_pair(it->picked.blur, it->picked.poster);
    if (const auto it = m_failedVideos.constFind(id); it != m_failedVideos.constEnd())
        return std::make_pair(it->blur, it->poster);
    if (const auto it = m_failedMedia.constFind(id); it != m_failedMedia.constEnd())
        return std::make_pair(it->draft.blur, it->draft.poster);
    if (const auto it = m_videoResend.constFind(id); it != m_videoResend.constEnd())
        return std::make_pair(it->blur, it->poster);
    return std::nullopt;
}

bool ChatRoomController::videoResendReprepares(const QString& id) const {
    const auto it = m_videoResend.constFind(id);
    return it != m_videoResend.constEnd() && it->reprepare;
}

VideoSendLook ChatRoomController::videoSendLook(const ChatMessage& message) const {
    VideoSendLook look;
    // With no stage set, the text falls back to the uploading one.
    const auto labelled = [](VideoSendLook& l) {
        l.stageText = videoPrepStageText(l.stage.value_or(VideoPrepStage::uploading));
        return l;
    };
    if (const auto poster = localVideoPoster(message.id)) {
        look.blur = poster->first;
        look.poster = poster->second;
    }
    if (!message.failed) {
        if (const VideoSendPrep* prep = videoPrepOf(message.id)) {
            look.stage = prep->progress.stage;
            look.progress = prep->progress.fraction;
            look.cancellable = prep->progress.stage != VideoPrepStage::uploading;
            return labelled(look);
        }
        // A resend that prepares again has no entry in m_videoPreps at first. Without this the
        // bubble would say uploading before the preparation had begun.
        if (videoResendReprepares(message.id)) look.stage = VideoPrepStage::probing;
    }
    look.failed = message.failed;
    return labelled(look);
}

}  // namespace zk
