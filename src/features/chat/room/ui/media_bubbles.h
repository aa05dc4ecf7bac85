// The contents of the chat room's media bubbles, painted by the message
// delegate (no widget per message): pictures as tiles that ask for their
// thumbnail on first paint, voice notes with a play button, a track and the
// time, files with their name and size, locations with their address and
// coordinates, and contact or group cards. What arrives later (a picture's
// pixels, a note's playback) is loaded and kept by the room's
// BubbleMediaLoader; the bubbles read it and send it their intents. Sizes
// depend only on the message, so a row's height never moves when its media arrive.
#pragma once

#include "features/chat/room/bubble_media_loader.h"
#include "features/chat/room/card_body.h"
#include "features/chat/room/chat_room_controller.h"
#include "features/chat/room/chat_room_media.h"
#include "models/chat/im/chat_message.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>

#include <functional>
#include <optional>

class QPainter;

namespace zk {

struct LocationBody;

class MediaBubbles {
public:
    static constexpr int kImageSide = 160;
    static constexpr int kVideoH = 100;

    using Load = BubbleMediaLoader::Load;
    using Voice = BubbleMediaLoader::Voice;
    enum class HitKind { none, content, voiceButton, voiceTrack, videoCancel };
    struct Hit {
        HitKind kind = HitKind::none;
        double fraction = 0;  // along the voice track
    };

    explicit MediaBubbles(BubbleMediaLoader* loader) : m_loader(loader) {}

    BubbleMediaLoader* loader() const { return m_loader; }
    std::optional<Attachment> attachmentOf(const ChatMessage& m) const { return m_loader->attachmentOf(m); }

    // A picture's state; the first ask asks the loader for it.
    Load imageState(const ChatMessage& m) { return m_loader->loadImage(m); }
    // A video's poster (its sealed thumbnail); none without one. The first ask asks the loader for it.
    Load posterState(const ChatMessage& m) { return m_loader->loadPoster(m); }
    // What the bubble of an unsent video shows; none: a still bubble without poster.
    void setVideoSendLook(std::function<VideoSendLook(const ChatMessage&)> look) { m_sendLook = std::move(look); }
    VideoSendLook videoSendLook(const ChatMessage& m) const { return m_sendLook ? m_sendLook(m) : VideoSendLook{}; }
    // The blurred grid of a blur text at a size (the shared blur box's); none: plain fills.
    void setBlurImage(std::function<QImage(const QString&, QSize)> blur) { m_blurImage = std::move(blur); }
    QImage blurImage(const QString& blur, QSize size) const { return m_blurImage ? m_blurImage(blur, size) : QImage(); }
    const QImage* localPoster(const QString& id, const QByteArray& bytes) { return m_loader->localPoster(id, bytes); }
    const QImage* image(const QString& id) const { return m_loader->image(id); }
    Voice voice(const QString& id) const { return m_loader->voice(id); }
    bool isPlaying(const QString& id) const { return m_loader->isPlaying(id); }

    // What a press at `at` means for the content drawn in `box`.
    Hit hitAt(const ChatMessage& m, const QRect& box, const QPoint& at) const;

private:
    BubbleMediaLoader* m_loader;
    std::function<VideoSendLook(const ChatMessage&)> m_sendLook;
    std::function<QImage(const QString&, QSize)> m_blurImage;
};

namespace media_bubbles {

struct Colors {
    QColor text;
    QColor muted;
    QColor accent;
    QColor fill;
};

// Kinds drawn here: image, voice, video, file, location and card.
bool handles(int kind);
// The content's size; depends only on the message and on whether its note plays.
QSize contentSize(const ChatMessage& m, const MediaBubbles& state, const QFont& font, int maxWidth);
void paint(QPainter* p, const QRect& box, const ChatMessage& m, MediaBubbles& state, const QFont& font,
           const Colors& colors);

// Minutes, ":" and two-digit seconds (7 s: 0:07; 754 s: 12:34).
QString clock(qint64 ms);
// A video's length: minutes and seconds, each at least two digits (59: 00:59; 6000: 100:00).
QString mmss(qint64 seconds);
// The percent of an unsent video's bubble: only while transcoding or uploading with a fraction, not failed.
std::optional<QString> percentText(bool failed, std::optional<VideoPrepStage> stage, std::optional<double> progress);
// The cancel button's place in an unsent video's tile.
QRect videoCancelRect(const QRect& box);
// A note's width: 80 + 3 per second within 80..200, at least 160 while it plays or shows expired.
int voiceWidth(qint64 seconds, bool wide);
// Latitude and longitude with 5 decimals, then "  ±" and the accuracy in metres when at least 1.
QString coordsText(const LocationBody& body);
using Card = CardBody;
std::optional<Card> cardOf(const QString& content);

}  // namespace media_bubbles

}  // namespace zk
