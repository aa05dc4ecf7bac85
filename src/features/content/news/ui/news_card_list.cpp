/*
 * Draws the feed's cards in one widget, with no child widget per card. The index holds one height
 * for each card, or for each placeholder while the skeleton shows, and must be brought up to date
 * whenever the cards, the width or the fonts change; relayout() then fixes the widget's height to
 * the sum. Painting and mouse handling both find their rows through that index. A paint asks for
 * the pictures it lacks, and their arrival stores them and triggers another paint.
 */
#include "features/content/news/ui/news_card_list.h"

#include "core/translator.h"
#include "features/content/news/news_feed_controller.h"
#include "features/content/news/news_open.h"
#include "themes/themes.h"

#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace zk {

namespace news_card_list_detail {

constexpr int kSkeletons = 4;

}  // namespace news_card_list_detail

NewsCardList::NewsCardList(NewsFeedController& feed, QWidget* parent) : QWidget(parent), m_feed(&feed) {
    setObjectName(QStringLiteral("news_cards"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(zk::tr(QStringLiteral("news")));
}

int NewsCardList::measure(int row) const {
    ++m_measures;
    const NewsCardTile tile(this);
    // Even placeholder rows have a thumbnail. paintEvent() uses the same test, and the two must
    // agree or the shapes won't fit their rows.
    if (m_skeleton && m_cards.isEmpty()) return tile.skeletonHeight(std::max(1, m_width), row % 2 == 0);
    return tile.height(m_cards[row], std::max(1, m_width));
}

void NewsCardList::measureAll() {
    const int n = m_skeleton && m_cards.isEmpty() ? news_card_list_detail::kSkeletons : int(m_cards.size());
    std::vector<int> heights;
    heights.reserve(size_t(n));
    for (int i = 0; i < n; ++i) heights.push_back(measure(i));
    m_index.assign(std::move(heights));
}

void NewsCardList::relayout() {
    setFixedHeight(m_index.total());
    update();
}

void NewsCardList::setCards(const QList<NewsCard>& cards) {
    const bool wasSkeleton = m_skeleton && m_cards.isEmpty();
    int keep = 0;
    // The old and new lists are compared before the old one is replaced. With 20 cards shown and
    // 40 passed in, of which the first 20 are equal, keep ends at 20 and only the other 20 are
    // measured. A difference at row 5 has everything from there on measured again.
    if (!wasSkeleton && m_width > 0) {
        while (keep < m_cards.size() && keep < cards.size() && m_cards[keep] == cards[keep]) ++keep;
    }
    m_cards = cards;
    if (m_width <= 0) {
        // Before the first resize there is no width to measure with. Zero heights keep one index
        // entry per card until resizeEvent() measures them.
        m_index.assign(std::vector<int>(size_t(cards.size()), 0));
        relayout();
        return;
    }
    // While the skeleton showed, the index held placeholder heights, so none of it can be kept.
    if (wasSkeleton || keep == 0) {
        measureAll();
    } else {
        m_index.remove(keep, m_index.size() - keep);
        std::vector<int> more;
        for (int i = keep; i < m_cards.size(); ++i) more.push_back(measure(i));
        m_index.insert(keep, more);
    }
    relayout();
}

void NewsCardList::setSkeleton(bool on) {
    if (on == m_skeleton) return;
    m_skeleton = on;
    // With cards present the flag changes nothing on screen, and without a width the first resize
    // does the measuring.
    if (m_cards.isEmpty() && m_width > 0) {
        measureAll();
        relayout();
    }
}

QSize NewsCardList::sizeHint() const {
    return {320, m_index.total()};
}

int NewsCardList::heightForWidth(int) const {
    // The argument is ignored: the answer holds for the width last measured, and a new width
    // corrects it through resizeEvent().
    return m_index.total();
}

void NewsCardList::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // relayout() sets a fixed height, which causes a further resize event with the same width.
    // Stopping here prevents an endless round and needless measuring.
    if (width() == m_width) return;
    m_width = width();
    dropPictureSizes();
    measureAll();
    relayout();
}

void NewsCardList::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange ||
        event->type() == QEvent::LanguageChange) {
        // Font, style and language all alter how text breaks, so the stored heights no longer fit
        // even though the width is the same.
        if (m_width > 0) {
            dropPictureSizes();
            measureAll();
            relayout();
        }
    }
}

namespace news_card_list_detail {

QString pictureKey(const QString& url, const QSize& box) {
    // The same URL in two box sizes gives two entries, such as "112x74|" followed by the URL.
    return QString::number(box.width()) + QLatin1Char('x') + QString::number(box.height()) + QLatin1Char('|') + url;
}

}  // namespace news_card_list_detail

