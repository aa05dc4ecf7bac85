// The author page: the header card (avatar, name, follower count, follow and
// tip) above the author's articles drawn by the feed's card painter.
#pragma once

#include "features/content/news/ui/news_pages_deps.h"

#include <QWidget>

class QBoxLayout;

namespace zk {

class NewsAuthorController;
class NewsRowList;

class NewsAuthorView : public QWidget {
    Q_OBJECT
public:
    NewsAuthorView(NewsAuthorController& controller, NewsViewDeps deps, QWidget* parent = nullptr);
    NewsRowList* list() const { return m_list; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    QWidget* headerCard(QWidget* parent);

    NewsAuthorController& m_c;
    NewsViewDeps m_deps;
    NewsRowList* m_list = nullptr;
    QWidget* m_header = nullptr;
    QBoxLayout* m_headerBox = nullptr;
    int m_laidOutWidth = -1;
};

}  // namespace zk
