// The records of chat media: what a media message's content and extra JSON
// carry (Attachment), what is sent (MediaDraft, MediaPayload), what a download
// gives (ImMediaFetch) and the notice that media are gone (ImMediaGone); the
// pure functions that read and name them, and the thumbnail and blur
// placeholder made of a picture. Nothing here does input or output.
#pragma once

#include "models/chat/im/chat_message.h"
#include "widgets/block_media_services.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace zk {

class MediaLease;

enum class MediaFetchState { ok, failed, cancelled, expired };
enum class ImFetchStage { presigned, received };

struct Attachment {
    QString fileKey;
    QString key;  // base64 of the content key; empty: the file cannot be opened
    QString convKey;
    QString name;
    qint64 size = 0;
    QString mime;
    qint64 seconds = 0;
    QString thumbFileKey;
    QString thumbKey;
    QString blur;
    QString msgId;  // "" while the message has a local id
    std::optional<QDateTime> createdAt;
    bool isThumb = false;
    bool mine = false;

    bool hasThumb() const { return !thumbFileKey.isEmpty(); }
    Attachment thumbAttachment() const;
    QString sizeText() const;
    bool operator==(const Attachment&) const = default;
};

// Media prepared for sending.
struct MediaDraft {
    int kind = MsgKind::file;
    QString name;
    QByteArray bytes;
    QString mime;
    QByteArray poster;  // thumbnail JPEG; empty: none
    QString blur;
    int seconds = 0;
    // A prepared video: its file is read at upload (bytes stay empty). The
    // holder releases it once the upload no longer needs it.
    PreparedVideoPtr video;

    // The size known before reading: the prepared file's, else the bytes'.
    qint64 knownSize() const { return video ? video->info().size : bytes.size(); }
};

// A video the user picked, before preparation: the file, its poster frame's
// thumbnail (empty: none) and blur text.
struct ImPickedVideo {
    PickedVideo file;
    QByteArray poster;
    QString blur;
};

struct MediaPayload {
    QString content;
    QString extra;
};

// A download's result. A held lease keeps the cached entry from eviction until released.
struct ImMediaFetch {
    MediaFetchState state = MediaFetchState::failed;
    std::optional<QByteArray> bytes;
    std::shared_ptr<MediaLease> lease;

    void release();
    static ImMediaFetch of(MediaFetchState state) { return ImMediaFetch{state, std::nullopt, nullptr}; }
};

// Media of a conversation dropped for an account: one message (msgId), every
// message up to a floor (upTo), or with both empty the whole conversation.
struct ImMediaGone {
    QString sn;
    QString convKey;
    QString msgId;
    QString upTo;
    // Whether the notice covers message msgId of convKey for the signed-in account mySn.
    bool hits(const QString& mySn, const QString& convKey, const QString& msgId) const;
};

namespace im_media {

inline constexpr qint64 kWeekMs = 604800000;

// Null unless the kind is a media kind and the content names a file.
std::optional<Attachment> attachmentOf(const ChatMessage& message, const QString& mySn);
bool isMine(const ChatMessage& message, const QString& mySn);
std::optional<QDateTime> createTimeOf(const QString& text);
// The neutral name a file is uploaded under: "file" and a short lower-case extension.
QString uploadName(const QString& name);
bool isAllowedVideo(const QString& name);
// The shown name of a prepared video: the picked name with the prepared extension.
QString nameWithExt(const QString& name, const QString& ext);
// The send draft of a prepared video (kind video, no bytes: the file is read at upload).
MediaDraft videoDraft(const ImPickedVideo& picked, PreparedVideoPtr prepared);
QString sortOfKind(int kind);
QString buildContent(const QString& blur, const QString& fileKey, const QString& key, const QString& mime,
                     const QString& name, qint64 seconds, qint64 size, const QString& thumbFileKey,
                     const QString& thumbKey);
QString buildExtra(const QString& mime, qint64 seconds, qint64 size);
// 32 lower-case hex characters of the content key text's digest.
QString keyTag(const QString& key);
// An item recorded for message `item` belongs to message msgId.
bool keyRowHit(const QString& item, bool mine, const QString& msgId);
bool belowFloor(const QString& item, const QString& floor);

// Thumbnail and blur placeholder.
struct Poster {
    std::optional<QByteArray> bytes;
    QString blur;
};
struct BlurCell {
    int r = 0, g = 0, b = 0;
    bool operator==(const BlurCell&) const = default;
};
struct BlurGrid {
    int n = 0;
    QList<BlurCell> cells;
};
inline constexpr int kPosterSide = 320;
inline constexpr int kPosterQuality = 60;
std::optional<QByteArray> makePoster(const QByteArray& image);
QString encodeBlur(const QByteArray& image);
std::optional<BlurGrid> decodeBlur(const QString& text);
Poster makeThumbAndBlur(const QByteArray& image);

}  // namespace im_media

}  // namespace zk