// A decoded thumbnail is far larger than the box it fills (320x180 for a third
// of the row), so it is kept only at the box's size.
QPixmap NewsCardList::picture(const QString& url, bool persist, const QSize& box) {
    // A failure is noted by URL alone, since another box size would not help. A load that brings
    // no bytes counts as one too.
    if (url.isEmpty() || m_failed.contains(url)) return {};
    const QString key = news_card_list_detail::pictureKey(url, box);
    if (const auto it = m_pictures.constFind(key); it != m_pictures.constEnd()) return *it;
    if (!m_loading.contains(key) && m_feed && m_feed->deps().thumbs) {
        // The key is entered before the call because the callback may run inside it. Entered
        // afterwards, it would stay in the set for good and picturesPending() would never turn
        // false.
        m_loading.insert(key);
        m_feed->loadThumb(url, persist, this, [this, url, key, box](std::optional<QByteArray> bytes) {
            const QImage img = bytes ? decodeNewsPicture(*bytes) : QImage();
            m_loading.remove(key);
            if (img.isNull()) {
                m_failed.insert(url);
            } else {
                const QPixmap made = NewsCardTile::fitPicture(img, box, devicePixelRatioF());
                m_pictures.insert(key, made);
                m_lastMade.insert(url, made);
            }
            update();
        });
        // A thumbnail in memory may have come at once.
        if (const auto it = m_pictures.constFind(key); it != m_pictures.constEnd()) return *it;
    }
    // Until the right size is there, this is the copy made for an earlier width, or a null pixmap,
    // for which the tile draws just the field colour.
    return m_lastMade.value(url);
}

void NewsCardList::dropPictureSizes() {
    m_pictures.clear();
}

qint64 NewsCardList::keptPictureBytes() const {
    QSet<qint64> counted;
    qint64 bytes = 0;
    for (const QHash<QString, QPixmap>* kept : {&m_pictures, &m_lastMade}) {
        for (const QPixmap& pixmap : *kept) {
            // The same pixmap kept twice is one copy.
            if (pixmap.isNull() || counted.contains(pixmap.cacheKey())) continue;
            counted.insert(pixmap.cacheKey());
            // Width and height are in device pixels: 112 by 74 at 32 bits makes 33152 bytes.
            bytes += qint64(pixmap.width()) * pixmap.height() * pixmap.depth() / 8;
        }
    }
    return bytes;
}

void NewsCardList::paintEvent(QPaintEvent* event) {
    if (m_index.size() == 0) return;
    QPainter p(this);
    const NewsCardTile tile(this);
    const QRect exposed = event->rect();
    // The clamp keeps the start on a real row when the exposed area begins below the last one.
    const int first = std::min(m_index.rowAt(std::max(0, exposed.top())), m_index.size() - 1);
    const bool skeleton = m_skeleton && m_cards.isEmpty();
    const NewsConfig config = m_feed ? m_feed->config() : NewsConfig{};
    const ThemeColor& theme = presentThemeColor();
    // Only the rows the scroll area exposes are drawn.
    for (int row = first; row < m_index.size(); ++row) {
        const int top = m_index.topOf(row);
        if (top > exposed.bottom()) break;
        const QRect rect(0, top, width(), m_index.heightAt(row));
        if (skeleton) {
            tile.paintSkeleton(p, rect, row % 2 == 0);
            continue;
        }
        const NewsCard& card = m_cards[row];
        const bool persist = card.state == 2;  // pictures of unpublished articles stay in memory
        tile.paint(p, rect, card, config, m_feed && m_feed->isRead(card.newsid),
                   [this, persist](const QString& url, const QSize& box) { return picture(url, persist, box); });
        // The divider lies on the last pixel line of the row itself, so it adds no height; the
        // final row has none.
        if (row + 1 < m_index.size()) {
            p.fillRect(QRect(NewsCardTile::kPadX, rect.bottom(), width() - 2 * NewsCardTile::kPadX, 1),
                       theme.divider());
        }
    }
}

void NewsCardList::mousePressEvent(QMouseEvent* event) {
    // A press with another button, or on the skeleton, must also clear the row remembered from
    // before.
    m_pressRow = -1;
    if (event->button() != Qt::LeftButton || m_cards.isEmpty()) return QWidget::mousePressEvent(event);
    const int row = m_index.rowAt(int(event->position().y()));
    if (row < m_cards.size()) m_pressRow = row;
    event->accept();
}

void NewsCardList::mouseReleaseEvent(QMouseEvent* event) {
    const int row = m_index.rowAt(int(event->position().y()));
    // Only a release on the row that was pressed counts, so dragging off a card cancels. The range
    // is tested again because setCards() may have shortened the list in between.
    if (event->button() == Qt::LeftButton && row == m_pressRow && row >= 0 && row < m_cards.size() && m_feed) {
        const NewsCard& card = m_cards[row];
        m_pressRow = -1;
        const NewsCardTile tile(this);
        const QRect rect(0, m_index.topOf(row), width(), m_index.heightAt(row));
        // The author's name opens the author page (only for an author one can open).
        if ((card.author.official || !card.author.sn.isEmpty()) &&
            tile.authorRect(rect, card).contains(event->position().toPoint())) {
            openNewsAuthor(card.author);
            return;
        }
        m_feed->openNews(card.newsid);
        // The read mark is asked for at paint time, so a repaint is enough to show a change of it.
        update();
        return;
    }
    m_pressRow = -1;
    QWidget::mouseReleaseEvent(event);
}

}  // namespace zk
