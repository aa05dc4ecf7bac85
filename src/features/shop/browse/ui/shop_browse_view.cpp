/*
 * Shows one body at a time under the bar and chooses it in sync() from the controller's state.
 * Revisions are gathered into one sync() per event loop turn. A layout whose key still matches is
 * kept, and followQuery() merely rebuilds its content when the product query has a new digest.
 * products() builds that content and records the category and digest that followQuery() compares
 * with.
 */
#include "features/shop/browse/ui/shop_browse_view.h"

#include "core/translator.h"
#include "features/shop/browse/shop_browse_controller.h"
#include "layout/ui/appbar_widget.h"
#include "routing/app_pages.h"
#include "services/shop/kit/shop_paged_list.h"
#include "services/shop/kit/ui/shop_browse_layout.h"
#include "services/shop/kit/ui/shop_card_list_view.h"
#include "services/shop/kit/ui/shop_feature_off_panel.h"
#include "services/shop/kit/ui/shop_filter_groups.h"
#include "services/shop/kit/ui/shop_paged_list_view.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/pull_refresh.h"

#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

ShopBrowseView::ShopBrowseView(ShopBrowseController& controller, ShopBrowseViewParts parts, QWidget* parent)
    : QWidget(parent), m_c(controller), m_parts(parts) {
    setObjectName(QStringLiteral("shop_browse_view"));
    // Built anew after a language change: the title and the category names follow it.
    m_c.followLanguage();
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    AppbarArgs bar;
    bar.title = &m_c.title();
    bar.homeRoute = routePath(RouteId::shopHome);
    auto* appbar = new AppbarWidget(std::move(bar), this);
    if (appbar->backButton()) appbar->backButton()->setObjectName(QStringLiteral("shop_browse_back"));
    m_column->addWidget(appbar);
    m_c.revision().changes(this, [this](const int&) {
        // Handled on the next turn, so a selection and its cleared filter build one list.
        if (m_following) return;
        m_following = true;
        QTimer::singleShot(0, this, [this] {
            // Cleared before sync(), so a revision raised while syncing schedules another turn
            // instead of being lost.
            m_following = false;
            sync();
        });
    });
    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(f5, &QShortcut::activated, this, [this] { m_c.reload(); });
    // The subscription is in place before start(), so no revision is missed. The direct sync()
    // fills the body at once instead of waiting for the next turn.
    m_c.start();
    sync();
}

