/*
 * Paints round avatars and supplies their pictures from the avatar cache. Filled discs are kept in
 * one static list; paintImAvatar copies a disc, lays the picture, groups icon or letter over it,
 * and greys the result if asked. ImAvatar feeds that painter for a single widget, ImAvatarImages
 * for rows painted by key. Both try the cache's memory first, start a detached load on a miss, and
 * listen to the cache's revision to ask again while they hold nothing. The disc list has no lock,
 * so painting has to stay on one thread.
 */
#include "services/chat/im/ui/im_avatar.h"

#include "core/uncaught_error.h"
#include "models/chat/im/contact_records.h"
#include "platform/image/img_fmt.h"
#include "services/files/avatar_cache.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/app_icons.h"

#include <QList>
#include <QPainter>
#include <QPainterPath>

namespace zk {

namespace im_avatar_detail {

// Handed to each decode below, so widgets and painted rows hold pictures under the same cap.
constexpr int kMaxDecode = 320;

QImage greyedOf(const QImage& in) {
    // Straight alpha with one QRgb per pixel: the cast of scanLine depends on it, and the colours
    // can be weighted without undoing a premultiplication. The input image stays as it was.
    QImage img = in.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = line[x];
            // int() truncates, so the 0.5 rounds to nearest. Opaque red (255, 0, 0) weighs 54.2
            // and becomes grey 54 with alpha 153.
            const int l = qBound(0, int(0.2126 * qRed(c) + 0.7152 * qGreen(c) + 0.0722 * qBlue(c) + 0.5), 255);
            line[x] = qRgba(l, l, l, int(qAlpha(c) * 0.6));
        }
    }
    return img;
}

// The round backing in color, box (logical) on an image of px at dpr. The
// raster engine splits a filled path of this many spans over Qt's thread pool
// and the drawing thread waits for the parts, long on a busy machine; a copy
// of a picture this small it draws alone. So the path is filled once per size
// and colour (a list's rows share one), and copied.
const QImage& circleOf(const QSize& px, qreal dpr, const QSizeF& box, const QColor& color) {
    struct Circle {
        QSize px;
        qreal dpr;
        QSizeF box;
        QRgb color;
        QImage image;
    };
    // The returned reference points into this list. A later miss may remove or move entries, so a
    // caller must copy or draw the image before it calls again.
    static QList<Circle> circles;
    const QRgb rgba = color.rgba();
    for (const Circle& c : std::as_const(circles))
        if (c.px == px && c.dpr == dpr && c.box == box && c.color == rgba) return c.image;
    QImage image(px, QImage::Format_ARGB32_Premultiplied);
    // Set before the painter opens, so that box, in logical units, fills the px pixels of the
    // image.
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    {
        // The painter has its own block because it must end before the image is moved into the
        // list.
        QPainter q(&image);
        q.setRenderHint(QPainter::Antialiasing);
        QPainterPath circle;
        circle.addEllipse(QRectF(QPointF(0, 0), box));
        q.fillPath(circle, color);
    }
    // A few sizes and skins at a time: the oldest goes.
    if (circles.size() >= 16) circles.removeFirst();
    // Room is made before this append, so the list holds 16 at most. A hit does not reorder it:
    // the oldest is the one made first, even if it is still in use.
    circles.append(Circle{px, dpr, box, rgba, std::move(image)});
    return circles.last().image;
}

}  // namespace im_avatar_detail

// The prefix keeps a group and an account with the same number apart: group 7 is "g:7", account 7
// is "7".
QString imAvatarMemoryKey(const ImAvatarSpec& spec) {
    return spec.isGroup ? QStringLiteral("g:") + spec.sn : spec.sn;
}

