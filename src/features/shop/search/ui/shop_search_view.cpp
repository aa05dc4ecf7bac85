/*
 * Draws the search page from the state's reactive values and hands the buyer's actions back to the
 * state, keeping no search data of its own. The constructor lays out fixed slots for bar, tabs,
 * hints and body, fills them once and then subscribes, so a change redraws just the slots it
 * touches. An idle page shows the history, an active one the results or a panel saying why there
 * are none. A drawn list stays while its key is the same, so further pages grow its model instead
 * of replacing the widget. The filter sheet's groups are built here too, over a draft that reaches
 * the state with the sheet's answer.
 */
#include "features/shop/search/ui/shop_search_view.h"

#include "core/translator.h"
#include "layout/ui/appbar_widget.h"
#include "services/shop/kit/ui/shop_feature_off_panel.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_filter_group.h"
#include "widgets/ui/app_filter_sheet.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_page_frame.h"
#include "widgets/ui/app_search_field.h"
#include "widgets/ui/app_tab_strip.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/pull_refresh.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace shop_search_view_detail {

// The parent may be null: the hints are made that way and get one from the layout they join. The
// colour is read when the label is made, so a label already drawn keeps it until it is rebuilt.
QLabel* faintLabel(const QString& text, double points, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setPointSizeF(KitTextScale::points(points));
    l->setFont(f);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, presentThemeColor().onSurfaceFaint());
    l->setPalette(pal);
    l->setText(text);
    return l;
}

// These words become part of translation keys, object names and the list key, so renaming one
// changes all three: large gives "shop_view_large" and "shop_search_list_large". Thumb leaves the
// switch and shares the last return, which also answers for a value outside the enum.
QString modeName(ShopViewMode mode) {
    switch (mode) {
    case ShopViewMode::text: return QStringLiteral("text");
    case ShopViewMode::large: return QStringLiteral("large");
    case ShopViewMode::thumb: break;
    }
    return QStringLiteral("thumb");
}

// The icon stands for the mode now in use, not for the one a click leads to.
AppIcon modeIcon(ShopViewMode mode) {
    switch (mode) {
    case ShopViewMode::text: return AppIcon::menu;
    case ShopViewMode::large: return AppIcon::apps;
    case ShopViewMode::thumb: break;
    }
    return AppIcon::listAlt;
}

// A row that runs an action when clicked.
class Row : public QWidget {
public:
    Row(std::function<void()> onTap, QWidget* parent) : QWidget(parent), m_onTap(std::move(onTap)) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // The press has to be accepted: Qt passes an ignored one on to the parent, and the release
    // would then not come to this row.
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        e->accept();
        // A press dragged off the row and let go outside runs nothing, as with an ordinary button.
        if (rect().contains(e->position().toPoint()) && m_onTap) m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

// The parent must not be null, since the pixmap's device pixel ratio is read from it.
QLabel* glyph(AppIcon icon, QColor color, int size, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setFixedSize(size, size);
    l->setPixmap(AppIcons::pixmap(icon, color, size, parent->devicePixelRatioF()));
    return l;
}

}  // namespace shop_search_view_detail

