/*
 * Draws a shop's product list from the state of a controller that it holds by reference and that
 * must outlive it. The constructor builds a fixed frame: a header with a slot for the tabs and a
 * search field, and an empty content area. Each change of the state or the tab then runs redraw(),
 * which empties the two slots and fills them again. User actions go straight to the controller, so
 * the page changes through its next notification and not in the handlers here.
 */
#include "features/shop_editing/ui/shop_product_list_view.h"

#include "core/text/shop_money.h"
#include "core/translator.h"
#include "layout/ui/appbar_widget.h"
#include "services/shop/ui/shop_feature_off_panel.h"
#include "themes/themes.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_search_field.h"
#include "widgets/ui/app_swipe_delete.h"
#include "widgets/ui/app_tab_strip.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zk {

namespace shop_product_list_view_detail {

// A tone that is not matched here falls back to primary, so an unknown one still gives a badge.
BadgeTone toneOf(const QString& tone) {
    if (tone == QLatin1String("critical")) return BadgeTone::critical;
    if (tone == QLatin1String("warning")) return BadgeTone::warn;
    return BadgeTone::primary;
}

// The test is for the presence of a number, not its value: with n set to 0 the text still gets "0"
// for its placeholder.
QString badgeText(const ShopRowBadge& b) {
    if (b.n) return zk::tr(b.key, {{QStringLiteral("n"), QString::number(*b.n)}});
    return zk::tr(b.key);
}

// Takes items out until takeAt(0) gives null. A widget is hidden and unparented at once, so it has
// left the page before the new ones come, but it is freed with deleteLater(), because the redraw
// may have been started by a click on that very widget, whose handler is still running. After
// takeAt() the layout item belongs to the caller, hence the delete.
void clear(QLayout* box) {
    while (QLayoutItem* item = box->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
}

}  // namespace shop_product_list_view_detail

ShopProductListView::ShopProductListView(ShopProductListController& controller, ShopProductListViewParts parts,
                                         QWidget* parent)
    : QWidget(parent), m_c(controller), m_parts(std::move(parts)) {
    setObjectName(QStringLiteral("shop_product_list_page"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // The tabs and the search field stay while the list below is drawn again,
    // so a half-typed search keeps its text and focus across loads.
    m_header = new QWidget(this);
    auto* head = new QVBoxLayout(m_header);
    head->setContentsMargins(0, 0, 0, 0);
    head->setSpacing(0);
    auto* tabsHost = new QWidget(m_header);
    m_tabsBox = new QVBoxLayout(tabsHost);
    m_tabsBox->setContentsMargins(0, 0, 0, 0);
    head->addWidget(tabsHost);
    AppSearchFieldArgs search;
    // The field works on the controller's own text object, so this pointer must stay valid as long
    // as the field.
    search.controller = &m_c.searchText();
    search.hint = zk::tr(QStringLiteral("shopp_search_hint"));
    search.onSubmitted = [this](const QString& text) { m_c.search(text); };
    search.fieldKey = QStringLiteral("shop_product_search");
    search.onFilter = [this] { m_c.launchFilter(); };
    auto* searchBox = new QWidget(m_header);
    auto* sb = new QVBoxLayout(searchBox);
    sb->setContentsMargins(16, 8, 16, 8);
    m_search = new AppSearchField(std::move(search), searchBox);
    sb->addWidget(m_search);
    head->addWidget(searchBox);
    m_column->addWidget(m_header);
    auto* content = new QWidget(this);
    m_contentBox = new QVBoxLayout(content);
    m_contentBox->setContentsMargins(0, 0, 0, 0);
    m_contentBox->setSpacing(0);
    m_column->addWidget(content, 1);
    // The subscriptions come after the layouts and the search field exist, since redraw() uses
    // them without a null check, and before start(), so that changes made by start() are drawn.
    m_c.state().subscribe(this, [this](const ShopProductListState&) { redraw(); });
    m_c.tab().changes(this, [this](int) { redraw(); });
    m_c.start();
}

void ShopProductListView::redraw() {
    namespace d = shop_product_list_view_detail;
    // Both slots are emptied before the branch on featureOff, so the early return leaves no old
    // tabs or rows beside the panel.
    d::clear(m_tabsBox);
    d::clear(m_contentBox);
    const ShopProductListState& s = m_c.state().get();
    // Set both ways on every pass, so the header comes back once the feature is on again.
    m_header->setVisible(!s.featureOff);
    if (s.featureOff) {
        m_contentBox->addWidget(shopFeatureOffPanel(QStringLiteral("shop_product_feature_off"), this), 1);
        return;
    }
    QStringList labels;
    for (int i = 0; i < ShopProductListController::tabs().size(); ++i) labels << m_c.tabLabel(i);
    auto* tabs = new AppTabStrip(labels, m_c.tab().get(), [this](int i) { m_c.switchTab(i); }, true, {}, {}, this);
    tabs->setObjectName(QStringLiteral("shop_product_tabs"));
    m_tabsBox->addWidget(tabs);
    // The search field outlives the redraw, so its filter count has to be pushed in, while the tab
    // strip is made anew with its labels.
    m_search->setFilterCount(m_c.filterCount());
    m_contentBox->addWidget(body(), 1);
    // The list takes the free height with stretch 1 and the bar keeps its own. Null means that the
    // user gets no bar.
    if (QWidget* bar = bottom()) m_contentBox->addWidget(bar);
}

// Without a page this is a busy sign or a full-size error; with one it is the list, even if the
// last load failed.
QWidget* ShopProductListView::body() {
    const ShopProductListState& s = m_c.state().get();
    if (!s.page) {
        // Neither loading nor failed is the state before a load has reported, and it counts as
        // busy. If both are set, loading wins over the error.
        if (s.loading || !s.failed) {
            AppLogoBusyArgs busy;
            busy.caption = zk::tr(QStringLiteral("loading"));
            return new AppLogoBusy(std::move(busy), this);
        }
        AppErrorStateArgs e;
        e.message = zk::tr(QStringLiteral("sys_load_failed"));
        e.onRetry = [this] { m_c.reload(); };
        auto* error = new AppErrorState(std::move(e), this);
        error->setObjectName(QStringLiteral("shop_product_error"));
        return error;
    }
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("shop_product_list"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Made without a parent, because setWidget() below hands it to the scroll area, which then
    // owns it.
    auto* inner = new QWidget;
    auto* col = new QVBoxLayout(inner);
    col->setContentsMargins(16, 0, 16, 16);
    col->setSpacing(0);
    if (s.failed) {
        AppErrorStateArgs e;
        e.message = zk::tr(QStringLiteral("sys_load_failed"));
        e.onRetry = [this] { m_c.reload(); };
        e.compact = true;
        auto* error = new AppErrorState(std::move(e), inner);
        error->setObjectName(QStringLiteral("shop_product_error"));
        col->addWidget(error);
    }
    // An empty unfiltered tab has a text of its own, with the tab code as the end of the key: a
    // code "draft" would ask for "shopp_empty_draft".
    if (s.page->items.isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::inventory,
                                       m_c.unfiltered() ? zk::tr(QStringLiteral("shopp_empty_") + m_c.tabCode())
                                                        : zk::tr(QStringLiteral("shopp_empty_search")),
                                       inner);
        empty->setObjectName(QStringLiteral("shop_product_empty"));
        col->addWidget(empty);
    }
    for (const ShopProductBrief& p : s.page->items) col->addWidget(row(p));
    // A non-empty next marks a further page. While that is being fetched the row keeps its place
    // but is disabled and has an empty handler, so a second tap cannot ask again.
    if (!s.page->next.isEmpty()) {
        auto* more = new AppActionRow({zk::tr(QStringLiteral("shopp_more")), s.loadingMore ? std::function<void()>() : [this] { m_c.more(); },
                                       std::nullopt},
                                      inner);
        more->setObjectName(QStringLiteral("shop_product_more"));
        more->setEnabled(!s.loadingMore);
        col->addWidget(more);
    }
    // The stretch takes the spare height, so a short list stays at the top.
    col->addStretch(1);
    scroll->setWidget(inner);
    return scroll;
}

QWidget* ShopProductListView::row(const ShopProductBrief& p) {
    namespace d = shop_product_list_view_detail;
    auto* badges = new QWidget;
    auto* bb = new QHBoxLayout(badges);
    bb->setContentsMargins(0, 0, 0, 0);
    bb->setSpacing(4);
    for (const ShopRowBadge& b : shopProductBadges(p)) {
        auto* badge = new AppBadge(d::badgeText(b), d::toneOf(b.tone), std::nullopt, badges);
        if (!b.objectName.isEmpty()) badge->setObjectName(b.objectName);
        bb->addWidget(badge);
    }
    bb->addStretch(1);
    AppRecordRowArgs a;
    a.leading = m_parts.thumb ? m_parts.thumb(p, m_c.manage().merchantid, nullptr) : nullptr;
    a.titleText = p.title.isEmpty() ? zk::tr(QStringLiteral("shopp_untitled")) : p.title;
    a.subtitle = badges;
    if (!p.priceMin.isEmpty()) {
        auto* price = new QLabel(ShopMoney::range(p.priceMin, p.priceMax, p.currency));
        price->setFont(KitTextScale::sized(price->font(), 14));
        a.trailing = price;
    }
    // The handlers keep copies of the id and the product, since p refers into the controller's
    // page, which a later load can replace while the row still exists.
    const QString id = p.productid;
    a.onTap = [this, id] { m_c.openProduct(id); };
    a.chevron = false;
    auto* rec = new AppRecordRow(std::move(a));
    rec->setObjectName(QStringLiteral("shop_product_row_") + id);
    // The swipe wrapper is added only if the user may edit and selecting is off; otherwise the
    // plain row is the result.
    if (!m_c.mayEdit() || m_c.select().on()) return rec;
    AppSwipeDeleteArgs sw;
    sw.child = rec;
    sw.onDelete = [this, p] { m_c.removeProduct(p); };
    auto* swipe = new AppSwipeDelete(std::move(sw));
    swipe->setObjectName(QStringLiteral("shop_product_swipe_") + id);
    return swipe;
}

QWidget* ShopProductListView::bottom() {
    if (!m_c.mayEdit()) return nullptr;
    auto* bar = new QWidget(this);
    auto* col = new QVBoxLayout(bar);
    col->setContentsMargins(16, 8, 16, 12);
    const bool full = m_c.quotaFull();
    if (full) {
        // The page is read without a check, which relies on quotaFull() being true only with a
        // page loaded. A quotaProducts of 50 puts "50" into the notice.
        const qint64 products = m_c.state().get().page->quotaProducts;
        auto* text = new QLabel(zk::tr(QStringLiteral("shopp_quota_full"), {{QStringLiteral("n"), QString::number(products)}}), bar);
        text->setObjectName(QStringLiteral("shop_product_quota_full"));
        text->setWordWrap(true);
        text->setFont(KitTextScale::sized(text->font(), 12));
        QPalette pal = text->palette();
        pal.setColor(QPalette::WindowText, presentThemeColor().dangerAction());
        text->setPalette(pal);
        col->addWidget(text);
    }
    auto* add = new QPushButton(zk::tr(QStringLiteral("shopp_new")), bar);
    add->setObjectName(QStringLiteral("shop_product_new"));
    // At a full quota the button stays visible but disabled, below the notice that explains why.
    add->setEnabled(!full);
    connect(add, &QPushButton::clicked, this, [this] { m_c.launchNew(); });
    col->addWidget(add);
    return bar;
}

}  // namespace zk
