// The feed's cards as one widget of rows of their own heights: each card is
// measured once per width (the running sums in the kit's HeightIndex), and a
// paint draws only the rows the dashboard's scroll area exposes. Thumbnails
// load on first paint and redraw their row when they come; each is kept at
// the size of its box, made again from its bytes once the width changes.
#pragma once

#include "features/content/news/ui/news_card_tile.h"
#include "widgets/height_index.h"

#include <QHash>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QWidget>

namespace zk {

class NewsFeedController;

class NewsCardList : public QWidget {
public:
    NewsCardList(NewsFeedController& feed, QWidget* parent = nullptr);

    // Keeps the measured rows of an unchanged head (an appended page measures only its own).
    void setCards(const QList<NewsCard>& cards);
    // Four placeholder cards while a first page loads.
    void setSkeleton(bool on);
    int rowCount() const { return int(m_cards.size()); }
    // Whether pictures asked for by a paint are still on their way.
    bool picturesPending() const { return !m_loading.isEmpty(); }
    // Heights asked of the card so far (tests).
    qint64 measures() const { return m_measures; }
    // The bytes of the pictures kept for drawing.
    qint64 keptPictureBytes() const;
    // The top of a row within the list.
    int rowTop(int row) const { return m_index.topOf(row); }
    int rowAt(int y) const { return m_index.rowAt(y); }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void measureAll();
    int measure(int row) const;
    QPixmap picture(const QString& url, bool persist, const QSize& box);
    void dropPictureSizes();
    void relayout();

    QPointer<NewsFeedController> m_feed;
    QList<NewsCard> m_cards;
    HeightIndex m_index;
    int m_width = -1;
    bool m_skeleton = false;
    int m_pressRow = -1;
    mutable qint64 m_measures = 0;
    // By box and URL, at the box's size.
    QHash<QString, QPixmap> m_pictures;
    // The last one made of each URL, drawn (scaled) while its new size is made.
    QHash<QString, QPixmap> m_lastMade;
    QSet<QString> m_loading;  // by box and URL
    QSet<QString> m_failed;   // URLs whose bytes were not a picture (not asked again)
};

}  // namespace zk
