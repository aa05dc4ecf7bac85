/*
 * Carries the room's non-text sends: pictures, files, voice notes, videos, locations and forwards.
 * Picked media gets a local bubble, is uploaded sealed and then goes out through the engine under
 * the bubble's id; a video is prepared first and joins the same upload path afterwards. What
 * failed stays in maps keyed by message id, where resend takes it and close or forgetDraft drops
 * it. The composer's sending flag is the shared gate between uploads. This object may be destroyed
 * during an await, so the coroutines hold a QPointer and test it, along with m_closed, before
 * going on.
 */
#include "features/chat/room/chat_room_media_send.h"

#include "core/json.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "core/util/int_range.h"
#include "features/chat/room/chat_room_rules.h"
#include "models/files/file_record.h"
#include "models/chat/im/conv_key.h"
#include "models/chat/im/conversation.h"
#include "models/chat/im/location_body.h"
#include "services/chat/im/im_kind_hooks.h"
#include "services/chat/im/im_media.h"
#include "services/media/video_prepare_service.h"
#include "widgets/location_services.h"

#include <QPointer>

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace zk {

namespace chat_room_media_detail {

// The byte cap of a kind's upload sort; 0: none.
qint64 capOfKind(int kind) { return FileSort::maxSizeOf(im_media::sortOfKind(kind)); }

}  // namespace chat_room_media_detail

ChatRoomMediaSend::ChatRoomMediaSend(ChatRoomScope scope, ChatRoomMediaSendDeps deps, ChatRoomTimeline& timeline,
                                     ChatRoomComposer& composer, QObject* parent)
    : QObject(parent), m_scope(std::move(scope)), m_deps(std::move(deps)), m_timeline(timeline), m_composer(composer) {}

ChatRoomMediaSend::~ChatRoomMediaSend() = default;

// Lets plain functions such as recordTick start a coroutine without awaiting it.
void ChatRoomMediaSend::launch(QCoro::Task<> task) { runDetached(std::move(task), QStringLiteral("ChatRoomMediaSend")); }

// The picker can stay open while the room is closed or destroyed, so both are tested again before
// the draft is used. sendMedia raises the sending flag only after the pick, which leaves the
// composer free while the picker is open.
QCoro::Task<> ChatRoomMediaSend::sendImage() {
    if (!m_deps.media || m_composer.sending().get() || m_scope.convId.isEmpty()) co_return;
    QPointer<ChatRoomMediaSend> self(this);
    std::optional<MediaDraft> draft = co_await m_deps.media->pickImage();
    if (!self || !draft || m_closed) co_return;
    co_await sendMedia(std::move(*draft));
}

QCoro::Task<> ChatRoomMediaSend::sendFile() {
    if (!m_deps.media || m_composer.sending().get() || m_scope.convId.isEmpty()) co_return;
    QPointer<ChatRoomMediaSend> self(this);
    std::optional<MediaDraft> draft = co_await m_deps.media->pickFile();
    if (!self || !draft || m_closed) co_return;
    co_await sendMedia(std::move(*draft));
}

// A given replyId wins even when it is an empty string, which means the message answers nothing.
// Only a missing one takes the composer's current reply, so a resend does not use up a reply the
// user has just chosen.
ChatMessage ChatRoomMediaSend::newMediaBubble(int kind, std::optional<QString> replyId) {
    const QString answers = replyId ? *replyId : m_composer.takeReply();
    return m_timeline.localMessage(m_scope.engine->nextLocalId(), kind, QString(), QString(), answers);
}

// Raises the sending flag but does not lower it: uploadAndSend does that on every way out. The
// bubble is appended before the upload starts, so progress and failure have something to show on.
QCoro::Task<> ChatRoomMediaSend::sendMedia(MediaDraft draft, int seconds, std::optional<QString> replyId) {
    if (!m_deps.media || m_scope.convId.isEmpty()) co_return;
    m_composer.setSending(true);
    const ChatMessage bubble = newMediaBubble(draft.kind, std::move(replyId));
    m_timeline.appendMessage(bubble);
    Q_EMIT m_timeline.jumpToNewest();
    co_await uploadAndSend(std::move(draft), bubble, seconds);
}

// Callers set the sending flag and append the bubble first. The source is given only for a video
// and decides what is kept when the upload throws.
QCoro::Task<> ChatRoomMediaSend::uploadAndSend(MediaDraft draft, ChatMessage bubble, int seconds,
                                                std::optional<ImPickedVideo> source) {
    namespace d = chat_room_media_detail;
    QPointer<ChatRoomMediaSend> self(this);
    // The engine and the media are copied out of the members because they are used even after this
    // object is gone, so both must outlive it. The conversation id, type and reply id below are
    // copied for the same reason.
    ChatRoomEngine* e = m_scope.engine;
    ChatRoomMedia* media = m_deps.media;
    const std::function<void(const QString&)> logLine = [self](const QString& line) {
        if (self) self->m_scope.note(line);
    };
    // Resets progress and the sending flag at whichever co_return ends the coroutine. Without it
    // an early exit would leave the composer blocked and waitSendIdle waiting.
    struct Settle {
        QPointer<ChatRoomMediaSend> c;
        ~Settle() {
            if (!c) return;
            c->m_uploadProgress.set(0.0);
            c->m_composer.setSending(false);
        }
    } settle{self};
    const QString id = bubble.id;
    const QString replyId = bubble.replyto;
    const int type = m_scope.convType;
    const QString conv = m_scope.convId;
    std::optional<MediaPayload> payload;
    // Named, not a temporary of the awaited call: its captures are destroyed once.
    std::function<void(double)> onProgress = [self, id](double f) {
        if (!self) return;
        f = std::clamp(f, 0.0, 1.0);
        self->m_uploadProgress.set(f);
        // Only videos have an entry here. Moving it to the uploading stage makes its bubble show
        // the upload's fraction, and also stops cancelVideoPrep and close from cancelling the
        // task.
        if (const auto it = self->m_videoPreps.find(id); it != self->m_videoPreps.end()) {
            it->progress = VideoPrepProgress{VideoPrepStage::uploading, f, 1};
            Q_EMIT self->videoPrepChanged(id);
        }
    };
    bool threw = false;
    try {
        // The draft is passed as a copy because it is still needed afterwards: its kind goes into
        // the message, its video must be released, and after a failure the whole draft may be kept
        // for a resend.
        payload = co_await media->upload(draft, conv, type, onProgress, seconds);
    } catch (const std::exception& ex) {
        logLine(QStringLiteral("聊天媒体上传出错: ") + QString::fromLatin1(typeid(ex).name()));
        payload.reset();
        threw = true;
    }
    if (!payload) {
        // With the object gone there is no map to keep the draft in, so the prepared video is
        // released here.
        if (!self) {
            if (draft.video) draft.video->release();
            co_return;
        }
        // The size is looked at only after the upload gave nothing, to tell the user why. The
        // division drops any remainder: a cap of 10485760 bytes is shown as 10. A cap of 0 means
        // no limit and shows no message.
        const qint64 cap = d::capOfKind(draft.kind);
        if (cap > 0 && draft.knownSize() > cap)
            m_scope.say(zk::tr(QStringLiteral("msg_too_large"), {{QStringLiteral("n"), QString::number(cap / 1048576)}}), true);
        m_timeline.setBubble(id, true, false);
        // A closed room keeps nothing to send again. A video whose upload threw
        // is prepared again on resend; otherwise its prepared file is kept.
        if (m_closed) {
            if (draft.video) draft.video->release();
        } else if (threw && source) {
            if (draft.video) draft.video->release();
            m_failedVideos.insert(id, *source);
        } else {
            // The seconds are kept beside the draft because sendMedia takes them as a separate
            // argument, and a resent voice note needs its length again.
            m_failedMedia.insert(id, FailedMedia{std::move(draft), seconds});
        }
        co_return;
    }
    // Uploaded: the prepared file is no longer needed.
    if (draft.video) draft.video->release();
    // Computed outside the test for self, since the message is sent even when the room is gone.
    // The bubble and the outgoing message get the same extra.
    const QString extra = e->stampBurn(type, conv, payload->extra);
    if (self) {
        // The bubble is looked up again because the list may have changed during the upload; an
        // index from before the await could point at another message.
        if (const auto at = m_timeline.indexOf(id)) {
            ChatMessage shown = m_timeline.messages().get()[*at];
            shown.content = payload->content;
            shown.extra = extra;
            m_timeline.replaceAt(*at, shown);
        }
    }
    // A room closed meanwhile still sends what was uploaded.
    ImOutgoing out;
    out.convType = type;
    out.id = conv;
    out.content = payload->content;
    // The bubble's own id goes out as the client id, so the sent message and the local bubble
    // share one id.
    out.cid = id;
    out.kind = draft.kind;
    out.extra = extra;
    out.replyTo = replyId;
    const SendResult result = co_await e->sendText(out);
    if (!self) co_return;
    if (m_timeline.indexOf(id)) m_timeline.setBubble(id, result != SendResult::sent, false);
}

// Tries again with what the failure left behind: a finished draft goes back to upload, a picked
// video is prepared from the start. The entry is taken out of its map first, so a second call for
// the same message finds nothing and cannot send it twice. Each early exit therefore has to put
// the entry back or release its video.
QCoro::Task<> ChatRoomMediaSend::resend(ChatMessage message) {
    QPointer<ChatRoomMediaSend> self(this);
    std::optional<FailedMedia> draft;
    std::optional<ImPickedVideo> video;
    if (const auto kept = m_failedMedia.find(message.id); kept != m_failedMedia.end()) {
        draft = kept.value();
        m_failedMedia.erase(kept);
    } else if (const auto picked = m_failedVideos.find(message.id); picked != m_failedVideos.end()) {
        video = picked.value();
        m_failedVideos.erase(picked);
    }
    // Only one video is prepared at a time. The entry goes back into the map so the bubble can be
    // resent later.
    if (video && m_preparingVideo.get()) {
        m_failedVideos.insert(message.id, *video);
        m_scope.say(zk::tr(QStringLiteral("video_prep_busy")), true);
        co_return;
    }
    if (!draft && !video) {
        m_scope.say(zk::tr(QStringLiteral("chat_send_failed")), true);
        co_return;
    }
    // The entry has already left the failed maps, so its poster and blur are parked here;
    // otherwise the bubble would lose its picture while it waits for the composer.
    if (message.kind == MsgKind::video) {
        VideoResend look;
        look.blur = video ? video->blur : draft->draft.blur;
        look.poster = video ? video->poster : draft->draft.poster;
        look.reprepare = video.has_value();
        m_videoResend.insert(message.id, look);
    }
    // The arguments are failed, then pending: the old bubble shows as waiting until its turn
    // comes.
    m_timeline.setBubble(message.id, false, true);
    co_await m_composer.waitSendIdle();
    if (!self) {
        if (draft && draft->draft.video) draft->draft.video->release();
        co_return;
    }
    m_videoResend.remove(message.id);
    // close() released what the maps held, but this draft had been taken out before, so its video
    // has to be released here.
    if (m_closed) {
        m_timeline.setBubble(message.id, true, false);
        if (draft && draft->draft.video) draft->draft.video->release();
        co_return;
    }
    // Checked a second time because another video may have started preparing during the wait.
    if (video && m_preparingVideo.get()) {
        m_failedVideos.insert(message.id, *video);
        m_timeline.setBubble(message.id, true, false);
        m_scope.say(zk::tr(QStringLiteral("video_prep_busy")), true);
        co_return;
    }
    m_timeline.dropMessage(message.id);
    // A new bubble with a new local id, answering what the old one answered.
    if (draft) {
        co_await sendMedia(std::move(draft->draft), draft->seconds, message.replyto);
    } else {
        co_await sendPickedVideo(std::move(*video), message.replyto);
    }
}

// Drops what was kept for a failed message. The prepared video has to be released before its entry
// is erased, as the map held the draft; a picked video has no prepared file yet and is simply
// removed.
void ChatRoomMediaSend::forgetDraft(const QString& id) {
    if (const auto kept = m_failedMedia.find(id); kept != m_failedMedia.end()) {
        if (kept->draft.video) kept->draft.video->release();
        m_failedMedia.erase(kept);
    }
    m_failedVideos.remove(id);
}

// Finds the position, looks up its address and sends both as one message. Failures are only noted
// in failKey inside the handlers and reported after them, so m_locating is cleared on one path for
// success and failure alike. A missing address is no failure: the location goes without it.
QCoro::Task<> ChatRoomMediaSend::sendLocation() {
    namespace d = chat_room_media_detail;
    if (!m_deps.media || m_locating.get() || m_scope.convId.isEmpty()) co_return;
    m_locating.set(true);
    QPointer<ChatRoomMediaSend> self(this);
    ChatRoomMedia* media = m_deps.media;
    ChatRoomEngine* e = m_scope.engine;
    const Clock* clock = m_scope.time.clock;
    const int type = m_scope.convType;
    const QString conv = m_scope.convId;
    QString body;
    QString failKey;
    QString failLog;
    try {
        const RoomPosition at = co_await media->locate();
        const std::optional<ReverseAddress> address = co_await media->reverseAddress(at.lat, at.lng);
        LocationBody b;
        b.lat = at.lat;
        b.lng = at.lng;
        // A NaN or infinite accuracy becomes 0, because lround has no defined result for it.
        // Otherwise it is rounded to whole metres: 12.6 gives 13.
        b.acc = int(std::lround(std::isfinite(at.acc) ? at.acc : 0.0));
        if (address && !address->text.isEmpty()) {
            b.addr = address->text;
            b.fromOsm = !address->attribution.isEmpty();
        }
        body = jsonText(b.encode());
    } catch (const LocationException& ex) {
        failKey = locationDenialKey(ex.reason());
        failLog = QString::fromLatin1(ex.what());
    } catch (const std::exception& ex) {
        failKey = QStringLiteral("chat_location_failed");
        failLog = QString::fromLatin1(typeid(ex).name());
    }
    if (self) m_locating.set(false);
    if (!failKey.isEmpty()) {
        if (!self) co_return;
        m_scope.note(QStringLiteral("im: 取位置失败 ") + failLog);
        m_scope.say(zk::tr(failKey), true);
        co_return;
    }
    if (self) co_await m_composer.waitSendIdle();
    // self is tested first, so m_closed is never read from a destroyed object. From here on this
    // branch uses only the locals copied before the first await.
    if (!self || m_closed) {
        // The room was left while the position was found: the location still goes.
        ChatMessage local;
        local.id = e->nextLocalId();
        local.convkey = convKeyOf(type, conv);
        local.fromsn = QString::fromLatin1(ChatMessage::kMe);
        local.kind = MsgKind::location;
        local.content = body;
        local.createtime = localCreateTime(clock->now());
        co_await sendDetached(e, local, type, conv);
        co_return;
    }
    // sendWithBubble does not go through uploadAndSend, so the flag is raised and lowered by hand
    // around it.
    m_composer.setSending(true);
    const SendResult r = co_await m_composer.sendWithBubble(MsgKind::location, body);
    if (!self) co_return;
    m_composer.setSending(false);
    if (r != SendResult::sent) m_scope.say(zk::tr(sendFailedKey(r)), true);
}

// Touches no member, because sendLocation may call it after the room object is gone. The message
// is stored twice: first as failed, then again without the flag once the send succeeded. Any other
// result leaves the first copy in place.
QCoro::Task<> ChatRoomMediaSend::sendDetached(ChatRoomEngine* engine, ChatMessage local, int convType, QString convId) {
    // Stored failed first: should the send never end, the room offers it again.
    local.pending = false;
    local.failed = true;
    co_await engine->putMessage(local.convkey, local);
    ImOutgoing out;
    out.convType = convType;
    out.id = convId;
    out.content = local.content;
    out.cid = local.id;
    out.kind = local.kind;
    const SendResult r = co_await engine->sendText(out);
    if (r != SendResult::sent) co_return;
    local.failed = false;
    co_await engine->putMessage(local.convkey, local);
}

// --- forward

QCoro::Task<> ChatRoomMediaSend::forward(ChatMessage message, Conversation target) {
    // Transfer cards are not forwarded, nor what was recalled; a kind whose
    // owner forwards it goes with the content the owner gives.
    const ImKindForward* owned = m_scope.kinds && !message.undecryptable ? m_scope.kinds->forwardOf(message) : nullptr;
    if (message.kind == MsgKind::walletTransfer || (message.kind == MsgKind::shopCard && !owned) ||
        message.state == MsgState::recalled || target.id.isEmpty())
        co_return;
    QPointer<ChatRoomMediaSend> self(this);
    ChatRoomEngine* e = m_scope.engine;
    ImOutgoing out;
    out.convType = target.convtype;
    out.id = target.id;
    out.cid = e->nextLocalId();
    out.kind = message.kind;
    const std::optional<Attachment> attachment = m_deps.media ? m_deps.media->attachmentOf(message) : std::nullopt;
    SendResult result = SendResult::failed;
    if (owned) {
        auto making = owned->body(message.content);
        const std::optional<QString> body = co_await making;
        if (!self) co_return;
        // An empty body ends the forward silently, while no body at all falls through to the
        // failure message.
        if (body && body->isEmpty()) co_return;
        if (body) {
            out.content = *body;
            result = co_await e->sendText(out);
        }
    } else if (!attachment) {
        out.content = message.content;
        result = co_await e->sendText(out);
    } else {
        // The plain bytes go up again under a fresh key of their own, sealed for the target.
        m_composer.setSending(true);
        struct Clear {
            QPointer<ChatRoomMediaSend> c;
            ~Clear() {
                if (!c) return;
                c->m_uploadProgress.set(0.0);
                c->m_composer.setSending(false);
            }
        } clear{self};
        ImMediaFetch fetched = co_await m_deps.media->fetch(*attachment, message.kind, false);
        if (!self) co_return;
        // The bytes are copied out before release, since fetched is not to be read afterwards.
        const std::optional<QByteArray> bytes = fetched.bytes;
        fetched.release();
        std::optional<MediaPayload> payload;
        if (fetched.state == MediaFetchState::ok && bytes) {
            MediaDraft draft;
            draft.kind = message.kind;
            draft.name = attachment->name;
            draft.bytes = *bytes;
            draft.mime = attachment->mime;
            // The length is saturated to the int range, so an oversized value from the message
            // cannot wrap round to a negative one.
            draft.seconds = saturatedInt(attachment->seconds);
            std::function<void(double)> progress = [self](double f) {
                if (self) self->m_uploadProgress.set(f);
            };
            payload = co_await m_deps.media->upload(draft, target.id, target.convtype, std::move(progress), draft.seconds);
            if (!self) co_return;
        }
        if (payload) {
            out.content = payload->content;
            out.extra = payload->extra;
            result = co_await e->sendText(out);
        }
    }
    if (!self) co_return;
    if (result == SendResult::sent)
        m_scope.say(zk::tr(QStringLiteral("chat_forwarded")) + QStringLiteral(" · ") +
                        (!target.remark.isEmpty() ? target.remark : !target.name.isEmpty() ? target.name : target.id),
                    false);
    else
        m_scope.say(zk::tr(QStringLiteral("chat_forward_failed")), true);
}

// --- voice notes

QCoro::Task<> ChatRoomMediaSend::startRecord() {
    if (!m_deps.media || m_recording.get() || m_composer.sending().get() || m_scope.convId.isEmpty()) co_return;
    QPointer<ChatRoomMediaSend> self(this);
    ChatRoomMedia* media = m_deps.media;
    const bool started = co_await media->startRecord();
    // The microphone may have been opened while the room was being left. Nobody would stop that
    // recording any more, so it is cancelled here; a start that failed needs nothing.
    if (!self || m_closed) {
        if (started) co_await media->cancelRecord();
        co_return;
    }
    if (!started) {
        m_scope.say(zk::tr(QStringLiteral("chat_mic_denied")), true);
        co_return;
    }
    m_recording.set(true);
    m_recordSeconds.set(0);
    // The length of the note is measured with the monotonic clock, so a change of the system time
    // does not affect it. The ticking m_recordSeconds only serves the display and the limit.
    m_recordStart = m_scope.time.clock->monotonicMs();
    m_recordTimer = m_scope.time.periodic(1000, [this] { recordTick(); });
}

void ChatRoomMediaSend::recordTick() {
    if (!m_recording.get()) return;
    m_recordSeconds.set(m_recordSeconds.get() + 1);
    // The timer callback cannot await, so the stop is launched on its own. The note is sent as if
    // the user had stopped it.
    if (m_recordSeconds.get() >= kRecordMaxSeconds) launch(stopRecord());
}

// Recording is set to false before the first await, so a stop by the user and one by the time
// limit cannot both send the note.
QCoro::Task<> ChatRoomMediaSend::stopRecord() {
    if (!m_recording.get()) co_return;
    m_recordTimer.reset();
    m_recording.set(false);
    const qint64 elapsed = m_recordStart ? std::max<qint64>(0, m_scope.time.clock->monotonicMs() - *m_recordStart) : 0;
    m_recordStart.reset();
    QPointer<ChatRoomMediaSend> self(this);
    std::optional<MediaDraft> draft = co_await m_deps.media->stopRecord(elapsed);
    if (!self) co_return;
    if (draft) {
        // Whole seconds, rounded down: 7900 ms is sent as 7.
        co_await sendMedia(std::move(*draft), saturatedInt(elapsed / 1000));
    } else if (elapsed < kRecordShortestMs) {
        m_scope.say(zk::tr(QStringLiteral("chat_voice_too_short")), true);
    }
}

QCoro::Task<> ChatRoomMediaSend::cancelRecord() {
    if (!m_recording.get()) co_return;
    m_recordTimer.reset();
    m_recording.set(false);
    m_recordStart.reset();
    co_await m_deps.media->cancelRecord();
}

// Called when the room is left, possibly while coroutines are still waiting. The flag is set
// first, so they see it when they resume and neither keep drafts nor show new work. Kept videos
// are released before the maps are cleared.
void ChatRoomMediaSend::close() {
    m_closed = true;
    m_recordTimer.reset();
    for (const FailedMedia& kept : std::as_const(m_failedMedia))
        if (kept.draft.video) kept.draft.video->release();
    m_failedMedia.clear();
    m_failedVideos.clear();
    // Running preparations stop; a ready video that has not started uploading is released by its sender.
    for (const VideoSendPrep& prep : std::as_const(m_videoPreps))
        if (prep.task && prep.progress.stage != VideoPrepStage::uploading) prep.task->cancel();
    if (!m_deps.media) return;
    ChatRoomMedia* media = m_deps.media;
    // Read before the flag is cleared, as the detached task needs to know whether there is a
    // recording to cancel.
    const bool wasRecording = m_recording.get();
    m_recording.set(false);
    m_recordStart.reset();
    // The lambda captures nothing and takes its values as parameters: parameters are copied into
    // the coroutine frame, while captures would die with the temporary lambda at the first
    // suspension. It also does not use this, so the object may be destroyed right after close.
    runDetached([](ChatRoomMedia* m, bool recording) -> QCoro::Task<> {
        if (recording) co_await m->cancelRecord();
        co_await m->stopPlayback();
    }(media, wasRecording), QStringLiteral("ChatRoomMediaSend::close"));
}



// --- videos

QCoro::Task<> ChatRoomMediaSend::sendVideo() {
    if (!m_deps.media || m_composer.sending().get() || m_scope.convId.isEmpty()) co_return;
    if (m_preparingVideo.get()) {
        m_scope.say(zk::tr(QStringLiteral("video_prep_busy")), true);
        co_return;
    }
    QPointer<ChatRoomMediaSend> self(this);
    std::optional<ImPickedVideo> picked = co_await m_deps.media->pickVideo();
    if (!self || !picked || m_closed) co_return;
    // The picker was open in between and a resend may have started a preparation, so the gate is
    // tested again.
    if (m_preparingVideo.get()) {
        m_scope.say(zk::tr(QStringLiteral("video_prep_busy")), true);
        co_return;
    }
    co_await sendPickedVideo(std::move(*picked));
}

// Prepares the video, then hands it to uploadAndSend. The preparation gate is held only until the
// upload stage, while the entry in m_videoPreps lives until this coroutine ends. From the ready
// outcome on, each exit before uploadAndSend must release the prepared video.
QCoro::Task<> ChatRoomMediaSend::sendPickedVideo(ImPickedVideo picked, std::optional<QString> replyTo) {
    if (!m_deps.media || m_scope.convId.isEmpty()) co_return;
    QPointer<ChatRoomMediaSend> self(this);
    m_preparingVideo.set(true);
    const QString id = m_scope.engine->nextLocalId();
    // The reply is only read here, not taken. It is removed from the composer when the bubble
    // first shows, so a preparation cancelled before that leaves the user's reply in place.
    const std::optional<ChatMessage>& target = m_composer.replyTo().get();
    const bool fromTarget = !replyTo && target;
    const QString replyId = fromTarget ? target->id : replyTo.value_or(QString());
    // The bubble shows once, when transcoding starts or the outcome is known.
    auto shown = std::make_shared<bool>(false);
    // May be called from the progress callback and again from the outcome. The flag is shared
    // between the copies of this lambda, so the bubble is appended once whichever comes first.
    const auto show = [self, id, replyId, fromTarget, shown] {
        if (!self || *shown) return;
        *shown = true;
        if (fromTarget) self->m_composer.forgetReplyTo(replyId);
        const ChatMessage bubble = self->m_timeline.localMessage(id, MsgKind::video, QString(), QString(), replyId);
        self->m_timeline.appendMessage(bubble);
        Q_EMIT self->m_timeline.jumpToNewest();
    };
    const auto hide = [self, id, shown] {
        if (!self || !*shown) return;
        self->m_timeline.dropMessage(id);
    };
    std::function<void(VideoPrepProgress)> onProgress = [self, id, show](VideoPrepProgress p) {
        if (!self) return;
        // Progress reported while prepareVideo is still running finds no entry yet, as it is
        // inserted only after the task is returned.
        const auto it = self->m_videoPreps.find(id);
        if (it != self->m_videoPreps.end()) it->progress = p;
        if (p.stage == VideoPrepStage::transcoding) show();
        Q_EMIT self->videoPrepChanged(id);
    };
    std::shared_ptr<VideoPrepareTask> task = m_deps.media->prepareVideo(picked, onProgress);
    if (!task) {
        m_preparingVideo.set(false);
        m_scope.say(zk::tr(QStringLiteral("video_prep_failed")), true);
        co_return;
    }
    m_videoPreps.insert(id, VideoSendPrep{id, picked, task, VideoPrepProgress{}});
    // However it ends, the entry goes and the preparation no longer counts.
    struct Settle {
        QPointer<ChatRoomMediaSend> c;
        QString id;
        bool stillPreparing = true;
        ~Settle() {
            if (!c) return;
            // The entry is removed before the signal, so a listener that asks for the video's look
            // no longer finds the preparation.
            c->m_videoPreps.remove(id);
            // Once the upload stage begins, the gate may already belong to another video's
            // preparation. Clearing it then would let a third one start beside it.
            if (stillPreparing) c->m_preparingVideo.set(false);
            Q_EMIT c->videoPrepChanged(id);
        }
    } settle{self, id};
    const PrepareOutcome outcome = co_await awaitOutcome(task);
    if (!self) {
        if (outcome.video) outcome.video->release();
        co_return;
    }
    const std::optional<QString> message = m_deps.media->prepareMessage(outcome);
    switch (outcome.kind) {
        // These outcomes leave nothing to try again, so the bubble goes. An interrupted or failed
        // preparation keeps its bubble as failed, and the picked video is stored for resend unless
        // the room is closed.
        case PrepareKind::cancelled:
        case PrepareKind::tooLong:
        case PrepareKind::blocked:
            hide();
            if (message) m_scope.say(*message, true);
            co_return;
        case PrepareKind::interrupted:
        case PrepareKind::failed:
            show();
            m_timeline.setBubble(id, true, false);
            if (!m_closed) m_failedVideos.insert(id, picked);
            if (message) m_scope.say(*message, true);
            co_return;
        case PrepareKind::ready:
            break;
    }
    if (!outcome.video) co_return;
    MediaDraft draft = im_media::videoDraft(picked, outcome.video);
    if (!im_media::isAllowedVideo(draft.name)) {
        outcome.video->release();
        hide();
        m_scope.say(zk::tr(QStringLiteral("video_prep_blocked_im")), true);
        co_return;
    }
    show();
    // The stage changes before the wait for the composer, so the video can no longer be cancelled
    // while it queues for its upload.
    if (const auto it = m_videoPreps.find(id); it != m_videoPreps.end())
        it->progress = VideoPrepProgress{VideoPrepStage::uploading, 0, 1};
    Q_EMIT videoPrepChanged(id);
    // Another video may be prepared while this one uploads.
    settle.stillPreparing = false;
    m_preparingVideo.set(false);
    co_await m_composer.waitSendIdle();
    if (!self || m_closed) {
        draft.video->release();
        if (self) m_timeline.setBubble(id, true, false);
        co_return;
    }
    // The bubble may have been removed from the timeline during the wait; then nothing is sent.
    const auto at = m_timeline.indexOf(id);
    if (!at) {
        draft.video->release();
        co_return;
    }
    const ChatMessage bubble = m_timeline.messages().get()[*at];
    m_composer.setSending(true);
    // Read before the call, because the draft is moved in the same argument list and the order of
    // evaluation is not fixed.
    const int seconds = draft.seconds;
    co_await uploadAndSend(std::move(draft), bubble, seconds, picked);
}

// Only asks the task to stop. The waiting sendPickedVideo receives the outcome and removes the
// bubble and the entry.
void ChatRoomMediaSend::cancelVideoPrep(const QString& id) {
    const auto it = m_videoPreps.constFind(id);
    if (it == m_videoPreps.constEnd() || !it->task) return;
    // The upload cannot be cancelled from the bubble.
    if (it->progress.stage == VideoPrepStage::uploading) return;
    it->task->cancel();
}

// The pointer leads into the map's own storage, so it is to be used at once and not kept across an
// await or a change to the map. Null when no preparation is known.
const VideoSendPrep* ChatRoomMediaSend::videoPrepOf(const QString& id) const {
    const auto it = m_videoPreps.constFind(id);
    return it == m_videoPreps.constEnd() ? nullptr : &*it;
}

// Looks through the places a local video can be in: preparing or uploading, failed before upload,
// failed with a draft, and waiting for a resend. The pair is blur first, then poster.
std::optional<std::pair<QString, QByteArray>> ChatRoomMediaSend::localVideoPoster(const QString& id) const {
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

bool ChatRoomMediaSend::videoResendReprepares(const QString& id) const {
    const auto it = m_videoResend.constFind(id);
    return it != m_videoResend.constEnd() && it->reprepare;
}

// Works out what a video bubble shows. A failed message skips the preparation stages, even if an
// entry still exists for it.
VideoSendLook ChatRoomMediaSend::videoSendLook(const ChatMessage& message) const {
    VideoSendLook look;
    const auto labelled = [](VideoSendLook& l) {
        // Without a stage the label is that of uploading. A resend waiting with its prepared file
        // therefore reads as uploading, while one that must be prepared again is given the probing
        // stage below.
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
        if (videoResendReprepares(message.id)) look.stage = VideoPrepStage::probing;
    }
    look.failed = message.failed;
    return labelled(look);
}

}  // namespace zk
