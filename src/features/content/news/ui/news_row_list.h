// The news pages' lists (an author's articles, the followed authors, the
// liked and ranted articles, my articles) as the kit's row list: each row is
// measured and drawn by one delegate, articles by the feed's card painter, no
// widget per row. A row may carry a cancel action drawn at its end; the last
// row is the list's footer (a spinner line, the end, or a failed page's retry).
#pragma once

#include "models/content/news/news_records.h"
#include "widgets/ui/row_list_view.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct NewsRow {
    enum class Kind { card, author, mine, footer };
    Kind kind = Kind::card;
    NewsCard card;      // card, and mine's card
    NewsAuthor author;  // author
    NewsMineItem mine;  // mine
    bool read = false;
    QString note;    // under a card (a rant's reason)
    QString action;  // the cancel label at the row's end; "" for none
    QString key;     // the row's test key
    // footer
    QString footer;
    bool footerBusy = false;
    bool footerError = false;

    bool operator==(const NewsRow&) const = default;
};

// Where the lists get the pictures of articles from.
struct NewsPictureSource {
    NewsConfig config;
    // The bytes of a picture URL; persist: it may go to disk. None: no pictures.
    std::function<QCoro::Task<std::optional<QByteArray>>(QString url, bool persist)> load;
};

class NewsRowModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    QVariant data(const QModelIndex& index, int role) const override;
    // Keeps the rows of an unchanged head, so an appended page measures only its own.
    void setRows(const QList<NewsRow>& rows);
    const QList<NewsRow>& rows() const { return m_rows; }

private:
    QList<NewsRow> m_rows;
};

class NewsRowList : public RowListView {
    Q_OBJECT
public:
    explicit NewsRowList(QWidget* parent = nullptr);

    void setRows(const QList<NewsRow>& rows) { m_model.setRows(rows); }
    const QList<NewsRow>& rows() const { return m_model.rows(); }
    int rowOfKey(const QString& key) const;
    void setPictures(NewsPictureSource source);
    // The box of the action of a row in viewport coordinates (empty without one).
    QRect actionRect(int row) const;

    std::function<void(const NewsRow&)> onTap;
    std::function<void(const NewsRow&)> onAction;
    // A card's author name was tapped; none: the tap opens the card.
    std::function<void(const NewsAuthor&)> onAuthor;
    // The distance left to the end changed (the page asks for more near it).
    std::function<void(int offset, int remaining)> onScrolled;

    QPixmap picture(const QString& url, bool persist) const;
    const NewsConfig& config() const { return m_pictures.config; }
    bool picturesPending() const { return !m_loading.isEmpty(); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void scrolled();

    NewsRowModel m_model;
    NewsPictureSource m_pictures;
    mutable QHash<QString, QPixmap> m_cache;
    mutable QSet<QString> m_loading;
    int m_pressRow = -1;
};

}  // namespace zk