void ShopBrowseView::setBody(QWidget* body) {
    if (m_body) {
        m_column->removeWidget(m_body);
        // deleteLater() leaves the old body alive until control returns to the event loop, so it
        // is hidden now to keep it from showing beside the new one.
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = body;
    m_column->addWidget(body, 1);
}

// The order of the checks decides what wins: feature off, then no tree (busy or error), then no
// entries, then the layout. A tree that is already known therefore stays on screen while a load
// runs or after it fails.
void ShopBrowseView::sync() {
    if (m_c.featureOff()) {
        // setBody() deletes the old layout later, so the guarded pointer would stay set for a
        // while. Clearing it and the key here makes the next layout start anew.
        m_layout = nullptr;
        m_layoutKey.clear();
        if (!m_body || m_body->objectName() != QLatin1String("shop_browse_off_body")) setBody(shopFeatureOffPanel(QStringLiteral("shop_browse_off")));
        return;
    }
    if (!m_c.tree()) {
        m_layout = nullptr;
        m_layoutKey.clear();
        if (m_c.busy()) {
            // The logo already on screen is kept, as several revisions can arrive during one load.
            if (m_body && m_body->objectName() == QLatin1String("shop_browse_busy")) return;
            AppLogoBusyArgs busy;
            busy.caption = zk::tr(QStringLiteral("loading"));
            busy.time = m_c.time();
            auto* logo = new AppLogoBusy(std::move(busy));
            logo->setObjectName(QStringLiteral("shop_browse_busy"));
            setBody(logo);
        } else {
            AppErrorStateArgs error;
            error.message = zk::tr(QStringLiteral("sys_load_failed"));
            error.onRetry = [this] { m_c.retry(); };
            auto* state = new AppErrorState(std::move(error));
            state->setObjectName(QStringLiteral("shop_browse_error"));
            setBody(state);
        }
        return;
    }
    const QList<ShopBrowseEntry> entries = m_c.entries();
    // A tree can be present and still give no entries, once the adult flag and the entry filter
    // have been applied.
    if (entries.isEmpty()) {
        m_layout = nullptr;
        m_layoutKey.clear();
        auto* empty = new AppEmptyState(AppIcon::category, zk::tr(QStringLiteral("shop_preview_empty")));
        empty->setObjectName(QStringLiteral("shop_browse_empty"));
        setBody(empty);
        return;
    }
    // The same key means the same generation, adult flag and language, so the layout and its pick
    // can stay and the products alone may need replacing.
    if (m_layout && m_layoutKey == m_c.layoutKey()) {
        followQuery();
        return;
    }
    ShopBrowseLayoutArgs a;
    a.config.entries = entries;
    a.config.mode = ShopBrowseMode::platform;
    a.config.noImage = m_c.noImage();
    // After a rebuild this is the last category picked, so a new language or country does not send
    // the buyer back to the route's category.
    a.config.initialId = m_c.initialId();
    ShopBrowseController* c = &m_c;
    a.config.modeHint = [c](const ShopBrowseSelection& s) -> std::optional<ShopViewMode> {
        const std::optional<int> n = c->viewModeOf(s.deepest().id);
        // A category missing from the tree has no number, and no hint is given for it.
        return n ? shopViewModeOfNumber(*n) : std::nullopt;
    };
    a.config.onSelect = [c](const ShopBrowseSelection& s) { c->picked(s); };
    a.config.onFilter = [c](const ShopBrowseFilter& f) { c->setFilter(f); };
    a.content = [this](const ShopBrowseSelection& s, ShopViewMode mode) { return products(s, mode); };
    a.loadAttrs = [c](ShopBrowseSelection s) { return c->attrs(std::move(s)); };
    a.showFilter = true;
    a.spec = m_c.filterSpec();
    a.icons = m_parts.icons;
    a.time = m_c.time();
    m_layoutKey = m_c.layoutKey();
    auto* layout = new ShopBrowseLayout(std::move(a));
    layout->setObjectName(m_layoutKey);
    m_layout = layout;
    setBody(layout);
}

// Relies on products() having stored the category and digest of the content now showing. Equal
// digests leave the list and its scroll position alone.
void ShopBrowseView::followQuery() {
    // A new filter or position gives the products a new query, and a new list.
    if (m_c.query(m_shownCategory).digest() != m_shownDigest) m_layout->rebuildContent();
}

QWidget* ShopBrowseView::products(const ShopBrowseSelection& selection, ShopViewMode mode) {
    const QString category = selection.deepest().id;
    const QString digest = m_c.query(category).digest();
    m_shownCategory = category;
    m_shownDigest = digest;
    auto* area = new QWidget;
    area->setObjectName(QStringLiteral("shop_browse_products_") + digest);
    auto* column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    // The list belongs to the area, so replacing the content deletes both, and the controller's
    // guarded pointer to the list clears itself.
    ShopPagedList* list = m_c.productsOf(category, area);
    ShopPagedListViewArgs v;
    v.mode = mode;
    v.keyPrefix = QStringLiteral("shop_browse");
    if (m_c.sortFallback()) v.header = shopSortFallbackHint(QStringLiteral("shop_browse_sort_fallback"));
    v.pictures = m_parts.pictures;
    v.tree = m_c.tree() ? &*m_c.tree() : nullptr;
    v.noImage = m_c.noImage();
    v.time = m_c.time();
    auto* listView = new ShopPagedListView(*list, std::move(v), area);
    column->addWidget(listView);
    ShopBrowseController* c = &m_c;
    // Pull to refresh and F5 once the cards show.
    auto attach = [listView, c] {
        // The cards may not exist yet, and attach runs many times. The "pull" property marks a
        // cards widget that already has its PullRefresh, so it does not get a second one.
        if (!listView->cards() || listView->cards()->property("pull").toBool()) return;
        listView->cards()->setProperty("pull", true);
        new PullRefresh(listView->cards(), [c] { return c->refresh(); });
    };
    connect(&list->model(), &QAbstractItemModel::modelReset, listView, attach);
    connect(&list->model(), &QAbstractItemModel::rowsInserted, listView, attach);
    // The list was started in productsOf(), before these connections, so rows may already be there
    // without a further signal.
    attach();
    return area;
}

}  // namespace zk
