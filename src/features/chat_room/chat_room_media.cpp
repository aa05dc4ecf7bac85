// The chat room's media sends: a picked picture or file, a recorded voice
// note, the device's location and a contact card. A media message shows at
// once as a pending bubble with no content; the sealed upload gives it its
// content, and only then is it sent. What a failed upload needs to go again
// is kept in memory until the message is resent, deleted or the room closes.
#include "features/chat_room/chat_room_controller.h"

#include "core/json.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "features/chat_room/card_body.h"
#include "models/files/file_record.h"
#include "models/im/conv_key.h"
#include "models/im/location_body.h"
#include "repositories/location/location_repository.h"
#include "services/im/im_media.h"
#include "services/im/im_media_pick.h"
#include "services/im/im_voice.h"
#include "widgets/location_services.h"

#include <QPointer>

#include <cmath>
#include <typeinfo>

namespace zk {

// --- the running app's media port

QCoro::Task<std::optional<MediaDraft>> ImChatRoomMedia::pickImage() {
    // With no picker the pick ends as nullopt, which sendImage treats as nothing to send: no
    // bubble, no message.
    if (!m_parts.picker) co_return std::nullopt;
    co_return co_await m_parts.picker->pickImage();
}

QCoro::Task<std::optional<MediaDraft>> ImChatRoomMedia::pickFile() {
    if (!m_parts.picker) co_return std::nullopt;
    co_return co_await m_parts.picker->pickFile();
}

QCoro::Task<std::optional<ImPickedVideo>> ImChatRoomMedia::pickVideo() {
    if (!m_parts.picker) co_return std::nullopt;
    co_return co_await m_parts.picker->pickVideo();
}

std::shared_ptr<VideoPrepareTask> ImChatRoomMedia::prepareVideo(const ImPickedVideo& picked,
                                                                std::function<void(VideoPrepProgress)> progress) {
    // A null task stands for a missing picker, so a caller has to test the pointer before using
    // it.
    return m_parts.picker ? m_parts.picker->prepareVideo(picked, std::move(progress)) : nullptr;
}

std::optional<QString> ImChatRoomMedia::prepareMessage(const PrepareOutcome& outcome) {
    return m_parts.picker ? m_parts.picker->prepareMessage(outcome) : std::nullopt;
}

QCoro::Task<std::optional<MediaPayload>> ImChatRoomMedia::upload(MediaDraft draft, QString convId, int convType,
                                                                 std::function<void(double)> onProgress, int seconds) {
    // A missing media part looks like an upload that failed without throwing, so uploadAndSend
    // marks the bubble failed and keeps the draft for a resend.
    if (!m_parts.media) co_return std::nullopt;
    co_return co_await m_parts.media->upload(std::move(draft), std::move(convId), convType, std::move(onProgress),
                                             seconds);
}

QCoro::Task<bool> ImChatRoomMedia::startRecord() {
    if (!m_parts.voice) co_return false;
    co_return co_await m_parts.voice->start();
}

QCoro::Task<std::optional<MediaDraft>> ImChatRoomMedia::stopRecord(qint64 elapsedMs) {
    if (!m_parts.voice) co_return std::nullopt;
    co_return co_await m_parts.voice->stop(elapsedMs);
}

QCoro::Task<> ImChatRoomMedia::cancelRecord() {
    if (m_parts.voice) co_await m_parts.voice->cancel();
}

QCoro::Task<> ImChatRoomMedia::stopPlayback() {
    if (m_parts.voice) co_await m_parts.voice->stopPlay();
}

QCoro::Task<RoomPosition> ImChatRoomMedia::locate() {
    // A position has no empty value to return, so a missing position part is reported by throwing.
    // sendLocation catches this type and turns its reason into the text shown.
    if (!m_parts.position) throw LocationException(LocationFailReason::serviceOff);
    const GeoPosition at = co_await m_parts.position->determinePosition(std::nullopt);
    co_return RoomPosition{at.latitude, at.longitude, at.accuracy};
}

QCoro::Task<std::optional<ReverseAddress>> ImChatRoomMedia::reverseAddress(double lat, double lng) {
    if (!m_parts.places) co_return std::nullopt;
    // The language is asked for at each call rather than stored, so a change applies to the next
    // lookup. Without a language function an empty string is passed on.
    const QString lang = m_parts.language ? m_parts.language() : QString();
    co_return co_await m_parts.places->reverseAddress(lang, lat, lng);
}

std::optional<Attachment> ImChatRoomMedia::attachmentOf(const ChatMessage& message) const {
    return im_media::attachmentOf(message, m_parts.mySn ? m_parts.mySn() : QString());
}

QCoro::Task<ImMediaFetch> ImChatRoomMedia::fetch(Attachment attachment, int kind, bool force) {
    if (!m_parts.media) co_return ImMediaFetch::of(MediaFetchState::failed);
    ImFetchOptions options;
    options.force = force;
    co_return co_await m_parts.media->fetch(std::move(attachment), kind, std::move(options));
}

std::optional<QString> ImChatRoomMedia::playingId() const {
    return m_parts.voice ? m_parts.voice->playingId() : std::nullopt;
}

// Without a voice part the ticket is 0, and play then answers false whatever ticket it gets.
int ImChatRoomMedia::takeTicket() { return m_parts.voice ? m_parts.voice->takeTicket() : 0; }

QCoro::Task<bool> ImChatRoomMedia::play(QString id, QByteArray bytes, qint64 fromMs, int ticket) {
    if (!m_parts.voice) co_return false;
    co_return co_await m_parts.voice->play(std::move(id), std::move(bytes), fromMs, ticket);
}

void ImChatRoomMedia::seek(const QString& id, qint64 positionMs) {
    if (m_parts.voice) m_parts.voice->seek(id, positionMs);
}

std::optional<VoiceProgress> ImChatRoomMedia::progressNow(const QString& id) const {
    return m_parts.voice ? m_parts.voice->progressNow(id) : std::nullopt;
}

QMetaObject::Connection ImChatRoomMedia::onVoiceProgress(QObject* context,
                                                         std::function<void(const VoiceProgress&)> fn) {
    // An empty connection is returned when there is nothing to listen to. Otherwise Qt ends the
    // connection once context is destroyed, so fn is not called after that.
    if (!m_parts.voice) return {};
    return QObject::connect(m_parts.voice, &ImVoice::progress, context, std::move(fn));
}

// --- the controller's media sends

namespace chat_room_media_detail {

// The byte cap of a kind's upload sort; 0: none.
qint64 capOfKind(int kind) { return FileSort::maxSizeOf(im_media::sortOfKind(kind)); }

// Only an unencrypted conversation has its own text; other results share the general failure text.
// Callers ask for a key only when the result is not sent.
QString sendFailedKey(SendResult r) {
    return r == SendResult::notEncrypted ? QStringLiteral("chat_not_encrypted") : QStringLiteral("chat_send_failed");
}

}  // namespace chat_room_media_detail

QCoro::Task<> ChatRoomController::sendImage() {
    if (!m_deps.media || m_sending.get() || convId().isEmpty()) co_return;
    // The controller can be destroyed while the picker is open. Each coroutine here keeps a
    // QPointer and tests it after an await, before any member is touched.
    QPointer<ChatRoomController> self(this);
    std::optional<MediaDraft> draft = co_await m_deps.media->pickImage();
    // A pick that comes back after the room closed is dropped, unlike a finished upload, which is
    // still sent.
    if (!self || !draft || m_closed) co_return;
    co_await sendMedia(std::move(*draft));
}

QCoro::Task<> ChatRoomController::sendFile() {
    if (!m_deps.media || m_sending.get() || convId().isEmpty()) co_return;
    QPointer<ChatRoomController> self(this);
    std::optional<MediaDraft> draft = co_await m_deps.media->pickFile();
    if (!self || !draft || m_closed) co_return;
    co_await sendMedia(std::move(*draft));
}

// Decides what the new bubble answers. Both resend fields are one-shot: the exchanges put them
// back to their defaults at once, so they affect one bubble only. After resendMedia has set
// m_takeReply to false and m_resendReplyTo to "42", the bubble answers "42" and the reply chosen
// in the room stays for the next message. An ordinary send takes that reply and clears it.
ChatMessage ChatRoomController::newMediaBubble(int kind) {
    const bool takeReply = std::exchange(m_takeReply, true);
    QString replyId = std::exchange(m_resendReplyTo, std::nullopt).value_or(QString());
    if (takeReply && m_replyTo.get()) {
        replyId = m_replyTo.get()->id;
        m_replyTo.set(std::nullopt);
    }
    return localMessage(m_deps.engine->nextLocalId(), kind, QString(), QString(), replyId);
}

// Sets the sending flag but does not clear it; the Settle guard in uploadAndSend does that on
// every way out. The bubble is made and shown before the draft is moved away, since its kind comes
// from the draft.
QCoro::Task<> ChatRoomController::sendMedia(MediaDraft draft, int seconds) {
    if (!m_deps.media || convId().isEmpty()) co_return;
    setSending(true);
    const ChatMessage bubble = newMediaBubble(draft.kind);
    appendMessage(bubble);
    Q_EMIT jumpToNewest();
    co_await uploadAndSend(std::move(draft), bubble, seconds);
}

// Uploads the draft, fills the bubble with the result, then sends it. Parameters are taken by
// value because the coroutine may outlive its caller and the controller. The source is the picked
// original of a video, kept so that it can be prepared afresh if the upload throws.
QCoro::Task<> ChatRoomController::uploadAndSend(MediaDraft draft, ChatMessage bubble, int seconds,
                                                std::optional<ImPickedVideo> source) {
    namespace d = chat_room_media_detail;
    QPointer<ChatRoomController> self(this);
    // Engine and media are copied into locals because the send goes on after the controller is
    // gone, when members can no longer be read. Both must therefore outlive the controller.
    ChatRoomEngine* e = m_deps.engine;
    ChatRoomMedia* media = m_deps.media;
    const std::function<void(const QString&)> logLine = [self](const QString& line) {
        if (self) self->log(line);
    };
    // The destructor runs on each exit, an exception from the send included, so the progress and
    // the sending flag cannot stay set. It does nothing if the controller has gone.
    struct Settle {
        QPointer<ChatRoomController> c;
        ~Settle() {
            if (!c) return;
            c->m_uploadProgress.set(0.0);
            c->setSending(false);
        }
    } settle{self};
    // Ids, type and conversation are fixed before the first await, so the send uses the values the
    // upload began with.
    const QString id = bubble.id;
    const QString replyId = bubble.replyto;
    const int type = convType();
    const QString conv = convId();
    std::optional<MediaPayload> payload;
    // Named, not a temporary of the awaited call: its captures are destroyed once.
    std::function<void(double)> onProgress = [self, id](double f) {
        if (!self) return;
        // Progress is held between 0 and 1 for the display: a report of 1.2 becomes 1.0.
        f = std::clamp(f, 0.0, 1.0);
        self->m_uploadProgress.set(f);
        // Only a video with a preparation entry is found here; other kinds just move the shared
        // progress value. The uploading stage also tells closeMedia not to cancel this video's
        // task.
        if (const auto it = self->m_videoPreps.find(id); it != self->m_videoPreps.end()) {
            it->progress = VideoPrepProgress{VideoPrepStage::uploading, f, 1};
            Q_EMIT self->videoPrepChanged(id);
        }
    };
    bool threw = false;
    try {
        // The draft is copied, not moved: after the await its kind, size and prepared video are
        // still needed, and a failed upload keeps it whole for a resend.
        payload = co_await media->upload(draft, conv, type, onProgress, seconds);
    } catch (const std::exception& ex) {
        logLine(QStringLiteral("聊天媒体上传出错: ") + QString::fromLatin1(typeid(ex).name()));
        payload.reset();
        threw = true;
    }
    // An empty payload covers both a thrown error and a plain refusal. With the controller gone
    // nobody can resend, so the prepared video is released here.
    if (!payload) {
        if (!self) {
            if (draft.video) draft.video->release();
            co_return;
        }
        const qint64 cap = d::capOfKind(draft.kind);
        // The size is checked only after a failure, to explain it. The limit is shown in whole
        // units of 1048576 bytes, so a cap of 20971520 shows as 20; a cap of 0 means no limit and
        // no such text.
        if (cap > 0 && draft.knownSize() > cap)
            toast(zk::tr(QStringLiteral("msg_too_large"), {{QStringLiteral("n"), QString::number(cap / 1048576)}}), true);
        setBubble(id, true, false);
        // A closed room keeps nothing to send again. A video whose upload threw
        // is prepared again on resend; otherwise its prepared file is kept.
        if (m_closed) {
            if (draft.video) draft.video->release();
        } else if (threw && source) {
            if (draft.video) draft.video->release();
            m_failedVideos.insert(id, *source);
        } else {
            // The prepared video now belongs to the stored entry. From here resendMedia takes it
            // over, or forgetDraft or closeMedia releases it.
            m_failedMedia.insert(id, FailedMedia{std::move(draft), seconds});
        }
        co_return;
    }
    // Uploaded: the prepared file is no longer needed.
    if (draft.video) draft.video->release();
    // The extra is stamped once, and the bubble and the outgoing message share the result, so the
    // two agree.
    const QString extra = e->stampBurn(type, conv, payload->extra);
    if (self) {
        // The position is looked up again because the list may have changed during the upload. A
        // bubble no longer in the list is skipped.
        if (const auto at = indexOf(id)) {
            ChatMessage shown = m_messages.get()[*at];
            shown.content = payload->content;
            shown.extra = extra;
            replaceAt(*at, shown);
        }
    }
    // A room closed meanwhile still sends what was uploaded.
    ImOutgoing out;
    out.convType = type;
    out.id = conv;
    out.content = payload->content;
    // The bubble's local id goes out as cid, so the message and its bubble carry the same id.
    out.cid = id;
    out.kind = draft.kind;
    out.extra = extra;
    out.replyTo = replyId;
    const SendResult result = co_await e->sendText(out);
    if (!self) co_return;
    // Anything but sent marks the bubble failed. The uploaded draft is not stored on this path,
    // only on a failed upload.
    if (indexOf(id)) setBubble(id, result != SendResult::sent, false);
}

// Sends a failed media message again as a new bubble. What was kept is either a ready draft or a
// picked video that must be prepared again. Taking it out of its map claims it: a second call for
// the same id finds nothing and ends with the failure text. From then on this coroutine owns the
// prepared file, so an early exit has to release it or put the entry back.
QCoro::Task<> ChatRoomController::resendMedia(ChatMessage message) {
    QPointer<ChatRoomController> self(this);
    std::optional<FailedMedia> draft;
    std::optional<ImPickedVideo> video;
    if (const auto kept = m_failedMedia.find(message.id); kept != m_failedMedia.end()) {
        draft = kept.value();
        m_failedMedia.erase(kept);
    } else if (const auto picked = m_failedVideos.find(message.id); picked != m_failedVideos.end()) {
        video = picked.value();
        m_failedVideos.erase(picked);
    }
    // A video to prepare again cannot start while another is being prepared. The entry goes back
    // into the map, so the message can still be resent later; the bubble has not been touched yet.
    if (video && m_preparingVideo.get()) {
        m_failedVideos.insert(message.id, *video);
        toast(zk::tr(QStringLiteral("video_prep_busy")), true);
        co_return;
    }
    if (!draft && !video) {
        toast(zk::tr(QStringLiteral("chat_send_failed")), true);
        co_return;
    }
    // Keeps the blur and poster under the old id while the resend waits its turn. The entry is
    // removed once the wait is over; reprepare is true only when the picked original has to be
    // prepared again.
    if (message.kind == MsgKind::video) {
        VideoResend look;
        look.blur = video ? video->blur : draft->draft.blur;
        look.poster = video ? video->poster : draft->draft.poster;
        look.reprepare = video.has_value();
        m_videoResend.insert(message.id, look);
    }
    // The old bubble turns from failed to pending before the wait, since an earlier send may take
    // a while.
    setBubble(message.id, false, true);
    co_await waitSendIdle();
    if (!self) {
        if (draft && draft->draft.video) draft->draft.video->release();
        co_return;
    }
    m_videoResend.remove(message.id);
    // The room closed during the wait. closeMedia empties the maps, so the draft is not put back:
    // the bubble returns to failed and the prepared file is released.
    if (m_closed) {
        setBubble(message.id, true, false);
        if (draft && draft->draft.video) draft->draft.video->release();
        co_return;
    }
    // Checked a second time because another preparation may have begun during the wait. The bubble
    // is pending by now, so it must also be set back to failed.
    if (video && m_preparingVideo.get()) {
        m_failedVideos.insert(message.id, *video);
        setBubble(message.id, true, false);
        toast(zk::tr(QStringLiteral("video_prep_busy")), true);
        co_return;
    }
    // The old bubble goes only after the checks above, so a resend that stops there leaves it in
    // the list.
    dropMessage(message.id);
    // A new bubble with a new local id, answering what the old one answered.
    m_takeReply = false;
    m_resendReplyTo = message.replyto;
    if (draft) {
        co_await sendMedia(std::move(draft->draft), draft->seconds);
    } else {
        co_await sendPickedVideo(std::move(*video));
    }
}

// Releases the prepared file before its entry is erased, as the entry holds what is needed to do
// so. An id that was never kept changes nothing.
void ChatRoomController::forgetDraft(const QString& id) {
    if (const auto kept = m_failedMedia.find(id); kept != m_failedMedia.end()) {
        if (kept->draft.video) kept->draft.video->release();
        m_failedMedia.erase(kept);
    }
    m_failedVideos.remove(id);
}

QCoro::Task<> ChatRoomController::sendLocation() {
    namespace d = chat_room_media_detail;
    // Guarded by its own flag, not the sending flag, so a position can be sought while another
    // message is going out; the wait for that send comes later. The flag is set before the first
    // await, which stops a second call at once.
    if (!m_deps.media || m_locating.get() || convId().isEmpty()) co_return;
    m_locating.set(true);
    QPointer<ChatRoomController> self(this);
    // These locals are what the send needs if the room is destroyed while the position is being
    // found.
    ChatRoomMedia* media = m_deps.media;
    ChatRoomEngine* e = m_deps.engine;
    const Clock* clock = m_deps.time.clock;
    const int type = convType();
    const QString conv = convId();
    QString body;
    QString failKey;
    QString failLog;
    try {
        const RoomPosition at = co_await media->locate();
        const std::optional<ReverseAddress> address = co_await media->reverseAddress(at.lat, at.lng);
        LocationBody b;
        b.lat = at.lat;
        b.lng = at.lng;
        // Accuracy is rounded to a whole number, so 12.6 becomes 13. NaN or infinity becomes 0
        // first, because lround gives no defined result for them.
        b.acc = int(std::lround(std::isfinite(at.acc) ? at.acc : 0.0));
        // The address is optional: without one, or with an empty text, the body carries the
        // coordinates and accuracy alone.
        if (address && !address->text.isEmpty()) {
            b.addr = address->text;
            b.fromOsm = !address->attribution.isEmpty();
        }
        body = jsonText(b.encode());
    } catch (const LocationException& ex) {
        // The handlers only note the failure. The flag is reset after the try block, on success
        // and failure alike, and a non-empty failKey then marks the failure.
        failKey = locationDenialKey(ex.reason());
        failLog = QString::fromLatin1(ex.what());
    } catch (const std::exception& ex) {
        failKey = QStringLiteral("chat_location_failed");
        failLog = QString::fromLatin1(typeid(ex).name());
    }
    if (self) m_locating.set(false);
    if (!failKey.isEmpty()) {
        if (!self) co_return;
        log(QStringLiteral("im: 取位置失败 ") + failLog);
        toast(zk::tr(failKey), true);
        co_return;
    }
    // Waits for a running send before showing the bubble. The controller is tested again
    // afterwards, since it may go away during this wait too.
    if (self) co_await waitSendIdle();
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
    setSending(true);
    const SendResult r = co_await sendWithBubble(MsgKind::location, body);
    if (!self) co_return;
    setSending(false);
    if (r != SendResult::sent) toast(zk::tr(d::sendFailedKey(r)), true);
}

// Sends without a bubble or a controller: it uses nothing but its arguments, so it can run after
// the room is gone. The message is stored as failed, sent, and stored again under the same id as
// sent. On any other result it returns early and the failed copy stays.
QCoro::Task<> ChatRoomController::sendDetached(ChatRoomEngine* engine, ChatMessage local, int convType, QString convId) {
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

QCoro::Task<> ChatRoomController::sendCard(Friend contact) {
    namespace d = chat_room_media_detail;
    // A contact without an sn cannot be sent, as openCard later needs an id to open. The media
    // port is not required here.
    if (m_sending.get() || convId().isEmpty() || contact.sn.isEmpty()) co_return;
    QPointer<ChatRoomController> self(this);
    Json card = Json::object();
    card["sn"] = contact.sn.toStdString();
    card["name"] = contact.display().toStdString();
    setSending(true);
    const SendResult r = co_await sendWithBubble(MsgKind::card, jsonText(card));
    if (!self) co_return;
    setSending(false);
    if (r != SendResult::sent) toast(zk::tr(d::sendFailedKey(r)), true);
}

QCoro::Task<> ChatRoomController::pickAndSendCard() {
    if (!m_deps.pickCard || !m_deps.engine) co_return;
    QPointer<ChatRoomController> self(this);
    const std::optional<Friend> chosen = co_await m_deps.pickCard(m_deps.engine->friends(), convId());
    // A closed room or a cancelled choice ends here silently.
    if (!self || m_closed || !chosen) co_return;
    co_await sendCard(*chosen);
}

bool ChatRoomController::canWalletTransfer() const {
    // The conditional produces a temporary optional, and binding it to a const reference keeps it
    // alive to the end of the function.
    const std::optional<ImTransferEntry>& entry = m_deps.kinds ? m_deps.kinds->transfer() : std::nullopt;
    if (!entry || !entry->start || isGroup() || convId().isEmpty() || !m_deps.engine) return false;
    // A conversation with the user's own account offers no transfer.
    if (convId() == m_deps.engine->mySn()) return false;
    // An entry without an on function counts as switched on; otherwise the function decides at
    // each call.
    return !entry->on || entry->on();
}

void ChatRoomController::startWalletTransfer() {
    if (!canWalletTransfer()) return;
    // The card goes out only for the account that started the transfer, and only from this room.
    const QString sn = m_deps.engine->mySn();
    QPointer<ChatRoomController> self(this);
    // The callback may come long after this call, so it tests the controller first. It also
    // carries the sn from the start, which postTransferCard compares with the current account.
    m_deps.kinds->transfer()->start(convId(), m_convName.get(), [self, sn](ImTransferSent sent) {
        if (self) self->launch(self->postTransferCard(std::move(sent), sn));
    });
}

QCoro::Task<> ChatRoomController::postTransferCard(ImTransferSent sent, QString sn) {
    namespace d = chat_room_media_detail;
    if (m_closed || !m_deps.engine || m_deps.engine->mySn() != sn || sent.txid.isEmpty() ||
        m_postedTxids.contains(sent.txid))
        co_return;
    // The txid is recorded before the first await, so a second report of the same transfer is
    // ignored even while the first card is going out. It is recorded for an empty card too, so the
    // unsent text appears once per transfer.
    m_postedTxids.insert(sent.txid);
    if (sent.card.isEmpty()) {
        toast(zk::tr(QStringLiteral("chat_wallet_card_unsent")), true);
        co_return;
    }
    QPointer<ChatRoomController> self(this);
    const SendResult r = co_await sendWithBubble(MsgKind::walletTransfer, sent.card);
    if (!self) co_return;
    if (r != SendResult::sent) toast(zk::tr(d::sendFailedKey(r)), true);
}

void ChatRoomController::openLocation(const ChatMessage& message) {
    if (message.kind != MsgKind::location || !m_deps.openMap) return;
    // Only content that starts with a brace is parsed as JSON. Empty or plain text gives no map,
    // and the tap does nothing.
    const std::optional<Json> map = message.content.startsWith(QLatin1Char('{')) ? parseJson(message.content.toUtf8())
                                                                                : std::nullopt;
    if (!map || !map->is_object()) return;
    const std::optional<LocationBody> body = LocationBody::parse(*map);
    if (body) m_deps.openMap(body->lat, body->lng);
}

void ChatRoomController::openCard(const ChatMessage& message) {
    if (message.kind != MsgKind::card || !m_deps.openContact) return;
    // A group card joins through the groups area, not from here.
    const std::optional<CardBody> card = CardBody::parse(message.content);
    if (!card || card->group) return;
    // The second argument tells the contact page whether this sn is already a friend.
    m_deps.openContact(card->id, m_deps.engine->friendBySN(card->id).has_value());
}

// --- voice notes

QCoro::Task<> ChatRoomController::startRecord() {
    if (!m_deps.media || m_recording.get() || m_sending.get() || convId().isEmpty()) co_return;
    QPointer<ChatRoomController> self(this);
    ChatRoomMedia* media = m_deps.media;
    const bool started = co_await media->startRecord();
    // The recorder may start just as the room closes. It is cancelled through the local pointer,
    // since the controller may be gone, so the microphone is not left running.
    if (!self || m_closed) {
        if (started) co_await media->cancelRecord();
        co_return;
    }
    if (!started) {
        toast(zk::tr(QStringLiteral("chat_mic_denied")), true);
        co_return;
    }
    m_recording.set(true);
    m_recordSeconds.set(0);
    // The length is measured on the monotonic clock, which changes to the wall clock do not
    // affect. The seconds counted by the timer serve the display and the maximum.
    m_recordStart = m_deps.time.clock->monotonicMs();
    // The callback holds a plain this, so the timer must not outlive the controller; stopping,
    // cancelling and closing each reset it.
    m_recordTimer = m_deps.time.periodic(1000, [this] { recordTick(); });
}

void ChatRoomController::recordTick() {
    if (!m_recording.get()) return;
    m_recordSeconds.set(m_recordSeconds.get() + 1);
    // Reaching the maximum ends the note through the ordinary stop, so what was recorded is sent,
    // not lost.
    if (m_recordSeconds.get() >= kRecordMaxSeconds) launch(stopRecord());
}

// The flag is cleared before the await, so a second stop, from the user or the timer, returns at
// once and the note is sent once.
QCoro::Task<> ChatRoomController::stopRecord() {
    if (!m_recording.get()) co_return;
    m_recordTimer.reset();
    m_recording.set(false);
    const qint64 elapsed = m_recordStart ? std::max<qint64>(0, m_deps.time.clock->monotonicMs() - *m_recordStart) : 0;
    m_recordStart.reset();
    QPointer<ChatRoomController> self(this);
    std::optional<MediaDraft> draft = co_await m_deps.media->stopRecord(elapsed);
    if (!self) co_return;
    if (draft) {
        // The note's length is cut to whole seconds: 4700 ms is sent as 4.
        co_await sendMedia(std::move(*draft), int(elapsed / 1000));
    } else if (elapsed < kRecordShortestMs) {
        toast(zk::tr(QStringLiteral("chat_voice_too_short")), true);
    }
}

// Clears the same state as a stop, but the recording is thrown away and no draft is made.
QCoro::Task<> ChatRoomController::cancelRecord() {
    if (!m_recording.get()) co_return;
    m_recordTimer.reset();
    m_recording.set(false);
    m_recordStart.reset();
    co_await m_deps.media->cancelRecord();
}

// Ends the room's media work: kept prepared files are released before their maps are cleared,
// running preparations are cancelled, then recording and playback stop. It does not wait for these
// last two.
void ChatRoomController::closeMedia() {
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
    // The flag is read before it is cleared, because the detached task must know whether there is
    // a recording to cancel.
    const bool wasRecording = m_recording.get();
    m_recording.set(false);
    m_recordStart.reset();
    // The port and the flag are passed as arguments, not captured: arguments are copied into the
    // coroutine, while the lambda's captures would be gone after its first suspension. The task
    // uses no controller member, so it can finish after the controller is destroyed.
    runDetached([](ChatRoomMedia* m, bool recording) -> QCoro::Task<> {
        if (recording) co_await m->cancelRecord();
        co_await m->stopPlayback();
    }(media, wasRecording), QStringLiteral("ChatRoomController::closeMedia"));
}

}  // namespace zk
