// The chat room's media port in memory: scripted picks, an upload that can be
// held at a gate and answers a payload, none or an error, a recorder with a
// scripted note, and a position source with a scripted answer or refusal.
#pragma once

#include "core/text/position_source.h"
#include "features/chat/room/chat_room_media.h"
#include "features/chat/room/fake_room_engine.h"
#include "support/block_fakes.h"

#include <stdexcept>

namespace zk::test {

class FakeRoomMedia : public ChatRoomMedia {
public:
    std::optional<MediaDraft> image;
    std::optional<MediaDraft> file;
    enum class Upload { payload, none, threw };
    Upload upload_ = Upload::payload;
    RoomGate uploadGate;
    QList<MediaDraft> uploads;
    QList<int> uploadSeconds;
    bool micGranted = true;
    std::optional<MediaDraft> note;
    QList<qint64> stoppedAfter;
    int cancels = 0;
    int playbackStops = 0;
    std::function<RoomPosition()> position = [] { return RoomPosition{31.2, 121.5, 12.4}; };
    std::optional<ReverseAddress> address;
    RoomGate locateGate;
    int locates = 0;

    static MediaDraft draftOf(int kind, qint64 size, const QString& name = QStringLiteral("a.jpg")) {
        MediaDraft d;
        d.kind = kind;
        d.name = name;
        d.bytes = QByteArray(size, 'x');
        d.mime = kind == MsgKind::image ? QStringLiteral("image/jpeg") : QString();
        return d;
    }

    // Videos: a scripted pick, prepared by the kit's fake preparation when one is given.
    std::optional<ImPickedVideo> video;
    FakeVideoPrepare* prepare = nullptr;
    QCoro::Task<std::optional<ImPickedVideo>> pickVideo() override {
        std::optional<ImPickedVideo> copy = video;  // the script stays for the next pick
        co_return copy;
    }
    std::shared_ptr<VideoPrepareTask> prepareVideo(const ImPickedVideo& picked,
                                                   std::function<void(VideoPrepProgress)> progress) override {
        return prepare ? prepare->start(picked.file, VideoLimits::im(), std::move(progress)) : nullptr;
    }
    std::optional<QString> prepareMessage(const PrepareOutcome& outcome) override {
        return prepare ? prepare->message(outcome, VideoScene::im) : std::nullopt;
    }

    QCoro::Task<std::optional<MediaDraft>> pickImage() override { co_return image; }
    QCoro::Task<std::optional<MediaDraft>> pickFile() override { co_return file; }
    QCoro::Task<std::optional<MediaPayload>> upload(MediaDraft draft, QString, int, std::function<void(double)> onProgress,
                                                    int seconds) override {
        uploads << draft;
        uploadSeconds << seconds;
        if (onProgress) onProgress(0.5);
        co_await uploadGate.pass();
        if (upload_ == Upload::threw) throw std::runtime_error("upload broke");
        if (upload_ == Upload::none) co_return std::nullopt;
        co_return MediaPayload{QStringLiteral("{\"filekey\":\"f%1\",\"key\":\"k\"}").arg(uploads.size()),
                               QStringLiteral("{\"size\":%1}").arg(draft.bytes.size())};
    }
    QCoro::Task<bool> startRecord() override { co_return micGranted; }
    QCoro::Task<std::optional<MediaDraft>> stopRecord(qint64 elapsedMs) override {
        stoppedAfter << elapsedMs;
        co_return note;
    }
    QCoro::Task<> cancelRecord() override {
        ++cancels;
        co_return;
    }
    QCoro::Task<> stopPlayback() override {
        ++playbackStops;
        playing.reset();
        co_return;
    }
    QCoro::Task<RoomPosition> locate() override {
        ++locates;
        co_await locateGate.pass();
        co_return position();
    }
    QCoro::Task<std::optional<ReverseAddress>> reverseAddress(double, double) override { co_return address; }

    // Bubbles: attachments by message id, fetched bytes by file key.
    QHash<QString, Attachment> attachments;
    QHash<QString, ImMediaFetch> files;
    QStringList fetched;
    std::optional<QString> playing;
    int ticket = 0;
    QList<std::pair<QString, qint64>> plays;
    QList<std::pair<QString, qint64>> seeks;
    bool playOk = true;
    QObject progressHub;
    std::function<void(const VoiceProgress&)> progressFn;

    std::optional<Attachment> attachmentOf(const ChatMessage& m) const override {
        const auto it = attachments.constFind(m.id);
        if (it == attachments.constEnd()) return std::nullopt;
        return *it;
    }
    RoomGate fetchGate;
    QCoro::Task<ImMediaFetch> fetch(Attachment a, int, bool) override {
        fetched << a.fileKey;
        co_await fetchGate.pass();
        co_return files.value(a.fileKey, ImMediaFetch::of(MediaFetchState::failed));
    }
    std::optional<QString> playingId() const override { return playing; }
    int takeTicket() override { return ++ticket; }
    QCoro::Task<bool> play(QString id, QByteArray, qint64 fromMs, int) override {
        plays << std::make_pair(id, fromMs);
        if (playOk) playing = id;
        co_return playOk;
    }
    void seek(const QString& id, qint64 ms) override { seeks << std::make_pair(id, ms); }
    std::optional<VoiceProgress> progressNow(const QString&) const override { return std::nullopt; }
    QMetaObject::Connection onVoiceProgress(QObject*, std::function<void(const VoiceProgress&)> fn) override {
        progressFn = std::move(fn);
        return {};
    }
    void emitProgress(const VoiceProgress& p) {
        if (progressFn) progressFn(p);
    }
};

}  // namespace zk::test
