// The page "/apps_public" (PublicListView) and the public top list of the
// services page (PublicPanel, with its grid). Rows and tiles open an app
// through the catalogue service, which makes it the current app, and carry
// an add mark while the app is not in the user's list.
//
// Object names: the search field "apps_search", the list "apps_public_list",
// rows "apps_public_row_<id>", their marks "apps_in_mine_<id>" (a check) or
// "apps_add_<id>" (the add button), the empty text "apps_public_empty"; the
// panel "apps_public_panel", its "apps_more" button and tiles "apps_tile_<id>";
// the filter sheet "apps_filter_sheet" with "apps_filter_close",
// "apps_filter_reset" and "apps_filter_confirm".
#pragma once

#include "features/home/apps/apps_actions.h"
#include "widgets/text_controller.h"

#include <QWidget>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace zk {

class AppSearchField;
class OverlayEntry;
class PublicListController;

class PublicListView : public QWidget {
    Q_OBJECT
public:
    explicit PublicListView(PublicListController& controller, QWidget* parent = nullptr);

    QScrollArea* list() const { return m_scroll; }

private:
    void buildSearch();
    void rebuild();
    void syncEmpty();

    PublicListController& m_controller;
    TextController m_queryText;
    QWidget* m_searchBox = nullptr;
    AppSearchField* m_search = nullptr;
    bool m_filterShown = false;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_rows = nullptr;
    QLabel* m_empty = nullptr;
};

// The category filter sheet over the controller; a confirmed value is picked.
OverlayEntry* openPublicFilter(QWidget* context, PublicListController& controller);

// The public top list: a header with "apps_more" (which runs more) over a grid
// of the apps, or an empty state.
class PublicPanel : public QWidget {
    Q_OBJECT
public:
    PublicPanel(AppsActions actions, std::function<void()> more, QWidget* parent = nullptr);

private:
    void rebuild();

    AppsActions m_actions;
    QVBoxLayout* m_body = nullptr;
};

// A grid of public apps: icon (with an add mark while not in the user's
// list), name and score.
QWidget* buildPublicGrid(const AppsActions& actions, const QList<PublicApp>& apps, QWidget* parent = nullptr);

}  // namespace zk
