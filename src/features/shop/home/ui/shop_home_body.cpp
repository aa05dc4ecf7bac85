/*
 * Shows a ShopHomeBodyState as one scrolling list: a header with search, categories and nearby
 * head, the store cards, and a footer that tells how loading stands. The state drives everything:
 * a change in one of its values rebuilds the section that shows it, and taps go back to the state
 * as calls. The section layouts stay in place and are only cleared and refilled, while a change of
 * the no-image setting replaces the whole list. The body keeps a reference to the state, so the
 * state must live at least as long; makeShopHomeBody ties the two together.
 */
#include "features/shop/home/ui/shop_home_body.h"

#include "core/translator.h"
#include "layout/ui/appbar_widget.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_page_frame.h"
#include "widgets/ui/app_search_field.h"
#include "widgets/ui/app_status_panel.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/plain_tool_tip.h"
#include "widgets/ui/pull_refresh.h"
#include "widgets/ui/text_scale.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zk {

namespace shop_home_body_detail {

QLabel* label(const QString& text, double points, bool faint, QWidget* parent, QFont::Weight weight = QFont::Normal) {
    auto* l = new QLabel(parent);
    // Category names come from data, so markup in them is shown as plain characters.
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPointSizeF(KitTextScale::points(points));
    f.setWeight(weight);
    l->setFont(f);
    if (faint) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, presentThemeColor().onSurfaceFaint());
        l->setPalette(pal);
    }
    l->setText(text);
    return l;
}

// A cell is 72 to 112 pixels wide; cell() picks the width from the name.
constexpr int kCellWidth = 72;
constexpr int kCellWidestWidth = 112;

