// The page of follows, likes and rants: a tab strip over one list per tab
// (each keeps its own scroll position), every entry with its cancel action.
#pragma once

#include "features/content/news/ui/news_pages_deps.h"

#include <QWidget>

class QStackedWidget;
class QVBoxLayout;

namespace zk {

class AppTabStrip;
class NewsFollowController;
class NewsRowList;

class NewsFollowView : public QWidget {
    Q_OBJECT
public:
    NewsFollowView(NewsFollowController& controller, NewsViewDeps deps, QWidget* parent = nullptr);
    NewsRowList* list(int tab) const { return m_lists[tab]; }

private:
    void rebuild(int tab);

    NewsFollowController& m_c;
    NewsViewDeps m_deps;
    AppTabStrip* m_tabs = nullptr;
    QStackedWidget* m_stack = nullptr;
    NewsRowList* m_lists[3] = {nullptr, nullptr, nullptr};
    QVBoxLayout* m_states[3] = {nullptr, nullptr, nullptr};
};

}  // namespace zk
