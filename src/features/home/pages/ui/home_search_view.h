// The search page ("/search") and the search box it shares with the home
// header. The page's bar holds the back button, the live box and the "search"
// button; below it the idle view (recent texts as chips, the recommended base
// services) while the query is empty, else the hits by group or the empty state.
//
// Object names: "home_search_view", "search_back", "home_search_box" (the box,
// both forms; its input "home_search_input"), "search_submit", "search_idle",
// "search_recent" with chips "search_chip_" + index and "search_clear_history",
// "search_recommend" with tiles "search_tile_" + id, "search_results" with
// groups "search_group_services" / "search_group_mine" and rows
// "search_hit_" + id, "search_empty".
#pragma once

#include "layout/ui/home_page_parts.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace zk {

class AppSearchField;
class HomeSearchController;
class HomeSearchResultList;

// The search box: with a controller the page's live field, without one a
// read-only field whose tap opens "/search".
class HomeSearchBox : public QWidget {
    Q_OBJECT
public:
    explicit HomeSearchBox(HomeSearchController* controller = nullptr, QWidget* parent = nullptr);
    AppSearchField* field() const { return m_field; }

private:
    AppSearchField* m_field;
};

// The name with its first match of the query in bold and the skin colour, on
// one line cut with an ellipsis. Drawn piece by piece: names come from the
// server and are never read as markup.
class SearchHighlight : public QWidget {
    Q_OBJECT
public:
    SearchHighlight(const QString& name, const QString& query, QWidget* parent = nullptr);
    // The [start, length) of the part drawn in bold; length 0 when none.
    static QPair<qsizetype, qsizetype> span(const QString& name, const QString& query);
    const QString& name() const { return m_name; }
    // The same name marked for another query.
    void setQuery(const QString& query);
    QPair<qsizetype, qsizetype> marked() const { return m_span; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    QPair<qsizetype, qsizetype> m_span;
};

class HomeSearchView : public QWidget {
    Q_OBJECT
public:
    HomeSearchView(HomeSearchController& controller, const HomePageParts& parts, QWidget* parent = nullptr);

private:
    void render();
    QWidget* buildIdle();
    QWidget* buildEmpty();
    // The results list, kept from one keystroke to the next.
    void showResults();
    QWidget* serviceIcon(const ServiceEntry& entry, int size);

    HomeSearchController& m_controller;
    const HomePageParts& m_parts;
    QVBoxLayout* m_body = nullptr;
    QPointer<QWidget> m_shown;  // the idle page or the empty state
    QPointer<HomeSearchResultList> m_results;
    bool m_pending = false;
};

}  // namespace zk
