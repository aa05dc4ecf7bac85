// How a news author appears in every news list and page: an official author as
// the "news_official" badge whatever its name; anyone else as the name (the sn
// without one) in one muted line, with a verified mark when the author has the
// badge.
#pragma once

#include "models/content/news/news_records.h"

#include <QWidget>

#include <functional>

namespace zk {

class AuthorLabel : public QWidget {
    Q_OBJECT
public:
    // points: the text size; onTap: none keeps the label plain.
    AuthorLabel(NewsAuthor author, double points = 12, std::function<void()> onTap = {}, QWidget* parent = nullptr);

    // The text shown for an author that is not official.
    static QString nameOf(const NewsAuthor& author);
    const NewsAuthor& author() const { return m_author; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QFont textFont() const;

    NewsAuthor m_author;
    double m_points;
    std::function<void()> m_onTap;
};

}  // namespace zk