// A category cell: an icon above its name, opening on a click.
class Cell : public QWidget {
public:
    Cell(std::function<void()> onTap, QWidget* parent) : QWidget(parent), m_onTap(std::move(onTap)) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // QWidget ignores a press by default, and then the release would go to the parent instead.
    // Accepting the press keeps the mouse with this cell.
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        e->accept();
        // A press that is dragged off the cell and let go outside opens nothing.
        if (rect().contains(e->position().toPoint()) && m_onTap) m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

// Builds one category cell and takes over the icon as its child. The key becomes the object name,
// and the full name stays the accessible name even when the visible text is cut.
QWidget* cell(const QString& key, QWidget* icon, const QString& name, std::function<void()> onTap, QWidget* parent) {
    auto* c = new Cell(std::move(onTap), parent);
    c->setObjectName(key);
    c->setAccessibleName(name);
    auto* col = new QVBoxLayout(c);
    col->setContentsMargins(0, 4, 0, 4);
    col->setSpacing(4);
    icon->setParent(c);
    col->addWidget(icon, 0, Qt::AlignHCenter);
    QLabel* text = label(name, 12, false, c);
    text->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    text->setWordWrap(true);
    // The cell widens for its longest word, so a name wraps between words and
    // never inside one, and further until the name takes two lines at most
    // ("Home & Living" at a larger text size); only a name longer than two
    // lines at the widest cell is cut, its whole text in the tooltip.
    const QFontMetrics fm = text->fontMetrics();
    int longest = 0;
    for (const QString& word : name.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        longest = std::max(longest, fm.horizontalAdvance(word));
    // Counts the lines the name takes in a cell of width w, with 8 pixels kept free. The wrapped
    // height is divided by the line spacing: a height of 30 at a spacing of 15 gives 2. The 10000
    // only leaves room to grow downwards, and max guards against dividing by 0.
    const auto lines = [&](int w) {
        const int h = fm.boundingRect(QRect(0, 0, w - 8, 10000), Qt::TextWordWrap | Qt::AlignHCenter, name).height();
        return qRound(double(h) / std::max(1, fm.lineSpacing()));
    };
    // A longest word of 50 gives 58, raised to 72; one of 90 gives 98; one of 120 gives 128, held
    // at 112. The loop then widens in steps of 4 and stops at 112 even if the name still needs
    // three lines.
    int width = std::clamp(longest + 8, kCellWidth, kCellWidestWidth);
    while (width < kCellWidestWidth && lines(width) > 2) width = std::min(width + 4, kCellWidestWidth);
    c->setFixedWidth(width);
    text->setFixedWidth(width);
    // Either case means the width is already 112, so the text is cut to 2 * 112 - 16 = 208 pixels,
    // which is two lines of 104. The second test catches a single word too wide for a line,
    // whatever the line count says.
    if (lines(width) > 2 || longest + 8 > kCellWidestWidth) {
        text->setText(fm.elidedText(name, Qt::ElideRight, 2 * width - 16));
        setPlainToolTip(text, name);
    }
    col->addWidget(text);
    col->addStretch(1);
    return c;
}

QWidget* iconBox(AppIcon glyph, QColor color, int size, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setFixedSize(size, size);
    l->setAlignment(Qt::AlignCenter);
    // The glyph is drawn at the parent's pixel ratio, or at 1.0 without a parent.
    l->setPixmap(AppIcons::pixmap(glyph, color, size, parent ? parent->devicePixelRatioF() : 1.0));
    return l;
}

}  // namespace shop_home_body_detail

ShopHomeBody::ShopHomeBody(ShopHomeBodyState& state, QWidget* parent) : QWidget(parent), m_state(state) {
    setObjectName(QStringLiteral("shop_home_body"));
    // Built anew after a language change: the category names are asked for in the new one.
    m_state.followLanguage();
    m_outer = new QVBoxLayout(this);
    m_outer->setContentsMargins(0, 0, 0, 0);
    m_outer->setSpacing(0);

    // The switched-off shop replaces everything.
    AppStatusPanelArgs off;
    off.icon = AppIcons::icon(AppIcon::block, presentThemeColor().onSurfaceFaint(), AppStatusPanel::kIconSize);
    off.iconColor = presentThemeColor().onSurfaceFaint();
    off.title = zk::tr(QStringLiteral("feature_off_title"));
    off.description = zk::tr(QStringLiteral("feature_off_desc"));
    off.valueKey = QStringLiteral("shop_home_off");
    // Must exist before buildList runs, because buildList ends in syncOff, which uses m_off
    // unchecked.
    m_off = new AppFormBody({new AppStatusPanel(off)}, QMargins(16, 16, 16, 32), this);
    m_outer->addWidget(m_off);
    buildList();

    state.tree().changes(this, [this](const auto&) { rebuildCategories(); });
    state.meta().changes(this, [this](const auto&) { rebuildCategories(); });
    state.radius().changes(this, [this](const auto&) { rebuildNearby(); });
    // A new first page may come with a new position but the same radius.
    state.stores().changes(this, [this](const auto&) {
        rebuildNearby();
        rebuildFooter();
    });
    // The card list is given the no-image flag once, when it is built, so a change needs a new
    // list and not just a new header.
    state.noImage().changes(this, [this](const auto&) { buildList(); });
    // These four flags, together with the stores, decide what the footer shows, so a change in any
    // of them picks its content again.
    for (const Rx<bool>* flag : {&state.firstLoading(), &state.failed(), &state.loadingMore(), &state.moreFailed()})
        flag->changes(this, [this](const bool&) { rebuildFooter(); });
    state.featureOff().changes(this, [this](const bool&) { syncOff(); });
    syncOff();
}

ShopHomeBody::~ShopHomeBody() = default;

// Builds the sections and the list around them, the first time and again on a no-image change. The
// old list lives until the event loop deletes it, but the members point to the new widgets when
// this returns, so later rebuilds fill the new list.
void ShopHomeBody::buildList() {
    if (m_scroll) m_scroll->deleteLater();
    // The header: the search row, the category strip and the nearby head.
    auto* header = new QWidget;
    m_header = header;
    auto* col = new QVBoxLayout(header);
    col->setContentsMargins(0, 8, 0, 8);
    col->setSpacing(8);
    // The local variable hides the method of the same name, so this-> is needed to reach the
    // search row.
    col->addWidget(new AppPageFrame(this->header(), QMargins(16, 0, 16, 0)));
    auto* categories = new QWidget(header);
    m_categories = new QVBoxLayout(categories);
    m_categories->setContentsMargins(0, 0, 0, 0);
    // Added without a page frame, unlike its neighbours, so the strip spans the full width.
    // rebuildCategories puts the side inset inside the scrolled row, and cells can move right up
    // to the edge.
    col->addWidget(categories);
    auto* nearby = new QWidget(header);
    m_nearby = new QVBoxLayout(nearby);
    m_nearby->setContentsMargins(0, 0, 0, 0);
    col->addWidget(new AppPageFrame(nearby, QMargins(16, 0, 16, 0)));
    auto* footer = new QWidget;
    m_footer = new QVBoxLayout(footer);
    m_footer->setContentsMargins(0, 0, 0, 0);
    // Filled before the list takes them, so their first height is their full one.
    rebuildCategories();
    rebuildNearby();
    rebuildFooter();
    header->adjustSize();

    if (const ShopCardListBuild& build = m_state.deps().views.cardList) {
        ShopCardListArgs args;
        args.model = m_state.cards();
        args.mode = ShopViewMode::thumb;
        args.noImage = m_state.noImage().get();
        // A copy of the present value; the list does not follow the flag by itself.
        args.header = header;
        args.footer = footer;
        args.onTap = [this](int row) { m_state.openRow(row); };
        m_scroll = build(std::move(args), this);
    } else {
        // Without the card list the sections still show.
        auto* area = new QScrollArea(this);
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->addWidget(header);
        column->addWidget(footer);
        column->addStretch(1);
        area->setWidgetResizable(true);
        // The area takes ownership of the content, and so of the header and footer laid out in it.
        area->setWidget(content);
        m_scroll = area;
    }
    m_scroll->setObjectName(QStringLiteral("shop_home_scroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_outer->addWidget(m_scroll, 1);
    // Pull refresh and the scroll handler belong to one list, so each new list gets its own.
    new PullRefresh(m_scroll, [this]() { return m_state.load(true); });
    QScrollBar* bar = m_scroll->verticalScrollBar();
    // With m_scroll as the context, the connection ends with its list. The maximum is read at each
    // scroll, not once, because it changes with the height of the content.
    connect(bar, &QScrollBar::valueChanged, m_scroll, [this, bar](int value) { m_state.onScroll(value, bar->maximum()); });
    // A new list is not hidden by itself, so the switched-off state is applied to it again.
    syncOff();
}

void ShopHomeBody::relayoutHeader() {
    // The list places its cards below the header's height: tell it the sections changed.
    if (m_header) QCoreApplication::postEvent(m_header, new QEvent(QEvent::LayoutRequest));
}

QWidget* ShopHomeBody::header() {
    auto* head = new QWidget;
    head->setObjectName(QStringLiteral("shop_home_head"));
    auto* row = new QHBoxLayout(head);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    AppSearchFieldArgs search;
    // The field takes no typing here: it works as a button that opens the search.
    search.readOnly = true;
    search.hint = zk::tr(QStringLiteral("shopb_search_hint"));
    search.onTap = [this] { m_state.openSearch(); };
    search.fieldKey = QStringLiteral("shop_home_search_input");
    auto* field = new AppSearchField(std::move(search), head);
    field->setObjectName(QStringLiteral("shop_home_search"));
    row->addWidget(field, 1);
    QToolButton* scan =
        AppbarWidget::iconButton(AppIcons::themed(AppIcon::scan), zk::tr(QStringLiteral("home_bar_scan")), head);
    scan->setObjectName(QStringLiteral("shop_home_scan"));
    connect(scan, &QToolButton::clicked, this, [this] { m_state.openScan(); });
    row->addWidget(scan);
    // Asked only while the row is built. If the answer changes later, the button appears or goes
    // with the next buildList, not at once.
    if (m_state.canOpenOrders()) {
        QToolButton* orders = AppbarWidget::iconButton(AppIcons::themed(AppIcon::listAlt),
                                                       zk::tr(QStringLiteral("shopo_orders_title")), head);
        orders->setObjectName(QStringLiteral("shop_home_orders"));
        connect(orders, &QToolButton::clicked, this, [this] { m_state.openOrders(); });
        row->addWidget(orders);
    }
    return head;
}

// Refills the category strip from the tree: one cell for each entry node, then the cell for all
// categories. It runs on a change of the tree or the meta and from buildList.
void ShopHomeBody::rebuildCategories() {
    using namespace shop_home_body_detail;
    clearLayoutLater(m_categories);
    // Without a tree the section stays empty, without even the cell for all categories.
    if (!m_state.tree().get()) return;
    const ShopCategoryTree& tree = *m_state.tree().get();
    auto* strip = new QScrollArea;
    strip->setObjectName(QStringLiteral("shop_home_categories"));
    strip->setFrameShape(QFrame::NoFrame);
    strip->setWidgetResizable(true);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Room for a name on two lines.
    strip->setFixedHeight(qRound(62 + 2 * 1.4 * KitTextScale::pixels(12)) + 8);
    auto* cells = new QWidget;
    auto* row = new QHBoxLayout(cells);
    // Inset like the page content, plus 8.
    const int inset = qRound(AppPageFrame::sideInset(this, width(), 16)) + 8;
    row->setContentsMargins(inset, 0, inset, 0);
    row->setSpacing(4);
    const ShopHomeViews& views = m_state.deps().views;
    const bool noImage = m_state.noImage().get();
    for (const ShopCategoryNode& node : m_state.entryNodes()) {
        // The || binds tighter than the ?:, so no-image mode or a node without an image gives an
        // empty url. Only the remaining nodes get an address under the tree's image base.
        const QString url = noImage || node.image.isEmpty() ? QString() : shopImageUrl(tree.imageBase, node.image);
        QWidget* icon = views.categoryIcon ? views.categoryIcon(node.name, url, 40, nullptr) : new QWidget;
        // Without an icon builder an empty box of the same size keeps the names on one line.
        if (!views.categoryIcon) icon->setFixedSize(40, 40);
        // Copied, because the tap may come long after this loop, when the tree that holds the node
        // has been replaced.
        const QString id = node.id;
        row->addWidget(cell(QStringLiteral("shop_home_cat_") + id, icon, node.name,
                            [this, id] { m_state.openCategory(id); }, cells));
    }
    row->addWidget(cell(QStringLiteral("shop_home_cat_all"), iconBox(AppIcon::apps, presentThemeColor().primary(), 40, cells),
                        zk::tr(QStringLiteral("shopb_all_categories")), [this] { m_state.openAllCategories(); }, cells));
    row->addStretch(1);
    strip->setWidget(cells);
    m_categories->addWidget(strip);
    relayoutHeader();
}

// Refills the nearby head: the title, the radius when there is one to tell, and the location bar.
// The whole row is new each time, so nothing kept inside an old location bar widget lasts past a
// rebuild.
void ShopHomeBody::rebuildNearby() {
    using namespace shop_home_body_detail;
    clearLayoutLater(m_nearby);
    auto* head = new QWidget;
    head->setObjectName(QStringLiteral("shop_home_nearby_row"));
    auto* row = new QHBoxLayout(head);
    row->setContentsMargins(0, 8, 0, 0);
    row->setSpacing(8);
    auto* texts = new QHBoxLayout;
    texts->setSpacing(8);
    QLabel* title = label(zk::tr(QStringLiteral("shopb_nearby")), 14, false, head, QFont::DemiBold);
    title->setObjectName(QStringLiteral("shop_home_nearby"));
    texts->addWidget(title);
    // The distance needs both a position and a radius: with a radius of "5" but no position, only
    // the title shows.
    if (m_state.hasNear() && !m_state.radius().get().isEmpty()) {
        QLabel* within = label(zk::tr(QStringLiteral("shopb_within"), {{QStringLiteral("n"), m_state.radius().get()}}), 12,
                               true, head);
        within->setObjectName(QStringLiteral("shop_home_within"));
        texts->addWidget(within);
    }
    texts->addStretch(1);
    row->addLayout(texts, 1);
    if (const auto& bar = m_state.deps().views.locationBar) row->addWidget(bar(head), 1, Qt::AlignRight);
    m_nearby->addWidget(head);
    relayoutHeader();
}

// Picks one footer from the stores and the four flags, and loading wins over failure. With no
// stores it is the busy logo, the full error or the empty notice; with stores it is the small
// spinner, the error for the next page or a plain gap. So a failed first load offers reload, while
// a failure after 20 stores offers loadMore below the cards.
void ShopHomeBody::rebuildFooter() {
    clearLayoutLater(m_footer);
    if (m_state.stores().get().isEmpty()) {
        if (m_state.firstLoading().get()) {
            AppLogoBusyArgs busy;
            busy.caption = zk::tr(QStringLiteral("loading"));
            busy.time = m_state.deps().time;
            m_footer->addSpacing(24);
            m_footer->addWidget(new AppLogoBusy(busy), 0, Qt::AlignHCenter);
        } else if (m_state.failed().get()) {
            AppErrorStateArgs err;
            err.messageKey = QStringLiteral("sys_load_failed");
            err.onRetry = [this] { m_state.reload(); };
            auto* e = new AppErrorState(err);
            e->setObjectName(QStringLiteral("shop_home_error"));
            m_footer->addWidget(e);
        } else {
            auto* empty = new AppEmptyState(AppIcon::storefront, zk::tr(QStringLiteral("shopb_no_result")));
            empty->setObjectName(QStringLiteral("shop_home_empty"));
            m_footer->addWidget(empty);
        }
        return;
    }
    if (m_state.loadingMore().get()) {
        auto* spin = new QProgressBar;
        spin->setObjectName(QStringLiteral("shop_home_more"));
        // A range from 0 to 0 makes the bar show endless motion instead of a percentage.
        spin->setRange(0, 0);
        spin->setTextVisible(false);
        spin->setMaximumWidth(120);
        m_footer->addWidget(spin, 0, Qt::AlignHCenter);
    } else if (m_state.moreFailed().get()) {
        AppErrorStateArgs err;
        err.messageKey = QStringLiteral("sys_load_failed");
        err.onRetry = [this] { m_state.loadMore(); };
        auto* e = new AppErrorState(err);
        e->setObjectName(QStringLiteral("shop_home_more_error"));
        m_footer->addWidget(e);
    } else {
        m_footer->addSpacing(24);
    }
}

// Shows either the off panel or the list. The list is only hidden, so it comes back with its
// content when the shop is switched on again.
void ShopHomeBody::syncOff() {
    const bool off = m_state.featureOff().get();
    m_off->setVisible(off);
    if (m_scroll) m_scroll->setVisible(!off);
}

namespace shop_home_body_detail {

// Owns the state it shows and closes it before it goes.
class OwnedHomeBody : public ShopHomeBody {
public:
    // The base class gets *state before the pointer moves into m_owned. Moving a unique_ptr leaves
    // the object where it is, so the reference kept by the base stays valid.
    OwnedHomeBody(std::unique_ptr<ShopHomeBodyState> state, QWidget* parent)
        : ShopHomeBody(*state, parent), m_owned(std::move(state)) {}
    ~OwnedHomeBody() override { m_owned->onClose(); }

private:
    std::unique_ptr<ShopHomeBodyState> m_owned;
};

}  // namespace shop_home_body_detail

QWidget* makeShopHomeBody(ShopHomeDeps deps, QWidget* parent) {
    auto state = std::make_unique<ShopHomeBodyState>(std::move(deps));
    // Runs before the body is built, so the first build already reads a started state.
    state->onInit();
    return new shop_home_body_detail::OwnedHomeBody(std::move(state), parent);
}

ShopHomePage::ShopHomePage(ShopHomeBodyState& state, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("shop_home_page"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* title = new Rx<QString>(zk::tr(QStringLiteral("shop_preview")));
    AppbarArgs bar;
    bar.title = title;
    bar.homeRoute = routePath(RouteId::home);
    auto* appbar = new AppbarWidget(std::move(bar), this);
    // The app bar is given the title by pointer, so the title may go only after the bar. destroyed
    // is sent when the bar's own destructor has run; the page's destructor would be too early,
    // since child widgets are deleted after it.
    connect(appbar, &QObject::destroyed, [title] { delete title; });
    // The bar may come without a back button.
    if (QToolButton* back = appbar->backButton()) back->setObjectName(QStringLiteral("shop_home_back"));
    col->addWidget(appbar);
    col->addWidget(new ShopHomeBody(state, this), 1);
}

}  // namespace zk
