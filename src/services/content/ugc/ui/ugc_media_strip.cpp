/*
 * Lays out a post's media as thumbnails over voice players and sends taps to the host. The strip's
 * constructor splits the media into visual and voice lists and makes the child widgets from them;
 * a cell's tap runs a closure that calls the strip's open with the cell's index, which picks the
 * hook by kind. Sizes come from UgcMediaGrid and the clips' size hints: heightForWidth tells the
 * parent layout the height, and place puts the children where that height assumed them, so the two
 * must stay in step.
 */
#include "services/content/ugc/ui/ugc_media_strip.h"

#include "core/text/time_format.h"
#include "core/translator.h"
#include "services/content/ugc/ugc_hooks.h"
#include "services/content/ugc/ugc_media_grid.h"
#include "services/content/ugc/ui/ugc_image.h"
#include "services/content/ugc/ui/ugc_media_glyphs.h"
#include "themes/themes.h"
#include "widgets/ui/app_voice_clip.h"
#include "widgets/ui/text_scale.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace zk {

// The play mark and the length badge over a video's picture.
class UgcMediaCell::Marks : public QWidget {
public:
    Marks(const UgcMedia& media, QWidget* parent) : QWidget(parent), m_media(media) {
        // The overlay covers the whole cell, so without this it would take the clicks meant for
        // the cell.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!m_media.isVideo()) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintUgcPlayMark(p, QRectF(rect()), 32);
        const QString len = formatDuration(m_media.sec);
        QFont f = KitTextScale::sized(font(), 11);
        p.setFont(f);
        const QFontMetrics fm(f);
        const int w = fm.horizontalAdvance(len) + 8;
        const int h = fm.height() + 2;
        // Keeps the badge 4 units off the right and bottom edges: in a 200 by 120 cell a 40 by 16
        // badge starts at (156, 100).
        const QRect badge(width() - w - 4, height() - h - 4, w, h);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 140));
        p.drawRoundedRect(badge, 4, 4);
        p.setPen(Qt::white);
        p.drawText(badge, Qt::AlignCenter, len);
    }

private:
    UgcMedia m_media;
};

UgcMediaCell::UgcMediaCell(UgcMedia media, int index, QString address, UrlMediaCaches* caches,
                           std::function<void()> onTap, QWidget* parent, TimeSource time)
    : QWidget(parent), m_media(std::move(media)), m_index(index), m_onTap(std::move(onTap)) {
    setObjectName(QStringLiteral("ugc-media-%1").arg(index));
    setAccessibleName(
        zk::tr(m_media.isVideo() ? QStringLiteral("ugc_media_video") : QStringLiteral("ugc_media_image")));
    // An empty address leaves m_image null, which is what makes paintEvent draw the placeholder.
    if (!address.isEmpty()) {
        UgcImageArgs a;
        a.url = std::move(address);
        a.full = false;
        a.fit = UgcImageFit::cover;
        a.cap = 1080;
        a.radius = kRadius;
        m_image = new UgcImage(caches, std::move(a), this, std::move(time));
        m_image->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // Made for pictures too, where it paints nothing, so resizeEvent can use m_marks without a
    // null check.
    m_marks = new Marks(m_media, this);
    if (tappable()) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleDescription(QStringLiteral("button"));
    }
}

void UgcMediaCell::tap() {
    if (m_onTap) m_onTap();
}

// No layout manages the two children, so both get the cell's full size here; the marks are raised
// to stay above the picture.
void UgcMediaCell::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (m_image) m_image->setGeometry(rect());
    m_marks->setGeometry(rect());
    m_marks->raise();
}

void UgcMediaCell::paintEvent(QPaintEvent*) {
    if (m_image) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    p.fillPath(clip, presentThemeColor().fieldFill());
    // A video's camera sits above its play mark.
    const QRectF box = m_media.isVideo() ? QRectF(rect()).translated(0, -34) : QRectF(rect());
    paintUgcGlyph(p, m_media.isVideo() ? UgcGlyph::videoCamera : UgcGlyph::picture, box, 24,
                  presentThemeColor().onSurfaceFaint());
}

void UgcMediaCell::mouseReleaseEvent(QMouseEvent* e) {
    // Letting go outside the cell cancels the tap. Events the cell does not take go on to QWidget.
    if (tappable() && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) {
        tap();
        return;
    }
    QWidget::mouseReleaseEvent(e);
}

void UgcMediaCell::keyPressEvent(QKeyEvent* e) {
    if (tappable() && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space)) {
        tap();
        return;
    }
    QWidget::keyPressEvent(e);
}

UgcMediaStripPorts ugcMediaStripPorts(const UgcHooks& hooks, UrlMediaCaches* caches) {
    UgcMediaStripPorts p;
    p.caches = caches;
    p.images = hooks.ugcImagesHook.function();
    p.video = hooks.ugcVideoHook.function();
    return p;
}

