// The running app's media port of the chat room, over the IM media service,
// the voice notes, the position source and the place search.
#include "features/chat/room/chat_room_media.h"

#include "repositories/system/location/location_repository.h"
#include "services/chat/im/im_media.h"
#include "services/chat/im/im_media_pick.h"
#include "services/chat/im/im_voice.h"
#include "widgets/location_services.h"

namespace zk {

// --- the running app's media port

QCoro::Task<std::optional<MediaDraft>> ImChatRoomMedia::pickImage() {
    // The null check comes before the first await, so a room built without a picker gets the empty
    // result at once. An empty draft can therefore mean that no picker was set as well as whatever
    // the picker itself reports by it.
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
    // This is a plain call, not a coroutine: the task comes back directly, and it is null without
    // a picker, so the caller has to test the pointer before using it.
    return m_parts.picker ? m_parts.picker->prepareVideo(picked, std::move(progress)) : nullptr;
}

std::optional<QString> ImChatRoomMedia::prepareMessage(const PrepareOutcome& outcome) {
    return m_parts.picker ? m_parts.picker->prepareMessage(outcome) : std::nullopt;
}

// The draft, id and callback are taken by value because the coroutine frame has to keep them alive
// while it is suspended; references could dangle once the caller moves on.
QCoro::Task<std::optional<MediaPayload>> ImChatRoomMedia::upload(MediaDraft draft, QString convId, int convType,
                                                                 std::function<void(double)> onProgress, int seconds) {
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
    // Without a voice service the task just finishes, so callers can await it unconditionally.
    if (m_parts.voice) co_await m_parts.voice->cancel();
}

QCoro::Task<> ImChatRoomMedia::stopPlayback() {
    if (m_parts.voice) co_await m_parts.voice->stopPlay();
}

QCoro::Task<RoomPosition> ImChatRoomMedia::locate() {
    // RoomPosition has no empty form here, so a missing position source is reported by throwing.
    // The exception reaches the caller when it awaits the task, which is where it has to be
    // caught.
    if (!m_parts.position) throw LocationException(LocationFailReason::serviceOff);
    const GeoPosition at = co_await m_parts.position->determinePosition(std::nullopt);
    co_return RoomPosition{at.latitude, at.longitude, at.accuracy};
}

QCoro::Task<std::optional<ReverseAddress>> ImChatRoomMedia::reverseAddress(double lat, double lng) {
    if (!m_parts.places) co_return std::nullopt;
    // The language is asked for on each lookup rather than stored, so a change applies from the
    // next call.
    const QString lang = m_parts.language ? m_parts.language() : QString();
    co_return co_await m_parts.places->reverseAddress(lang, lat, lng);
}

std::optional<Attachment> ImChatRoomMedia::attachmentOf(const ChatMessage& message) const {
    return im_media::attachmentOf(message, m_parts.mySn ? m_parts.mySn() : QString());
}

QCoro::Task<ImMediaFetch> ImChatRoomMedia::fetch(Attachment attachment, int kind, bool force) {
    // A missing media service gives an ordinary failed fetch, so callers handle it through the
    // same state as other results.
    if (!m_parts.media) co_return ImMediaFetch::of(MediaFetchState::failed);
    ImFetchOptions options;
    // The remaining options keep their defaults.
    options.force = force;
    co_return co_await m_parts.media->fetch(std::move(attachment), kind, std::move(options));
}

std::optional<QString> ImChatRoomMedia::playingId() const {
    return m_parts.voice ? m_parts.voice->playingId() : std::nullopt;
}

// The 0 given without a voice service does no harm as a ticket, because play() then returns false
// before looking at it.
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
    // A default connection tests as false, and disconnecting it does nothing.
    if (!m_parts.voice) return {};
    // Passing the context ends the connection when that object is destroyed, so fn may capture it.
    // Progress is not filtered by message id here.
    return QObject::connect(m_parts.voice, &ImVoice::progress, context, std::move(fn));
}

}  // namespace zk
