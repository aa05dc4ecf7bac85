// The library page's views: the bar with its add button, the tab strip and a
// stack holding each pane's view from the first choice of its tab on (so its
// scroll, filter and pages stay), and the three kinds of pane.
#pragma once

#include "models/staff/shop_admin/shop_library_records.h"
#include "widgets/ui/app_lazy_rows.h"
#include "widgets/ui/app_reorder_list.h"

#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QScrollArea;
class QPushButton;
class QToolButton;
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
    AppReorderList* reorderList() const { return m_drawnSortable ? m_list.data() : nullptr; }

private:
    void rebuild();
    // The holders placed for this epoch stay: only the ones after them are added, and a
    // list that became sortable keeps its holders and its rows made, with handles.
    bool grow();
    void toSortable();
    void addRows(int from);
    QWidget* makeRow(const AdminCatalogRow& r, AppLazyRow* slot);
    void addHandle(AppLazyRow* slot, QWidget* row);
    void rebuildNotice();
    void rebuildFooter();
    void moved(int from, int to);

    ShopLibCatalogPane* m_pane;
    AppSearchField* m_search = nullptr;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_notice = nullptr;
    QVBoxLayout* m_body = nullptr;
    QPointer<AppReorderList> m_list;
    QPointer<AppLazyRows> m_lazy;
    std::shared_ptr<AppLazyHeights> m_heights;
    QPointer<QVBoxLayout> m_footer;
    QList<AppLazyRow*> m_slots;  // the rows' holders, in the pane's order
    QStringList m_ids;           // their catalogue ids
    QHash<const AppLazyRow*, QPointer<QWidget>> m_handles;  // of the rows made while sortable
    QPixmap m_dragMark;
    QString m_dragName;
    QString m_noticeKey;  // what the notice shows
    QString m_footerKey;  // what the footer shows, its more button aside
    QPointer<QPushButton> m_more;
    quint64 m_drawnEpoch = 0;
    bool m_drawnSortable = false;
    bool m_drawnOpens = false;
    bool m_madeFirst = false;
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
