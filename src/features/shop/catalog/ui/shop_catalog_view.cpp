/*
 * Shows the catalogue page and keeps its bar, search field, body and add bar in step with two
 * sources: the controller's state and its selection. A state change refreshes the filter count,
 * the page's ids and the busy flag and then calls rebuildBody(), while a selection change updates
 * the title and calls rebuildBar() only when the mode flips. bodyKey() condenses the state into a
 * string, and the body is replaced only when that string changes. The browse layout is kept longer
 * still and merely asked for new content when its query is out of date.
 */
#include "features/shop/catalog/ui/shop_catalog_view.h"

#include "core/translator.h"
#include "features/shop/catalog/shop_catalog_rules.h"
#include "layout/ui/appbar_widget.h"
#include "services/shop/kit/ui/shop_browse_layout.h"
#include "services/shop/kit/ui/shop_feature_off_panel.h"
#include "services/shop/kit/ui/shop_select_bar.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_search_field.h"
#include "widgets/ui/layout_clear.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace shop_catalog_view_detail {

// The count is part of the text, so the title has to be set again at each selection change and not
// just when the mode starts or ends.
QString titleOf(const ShopListSelect& select) {
    if (select.on())
        return zk::tr(QStringLiteral("shopsel_selected_n"), {{QStringLiteral("n"), QString::number(select.count())}});
    return zk::tr(QStringLiteral("shopcat_title"));
}

}  // namespace shop_catalog_view_detail