ShopSearchView::ShopSearchView(ShopSearchViewState& state, QWidget* parent) : QWidget(parent), m_state(state) {
    setObjectName(QStringLiteral("shop_search_view"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* bar = new QWidget(this);
    m_bar = new QVBoxLayout(bar);
    m_bar->setContentsMargins(0, 0, 0, 0);
    col->addWidget(bar);

    // This panel and m_main below fill the same space and rebuildBody shows one of them at a time.
    // The bar sits outside both, so the back button and the text field stay when the feature is
    // off.
    m_off = shopFeatureOffPanel(QStringLiteral("shop_search_off"), this);
    col->addWidget(m_off, 1);

    m_main = new QWidget(this);
    auto* main = new QVBoxLayout(m_main);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    auto* tabs = new QWidget(m_main);
    m_tabs = new QVBoxLayout(tabs);
    m_tabs->setContentsMargins(0, 0, 0, 0);
    main->addWidget(new AppPageFrame(tabs));
    auto* hints = new QWidget(m_main);
    m_hints = new QVBoxLayout(hints);
    m_hints->setContentsMargins(0, 0, 0, 0);
    main->addWidget(new AppPageFrame(hints));
    auto* body = new QWidget(m_main);
    m_body = new QVBoxLayout(body);
    m_body->setContentsMargins(0, 0, 0, 0);
    main->addWidget(body, 1);
    col->addWidget(m_main, 1);

    // The slots have to exist before this first drawing, as the rebuild methods use them without a
    // null check.
    rebuildBar();
    rebuildTabs();
    rebuildBody();
    // The bar is redrawn as well because its filter button exists only while the feature is on.
    state.featureOff().changes(this, [this](const bool&) {
        rebuildBar();
        rebuildBody();
    });
    state.shape().changes(this, [this](const quint64&) {
        rebuildTabs();
        rebuildBody();
    });
    // Only the count is written into the field. Rebuilding the bar here would replace the input
    // the buyer may be typing in.
    state.filter().changes(this, [this](const ShopBrowseFilter& f) {
        for (AppSearchField* field : findChildren<AppSearchField*>(QStringLiteral("shop_search_field")))
            field->setFilterCount(f.count());
    });
    // The history is drawn on the idle page alone, so a search that adds to it leaves the results
    // untouched.
    state.history().changes(this, [this](const QStringList&) {
        if (!m_state.active()) rebuildBody();
    });
    state.products().changes(this, [this](const auto&) { rebuildResults(); });
    state.stores().changes(this, [this](const auto&) { rebuildResults(); });
    // The view mode button is disabled without images, and the list key carries the same flag, so
    // both tabs and results follow it.
    state.noImage().changes(this, [this](const bool&) { rebuildTabs(); rebuildResults(); });
    // These flags choose between the panels and the hint line. When a first load ends after its
    // results were drawn, rebuildBody finds the same key and keeps the list.
    for (const Rx<bool>* flag : {&state.firstLoading(), &state.failed(), &state.tooShort()})
        flag->changes(this, [this](const bool&) { rebuildBody(); });
    // Paging touches the footer alone, so the cards above it are not built again.
    for (const Rx<bool>* flag : {&state.loadingMore(), &state.moreFailed()})
        flag->changes(this, [this](const bool&) { rebuildFooter(); });
}

ShopSearchView::~ShopSearchView() = default;

// The typed text lives in the state's controller, so a new field takes over what the old one
// showed.
void ShopSearchView::rebuildBar() {
    clearLayoutLater(m_bar);
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(4, 8, 16, 8);
    line->setSpacing(0);
    QToolButton* back = AppbarWidget::iconButton(AppIcons::themed(AppIcon::back), zk::tr(QStringLiteral("back")), row);
    back->setObjectName(QStringLiteral("shop_search_back"));
    connect(back, &QToolButton::clicked, this, [this] { m_state.back(); });
    line->addWidget(back);
    AppSearchFieldArgs args;
    args.controller = &m_state.input();
    args.hint = zk::tr(QStringLiteral("shopb_search_hint"));
    args.onChanged = [this](const QString& text) { m_state.onChanged(text); };
    args.onSubmitted = [this](const QString& text) { m_state.onSubmitted(text); };
    // The field asks for focus on an idle page; one that already has something to search opens
    // without it.
    args.autofocus = !m_state.active();
    args.fieldKey = QStringLiteral("shop_search_input");
    if (!m_state.featureOff().get()) {
        args.onFilter = [this] { openFilter(); };
        args.filterCount = m_state.filter().get().count();
    }
    auto* field = new AppSearchField(std::move(args), row);
    field->setObjectName(QStringLiteral("shop_search_field"));
    line->addWidget(field, 1);
    m_bar->addWidget(new AppPageFrame(row));
}

// Replaces the strip and the mode button together. A click on that button can lead back here
// through the state's shape, which is why the old widgets are set aside for later deletion and not
// destroyed under their own signal.
void ShopSearchView::rebuildTabs() {
    using namespace shop_search_view_detail;
    clearLayoutLater(m_tabs);
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 8, 0);
    line->setSpacing(0);
    auto* strip = new AppTabStrip({zk::tr(QStringLiteral("shopb_tab_products")), zk::tr(QStringLiteral("shopb_tab_stores"))},
                                  m_state.tab().get(), [this](int i) { m_state.switchTab(i); }, true, {},
                                  m_state.deps().time, row);
    strip->setObjectName(QStringLiteral("shop_search_tabs"));
    line->addWidget(strip, 1);
    // Stores have no view mode of their own (their list is built as thumb), so the button is left
    // out on that tab.
    if (m_state.currentTab() == ShopSearchTab::products) {
        const ShopViewMode mode = m_state.mode();
        const QString label = zk::tr(QStringLiteral("shop_view_") + modeName(mode));
        auto* button = AppbarWidget::iconButton(AppIcons::themed(modeIcon(mode)), label, row);
        button->setObjectName(QStringLiteral("shop_search_view_mode"));
        button->setAccessibleName(label);
        if (m_state.noImage().get()) {
            button->setToolTip(zk::tr(QStringLiteral("shop_view_saver")));
            button->setEnabled(false);
        } else {
            button->setToolTip(zk::tr(QStringLiteral("shop_view_mode_tip"), {{QStringLiteral("mode"), label}}));
            connect(button, &QToolButton::clicked, this, [this] { m_state.cycleMode(); });
        }
        line->addWidget(button);
    }
    m_tabs->addWidget(row);
}

// Settles what the page shows as a whole: the off panel or the main part, then the hints, then
// history or results. The hints are rebuilt on every call, before the early return, so they stay
// right even when the list below is kept.
void ShopSearchView::rebuildBody() {
    using namespace shop_search_view_detail;
    const bool off = m_state.featureOff().get();
    m_off->setVisible(off);
    m_main->setVisible(!off);
    clearLayoutLater(m_hints);
    if (m_state.tooShort().get()) {
        QLabel* hint = faintLabel(zk::tr(QStringLiteral("shopb_query_short")), 12, nullptr);
        hint->setObjectName(QStringLiteral("shop_search_short"));
        hint->setContentsMargins(16, 8, 16, 0);
        m_hints->addWidget(hint);
    }
    const bool active = m_state.active();
    if (active && m_state.sortFallback()) {
        QLabel* hint = faintLabel(zk::tr(QStringLiteral("shopb_sort_need_loc")), 12, nullptr);
        hint->setObjectName(QStringLiteral("shop_search_sort_fallback"));
        hint->setContentsMargins(16, 4, 16, 0);
        m_hints->addWidget(hint);
    }
    // The list drawn stays while it shows the same results (its first page's load ending, say).
    if (active && m_results && m_state.hasResults() && m_listKey == listKey()) {
        rebuildFooter();
        return;
    }
    // Has to come before the layout is cleared: it still needs the list's pointer to hide it and
    // cut it off from the model.
    dropResults();
    clearLayoutLater(m_body);
    // The footer's layout belongs to the list just set aside; a pointer kept here would dangle
    // once that list is deleted. rebuildFooter does nothing while it is null.
    m_footer = nullptr;
    // Without any history the method returns null and a stretch takes the place, leaving the body
    // blank.
    if (!active) {
        if (QWidget* history = historyList()) m_body->addWidget(history, 1);
        else m_body->addStretch(1);
        return;
    }
    rebuildResults();
}

// Hides and forgets the list but does not delete it; the callers clear m_body right after, which
// does. The key is emptied too, so the next results count as a new list.
void ShopSearchView::dropResults() {
    if (m_results) {
        // Set aside until deleted, the list hears its model no more: a page
        // arriving meanwhile would have it measure every card for nothing.
        m_results->hide();
        if (ShopCardListModel* model = m_state.cards()) QObject::disconnect(model, nullptr, m_results, nullptr);
    }
    m_results = nullptr;
    m_listKey.clear();
}

// Names everything that calls for a new list widget: tab, mode, images off, and whether the
// category tree has come. Thumb without images and with the tree gives
// "shop_search_list_thumb|n|t"; the stores tab leaves out the mode, so it gives
// "shop_search_stores|n|t". The number of results is not part of it, which lets an appended page
// keep the list.
QString ShopSearchView::listKey() const {
    using namespace shop_search_view_detail;
    const bool products = m_state.currentTab() == ShopSearchTab::products;
    QString key = products ? QStringLiteral("shop_search_list_") + modeName(m_state.mode()) : QStringLiteral("shop_search_stores");
    if (m_state.noImage().get()) key += QStringLiteral("|n");
    if (m_state.tree().get()) key += QStringLiteral("|t");
    return key;
}

void ShopSearchView::rebuildResults() {
    using namespace shop_search_view_detail;
    // Changes of products and stores lead here on an idle page too; returning early leaves the
    // history in place.
    if (!m_state.active() || m_state.featureOff().get()) return;
    const bool products = m_state.currentTab() == ShopSearchTab::products;
    // Results come before the loading and failure flags, so a refresh or a failed reload does not
    // take drawn cards off the page.
    if (m_state.hasResults()) {
        // One list per tab, mode and category tree: an appended page only grows its model.
        const QString key = products ? QStringLiteral("shop_search_list_") + modeName(m_state.mode())
                                     : QStringLiteral("shop_search_stores");
        if (m_results && m_listKey == listKey()) return;
        dropResults();
        clearLayoutLater(m_body);
        // Set after dropResults, which empties it. The object name below uses the shorter key
        // without the suffixes, so it stays the same when the images or the tree change.
        m_listKey = listKey();
        // The footer is handed to the list and scrolls with the cards, while m_footer lets
        // rebuildFooter change its content without touching them.
        auto* footer = new QWidget;
        m_footer = new QVBoxLayout(footer);
        m_footer->setContentsMargins(0, 0, 0, 0);
        QAbstractScrollArea* list = nullptr;
        if (const ShopCardListBuild& build = m_state.deps().views.cardList) {
            ShopCardListArgs args;
            args.model = m_state.cards();
            args.mode = products ? m_state.mode() : ShopViewMode::thumb;
            args.noImage = m_state.noImage().get();
            args.tree = m_state.tree().get() ? &*m_state.tree().get() : nullptr;
            args.footer = footer;
            args.onTap = [this](int row) { m_state.openRow(row); };
            list = build(std::move(args), nullptr);
        } else {
            // With no card list builder among the deps, a plain scroll area holds the footer
            // alone, so scrolling, refresh and paging are still wired.
            auto* area = new QScrollArea;
            area->setWidgetResizable(true);
            area->setWidget(footer);
            list = area;
        }
        list->setObjectName(key);
        list->setFrameShape(QFrame::NoFrame);
        // Pulling down forces a new run; its task is returned so that the refresh can follow it to
        // the end.
        new PullRefresh(list, [this]() { return m_state.run(true); });
        QScrollBar* bar = list->verticalScrollBar();
        // The list is the connection's context, so the connection ends with it. The maximum is
        // read at each move because it grows as pages are appended.
        connect(bar, &QScrollBar::valueChanged, list, [this, bar](int value) { m_state.onScroll(value, bar->maximum()); });
        m_results = list;
        m_body->addWidget(list, 1);
        rebuildFooter();
        return;
    }
    dropResults();
    clearLayoutLater(m_body);
    m_footer = nullptr;
    // The order matters from here on: "no result" is said only when nothing is loading, the text
    // is long enough and the last load did not fail.
    if (m_state.firstLoading().get()) {
        AppLogoBusyArgs busy;
        busy.caption = zk::tr(QStringLiteral("loading"));
        busy.time = m_state.deps().time;
        // Stretches of 1 and 2 put the busy sign above the middle: of 300 free pixels, 100 go
        // above it and 200 below.
        m_body->addStretch(1);
        m_body->addWidget(new AppLogoBusy(busy), 0, Qt::AlignHCenter);
        m_body->addStretch(2);
    } else if (m_state.tooShort().get()) {
        // The hint line already tells that the text is too short, so the body stays blank.
        m_body->addStretch(1);
    } else if (m_state.failed().get()) {
        AppErrorStateArgs err;
        err.messageKey = QStringLiteral("sys_load_failed");
        err.onRetry = [this] { m_state.retry(); };
        auto* e = new AppErrorState(err);
        e->setObjectName(QStringLiteral("shop_search_error"));
        m_body->addWidget(e, 1);
    } else {
        auto* empty = new AppEmptyState(AppIcon::searchOff, zk::tr(QStringLiteral("shopb_no_result")));
        empty->setObjectName(QStringLiteral("shop_search_empty"));
        m_body->addWidget(empty, 1);
    }
}

// Shows one of three things under the cards: a busy bar, the error with its retry, or an empty
// gap. Loading is tested first, so a retry shows the bar even if the failure flag is still set.
void ShopSearchView::rebuildFooter() {
    if (!m_footer) return;
    clearLayoutLater(m_footer);
    if (m_state.loadingMore().get()) {
        auto* spin = new QProgressBar;
        spin->setObjectName(QStringLiteral("shop_search_more"));
        // A range from 0 to 0 makes Qt draw a moving busy bar without a percentage.
        spin->setRange(0, 0);
        spin->setTextVisible(false);
        spin->setMaximumWidth(120);
        m_footer->addSpacing(16);
        m_footer->addWidget(spin, 0, Qt::AlignHCenter);
        m_footer->addSpacing(16);
    } else if (m_state.moreFailed().get()) {
        AppErrorStateArgs err;
        err.messageKey = QStringLiteral("sys_load_failed");
        err.onRetry = [this] { m_state.loadMore(); };
        auto* e = new AppErrorState(err);
        e->setObjectName(QStringLiteral("shop_search_more_error"));
        m_footer->addWidget(e);
    } else {
        m_footer->addSpacing(16);
    }
}

// Returns null for an empty history, so the caller must test the result. The widget is built
// without a parent and gets one when it is added to the body.
QWidget* ShopSearchView::historyList() {
    using namespace shop_search_view_detail;
    const QStringList history = m_state.history().get();
    if (history.isEmpty()) return nullptr;
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("shop_search_history"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 8, 0, 32);
    col->setSpacing(0);
    auto* head = new QWidget(content);
    auto* headLine = new QHBoxLayout(head);
    headLine->setContentsMargins(16, 0, 16, 0);
    headLine->addWidget(faintLabel(zk::tr(QStringLiteral("shopb_history")), 12, head), 1);
    auto* clearButton = new QPushButton(zk::tr(QStringLiteral("shopb_history_clear")), head);
    clearButton->setObjectName(QStringLiteral("shop_search_history_clear"));
    clearButton->setFlat(true);
    connect(clearButton, &QPushButton::clicked, this, [this] { m_state.clearHistory(); });
    headLine->addWidget(clearButton);
    col->addWidget(new AppPageFrame(head));
    const QColor faint = presentThemeColor().onSurfaceFaint();
    for (int i = 0; i < history.size(); ++i) {
        // Each row's actions hold their own copy of the full text. They go by text and not by
        // index, so they still name the right entry if the history has changed since the row was
        // drawn.
        const QString text = history.at(i);
        auto* row = new Row([this, text] { m_state.pickHistory(text); }, content);
        row->setObjectName(QStringLiteral("shop_search_hist_%1").arg(i));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(16, 4, 8, 4);
        line->setSpacing(12);
        line->addWidget(glyph(AppIcon::history, faint, 18, row));
        auto* label = new QLabel(row);
        // The buyer's own words are shown as typed; by default a label would take something like
        // "<b>" for markup.
        label->setTextFormat(Qt::PlainText);
        // Lets the label shrink below the width of its text, which would otherwise set the least
        // width of the row.
        label->setMinimumWidth(1);
        // Cuts the drawn text alone at 480 pixels; picking or removing the row still uses the
        // whole one.
        label->setText(label->fontMetrics().elidedText(text, Qt::ElideRight, 480));
        line->addWidget(label, 1);
        QToolButton* del = AppbarWidget::iconButton(AppIcons::themed(AppIcon::close), zk::tr(QStringLiteral("delete")), row);
        del->setObjectName(QStringLiteral("shop_search_hist_del_%1").arg(i));
        connect(del, &QToolButton::clicked, this, [this, text] { m_state.removeHistory(text); });
        line->addWidget(del);
        col->addWidget(new AppPageFrame(row));
    }
    col->addStretch(1);
    scroll->setWidget(content);
    return scroll;
}

// Opens the sheet over the present filter. The builder makes the groups for a draft, and the state
// sees nothing of the changes until the sheet gives its answer.
OverlayEntry* ShopSearchView::openFilter() {
    // The sheet holds these callbacks, and the page may go first. With the guard empty, the
    // builder gives no groups and the answer is dropped before the state's pointer is used.
    QPointer<ShopSearchView> guard(this);
    AppFilterBuilder<ShopBrowseFilter> builder = [guard](QWidget* context, const ShopBrowseFilter& draft,
                                                         std::function<void(ShopBrowseFilter)> update) -> QList<QWidget*> {
        if (!guard) return {};
        return guard->filterGroups(context, draft, std::move(update));
    };
    ShopSearchViewState* state = &m_state;
    return openAppFilterSheet<ShopBrowseFilter>(
        this, std::move(builder), QStringLiteral("shop_search_filter"), ShopBrowseFilter(), m_state.filter().get(),
        std::nullopt,
        [guard, state](ShopBrowseFilter value) {
            if (guard) state->applyFilter(value);
        },
        m_state.deps().time);
}

// Builds the sheet's groups for one draft. No widget changes the draft in place: a choice copies
// it, alters the copy and passes that whole filter to update. The category comes first, then its
// attributes, then the shared groups.
QList<QWidget*> ShopSearchView::filterGroups(QWidget* context, const ShopBrowseFilter& draft,
                                             std::function<void(ShopBrowseFilter)> update) {
    QList<QWidget*> groups;
    // The category, a chip that opens the picker.
    ShopSearchViewState* state = &m_state;
    auto* chip = new AppFilterChip(m_state.categoryName(draft.category), !draft.category.isEmpty(), [state, draft, update] {
        state->chooseCategory(draft.category, [draft, update](QString picked) {
            // Picking the same category again must not reach the clearing below, or the attributes
            // chosen so far would be lost.
            if (picked == draft.category) return;
            ShopBrowseFilter next = draft;
            next.category = picked;
            // Attribute values belong to the old category's template. Going from category "12" to
            // "15" sends on "15" with no attributes, while the draft's other fields are kept.
            next.attrs.clear();
            update(next);
        });
    });
    chip->setObjectName(QStringLiteral("shop_search_category"));
    auto* grid = new AppFilterChipGrid({chip}, 1);
    auto* category = new AppFilterGroup({zk::tr(QStringLiteral("shopb_filter_category")), {}, nullptr, grid, true});
    category->setObjectName(QStringLiteral("shop_search_filter_category"));
    groups.append(category);
    const bool products = m_state.currentTab() == ShopSearchTab::products;
    // Attributes narrow products only, and without a category there is no template to take them
    // from.
    if (products && !draft.category.isEmpty()) groups.append(attrBlock(draft.category, draft, update));
    if (const auto& shared = m_state.deps().views.filterGroups) groups += shared(context, draft, update, m_state.filterSpec());
    return groups;
}

// Returns its block at once and fills it when the fields arrive. It has three outcomes: an empty
// block when there is nothing to load, a busy bar while loading, or one group per field.
QWidget* ShopSearchView::attrBlock(const QString& category, const ShopBrowseFilter& draft,
                                   std::function<void(ShopBrowseFilter)> update) {
    auto* block = new QWidget;
    block->setObjectName(QStringLiteral("shop_search_attrs_") + category);
    auto* col = new QVBoxLayout(block);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    ShopSearchViewState* state = &m_state;
    // Everything is captured by value, since fill also runs after this method has returned. It
    // clears the column first, so running it again replaces the groups and does not add to them.
    auto fill = [block, col, state, category, draft, update](const QHash<QString, QList<ShopField>>& all) {
        clearLayoutLater(col);
        // A missing entry means the fields are still on their way. An entry with an empty list
        // means they came and there are none, so no bar is drawn.
        if (!all.contains(category)) {
            auto* spin = new QProgressBar(block);
            spin->setRange(0, 0);
            spin->setTextVisible(false);
            spin->setMaximumWidth(120);
            col->addSpacing(16);
            col->addWidget(spin, 0, Qt::AlignHCenter);
            return;
        }
        for (const ShopField& field : all.value(category)) {
            FilterOptions<qint64> options;
            // A yes/no field has no options of its own and gets two fixed ones. The value 0 is a
            // real answer, "no"; leaving the field open is an empty list of values.
            if (field.type == QLatin1String("bool")) {
                options = {{1, zk::tr(QStringLiteral("shop_yes"))}, {0, zk::tr(QStringLiteral("shop_no"))}};
            } else {
                // Options in another state are left out: of 7 with state 1 and 9 with state 0, the
                // buyer is offered 7.
                for (const ShopOption& o : field.options)
                    if (o.state == 1) options.append({o.id, o.label});
            }
            AppFilterChoice<qint64>::Args args;
            args.title = field.label;
            args.options = options;
            args.keyPrefix = QStringLiteral("shop_attr_") + field.key + QLatin1Char('_');
            args.values = draft.attrs.value(field.key);
            // Copied because field refers to a list that ends with the loop, while the callback
            // runs later, on a choice.
            const QString key = field.key;
            args.onValues = [draft, update, key](QList<qint64> values) { update(draft.withAttr(key, std::move(values))); };
            auto* group = new AppFilterChoice<qint64>(std::move(args), block);
            group->setObjectName(QStringLiteral("shop_search_attr_") + field.key);
            col->addWidget(group);
        }
    };
    const bool loading = state->requestAttrs(category);
    // False from requestAttrs is not enough to stop here, as fields already in the map need no
    // load either and still have to be drawn. Only a category with neither a load nor an entry
    // leaves the block empty; filling it would show a busy bar with nothing on its way.
    if (!loading && !state->attrFields().get().contains(category)) {
        // Nothing to load: no attribute groups.
        return block;
    }
    fill(state->attrFields().get());
    // Bound to the block, so the subscription ends when the sheet drops it and fill does not touch
    // a deleted column.
    state->attrFields().changes(block, fill);
    return block;
}

}  // namespace zk
