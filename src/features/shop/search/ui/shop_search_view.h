// The search page ("/shop/search"): the back control and the search field in
// its bar, the tab row with the view-mode button, the short-text and sort
// hints, and either the results of the current tab (paging at 80 % and
// refreshing when pulled) or, while idle, the search history. Its filter
// sheet offers the category, the category's attributes and the shared groups.
//
// Object names: "shop_search_back", "shop_search_field" (input
// "shop_search_input"), "shop_search_tabs", "shop_search_view_mode",
// "shop_search_short", "shop_search_sort_fallback", "shop_search_list_<mode>",
// "shop_search_stores", "shop_search_more", "shop_search_more_error",
// "shop_search_error", "shop_search_empty", "shop_search_history",
// "shop_search_history_clear", "shop_search_hist_<i>",
// "shop_search_hist_del_<i>", "shop_search_off"; the sheet "shop_search_filter"
// with "shop_search_filter_category", "shop_search_category",
// "shop_search_attrs_<category>" and "shop_search_attr_<key>".
#pragma once

#include "features/shop/search/shop_search_view_state.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QWidget>

class QToolButton;
class QVBoxLayout;

namespace zk {

class AppSearchField;
class AppTabStrip;
class OverlayEntry;
class PullRefresh;

class ShopSearchView : public QWidget {
    Q_OBJECT
public:
    explicit ShopSearchView(ShopSearchViewState& state, QWidget* parent = nullptr);
    ~ShopSearchView() override;

    // Opens the filter sheet over the working copy of the page's filter.
    OverlayEntry* openFilter();
    // The sheet's groups for a working filter.
    QList<QWidget*> filterGroups(QWidget* context, const ShopBrowseFilter& draft, std::function<void(ShopBrowseFilter)> update);

private:
    void rebuildBar();
    void rebuildTabs();
    void rebuildBody();
    void rebuildResults();
    void rebuildFooter();
    QWidget* historyList();
    // Takes the results list out of use (deleted with the body's old widgets).
    void dropResults();
    // The drawn list's tab, mode, pictures and category tree.
    QString listKey() const;
    QWidget* attrBlock(const QString& category, const ShopBrowseFilter& draft, std::function<void(ShopBrowseFilter)> update);

    ShopSearchViewState& m_state;
    QVBoxLayout* m_bar = nullptr;
    QVBoxLayout* m_tabs = nullptr;
    QVBoxLayout* m_hints = nullptr;
    QVBoxLayout* m_body = nullptr;
    QWidget* m_off = nullptr;
    QWidget* m_main = nullptr;
    QPointer<QAbstractScrollArea> m_results;
    QPointer<QVBoxLayout> m_footer;
    QString m_listKey;  // the list drawn (listKey())
};

}  // namespace zk