ShopCatalogView::ShopCatalogView(ShopCatalogController& controller, ShopCatalogViewParts parts, QWidget* parent)
    : QWidget(parent), m_c(controller), m_parts(std::move(parts)) {
    namespace d = shop_catalog_view_detail;
    setObjectName(QStringLiteral("shopcat_page"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // The bar receives a pointer to this member, so the text is set before the bar is built and
    // later changes need no new bar.
    m_title.set(d::titleOf(controller.selection()));
    rebuildBar();

    ShopCatalogController* c = &controller;
    auto* scan =
        AppbarWidget::iconButton(AppIcons::themed(AppIcon::scan), zk::tr(QStringLiteral("shopcat_barcode")), nullptr);
    scan->setObjectName(QStringLiteral("shopcat_barcode"));
    scan->setIconSize(QSize(20, 20));
    connect(scan, &QToolButton::clicked, this, [c] { c->barcode(); });
    AppSearchFieldArgs sa;
    sa.controller = &controller.searchText();
    sa.hint = zk::tr(QStringLiteral("shopcat_search_hint"));
    sa.onChanged = [c](const QString& text) { c->edited(text); };
    sa.onSubmitted = [c](const QString& text) { c->submitted(text); };
    sa.trailing = scan;
    sa.fieldKey = QStringLiteral("shopcat_search");
    sa.onFilter = [c] { c->filter(); };
    sa.filterCount = shopCatalogFilterCount(controller.state().get().query);
    m_search = new AppSearchField(std::move(sa));
    auto* searchBox = new QWidget;
    auto* sb = new QHBoxLayout(searchBox);
    sb->setContentsMargins(16, 8, 16, 8);
    sb->addWidget(m_search);
    m_column->addWidget(searchBox);

    m_bottom = new ShopSelectBottom(
        &controller.selection(),
        [](int n) {
            return zk::tr(QStringLiteral("shopcat_add_n"), {{QStringLiteral("n"), QString::number(n)}});
        },
        QStringLiteral("shopcat_"), [c] { c->addSelected(); }, nullptr, m_parts.time);
    rebuildBody();
    m_column->addWidget(m_bottom);

    // Runs for every state change, whatever changed; the key tests in rebuildBody() keep that from
    // rebuilding the body each time. The action is null when adding is not allowed, hence its
    // check.
    controller.state().changes(this, [this](const ShopCatalogState& s) {
        m_search->setFilterCount(shopCatalogFilterCount(s.query));
        if (m_action) m_action->setPageIds(s.visibleIds);
        m_bottom->setBusy(s.adding);
        rebuildBody();
    });
    // Ticking one more item changes the title alone. The bar itself is rebuilt only when selection
    // mode differs from the one it was built for.
    controller.selection().state().changes(this, [this](const ShopSelectState& s) {
        m_title.set(shop_catalog_view_detail::titleOf(m_c.selection()));
        if (s.on != m_barSelecting) rebuildBar();
    });
}

ShopCatalogView::~ShopCatalogView() = default;

// Search results come first, as no layout exists during a search. While browsing, the layout's
// content may be the results view itself or a wrapper around it; findChild() looks only at
// descendants, so the content itself is tried first.
ShopCatalogResultsView* ShopCatalogView::results() const {
    if (m_searchResults) return m_searchResults;
    if (m_layout && m_layout->content()) {
        if (auto* own = qobject_cast<ShopCatalogResultsView*>(m_layout->content())) return own;
        return m_layout->content()->findChild<ShopCatalogResultsView*>();
    }
    return nullptr;
}

void ShopCatalogView::back() {
    if (m_c.selection().on()) {
        m_c.selection().exit();
        return;
    }
    if (m_parts.back) m_parts.back();
}

// The mode is recorded before the bar is built, since the selection listener compares against it
// to decide whether this bar still fits.
void ShopCatalogView::rebuildBar() {
    m_barSelecting = m_c.selection().on();
    AppbarArgs a;
    a.title = &m_title;
    a.backAction = [this] { back(); };
    // Cleared first, so that when adding is not allowed the state listener finds null and not the
    // previous bar's action.
    m_action = nullptr;
    if (m_c.canAdd()) {
        m_action = new ShopSelectAction(&m_c.selection(), QStringLiteral("shopcat_"), m_c.state().get().visibleIds);
        a.trailing = m_action;
    }
    auto* bar = new AppbarWidget(std::move(a));
    // Only the look and the name change. The button still calls back(), which in this mode ends
    // the selection instead of leaving the page.
    if (m_barSelecting && bar->backButton()) {
        bar->backButton()->setIcon(AppIcons::themed(AppIcon::close));
        bar->backButton()->setToolTip(zk::tr(QStringLiteral("shopsel_cancel")));
        bar->backButton()->setObjectName(QStringLiteral("shopcat_select_cancel"));
    }
    if (m_bar) {
        replaceInLayout(m_column, m_bar, bar);
    } else {
        m_column->insertWidget(0, bar);
    }
    m_bar = bar;
}

// Names the body the state calls for; equal keys mean the present one can stay. Its tests must
// keep the order of the branches in rebuildBody(), or a body would be filed under another one's
// key. A tree of version "12" in "en" gives "tree:12:en", so a new version or language brings a
// new layout, while a tree being reloaded keeps the old one.
QString ShopCatalogView::bodyKey() const {
    const ShopCatalogState& s = m_c.state().get();
    if (s.featureOff) return QStringLiteral("off");
    if (s.query.searching()) return ShopCatalogController::resultsKey(s.query, s.generation);
    if (!s.tree) return s.treeLoading ? QStringLiteral("tree_loading") : QStringLiteral("tree_error");
    if (s.tree->tree.isEmpty()) return QStringLiteral("tree_empty");
    return QStringLiteral("tree:") + s.tree->version + QLatin1Char(':') + s.tree->lang;
}

void ShopCatalogView::rebuildBody() {
    const ShopCatalogState& s = m_c.state().get();
    const QString key = bodyKey();
    // A new filter or generation while browsing: the layout keeps its place and shows new results.
    if (m_layout && key == m_layoutTree) {
        // The name of the results object is compared with the key that the deepest selected
        // category would get now. A changed filter or generation makes them differ and only the
        // content is rebuilt; with nothing shown and nothing selected both are empty and nothing
        // happens.
        const QString shown = results() ? results()->results().objectName() : QString();
        const QString now = m_layout->state().selection()
                                ? ShopCatalogController::resultsKey(
                                      m_c.browseQuery(m_layout->state().selection()->deepest().id), s.generation)
                                : QString();
        if (shown != now) m_layout->rebuildContent();
        return;
    }
    // Without this, changes such as the adding flag would replace a body that is still right, with
    // its scroll position.
    if (key == m_bodyKey) return;
    QWidget* body = nullptr;
    ShopCatalogController* c = &m_c;
    // Reset before a branch is chosen, so results() and the layout test above cannot refer to the
    // body being replaced. Only the last branch sets the layout again, so ending a search builds a
    // new one.
    m_layout = nullptr;
    m_layoutTree.clear();
    m_searchResults = nullptr;
    if (s.featureOff) {
        body = shopFeatureOffPanel(QStringLiteral("shopcat_off"));
    } else if (s.query.searching()) {
        // A search has no browse layout to hand it the view mode, so the stored preference is read
        // here, with thumb when none is stored.
        const ShopViewMode mode = ShopViewModePrefs().read().value_or(ShopViewMode::thumb);
        auto* view = new ShopCatalogResultsView(m_c, m_c.makeResults(s.query), mode, m_parts);
        m_searchResults = view;
        body = view;
    } else if (!s.tree && s.treeLoading) {
        AppLogoBusyArgs busy;
        busy.caption = zk::tr(QStringLiteral("loading"));
        busy.time = m_parts.time;
        body = new AppLogoBusy(std::move(busy));
        body->setObjectName(QStringLiteral("shopcat_tree_loading"));
    } else if (!s.tree) {
        AppErrorStateArgs a;
        a.message = zk::tr(QStringLiteral("sys_load_failed"));
        a.onRetry = [c] { c->loadTree(); };
        a.retryKey = QStringLiteral("shopcat_tree_retry");
        body = new AppErrorState(std::move(a));
        body->setObjectName(QStringLiteral("shopcat_tree_error"));
    } else if (s.tree->tree.isEmpty()) {
        body = new AppEmptyState(AppIcon::category, zk::tr(QStringLiteral("shop_preview_empty")));
        body->setObjectName(QStringLiteral("shopcat_tree_empty"));
    } else {
        ShopBrowseLayoutArgs a;
        a.config.entries = ShopBrowseEntry::fromTree(*s.tree);
        a.config.mode = ShopBrowseMode::platform;
        a.config.onSelect = [c](const ShopBrowseSelection&) { c->browsed(); };
        // Builds the results for the deepest category of the selection, so with a parent and a
        // child chosen the child's id makes the query.
        a.content = [this, c](const ShopBrowseSelection& selection, ShopViewMode mode) -> QWidget* {
            return new ShopCatalogResultsView(*c, c->makeResults(c->browseQuery(selection.deepest().id)), mode,
                                              m_parts);
        };
        a.showFilter = false;
        a.time = m_parts.time;
        auto* layout = new ShopBrowseLayout(std::move(a));
        layout->setObjectName(QStringLiteral("shopcat_layout"));
        m_layout = layout;
        m_layoutTree = key;
        body = layout;
    }
    m_bodyKey = key;
    if (m_body) {
        replaceInLayout(m_column, m_body, body);
    } else {
        m_column->addWidget(body, 1);  // first drawn before the bottom bar joins
    }
    m_column->setStretchFactor(body, 1);
    m_body = body;
}

}  // namespace zk
