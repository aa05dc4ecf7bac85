// The library page's views: the bar with its add button, the tab strip and a
// stack holding each pane's view from the first choice of its tab on (so its
// scroll, filter and pages stay), and the three kinds of pane.
#pragma once

#include "widgets/ui/app_reorder_list.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QLabel;
class QStackedWidget;
class QVBoxLayout;

namespace zk {

class AppSearchField;
class ShopLibCatalogPane;
class ShopLibClonePane;
class ShopLibIndustryPane;
class ShopLibraryController;

class ShopLibCatalogPaneView : public QWidget {
    Q_OBJECT
public:
    explicit ShopLibCatalogPaneView(ShopLibCatalogPane* pane, QWidget* parent = nullptr);
    // The rows' list while the list can be put in order, else null.
    AppReorderList* reorderList() const { return m_reorder; }

private:
    void rebuild();
    // The rows drawn for this epoch stay: only the ones after them are added, and a
    // list that became sortable takes the same row widgets with their handles.
    bool grow();
    void toSortable();
    void addRows(int from, bool sortable, bool opens);
    void addRow(int index, bool sortable, bool opens, QVBoxLayout* block);
    void rebuildNotice();
    void rebuildFooter();
    void moved(int from, int to);

    ShopLibCatalogPane* m_pane;
    AppSearchField* m_search = nullptr;
    QVBoxLayout* m_notice = nullptr;
    QVBoxLayout* m_body = nullptr;
    QPointer<AppReorderList> m_reorder;
    QPointer<QWidget> m_list;
    QPointer<QVBoxLayout> m_plainBox;
    QPointer<QVBoxLayout> m_footer;
    QList<QPointer<QWidget>> m_rows;  // the row widgets as drawn, in the pane's order
    quint64 m_drawnEpoch = 0;
    bool m_drawnSortable = false;
    bool m_drawnOpens = false;
};

class ShopLibIndustryPaneView : public QWidget {
    Q_OBJECT
public:
    explicit ShopLibIndustryPaneView(ShopLibIndustryPane* pane, QWidget* parent = nullptr);

private:
    void rebuild();

    ShopLibIndustryPane* m_pane;
    QVBoxLayout* m_body = nullptr;
};

class ShopLibClonePaneView : public QWidget {
    Q_OBJECT
public:
    explicit ShopLibClonePaneView(ShopLibClonePane* pane, QWidget* parent = nullptr);

private:
    void rebuild();

    ShopLibClonePane* m_pane;
    AppSearchField* m_search = nullptr;
    QVBoxLayout* m_body = nullptr;
};

class ShopLibraryView : public QWidget {
    Q_OBJECT
public:
    explicit ShopLibraryView(ShopLibraryController* controller, QWidget* parent = nullptr);

private:
    void showTab(int index);

    ShopLibraryController* m_controller;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_add = nullptr;
    std::array<QWidget*, 4> m_views{};
};

}  // namespace zk
