/*
 * Measures, paints and hit-tests the media contents of chat bubbles straight from the message.
 * contentSize and paint switch over the same kinds and work out the same icons, gaps and text
 * lines, so a change to one layout has to be made in both. Painting is also what starts loading:
 * it asks the state for a picture or poster and draws the blur or a plain fill until the pixels
 * are there. The voice layout and the video cancel rectangle come from helpers that drawing and
 * hitAt share. Content that can't be read is measured and drawn as a single text line instead.
 */
#include "features/chat/room/ui/media_bubbles.h"

#include "core/json.h"
#include "core/translator.h"
#include "features/chat/room/card_body.h"
#include "features/chat/room/chat_room_media.h"
#include "models/chat/im/location_body.h"
#include "widgets/ui/text_scale.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace zk {

namespace media_bubbles_detail {

// The icon and avatar sizes are read by both contentSize and paint, so measured width and drawn
// offsets move together when one changes.
constexpr int kIcon = 28;
constexpr int kVoiceH = 30;
constexpr int kCardW = 180;
constexpr int kCardAvatar = 36;

// Scales to 82 percent but never below 6 points: 10 becomes 8.2, while 7 would be 5.74 and becomes
// 6. A font sized in pixels reports a point size of -1 and so also ends at 6.
QFont small(QFont f) {
    f.setPointSizeF(std::max(6.0, f.pointSizeF() * 0.82));
    return f;
}

QColor faded(QColor c, double alpha) {
    c.setAlphaF(alpha);
    return c;
}

// The check for a leading brace spares plain text the JSON parser. Empty text, broken JSON and
// JSON that isn't an object all give no value, which the callers show as the broken text.
std::optional<LocationBody> locationOf(const QString& content) {
    if (content.isEmpty() || !content.startsWith(QLatin1Char('{'))) return std::nullopt;
    const std::optional<Json> map = parseJson(content.toUtf8());
    if (!map || !map->is_object()) return std::nullopt;
    return LocationBody::parse(*map);
}

QString brokenText() { return zk::tr(QStringLiteral("msg_broken")); }

// The two spare pixels keep a text drawn in a box of exactly this size from being elided by
// rounding.
QSize textBox(const QString& text, const QFont& font) {
    const QFontMetrics fm(font);
    return {fm.horizontalAdvance(text) + 2, fm.height()};
}

// Text wider than the box ends in an ellipsis instead of spilling over. The painter keeps this
// font and pen afterwards, so callers set their own before drawing anything else.
void drawLine(QPainter* p, const QRect& box, const QString& text, const QFont& font, const QColor& color,
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    p->setFont(font);
    p->setPen(color);
    p->drawText(box, int(align), QFontMetrics(font).elidedText(text, Qt::ElideRight, box.width()));
}

// A document with a folded corner.
void drawFileIcon(QPainter* p, const QRect& r, const QColor& c) {
    // The page is three quarters as wide as it is high and centred in the square: at 28 pixels it
    // is 21 wide, starts 3 in, and has a fold of 7.
    const int w = r.height() * 3 / 4;
    const QRect page(r.left() + (r.width() - w) / 2, r.top(), w, r.height());
    const int fold = w / 3;
    QPainterPath path;
    path.moveTo(page.topLeft());
    path.lineTo(page.right() - fold, page.top());
    path.lineTo(page.right(), page.top() + fold);
    path.lineTo(page.bottomRight());
    path.lineTo(page.bottomLeft());
    path.closeSubpath();
    p->setPen(QPen(c, 1.6));
    p->setBrush(Qt::NoBrush);
    p->drawPath(path);
    // The outline only cuts the corner off; these two strokes add the turned-down flap.
    p->drawLine(page.right() - fold, page.top(), page.right() - fold, page.top() + fold);
    p->drawLine(page.right() - fold, page.top() + fold, page.right(), page.top() + fold);
}

// A map pin.
void drawPin(QPainter* p, const QRect& r, const QColor& c) {
    const double cx = r.center().x() + 0.5;
    // The head's radius is 0.3 of the height, and its centre sits one pixel lower than that
    // radius, so the circle stays inside the top edge.
    const double rad = r.height() * 0.3;
    const double cy = r.top() + rad + 1;
    QPainterPath path;
    path.moveTo(cx, r.bottom());
    // Angles run counter-clockwise from three o'clock, so the arc starts at the lower left and
    // goes 300 degrees clockwise over the top to the lower right. The 60 degrees left open at the
    // bottom become the two straight sides that meet in the tip.
    path.arcTo(QRectF(cx - rad, cy - rad, 2 * rad, 2 * rad), 240, -300);
    path.closeSubpath();
    p->setPen(Qt::NoPen);
    p->setBrush(c);
    p->drawPath(path);
    p->setBrush(Qt::white);
    p->drawEllipse(QPointF(cx, cy), rad * 0.4, rad * 0.4);
}

// Loading wins over playing, so a note that is both shows the arc and not the stop square.
void drawPlayButton(QPainter* p, const QRect& r, const QColor& c, bool playing, bool loading) {
    p->setPen(QPen(c, 1.6));
    p->setBrush(Qt::NoBrush);
    p->drawEllipse(QRectF(r).adjusted(1, 1, -1, -1));
    const QPointF mid = QRectF(r).center();
    const double s = r.width() * 0.22;
    if (loading) {
        // Qt counts arc angles in sixteenths of a degree; this is a still three-quarter arc from
        // twelve o'clock, not an animation.
        p->drawArc(QRectF(r).adjusted(5, 5, -5, -5), 90 * 16, 270 * 16);
    } else if (playing) {
        p->fillRect(QRectF(mid.x() - s, mid.y() - s, 2 * s, 2 * s), c);
    } else {
        QPainterPath tri;
        // The triangle reaches 0.8 to the left of the centre and 1.2 to the right, because its
        // visual weight lies near the flat side and it would look off-centre otherwise.
        tri.moveTo(mid.x() - s * 0.8, mid.y() - s * 1.1);
        tri.lineTo(mid.x() + s * 1.2, mid.y());
        tri.lineTo(mid.x() - s * 0.8, mid.y() + s * 1.1);
        tri.closeSubpath();
        p->fillPath(tri, c);
    }
}

// The note's parts inside its box: button, track and time label.
struct VoiceParts {
    QRect button;
    QRect track;
    QRect label;
};
// Used by paint and by hitAt. QRect::right() is the last pixel inside, hence the +9 for a gap of 8
// and the +1 for the label. For a box 110 wide from 0 with a 20-pixel label, the button covers 0
// to 21, the track 30 to 81 and the label 90 to 109.
VoiceParts voiceParts(const QRect& box, const QFont& font, bool playing) {
    VoiceParts v;
    v.button = QRect(box.left(), box.top() + (box.height() - 22) / 2, 22, 22);
    // Idle, the label holds only the seconds; playing, the position and the length.
    const QString widest = playing ? QStringLiteral("00:00 / 00:00") : QStringLiteral("00\"");
    // The label is sized for the widest text of its mode, not the current one, so the track
    // doesn't change length as the digits run. It gets at most half the box.
    const int labelW = std::min(box.width() / 2, textBox(widest, small(font)).width());
    const int trackLeft = v.button.right() + 9;
    v.label = QRect(box.right() - labelW + 1, box.top(), labelW, box.height());
    // At least 8 pixels of track remain in a very narrow box, even if they then run into the
    // label.
    v.track = QRect(trackLeft, box.top(), std::max(8, v.label.left() - 8 - trackLeft), box.height());
    return v;
}

// The blur text's grid, blurred once per text and size by the shared BlurBox; none: fill.
void paintBlur(QPainter* p, const QRect& box, const QString& blur, const QColor& fill, const MediaBubbles& state) {
    // The grid is asked for in device pixels, so it stays crisp on a scaled screen: a 160-pixel
    // side at ratio 1.5 asks for 240.
    const qreal dpr = p->device() ? p->device()->devicePixelRatioF() : 1.0;
    const QImage grid = state.blurImage(blur, (QSizeF(box.size()) * dpr).toSize());
    if (grid.isNull()) {
        p->fillRect(box, fill);
        return;
    }
    p->drawImage(QRectF(box), grid);
}

// The middle of a picture filling the tile.
void drawCover(QPainter* p, const QRect& box, const QImage& image) {
    // Finds the size at which the picture just covers the tile, then maps the centred tile back
    // into image pixels. A 400x200 picture in a 160x160 tile scales to 320x160, the factor back is
    // 1.25, and the source is the 200x200 square starting at x 100.
    const QSizeF scaled = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
    const double sx = image.width() / scaled.width();
    const double sy = image.height() / scaled.height();
    const QRectF source((scaled.width() - box.width()) / 2 * sx, (scaled.height() - box.height()) / 2 * sy,
                        box.width() * sx, box.height() * sy);
    p->drawImage(QRectF(box), image, source);
}

// A filled play circle.
void drawPlayCircle(QPainter* p, const QRectF& r, const QColor& c) {
    p->setPen(Qt::NoPen);
    p->setBrush(c);
    QPainterPath circle;
    circle.addEllipse(r);
    const QPointF mid = r.center();
    const double s = r.width() * 0.2;
    QPainterPath tri;
    tri.moveTo(mid.x() - s * 0.8, mid.y() - s * 1.1);
    tri.lineTo(mid.x() + s * 1.2, mid.y());
    tri.lineTo(mid.x() - s * 0.8, mid.y() + s * 1.1);
    tri.closeSubpath();
    // The triangle is cut out of the disc, so the poster shows through it and no second colour is
    // needed.
    p->drawPath(circle.subtracted(tri));
}

// A video camera outline.
void drawCamera(QPainter* p, const QRectF& r, const QColor& c) {
    p->setPen(QPen(c, 2));
    p->setBrush(Qt::NoBrush);
    // The body takes the left 66 percent of the width; the lens starts 2 pixels beyond it and
    // widens towards the right edge.
    const QRectF body(r.left(), r.top() + r.height() * 0.2, r.width() * 0.66, r.height() * 0.6);
    p->drawRoundedRect(body, 3, 3);
    QPainterPath lens;
    lens.moveTo(body.right() + 2, body.center().y() - 2);
    lens.lineTo(r.right(), body.top() + 2);
    lens.lineTo(r.right(), body.bottom() - 2);
    lens.lineTo(body.right() + 2, body.center().y() + 2);
    lens.closeSubpath();
    p->drawPath(lens);
}

}  // namespace media_bubbles_detail

