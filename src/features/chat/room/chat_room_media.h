// What the chat room needs to send more than text: pictures and files picked
// and converted, videos picked and prepared, their sealed upload, voice notes recorded on the device, the
// device position and the address of a point. The running app's is
// ImChatRoomMedia over the IM media service, the voice recorder, the position
// source and the place search; tests hand in their own.
#pragma once

#include "models/system/location/location_candidate.h"
#include "services/chat/im/im_media_types.h"
#include "services/chat/im/im_voice.h"

#include <QMetaObject>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class ImMediaPicker;
class ImMediaService;
class ImVoice;
class LocationRepository;
class PositionSource;

struct RoomPosition {
    double lat = 0;
    double lng = 0;
    double acc = 0;  // metres
};

class ChatRoomMedia {
public:
    virtual ~ChatRoomMedia() = default;
    // None when the user cancelled or the picture cannot be converted.
    virtual QCoro::Task<std::optional<MediaDraft>> pickImage() = 0;
    virtual QCoro::Task<std::optional<MediaDraft>> pickFile() = 0;
    // A video by its path with its poster; none when cancelled or videos cannot be picked.
    virtual QCoro::Task<std::optional<ImPickedVideo>> pickVideo() { co_return std::nullopt; }
    // Starts preparing a picked video for the chat's limits; null: videos cannot be sent.
    virtual std::shared_ptr<VideoPrepareTask> prepareVideo(const ImPickedVideo&, std::function<void(VideoPrepProgress)>) {
        return nullptr;
    }
    // The chat's message for a preparation's outcome, or none.
    virtual std::optional<QString> prepareMessage(const PrepareOutcome&) { return std::nullopt; }
    // The sealed upload; none when the media cannot be sent. onProgress gets 0..1.
    virtual QCoro::Task<std::optional<MediaPayload>> upload(MediaDraft draft, QString convId, int convType,
                                                            std::function<void(double)> onProgress, int seconds) = 0;
    // False when the microphone is refused, missing or busy.
    virtual QCoro::Task<bool> startRecord() = 0;
    // The note; none when too short, too small or nothing was written.
    virtual QCoro::Task<std::optional<MediaDraft>> stopRecord(qint64 elapsedMs) = 0;
    virtual QCoro::Task<> cancelRecord() = 0;
    virtual QCoro::Task<> stopPlayback() = 0;
    // Throws LocationException when the service is off or permission is refused,
    // anything else on another failure.
    virtual QCoro::Task<RoomPosition> locate() = 0;
    // None on any failure.
    virtual QCoro::Task<std::optional<ReverseAddress>> reverseAddress(double lat, double lng) = 0;

    // --- what the bubbles show and play
    virtual std::optional<Attachment> attachmentOf(const ChatMessage& message) const = 0;
    // Always completes with a result.
    virtual QCoro::Task<ImMediaFetch> fetch(Attachment attachment, int kind, bool force) = 0;
    virtual std::optional<QString> playingId() const = 0;
    // A bubble takes a ticket before it fetches the audio; a stale one plays nothing.
    virtual int takeTicket() = 0;
    // False only when this playback failed.
    virtual QCoro::Task<bool> play(QString id, QByteArray bytes, qint64 fromMs, int ticket) = 0;
    virtual void seek(const QString& id, qint64 positionMs) = 0;
    virtual std::optional<VoiceProgress> progressNow(const QString& id) const = 0;
    // Every playback event of every note, while context lives.
    virtual QMetaObject::Connection onVoiceProgress(QObject* context, std::function<void(const VoiceProgress&)> fn) = 0;
};

struct ImChatRoomMediaParts {
    ImMediaPicker* picker = nullptr;
    ImMediaService* media = nullptr;
    ImVoice* voice = nullptr;
    PositionSource* position = nullptr;     // none: the location service counts as off
    LocationRepository* places = nullptr;  // none: locations go without address
    std::function<QString()> language;      // the current locale's language code
    std::function<QString()> mySn;
};

class ImChatRoomMedia : public ChatRoomMedia {
public:
    explicit ImChatRoomMedia(ImChatRoomMediaParts parts) : m_parts(std::move(parts)) {}

    QCoro::Task<std::optional<MediaDraft>> pickImage() override;
    QCoro::Task<std::optional<MediaDraft>> pickFile() override;
    QCoro::Task<std::optional<ImPickedVideo>> pickVideo() override;
    std::shared_ptr<VideoPrepareTask> prepareVideo(const ImPickedVideo& picked,
                                                   std::function<void(VideoPrepProgress)> progress) override;
    std::optional<QString> prepareMessage(const PrepareOutcome& outcome) override;
    QCoro::Task<std::optional<MediaPayload>> upload(MediaDraft draft, QString convId, int convType,
                                                    std::function<void(double)> onProgress, int seconds) override;
    QCoro::Task<bool> startRecord() override;
    QCoro::Task<std::optional<MediaDraft>> stopRecord(qint64 elapsedMs) override;
    QCoro::Task<> cancelRecord() override;
    QCoro::Task<> stopPlayback() override;
    QCoro::Task<RoomPosition> locate() override;
    QCoro::Task<std::optional<ReverseAddress>> reverseAddress(double lat, double lng) override;
    std::optional<Attachment> attachmentOf(const ChatMessage& message) const override;
    QCoro::Task<ImMediaFetch> fetch(Attachment attachment, int kind, bool force) override;
    std::optional<QString> playingId() const override;
    int takeTicket() override;
    QCoro::Task<bool> play(QString id, QByteArray bytes, qint64 fromMs, int ticket) override;
    void seek(const QString& id, qint64 positionMs) override;
    std::optional<VoiceProgress> progressNow(const QString& id) const override;
    QMetaObject::Connection onVoiceProgress(QObject* context, std::function<void(const VoiceProgress&)> fn) override;

private:
    ImChatRoomMediaParts m_parts;
};

}  // namespace zk