// Everything is composed on a layer of its own and put on p in one draw, since greying has to work
// on the finished avatar and not on what p already shows.
void paintImAvatar(QPainter& p, const QRectF& rect, const ImAvatarSpec& spec, const QImage& picture) {
    using im_avatar_detail::circleOf;
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    // The size is rounded to whole logical units before the ratio is applied: 40 by 40 at 1.5
    // gives 60 by 60 pixels.
    const QSize px = rect.size().toSize() * dpr;
    const QRectF box(QPointF(0, 0), rect.size());
    const QColor skin = presentThemeColor().primary();
    QColor bg = skin;
    bg.setAlphaF(0.15);
    // A copy, so painting on it detaches and leaves the kept disc bare for the next avatar.
    QImage layer = circleOf(px, dpr, box.size(), bg);
    {
        QPainter q(&layer);
        q.setRenderHint(QPainter::Antialiasing);
        q.setRenderHint(QPainter::SmoothPixmapTransform);
        if (!picture.isNull()) {
            // Cut round by the circle's coverage, as a clip to it would.
            QImage cut(px, QImage::Format_ARGB32_Premultiplied);
            cut.setDevicePixelRatio(dpr);
            cut.fill(Qt::transparent);
            {
                QPainter c(&cut);
                c.setRenderHint(QPainter::SmoothPixmapTransform);
                // Fills the box and crops the overhang evenly: a 320 by 160 picture in a 40 by 40
                // box scales to 80 by 40 and is drawn from x = -20.
                const QSizeF scaled = QSizeF(picture.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
                c.drawImage(QRectF(box.center().x() - scaled.width() / 2, box.center().y() - scaled.height() / 2,
                                   scaled.width(), scaled.height()),
                            picture);
                // DestinationIn multiplies what is already drawn by the alpha of what comes next,
                // so the picture has to be down first. Only the disc's alpha counts, hence plain
                // opaque black.
                c.setCompositionMode(QPainter::CompositionMode_DestinationIn);
                c.drawImage(QPointF(0, 0), circleOf(px, dpr, box.size(), Qt::black));
            }
            q.drawImage(QPointF(0, 0), cut);
        } else if (spec.isGroup) {
            // The icon's edge is the radius, half the avatar's width: radius 20 puts a 20 by 20
            // icon at (10, 10).
            const int size = int(spec.radius);
            q.drawPixmap(QRectF(box.center().x() - size / 2.0, box.center().y() - size / 2.0, size, size).toRect(),
                         AppIcons::pixmap(AppIcon::groups, skin, size, dpr));
        } else {
            QFont f = q.font();
            // Radius 24 gives 16 pixels. Radius 1 would give 0, which setPixelSize rejects, so 1
            // is the floor.
            f.setPixelSize(std::max(1, int(spec.radius * 0.7)));
            f.setWeight(QFont::Bold);
            q.setFont(f);
            q.setPen(skin);
            q.drawText(box, Qt::AlignCenter, avatarLetter(spec.remark, spec.name, spec.sn));
        }
    }
    // Runs after the layer's painter has ended, because the layer is replaced here. The conversion
    // carries the device pixel ratio over, so the size on p stays the same.
    if (spec.greyed) layer = im_avatar_detail::greyedOf(layer);
    p.drawImage(rect.topLeft(), layer);
}

void paintImCircle(QPainter& p, const QRectF& rect, const QColor& color) {
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    p.drawImage(rect.topLeft(), im_avatar_detail::circleOf(rect.size().toSize() * dpr, dpr, rect.size(), color));
}

ImAvatar::ImAvatar(ImAvatarPorts ports, ImAvatarSpec spec, QWidget* parent)
    : QWidget(parent), m_ports(std::move(ports)), m_spec(std::move(spec)) {
    setObjectName(QStringLiteral("im_avatar"));
    setFixedSize(sizeHint());
    AvatarCache* cache = m_ports.cache;
    if (!cache) return;
    const QString key = imAvatarMemoryKey(m_spec);
    // Asked for this very file key, while held() below goes by the memory key alone. The account's
    // own picture is thus shown even when the file key is not in memory, and load() still follows.
    const bool known = cache->hasInMemory(key, m_spec.avatar);
    // A known picture shows at once, without a flash of the letter.
    if (isOwn() || known) {
        if (auto bytes = cache->held(key)) m_picture = cappedMemoryImage(*bytes, im_avatar_detail::kMaxDecode);
    }
    if (!known) load();
    cache->revision().changes(this, [this](const int&) {
        if (!hasPicture()) load();
    });
}

ImAvatar::~ImAvatar() = default;

// Rounded up so that the circle is not cut: radius 20.3 gives 41, not 40.
QSize ImAvatar::sizeHint() const {
    const int d = int(std::ceil(m_spec.radius * 2));
    return {d, d};
}

// An empty signed-in sn matches nobody; without that test a spec with an empty sn would count as
// the user's own.
bool ImAvatar::isOwn() const {
    if (m_spec.isGroup || !m_ports.mySn) return false;
    const QString me = m_ports.mySn();
    return !me.isEmpty() && me == m_spec.sn;
}

void ImAvatar::setSpec(ImAvatarSpec spec) {
    // Compared before the move overwrites m_spec. A change of remark, name or greyed only
    // repaints, and the old picture stays up until a load answers or finds none.
    const bool reload = spec.sn != m_spec.sn || spec.avatar != m_spec.avatar;
    m_spec = std::move(spec);
    setFixedSize(sizeHint());
    update();
    if (reload) load();
}

// Empty or undecodable bytes leave the picture that is showing in place.
void ImAvatar::show(const QByteArray& bytes) {
    if (bytes.isEmpty()) return;
    const QImage img = cappedMemoryImage(bytes, im_avatar_detail::kMaxDecode);
    if (img.isNull()) return;
    m_picture = img;
    update();
}

void ImAvatar::load() {
    AvatarCache* cache = m_ports.cache;
    if (!cache) return;
    // If a second load starts while the first is under way, the counter reads 2 and the answer
    // holding ticket 1 is dropped. It is raised in the removal branch too, so a late answer cannot
    // bring a removed picture back.
    const int ticket = ++*m_loads;
    QPointer<ImAvatar> guard(this);
    auto onBytes = [guard, ticket, loads = m_loads](const QByteArray& bytes) {
        // The widget may be gone by now; the counter is shared with the callback and outlives it.
        if (guard && *loads == ticket) guard->show(bytes);
    };
    // Tested before the file key, so the user's own picture is loaded even when the spec has none.
    if (isOwn()) {
        runDetached(cache->loadOwn(m_spec.sn, onBytes), QStringLiteral("im avatar"));
    } else if (!m_spec.avatar.isEmpty()) {
        runDetached(m_spec.isGroup ? cache->loadGroup(m_spec.sn, m_spec.avatar, onBytes)
                                   : cache->loadPeer(m_spec.sn, m_spec.avatar, onBytes),
                    QStringLiteral("im avatar"));
    } else {
        // The account removed its picture: forget it and show the letter.
        if (!m_spec.isGroup && !m_spec.sn.isEmpty() && cache->held(m_spec.sn))
            runDetached(cache->clear(m_spec.sn), QStringLiteral("im avatar"));
        // For a group without a file key this is the only step; its cache entry is left alone.
        if (hasPicture()) {
            m_picture = QImage();
            update();
        }
    }
}

void ImAvatar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintImAvatar(p, QRectF(rect()), m_spec, m_picture);
}

}  // namespace zk