// --- hits

MediaBubbles::Hit MediaBubbles::hitAt(const ChatMessage& m, const QRect& box, const QPoint& at) const {
    namespace d = media_bubbles_detail;
    // A press outside the content gives the default hit, kind none.
    if (!box.contains(at)) return {};
    if (m.kind == MsgKind::video && m.content.isEmpty()) {
        // An unsent video: only its cancel button answers.
        if (videoSendLook(m).cancellable && media_bubbles::videoCancelRect(box).contains(at))
            return {HitKind::videoCancel, 0};
        return {};
    }
    // The other kinds have no inner parts, so a press anywhere in the box means the content as a
    // whole.
    if (m.kind != MsgKind::voice) return {HitKind::content, 0};
    const Voice v = voice(m.id);
    const d::VoiceParts parts = d::voiceParts(box, QFont(), isPlaying(m.id));
    // The track answers only when it can be sought: not while loading, and not for an expired note
    // unless that note is playing. Everywhere else in the box, the time label and the expired text
    // included, counts as the button.
    if (parts.track.contains(at) && !v.loading && !(v.expired && !isPlaying(m.id))) {
        // With a track 52 wide starting at 30, a press at x 56 gives 26/52 = 0.5. The last pixel
        // gives 51/52, so the fraction stays below 1.
        return {HitKind::voiceTrack, double(at.x() - parts.track.left()) / std::max(1, parts.track.width())};
    }
    return {HitKind::voiceButton, 0};
}

