/*
 * Loads the pictures and voices of chat bubbles and remembers how each load stands, by message id.
 * A request answers at once with the known state and, where needed, starts a detached coroutine
 * that reports through changed(id). Decoded pictures sit in a bounded cache, apart from the load
 * states, so a finished load may have lost its picture. After a wait, each coroutine checks that
 * the loader still exists before touching it. Without a media service, requests find no attachment
 * and playback calls do nothing.
 */
#include "features/chat/room/bubble_media_loader.h"

#include "core/translator.h"
#include "core/uncaught_error.h"

#include <QPointer>

#include <cmath>

namespace zk {

BubbleMediaLoader::BubbleMediaLoader(ChatRoomMedia* media, std::function<void(const QString&, bool)> toast,
                                     QObject* parent)
    : QObject(parent), m_media(media), m_toast(std::move(toast)) {
    if (m_media) m_media->onVoiceProgress(this, [this](const VoiceProgress& e) { onProgress(e); });
}

std::optional<Attachment> BubbleMediaLoader::attachmentOf(const ChatMessage& m) const {
    return m_media ? m_media->attachmentOf(m) : std::nullopt;
}

BubbleMediaLoader::Load BubbleMediaLoader::loadImage(const ChatMessage& m) { return ensure(m, false); }

BubbleMediaLoader::Load BubbleMediaLoader::loadPoster(const ChatMessage& m) { return ensure(m, true); }

BubbleMediaLoader::Load BubbleMediaLoader::ensure(const ChatMessage& m, bool posterOnly) {
    // Loading, failed and expired are answered from the map, so asking again on a repaint starts
    // no second fetch.
    const auto it = m_loads.constFind(m.id);
    // A decoded picture pushed out of the memory cache loads again.
    if (it != m_loads.constEnd() && (*it != Load::ok || m_images.contains(m.id))) return *it;
    const std::optional<Attachment> a = attachmentOf(m);
    // This answer is not stored, so the next request looks for the attachment again.
    if (!a) return Load::none;
    // Without a thumbnail a video's tile keeps its blur: the video itself is never fetched for it.
    if (posterOnly && !a->hasThumb()) return Load::none;
    m_loads.insert(m.id, Load::loading);
    runDetached(fetchImage(m.id, *a, false, posterOnly), QStringLiteral("BubbleMediaLoader::fetchImage"));
    // Read back rather than returned as loading, because the coroutine runs at once up to its
    // first real wait and may already have finished.
    return m_loads.value(m.id);
}

// The picture belongs to the cache, so the pointer is good only until the entry is replaced or
// pushed out. The prefix keeps these entries apart from the fetched pictures of the same id.
const QImage* BubbleMediaLoader::localPoster(const QString& id, const QByteArray& bytes) {
    if (bytes.isEmpty()) return nullptr;
    const QString key = QStringLiteral("local:") + id;
    if (m_localPosterOf.value(key) == bytes) return m_images.object(key);
    // Remembered before decoding, so bytes that are no picture are not decoded again on each call.
    m_localPosterOf.insert(key, bytes);
    QImage image = QImage::fromData(bytes);
    if (image.isNull()) {
        m_images.remove(key);
        return nullptr;
    }
    keep(key, std::move(image));
    return m_images.object(key);
}

void BubbleMediaLoader::keep(const QString& key, QImage image) {
    if (image.width() > kDecodeMax || image.height() > kDecodeMax)
        image = image.scaled(kDecodeMax, kDecodeMax, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // The cost is in KiB and at least 1: a 1000 by 500 picture of 4 bytes a pixel costs 1953. It
    // is worked out before the image is moved away on the next line.
    const int cost = int(std::max<qsizetype>(1, image.sizeInBytes() / 1024));
    m_images.insert(key, new QImage(std::move(image)), cost);
}

void BubbleMediaLoader::retryImage(const ChatMessage& m) {
    // Only an expired picture is retried. The state goes back to loading first, so a second tap
    // stops here.
    if (m_loads.value(m.id) != Load::expired) return;
    const std::optional<Attachment> a = attachmentOf(m);
    if (!a) return;
    m_loads.insert(m.id, Load::loading);
    Q_EMIT changed(m.id);
    runDetached(fetchImage(m.id, *a, true, false), QStringLiteral("BubbleMediaLoader::fetchImage"));
}

// The id and the attachment are taken by value, because the caller's message may be gone when the
// fetch comes back.
QCoro::Task<> BubbleMediaLoader::fetchImage(QString id, Attachment a, bool force, bool thumbOnly) {
    QPointer<BubbleMediaLoader> self(this);
    ChatRoomMedia* media = m_media;
    // The small sealed thumbnail first; the full picture when there is none or it is gone.
    const Attachment first = a.hasThumb() ? a.thumbAttachment() : a;
    ImMediaFetch got = co_await media->fetch(first, MsgKind::image, force);
    if (!self) {
        got.release();
        co_return;
    }
    // A poster request stops at the thumbnail, so an expired one stays expired instead of fetching
    // the video.
    if (!thumbOnly && a.hasThumb() && got.state == MediaFetchState::expired) {
        got = co_await media->fetch(a, MsgKind::image, force);
        if (!self) {
            got.release();
            co_return;
        }
    }
    // Stays failed unless proved otherwise, so bytes that do not decode count as a failure too.
    Load state = Load::failed;
    if (got.state == MediaFetchState::expired) {
        state = Load::expired;
    } else if (got.state == MediaFetchState::ok && got.bytes) {
        QImage image = QImage::fromData(*got.bytes);
        if (!image.isNull()) {
            keep(id, std::move(image));
            state = Load::ok;
        }
    }
    got.release();
    m_loads.insert(id, state);
    Q_EMIT changed(id);
}

bool BubbleMediaLoader::isPlaying(const QString& id) const {
    if (!m_media || id.isEmpty()) return false;
    const std::optional<QString> playing = m_media->playingId();
    return playing && *playing == id;
}

// Taps during a fetch are ignored, and a tap on the playing voice stops it. A voice that had
// expired says so again, then is still tried, this time with a forced fetch.
void BubbleMediaLoader::toggleVoice(const ChatMessage& m) {
    if (!m_media || m_voice.value(m.id).loading) return;
    if (isPlaying(m.id)) {
        runDetached(m_media->stopPlayback(), QStringLiteral("BubbleMediaLoader::stop"));
        Q_EMIT changed(m.id);
        return;
    }
    if (m_voice.value(m.id).expired && m_toast) m_toast(zk::tr(QStringLiteral("im_media_expired")), true);
    runDetached(startVoice(m, 0), QStringLiteral("BubbleMediaLoader::startVoice"));
}

void BubbleMediaLoader::seekVoice(const ChatMessage& m, double fraction) {
    if (!m_media) return;
    const Voice v = m_voice.value(m.id);
    const std::optional<Attachment> a = attachmentOf(m);
    // The length reported by playback wins over the attachment's whole seconds. For a 12 second
    // voice, a fraction of 0.25 gives 3000 ms.
    const qint64 total = v.durationMs > 0 ? v.durationMs : (a ? a->seconds * 1000 : 0);
    if (total <= 0 || v.loading) return;
    const qint64 at = qint64(std::llround(std::clamp(fraction, 0.0, 1.0) * double(total)));
    if (isPlaying(m.id)) {
        m_media->seek(m.id, at);
        return;
    }
    // A voice that is not playing starts from the chosen point.
    runDetached(startVoice(m, at), QStringLiteral("BubbleMediaLoader::startVoice"));
}

QCoro::Task<> BubbleMediaLoader::startVoice(ChatMessage m, qint64 fromMs) {
    QPointer<BubbleMediaLoader> self(this);
    const std::optional<Attachment> a = attachmentOf(m);
    if (!a) co_return;
    ChatRoomMedia* media = m_media;
    // Taken before the fetch and handed to play after it, so it marks when the voice was asked
    // for, not when its bytes came.
    const int ticket = media->takeTicket();
    // Blocks further taps and seeks on this voice until the fetch has returned.
    m_voice[m.id].loading = true;
    Q_EMIT changed(m.id);
    ImMediaFetch got = co_await media->fetch(*a, MsgKind::voice, m_voice.value(m.id).expired);
    if (!self) co_return;
    Voice& v = m_voice[m.id];
    // Cleared before the result is looked at, so an expired or failed fetch does not leave the
    // bubble blocked.
    v.loading = false;
    v.expired = got.state == MediaFetchState::expired;
    Q_EMIT changed(m.id);
    if (v.expired) {
        if (m_toast) m_toast(zk::tr(QStringLiteral("im_media_expired")), true);
        co_return;
    }
    if (got.state != MediaFetchState::ok || !got.bytes) co_return;
    const bool played = co_await media->play(m.id, *got.bytes, fromMs, ticket);
    if (!self) co_return;
    if (!played && m_toast) m_toast(zk::tr(QStringLiteral("msg_play_failed")), true);
    Q_EMIT changed(m.id);
}

// An ended voice goes back to position 0, and a report without a duration keeps the one known.
// When voice B reports after A, A's bubble is told to change as well, so that it stops showing as
// playing.
void BubbleMediaLoader::onProgress(const VoiceProgress& e) {
    Voice& v = m_voice[e.id];
    v.positionMs = e.ended ? 0 : e.positionMs;
    if (e.durationMs > 0) v.durationMs = e.durationMs;
    if (!m_lastPlaying.isEmpty() && m_lastPlaying != e.id) Q_EMIT changed(m_lastPlaying);
    m_lastPlaying = e.ended ? QString() : e.id;
    Q_EMIT changed(e.id);
}

}  // namespace zk
