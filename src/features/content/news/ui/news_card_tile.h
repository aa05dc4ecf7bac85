// How one article appears in a news list: its title (muted once read), its
// pictures (one beside the title, three in a row, or a video cover), and the
// meta row of author, time, heat and comments. Drawn, not built of widgets,
// so a list of hundreds of cards lays out by measuring and paints only what
// is exposed.
#pragma once

#include "models/content/news/news_records.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QString>

#include <functional>

class QPainter;
class QWidget;

namespace zk {

class NewsCardTile {
public:
    static constexpr int kPadX = 16;
    static constexpr int kPadY = 12;

    // The pixmap of an image URL once loaded, else a null one (the box is drawn empty);
    // box is the size it is drawn at.
    using Pictures = std::function<QPixmap(const QString& url, const QSize& box)>;

    // The side thumbnail's width for an available width.
    static int thumbWidth(double available);
    // The URLs the card draws, in order (thumbnails or the video cover).
    static QStringList pictureUrls(const NewsCard& card, const NewsConfig& config);

    explicit NewsCardTile(const QWidget* style);
    int height(const NewsCard& card, int width) const;
    void paint(QPainter& p, const QRect& rect, const NewsCard& card, const NewsConfig& config, bool read,
               const Pictures& pictures) const;
    // Where the meta row draws the author (the tap that opens the author page); empty without one.
    QRect authorRect(const QRect& rect, const NewsCard& card) const;
    // The placeholder card of a first page under way.
    int skeletonHeight(int width, bool thumb) const;
    void paintSkeleton(QPainter& p, const QRect& rect, bool thumb) const;
    // A picture cropped to fill box, on the field colour, its corners rounded by radius.
    static void paintPicture(QPainter& p, const QRect& box, const QPixmap& pixmap, int radius);
    // What paintPicture draws of source in a box of that size, made once at the box's
    // size (device pixels of dpr): drawn, it looks the same and is copied, not scaled.
    static QPixmap fitPicture(const QImage& source, const QSize& box, qreal dpr);

private:
    enum class Form { plain, side, stacked, row, video };
    Form formOf(const NewsCard& card) const;
    int titleLines(const NewsCard& card) const;
    int titleHeight(const NewsCard& card, int width) const;
    int metaHeight() const;
    void paintTitle(QPainter& p, const QRect& box, const NewsCard& card, bool read) const;
    void paintMeta(QPainter& p, const QPoint& at, int width, const NewsCard& card) const;

    QFont m_title;
    QFont m_meta;
    QColor m_text;
    double m_scale = 1.0;
};

}  // namespace zk