// --- drawing

namespace media_bubbles {

// A kind added here also needs a case in contentSize and in paint; without them it gets an invalid
// size and nothing is drawn.
bool handles(int kind) {
    return kind == MsgKind::image || kind == MsgKind::voice || kind == MsgKind::video || kind == MsgKind::file ||
           kind == MsgKind::location || kind == MsgKind::card;
}

// Takes whole seconds, unlike clock, which takes milliseconds. Negative lengths count as zero.
QString mmss(qint64 seconds) {
    seconds = std::max<qint64>(0, seconds);
    return QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

std::optional<QString> percentText(bool failed, std::optional<VideoPrepStage> stage, std::optional<double> progress) {
    if (failed || !progress || !stage) return std::nullopt;
    if (*stage != VideoPrepStage::transcoding && *stage != VideoPrepStage::uploading) return std::nullopt;
    // A fraction that isn't finite counts as 0 and one out of range is clamped. Rounding down
    // means 0.999 shows 99%, so 100% appears only once the work is really complete.
    const double f = std::isfinite(*progress) ? std::clamp(*progress, 0.0, 1.0) : 0.0;
    return QString::number(int(std::floor(100 * f))) + QLatin1Char('%');
}

// QRect::right() is the last pixel inside, hence the +1. In a tile 160 wide from 0 the button
// covers x 126 to 157, which leaves a margin of 2 pixels.
QRect videoCancelRect(const QRect& box) { return QRect(box.right() - 2 - 32 + 1, box.top() + 2, 32, 32); }

// Part seconds are cut off, not rounded: 7999 ms still reads 0:07. Negative positions read 0:00.
QString clock(qint64 ms) {
    const qint64 total = std::max<qint64>(0, ms) / 1000;
    return QStringLiteral("%1:%2").arg(total / 60).arg(total % 60, 2, 10, QLatin1Char('0'));
}

// A 10-second note is 110 wide, and from 40 seconds on the width stays at 200. A 5-second note
// would be 95 but gets 160 when wide, to make room for the longer texts.
int voiceWidth(qint64 seconds, bool wide) {
    const int w = int(std::clamp<qint64>(80 + 3 * seconds, 80, 200));
    return wide ? std::max(w, 160) : w;
}

// For example, 52.5 and 13.4 with an accuracy of 12 give "52.50000, 13.40000  ±12m".
QString coordsText(const LocationBody& body) {
    QString text = QString::number(body.lat, 'f', 5) + QStringLiteral(", ") + QString::number(body.lng, 'f', 5);
    if (body.acc >= 1) text += QStringLiteral("  ±") + QString::number(body.acc) + QStringLiteral("m");
    return text;
}

std::optional<Card> cardOf(const QString& content) { return CardBody::parse(content); }

// Pass the font that paint will get, since the line heights and text widths here decide the box
// that paint fills. Nothing here starts a load: the picture sizes are fixed, whatever has arrived.
QSize contentSize(const ChatMessage& m, const MediaBubbles& state, const QFont& font, int maxWidth) {
    namespace d = media_bubbles_detail;
    const QFont sm = d::small(font);
    const QFontMetrics fm(font);
    const QFontMetrics sfm(sm);
    const auto broken = [&] { return d::textBox(d::brokenText(), font); };
    switch (m.kind) {
        case MsgKind::image: {
            if (!state.attachmentOf(m)) return broken();
            const int side = std::min(MediaBubbles::kImageSide, maxWidth);
            return {side, side};
        }
        case MsgKind::video: {
            // A video on its way out, or one that failed early, has no content to read yet, so it
            // must not be taken for a broken message.
            const bool unsent = m.content.isEmpty() && (m.pending || m.failed);
            if (!unsent && !state.attachmentOf(m)) return broken();
            return {std::min(MediaBubbles::kImageSide, maxWidth), MediaBubbles::kVideoH};
        }
        case MsgKind::voice: {
            const std::optional<Attachment> a = state.attachmentOf(m);
            if (!a) return broken();
            // A playing note needs space for position and length, an expired one for its notice;
            // paint draws these in place of the short seconds label.
            const bool wide = state.isPlaying(m.id) || state.voice(m.id).expired;
            return {std::min(maxWidth, voiceWidth(a->seconds, wide)), d::kVoiceH};
        }
        case MsgKind::file: {
            const std::optional<Attachment> a = state.attachmentOf(m);
            if (!a) return broken();
            const QString name = a->name.isEmpty() ? zk::tr(QStringLiteral("msg_file")) : a->name;
            const int textW = std::max(fm.horizontalAdvance(name), sfm.horizontalAdvance(a->sizeText()));
            // The size line adds height only when there is a size text; paint leaves it out on the
            // same condition.
            const int h = std::max(d::kIcon, fm.height() + (a->sizeText().isEmpty() ? 0 : sfm.height()));
            return {std::min(maxWidth, d::kIcon + 8 + textW + 2), h};
        }
        case MsgKind::location: {
            const std::optional<LocationBody> body = d::locationOf(m.content);
            if (!body) return broken();
            const QString title = body->addr.value_or(zk::tr(QStringLiteral("chat_location")));
            int textW = std::max(fm.horizontalAdvance(title), sfm.horizontalAdvance(coordsText(*body)));
            int h = fm.height() + sfm.height();
            // The map credit is a third line and can also be the widest one, so it counts in both
            // directions.
            if (body->fromOsm) {
                textW = std::max(textW, sfm.horizontalAdvance(QStringLiteral("© OpenStreetMap contributors")));
                h += sfm.height();
            }
            return {std::min(maxWidth, d::kIcon + 8 + textW + 2), std::max(d::kIcon, h)};
        }
        case MsgKind::card: {
            if (!cardOf(m.content)) return broken();
            // The width doesn't follow the name; a long one is elided when drawn.
            return {std::min(maxWidth, d::kCardW), std::max(d::kCardAvatar, fm.height() + sfm.height())};
        }
        default:
            return {};
    }
}

namespace {

// A video message: the poster tile with its length, or, while it is being
// prepared or uploaded (or failed before it had content), the send bubble.
void paintVideo(QPainter* p, const QRect& box, const ChatMessage& m, MediaBubbles& state, const QFont& sm,
                const Colors& colors) {
    namespace d = media_bubbles_detail;
    // The same test as in contentSize, so the tile measured for an unsent video is also the one
    // drawn.
    const bool unsent = m.content.isEmpty() && (m.pending || m.failed);
    const std::optional<Attachment> a = unsent ? std::nullopt : state.attachmentOf(m);
    if (!unsent && !a) {
        d::drawLine(p, box, d::brokenText(), sm, colors.muted);
        return;
    }
    QPainterPath clip;
    clip.addRoundedRect(box, 8, 8);
    // The rounded clip holds for everything drawn after it, and ends when paint restores the
    // painter.
    p->setClipPath(clip);
    const QRectF ring(QRectF(box).center() - QPointF(20, 20), QSizeF(40, 40));
    if (!unsent) {
        // The call to posterState is also what requests the poster, so it has to run even while
        // there is nothing to show.
        const QImage* image = state.posterState(m) == MediaBubbles::Load::ok ? state.image(m.id) : nullptr;
        if (image) {
            d::drawCover(p, box, *image);
        } else {
            d::paintBlur(p, box, a->blur, colors.fill, state);
        }
        d::drawPlayCircle(p, QRectF(QRectF(box).center() - QPointF(21, 21), QSizeF(42, 42)), d::faded(Qt::white, 0.75));
        // A video without a known length shows its file size instead.
        const QString label = a->seconds >= 1 ? mmss(a->seconds) : a->sizeText();
        QFont f = sm;
        f.setPixelSize(KitTextScale::pixels(11));
        d::drawLine(p, box.adjusted(6, 0, -6, -4), label, f, Qt::white, Qt::AlignRight | Qt::AlignBottom);
        return;
    }
    const VideoSendLook look = state.videoSendLook(m);
    const QImage* poster = state.localPoster(m.id, look.poster);
    if (poster) {
        d::drawCover(p, box, *poster);
    } else {
        d::paintBlur(p, box, look.blur, colors.fill, state);
    }
    // A failed send stops here: no dark layer, ring, stage text or cancel button.
    if (look.failed) {
        d::drawCamera(p, QRectF(QRectF(box).center() - QPointF(24, 18), QSizeF(48, 36)), d::faded(Qt::white, 0.75));
        return;
    }
    // Darkens the poster so that the white ring and texts stay readable on a bright picture.
    p->fillRect(box, d::faded(Qt::black, 0.35));
    const std::optional<QString> percent = percentText(look.failed, look.stage, look.progress);
    p->setBrush(Qt::NoBrush);
    p->setPen(QPen(d::faded(Qt::white, 0.25), 3));
    // Inset by half the 3-pixel pen, so the whole stroke stays inside the 40-pixel ring.
    p->drawEllipse(ring.adjusted(1.5, 1.5, -1.5, -1.5));
    p->setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    // Without a percent, the ring shows a fixed quarter as a sign of work in progress.
    const double f = percent ? std::clamp(look.progress.value_or(0), 0.0, 1.0) : 0.25;
    // The negative span makes the arc run clockwise from the top; half done is -2880 sixteenths,
    // or 180 degrees.
    p->drawArc(ring.adjusted(1.5, 1.5, -1.5, -1.5), 90 * 16, -int(f * 360 * 16));
    QFont small11 = sm;
    small11.setPixelSize(KitTextScale::pixels(11));
    if (percent) d::drawLine(p, ring.toRect().adjusted(6, 0, -6, 0), *percent, small11, Qt::white, Qt::AlignCenter);
    d::drawLine(p, box.adjusted(6, 0, -6, -4), look.stageText, small11, Qt::white, Qt::AlignHCenter | Qt::AlignBottom);
    if (look.cancellable) {
        const QRect cancel = videoCancelRect(box);
        p->setPen(Qt::NoPen);
        p->setBrush(d::faded(Qt::black, 0.4));
        // The visible disc is 24 pixels across, while the whole 32-pixel rectangle takes the
        // press.
        p->drawEllipse(cancel.adjusted(4, 4, -4, -4));
        p->setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
        const QPointF c = QRectF(cancel).center();
        p->drawLine(c + QPointF(-5, -5), c + QPointF(5, 5));
        p->drawLine(c + QPointF(-5, 5), c + QPointF(5, -5));
    }
}

}  // namespace

// The state isn't const because painting an image or video may ask the loader for its pixels.
void paint(QPainter* p, const QRect& box, const ChatMessage& m, MediaBubbles& state, const QFont& font,
           const Colors& colors) {
    namespace d = media_bubbles_detail;
    const QFont sm = d::small(font);
    const QFontMetrics fm(font);
    const QFontMetrics sfm(sm);
    // Paired with the restore at the end, which drops the clip, pens and hints. A case must
    // therefore leave with break; a return would leak them into whatever is painted next.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setRenderHint(QPainter::SmoothPixmapTransform);
    const auto broken = [&] { d::drawLine(p, box, d::brokenText(), font, colors.muted); };
    switch (m.kind) {
        case MsgKind::image: {
            const std::optional<Attachment> a = state.attachmentOf(m);
            if (!a) {
                broken();
                break;
            }
            QPainterPath clip;
            clip.addRoundedRect(box, 8, 8);
            p->setClipPath(clip);
            // Asking for the state starts the load on the first paint; the image is only read once
            // the state is ok.
            const MediaBubbles::Load load = state.imageState(m);
            const QImage* image = load == MediaBubbles::Load::ok ? state.image(m.id) : nullptr;
            if (image) {
                d::drawCover(p, box, *image);
            } else {
                d::paintBlur(p, box, a->blur, colors.fill, state);
                // Only a failed or expired picture gets the dark layer and a text; one still
                // loading shows just the blur.
                if (load == MediaBubbles::Load::failed || load == MediaBubbles::Load::expired) {
                    p->fillRect(box, d::faded(Qt::black, 0.25));
                    const QString key = load == MediaBubbles::Load::expired ? QStringLiteral("im_media_expired")
                                                                            : QStringLiteral("msg_load_failed");
                    p->setFont(sm);
                    p->setPen(Qt::white);
                    p->drawText(box.adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, zk::tr(key));
                }
            }
            break;
        }
        case MsgKind::video: {
            paintVideo(p, box, m, state, sm, colors);
            break;
        }
        case MsgKind::voice: {
            const std::optional<Attachment> a = state.attachmentOf(m);
            if (!a) {
                broken();
                break;
            }
            const MediaBubbles::Voice v = state.voice(m.id);
            const bool current = state.isPlaying(m.id);
            const d::VoiceParts parts = d::voiceParts(box, font, current);
            d::drawPlayButton(p, parts.button, colors.text, current, v.loading);
            // The notice takes the place of both track and label. A note that is still playing
            // keeps its track, even if marked expired.
            if (v.expired && !current) {
                d::drawLine(p, QRect(parts.track.left(), box.top(), box.right() - parts.track.left(), box.height()),
                            zk::tr(QStringLiteral("im_media_expired")), sm, d::faded(colors.text, 0.7));
                break;
            }
            // The loader's duration is preferred; until it is known, the seconds stated in the
            // message stand in for it.
            const qint64 total = v.durationMs > 0 ? v.durationMs : a->seconds * 1000;
            // At 3000 of 12000 ms this is 0.25, so on a track 100 wide starting at 30 the played
            // part ends at 55. A zero length gives 0 instead of a division by zero.
            const double done = current && total > 0 ? std::clamp(double(v.positionMs) / double(total), 0.0, 1.0) : 0.0;
            const int y = parts.track.center().y();
            const int playedTo = parts.track.left() + int(std::lround(done * parts.track.width()));
            p->setPen(QPen(d::faded(colors.text, 0.4), 3, Qt::SolidLine, Qt::RoundCap));
            p->drawLine(parts.track.left(), y, parts.track.right(), y);
            p->setPen(QPen(colors.text, 3, Qt::SolidLine, Qt::RoundCap));
            // Skipped at zero, where the round pen cap would still leave a dot.
            if (done > 0) p->drawLine(parts.track.left(), y, playedTo, y);
            if (current) {
                p->setPen(Qt::NoPen);
                p->setBrush(colors.text);
                p->drawEllipse(QPointF(playedTo, y), 6, 6);
            }
            // While playing this reads like "0:03 / 0:12", otherwise just the seconds, and it is
            // empty for a note shorter than one second.
            const QString label = current ? clock(v.positionMs) + QStringLiteral(" / ") + clock(total)
                                          : (a->seconds >= 1 ? QString::number(a->seconds) + QStringLiteral("\"") : QString());
            d::drawLine(p, parts.label, label, sm, colors.text, Qt::AlignRight | Qt::AlignVCenter);
            break;
        }
        case MsgKind::file: {
            const std::optional<Attachment> a = state.attachmentOf(m);
            if (!a) {
                broken();
                break;
            }
            d::drawFileIcon(p, QRect(box.left(), box.top() + (box.height() - d::kIcon) / 2, d::kIcon, d::kIcon),
                            colors.text);
            // The icon plus a gap of 8, the same sum that contentSize adds to the text width.
            const int x = box.left() + d::kIcon + 8;
            const QString name = a->name.isEmpty() ? zk::tr(QStringLiteral("msg_file")) : a->name;
            const QString size = a->sizeText();
            // Without a size text the name alone is centred beside the icon.
            const int textH = fm.height() + (size.isEmpty() ? 0 : sfm.height());
            const int top = box.top() + (box.height() - textH) / 2;
            d::drawLine(p, QRect(x, top, box.right() - x, fm.height()), name, font, colors.text);
            if (!size.isEmpty())
                d::drawLine(p, QRect(x, top + fm.height(), box.right() - x, sfm.height()), size, sm,
                            d::faded(colors.text, 0.7));
            break;
        }
        case MsgKind::location: {
            const std::optional<LocationBody> body = d::locationOf(m.content);
            if (!body) {
                broken();
                break;
            }
            d::drawPin(p, QRect(box.left(), box.top() + (box.height() - d::kIcon) / 2, d::kIcon, d::kIcon), colors.text);
            const int x = box.left() + d::kIcon + 8;
            const int w = box.right() - x;
            int y = box.top();
            d::drawLine(p, QRect(x, y, w, fm.height()), body->addr.value_or(zk::tr(QStringLiteral("chat_location"))),
                        font, colors.text);
            y += fm.height();
            d::drawLine(p, QRect(x, y, w, sfm.height()), coordsText(*body), sm, d::faded(colors.text, 0.7));
            y += sfm.height();
            // Drawn under the same condition that reserved its height in contentSize; otherwise it
            // would fall below the box.
            if (body->fromOsm)
                d::drawLine(p, QRect(x, y, w, sfm.height()), QStringLiteral("© OpenStreetMap contributors"), sm,
                            d::faded(colors.text, 0.7));
            break;
        }
        case MsgKind::card: {
            const std::optional<Card> card = cardOf(m.content);
            if (!card) {
                broken();
                break;
            }
            const QRect avatar(box.left(), box.top() + (box.height() - d::kCardAvatar) / 2, d::kCardAvatar, d::kCardAvatar);
            p->setPen(Qt::NoPen);
            // Drawn in the bubble's own text colour, so it shows on either side.
            p->setBrush(d::faded(colors.text, 0.18));
            p->drawEllipse(avatar);
            // A card without a name shows its id, which then also supplies the initial in the
            // avatar.
            const QString name = card->name.isEmpty() ? card->id : card->name;
            p->setPen(colors.text);
            QFont initial = font;
            initial.setBold(true);
            p->setFont(initial);
            p->drawText(avatar, Qt::AlignCenter, card->group ? QStringLiteral("#") : name.left(1).toUpper());
            const int x = avatar.right() + 9;
            // The two text lines are centred as one block, since the avatar may be taller than
            // both together.
            const int textTop = box.top() + (box.height() - fm.height() - sfm.height()) / 2;
            d::drawLine(p, QRect(x, textTop, box.right() - x, fm.height()), name, font, colors.text);
            d::drawLine(p, QRect(x, textTop + fm.height(), box.right() - x, sfm.height()),
                        zk::tr(card->group ? QStringLiteral("msg_group_card") : QStringLiteral("msg_card")), sm,
                        d::faded(colors.text, 0.7));
            break;
        }
        default:
            break;
    }
    p->restore();
}

}  // namespace media_bubbles

}  // namespace zk
