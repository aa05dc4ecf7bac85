/*
 * Works out where a post's pictures and videos sit and which addresses its cells and voice players
 * may load. ugcVisualMedia and ugcVoiceMedia split the post's media first; the layout,
 * ugcImageInitial and ugcVoiceClipId then work with positions in such a filtered list. Picture and
 * voice addresses pass through the same check in underBase and differ in the extensions it
 * accepts. Apart from the constant extension lists nothing is kept between calls.
 */
#include "services/content/ugc/ugc_media_grid.h"

#include "core/net/public_media_url.h"

#include <algorithm>

namespace zk {

namespace ugc_media_grid_detail {

// A picture's extensions; stored keys carry none.
const QStringList& pictureExts() {
    static const QStringList exts{QString(),           QStringLiteral("jpg"),  QStringLiteral("jpeg"),
                                  QStringLiteral("png"), QStringLiteral("webp"), QStringLiteral("gif")};
    return exts;
}

// A voice clip's extensions (the app records m4a); stored keys carry none.
const QStringList& voiceExts() {
    static const QStringList exts{QString(),           QStringLiteral("m4a"), QStringLiteral("aac"),
                                  QStringLiteral("mp3"), QStringLiteral("ogg"), QStringLiteral("opus"),
                                  QStringLiteral("wav")};
    return exts;
}

// value placed under the base when it is a key, kept when it is a public file there with one of exts.
QString underBase(const QString& value, const QString& mediaBase, const QStringList& exts) {
    const QString v = value.trimmed();
    // Without a base there is nothing to check against, so even a full address gives an empty
    // result.
    if (v.isEmpty() || mediaBase.isEmpty()) return {};
    QString address = v;
    if (!v.contains(QLatin1String("://"))) {
        QString b = mediaBase;
        if (!b.endsWith(QLatin1Char('/'))) b += QLatin1Char('/');
        address = b + (v.startsWith(QLatin1Char('/')) ? v.mid(1) : v);
    }
    // An author names any address: only files under the area's own https base are fetched.
    if (publicMediaUrlProblem(address, mediaBase, exts)) return {};
    return address;
}

}  // namespace ugc_media_grid_detail

double UgcMediaGrid::ratioOf(int w, int h) {
    // An unknown side (0) gives a square. A 1000 x 200 panorama is 5.0 and is cut to 16:9, so no
    // shape makes a cell extremely flat or tall.
    const double r = (w >= 1 && h >= 1) ? double(w) / double(h) : 1.0;
    return std::clamp(r, kMinRatio, kMaxRatio);
}

UgcMediaGrid UgcMediaGrid::of(const QList<QSize>& sizes, int width) {
    UgcMediaGrid g;
    const int avail = width > 0 ? width : kUnbounded;
    if (sizes.isEmpty()) return g;
    if (sizes.size() == 1) {
        // At the full 240 the ratio bounds keep the height between 135 (16:9) and 320 (3:4).
        const int w = std::min(avail, kSingleMax);
        const int h = qRound(w / ratioOf(sizes[0].width(), sizes[0].height()));
        g.columns = 1;
        g.size = QSize(w, h);
        g.cells << QRect(0, 0, w, h);
        return g;
    }
    g.columns = sizes.size() <= 4 ? 2 : 3;
    const int gridW = std::min(avail, kGridMax);
    // Integer division may leave spare pixels at the right: 360 with three columns gives (360 - 8)
    // / 3 = 117, and the cells end at 359. The lower bound of 0 covers a width smaller than the
    // gaps.
    const int side = std::max(0, (gridW - (g.columns - 1) * kGap) / g.columns);
    // Rounds up, so five media in three columns take (5 + 2) / 3 = 2 rows.
    const int rows = int((sizes.size() + g.columns - 1) / g.columns);
    for (int i = 0; i < sizes.size(); ++i) {
        const int col = i % g.columns;
        const int row = i / g.columns;
        g.cells << QRect(col * (side + kGap), row * (side + kGap), side, side);
    }
    g.size = QSize(gridW, rows * side + (rows - 1) * kGap);
    return g;
}

QString ugcMediaAddress(const QString& value, const QString& mediaBase) {
    return ugc_media_grid_detail::underBase(value, mediaBase, ugc_media_grid_detail::pictureExts());
}

QString ugcVoiceAddress(const QString& value, const QString& mediaBase) {
    return ugc_media_grid_detail::underBase(value, mediaBase, ugc_media_grid_detail::voiceExts());
}

QList<UgcMedia> ugcVisualMedia(const QList<UgcMedia>& media) {
    QList<UgcMedia> out;
    for (const UgcMedia& m : media)
        if (m.isImage() || m.isVideo()) out.append(m);
    return out;
}

QList<UgcMedia> ugcVoiceMedia(const QList<UgcMedia>& media) {
    QList<UgcMedia> out;
    for (const UgcMedia& m : media)
        if (m.isVoice()) out.append(m);
    return out;
}

QString ugcCellAddress(const UgcMedia& m, const QString& mediaBase) {
    // A preview that fails the check leaves the cell empty; the image's own url is not tried after
    // it.
    if (!m.thumb.isEmpty()) return ugcMediaAddress(m.thumb, mediaBase);
    if (m.isImage()) return ugcMediaAddress(m.url, mediaBase);
    return {};
}

// For video, image, image and index 2 the result is 1. An index past the end counts all the
// images.
int ugcImageInitial(const QList<UgcMedia>& visual, int index) {
    int n = 0;
    for (int i = 0; i < index && i < visual.size(); ++i)
        if (visual[i].isImage()) ++n;
    return n;
}

QString ugcVoiceClipId(const UgcMedia& m, int position) {
    if (!m.key.isEmpty()) return m.key;
    // The position keeps ids apart when two clips without a key share one url.
    return m.url + QLatin1Char('#') + QString::number(position);
}

}  // namespace zk
