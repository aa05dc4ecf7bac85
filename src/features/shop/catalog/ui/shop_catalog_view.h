// The catalogue search page: its bar (the selection's title, action and close
// in selection mode), the search field with the scan and filter buttons, and
// below it either the browse layout over the category tree with a category's
// results, or the search's results; the add bar in selection mode.
//
// Object names: "shopcat_page", "shopcat_search" (the field's input),
// "shopcat_barcode", "shopcat_layout", "shopcat_tree_error", "shopcat_tree_empty",
// "shopcat_tree_loading", "shopcat_off", "shopcat_select", "shopcat_select_all",
// "shopcat_select_act", "shopcat_select_cancel"; the results' own below.
#pragma once

#include "features/shop/catalog/ui/shop_catalog_results_view.h"
#include "services/shop/kit/ui/shop_browse_layout.h"

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace zk {

class AppSearchField;
class AppbarWidget;
class ShopSelectAction;
class ShopSelectBottom;

class ShopCatalogView : public QWidget {
    Q_OBJECT
public:
    ShopCatalogView(ShopCatalogController& controller, ShopCatalogViewParts parts, QWidget* parent = nullptr);
    ~ShopCatalogView() override;

    // The results now shown (null while none is).
    ShopCatalogResultsView* results() const;
    ShopBrowseLayout* layout() const { return m_layout; }
    // The back request: leaves selection mode first.
    void back();

private:
    void rebuildBar();
    void rebuildBody();
    QString bodyKey() const;

    ShopCatalogController& m_c;
    ShopCatalogViewParts m_parts;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_bar = nullptr;
    AppSearchField* m_search = nullptr;
    QWidget* m_body = nullptr;
    QPointer<ShopBrowseLayout> m_layout;
    QPointer<ShopCatalogResultsView> m_searchResults;
    ShopSelectBottom* m_bottom = nullptr;
    ShopSelectAction* m_action = nullptr;
    QString m_bodyKey;
    QString m_layoutTree;
    bool m_barSelecting = false;
    Rx<QString> m_title;
};

}  // namespace zk
