// The page of my articles: the score card and the state filter above my
// articles with their review states, and the way to publish a new one.
#pragma once

#include "features/content/news/ui/news_pages_deps.h"

#include <QWidget>

class QVBoxLayout;

namespace zk {

class NewsMineController;
class NewsRowList;

class NewsMineView : public QWidget {
    Q_OBJECT
public:
    NewsMineView(NewsMineController& controller, NewsViewDeps deps, QWidget* parent = nullptr);
    NewsRowList* list() const { return m_list; }

private:
    void rebuild();
    QWidget* scoreCard(QWidget* parent);
    QWidget* chips(QWidget* parent);

    NewsMineController& m_c;
    NewsViewDeps m_deps;
    NewsRowList* m_list = nullptr;
    QVBoxLayout* m_headerBox = nullptr;
};

}  // namespace zk