namespace zk {

ImAvatarImages::ImAvatarImages(ImAvatarPorts ports, QObject* parent) : QObject(parent), m_ports(std::move(ports)) {
    if (m_ports.cache) m_ports.cache->revision().changes(this, [this](const int&) {
        // Misses are asked again on the next paint.
        for (auto it = m_asked.begin(); it != m_asked.end();) {
            // A load still under way counts as a miss, as m_images has nothing for it yet. erase()
            // returns the next entry, so only the other branch advances.
            if (!m_images.contains(it.key())) it = m_asked.erase(it);
            else ++it;
        }
        Q_EMIT changed();
    });
}

QImage ImAvatarImages::picture(const ImAvatarSpec& spec) {
    const QString key = imAvatarMemoryKey(spec);
    AvatarCache* cache = m_ports.cache;
    if (!cache || spec.sn.isEmpty()) return {};
    const auto asked = m_asked.constFind(key);
    // Also answers while a load runs or after it failed, with the earlier picture or a null one,
    // so repainting does not ask again.
    if (asked != m_asked.constEnd() && *asked == spec.avatar) return m_images.value(key);
    // Noted before the load starts; otherwise each repaint until the answer would start another.
    m_asked.insert(key, spec.avatar);
    const bool own = !spec.isGroup && m_ports.mySn && !m_ports.mySn().isEmpty() && m_ports.mySn() == spec.sn;
    // No file key means no picture, except for the user's own, which is loaded without one.
    if (spec.avatar.isEmpty() && !own) {
        m_images.remove(key);
        return {};
    }
    if (cache->hasInMemory(key, spec.avatar)) {
        if (auto bytes = cache->held(key)) {
            const QImage img = cappedMemoryImage(*bytes, im_avatar_detail::kMaxDecode);
            // A null image is not stored: the revision handler would take the entry for a picture
            // and not ask again.
            if (!img.isNull()) m_images.insert(key, img);
            return img;
        }
    }
    QPointer<ImAvatarImages> guard(this);
    auto onBytes = [guard, key](const QByteArray& bytes) {
        if (!guard || bytes.isEmpty()) return;
        const QImage img = cappedMemoryImage(bytes, im_avatar_detail::kMaxDecode);
        if (img.isNull()) return;
        guard->m_images.insert(key, img);
        Q_EMIT guard->changed();
    };
    if (own) {
        runDetached(cache->loadOwn(spec.sn, onBytes), QStringLiteral("im avatar"));
    } else {
        runDetached(spec.isGroup ? cache->loadGroup(spec.sn, spec.avatar, onBytes)
                                 : cache->loadPeer(spec.sn, spec.avatar, onBytes),
                    QStringLiteral("im avatar"));
    }
    // After a change of file key this is still the previous picture, which stays until the new one
    // arrives.
    return m_images.value(key);
}

}  // namespace zk