// Cells and clips are numbered within their own lists, not by place in the post: picture, voice,
// video gives cells 0 and 1 and clip 0.
UgcMediaStrip::UgcMediaStrip(QList<UgcMedia> media, QString mediaBase, UgcMediaStripPorts ports, QWidget* parent)
    : QWidget(parent),
      m_visual(ugcVisualMedia(media)),
      m_voice(ugcVoiceMedia(media)),
      m_base(std::move(mediaBase)),
      m_ports(ports) {
    setObjectName(QStringLiteral("ugc_media_strip"));
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
    for (int i = 0; i < m_visual.size(); ++i) {
        const UgcMedia& m = m_visual[i];
        const bool canOpen = m.isVideo() ? bool(m_ports.video) : bool(m_ports.images);
        std::function<void()> onTap;
        // Without a hook onTap stays empty, and the cell then gets no hand cursor, focus or button
        // description.
        if (canOpen) onTap = [this, i] { open(i); };
        m_cells << new UgcMediaCell(m, i, ugcCellAddress(m, m_base), m_ports.caches, std::move(onTap), this,
                                    m_ports.time);
    }
    for (int i = 0; i < m_voice.size(); ++i) {
        const UgcMedia& m = m_voice[i];
        std::vector<int> wave(m.wave.begin(), m.wave.end());
        // The post names the clip: only an address under the media base plays, from the app's copy.
        auto* clip = new AppVoiceClip(ugcVoiceClipId(m, i), ugcVoiceAddress(m.url, m_base), m.sec, std::move(wave),
                                      this, m_ports.playback);
        clip->setObjectName(QStringLiteral("ugc-voice-%1").arg(i));
        m_clips << clip;
    }
    // With nothing to show, the fixed height keeps a layout from reserving room.
    if (isEmptyStrip()) setFixedHeight(0);
}

QList<UgcMediaCell*> UgcMediaStrip::cells() const {
    QList<UgcMediaCell*> out;
    for (const auto& c : m_cells)
        if (c) out << c.data();
    return out;
}

QList<AppVoiceClip*> UgcMediaStrip::clips() const {
    QList<AppVoiceClip*> out;
    for (const auto& c : m_clips)
        if (c) out << c.data();
    return out;
}

void UgcMediaStrip::open(int index) {
    // open is public, so the index may come from outside the cells and is checked first.
    if (index < 0 || index >= m_visual.size()) return;
    const UgcMedia& m = m_visual[index];
    if (m.isVideo()) {
        if (const auto hook = m_ports.video) hook(this, m.url, m.thumb, m_base);
        return;
    }
    const auto hook = m_ports.images;
    if (!hook) return;
    QStringList urls;
    QStringList thumbs;
    // The gallery gets pictures only, so a tapped index cannot be passed on as it is: with
    // picture, video, picture, index 2 lies outside the two addresses gathered here.
    // ugcImageInitial supplies the start instead. The video hook above receives the raw addresses
    // and the base, while these are resolved first.
    for (const UgcMedia& v : m_visual) {
        if (!v.isImage()) continue;
        urls << ugcMediaAddress(v.url, m_base);
        thumbs << ugcMediaAddress(v.thumb, m_base);
    }
    hook(this, urls, thumbs, ugcImageInitial(m_visual, index));
}

int UgcMediaStrip::gridHeight(int width) const {
    if (m_visual.isEmpty()) return 0;
    QList<QSize> sizes;
    for (const UgcMedia& m : m_visual) sizes << QSize(m.w, m.h);
    return UgcMediaGrid::of(sizes, width).size.height();
}

int UgcMediaStrip::heightForWidth(int w) const {
    if (isEmptyStrip()) return 0;
    int h = gridHeight(w);
    for (int i = 0; i < m_clips.size(); ++i) {
        if (!m_clips[i]) continue;
        // The gap goes between blocks, not above the first: a grid of 200 and two clips of 40 make
        // 200 + 6 + 40 + 6 + 40 = 292, the clips alone 86.
        if (h > 0) h += kVoiceGap;
        h += m_clips[i]->sizeHint().height();
    }
    return h;
}

QSize UgcMediaStrip::sizeHint() const {
    const int w = UgcMediaGrid::kGridMax;
    return QSize(w, heightForWidth(w));
}

QSize UgcMediaStrip::minimumSizeHint() const {
    // A zero minimum lets a parent make the strip narrower than the grid's widest size, which
    // sizeHint asks for.
    return QSize(0, 0);
}

void UgcMediaStrip::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    place(width());
}

void UgcMediaStrip::place(int width) {
    int y = 0;
    if (!m_visual.isEmpty()) {
        QList<QSize> sizes;
        for (const UgcMedia& m : m_visual) sizes << QSize(m.w, m.h);
        const UgcMediaGrid g = UgcMediaGrid::of(sizes, width);
        // Bounded by both lists, so a grid with fewer places than there are cells is not read past
        // its end.
        for (int i = 0; i < m_cells.size() && i < g.cells.size(); ++i)
            if (m_cells[i]) m_cells[i]->setGeometry(g.cells[i]);
        y = g.size.height();
    }
    for (const auto& clip : m_clips) {
        if (!clip) continue;
        if (y > 0) y += kVoiceGap;
        const QSize s = clip->sizeHint();
        // A clip keeps its preferred width until the strip is narrower; a negative width counts as
        // 0.
        clip->setGeometry(0, y, std::min(s.width(), std::max(width, 0)), s.height());
        y += s.height();
    }
}

}  // namespace zk
