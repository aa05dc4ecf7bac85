// Poster frames of videos: a still picture is taken from the video file by a
// grabber (the media backend's player feeding a video sink) and encoded as a
// small JPEG.
#pragma once

#include "platform/media/media_backend.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <memory>
#include <optional>

namespace zk {

// The media backend's grabber (loading the backend); none without a backend.
// Gives none after timeoutMs without a picture.
std::unique_ptr<VideoFrameGrabber> qtVideoFrameGrabber(int timeoutMs = 5000);

inline constexpr int kVideoPosterBox = 320;
inline constexpr int kVideoPosterQuality = 60;

// A JPEG of the picture fitted within box by box (aspect kept, never
// enlarged); none for an empty picture or when encoding fails.
std::optional<QByteArray> encodeVideoPoster(const QImage& frame, int box = kVideoPosterBox,
                                            int quality = kVideoPosterQuality);

}  // namespace zk
