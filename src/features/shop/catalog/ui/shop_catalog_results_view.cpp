/*
 * Shows one list of catalogue results as rows or as a grid of cover tiles, depending on the view
 * mode. ShopCatalogResultsView owns the results object, starts it, and redraws its whole body when
 * the results change or selection mode goes on or off. In large mode the tiles go into
 * ShopCatalogGridView, which works out columns and sizes from its width and calls place() on each
 * tile; the tile then positions its children in its own resizeEvent(). Taps on items go to the
 * page controller, while retry, pull and "more" go to the results object.
 */
#include "features/shop/catalog/ui/shop_catalog_results_view.h"

#include "core/text/shop_money.h"
#include "core/translator.h"
#include "features/shop/catalog/shop_catalog_rules.h"
#include "services/shop/kit/ui/shop_select_bar.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/app_amount_text.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/elided_label.h"
#include "widgets/ui/pull_refresh.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace zk {

namespace shop_catalog_results_view_detail {

// Builds the failure panel, full or compact. The key names the panel and, with "_retry" added, its
// retry control: "shopcat_list_error" gives "shopcat_list_error_retry".
QWidget* errorState(bool compact, const QString& key, std::function<void()> retry) {
    AppErrorStateArgs a;
    a.message = zk::tr(QStringLiteral("sys_load_failed"));
    a.onRetry = std::move(retry);
    a.compact = compact;
    a.retryKey = key + QStringLiteral("_retry");
    auto* e = new AppErrorState(std::move(a));
    e->setObjectName(key);
    return e;
}

// Wraps the content in a frameless vertical scroller, which takes ownership of it. The resizable
// setting makes the content follow the viewport's width, and the grid relies on that to choose its
// columns.
QScrollArea* scrollOf(QWidget* content) {
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    return scroll;
}

// The tick's backdrop: 85 % of the surface, its top-left corner rounded by 8.
class CheckBackdrop : public QWidget {
public:
    explicit CheckBackdrop(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents, false); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor c = presentThemeColor().surface();
        c.setAlphaF(0.85);
        QPainterPath path;
        const QRectF r = rect();
        // Starts 8 below the top-left corner and curves to 8 right of it with the corner as
        // control point; the other three corners stay square.
        path.moveTo(r.topLeft() + QPointF(0, 8));
        path.quadTo(r.topLeft(), r.topLeft() + QPointF(8, 0));
        path.lineTo(r.topRight());
        path.lineTo(r.bottomRight());
        path.lineTo(r.bottomLeft());
        path.closeSubpath();
        p.fillPath(path, c);
    }
};

}  // namespace shop_catalog_results_view_detail

// Returns null when the item has neither badge, so callers must test the result before placing it.
// An item can carry both, with the standard badge first.
QWidget* shopCatalogBadges(const ShopCatalogItem& item, int gap, QWidget* parent) {
    if (item.tier != 1 && !item.usedBefore()) return nullptr;
    auto* box = new QWidget(parent);
    auto* h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(gap);
    if (item.tier == 1) {
        auto* b = new AppBadge(zk::tr(QStringLiteral("shopcat_badge_standard")), BadgeTone::primary);
        b->setObjectName(QStringLiteral("shopcat_std_") + item.catalogid);
        h->addWidget(b);
    }
    if (item.usedBefore()) {
        auto* b = new AppBadge(zk::tr(QStringLiteral("shopcat_badge_used")), BadgeTone::neutral);
        b->setObjectName(QStringLiteral("shopcat_used_") + item.catalogid);
        h->addWidget(b);
    }
    h->addStretch(1);
    return box;
}

QWidget* shopCatalogPrice(const ShopCatalogItem& item, const QString& currency, double size, QWidget* parent) {
    // No reference price means no widget at all; the tile checks for null before it sets the
    // geometry.
    if (item.refPrice.isEmpty()) return nullptr;
    AmountTextStyle style;
    style.fontSize = size;
    style.selectable = false;
    style.key = QStringLiteral("shopcat_price_") + item.catalogid;
    auto* a = new AppAmountText(ShopMoney::text(item.refPrice, currency), style, parent);
    a->setObjectName(style.key);
    return a;
}

// Adopts the cover and creates the other children without a layout; they have no useful position
// until place() gives the tile its size. Cover, badges, check and price may each be null, but the
// title always exists.
ShopCatalogTile::ShopCatalogTile(const ShopCatalogItem& item, const QString& currency, ShopListSelect* select,
                                 QWidget* cover, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), m_onTap(std::move(onTap)), m_cover(cover) {
    namespace d = shop_catalog_results_view_detail;
    setObjectName(QStringLiteral("shopcat_row_") + item.catalogid);
    setCursor(Qt::PointingHandCursor);
    if (m_cover) m_cover->setParent(this);
    m_badges = shopCatalogBadges(item, 4, this);
    // The tick is decided once, here. A tile does not gain or lose it later, so switching
    // selection mode needs new tiles, which the results view makes in rebuild().
    if (select && select->on()) {
        auto* backdrop = new d::CheckBackdrop(this);
        auto* h = new QHBoxLayout(backdrop);
        h->setContentsMargins(4, 4, 2, 2);
        h->addWidget(new ShopSelectCheck(select, item.catalogid, QStringLiteral("shopcat_"), backdrop));
        m_check = backdrop;
    }
    auto* title = new ElidedLabel(item.title.isEmpty() ? zk::tr(QStringLiteral("shopp_untitled")) : item.title, this);
    title->setTextFormat(Qt::PlainText);
    title->setFont(KitTextScale::sized(title->font(), 12));
    m_title = title;
    m_price = shopCatalogPrice(item, currency, 12, this);
}

void ShopCatalogTile::place(int width, int line) {
    m_line = line;
    const int h = width + 6 + line + 2 + line + 4;
    setFixedSize(width, h);
}

void ShopCatalogTile::resizeEvent(QResizeEvent*) {
    const int w = width();
    if (m_cover) m_cover->setGeometry(0, 0, w, w);
    if (m_badges) {
        const QSize s = m_badges->sizeHint();
        // Badges wider than the cover are held to its width less 4 on either side.
        m_badges->setGeometry(4, 4, std::min(s.width(), w - 8), s.height());
        m_badges->raise();
    }
    if (m_check) {
        const QSize s = m_check->sizeHint();
        // Sits in the cover's bottom-right corner; raised so that the cover does not hide it.
        m_check->setGeometry(w - s.width(), w - s.height(), s.width(), s.height());
        m_check->raise();
    }
    m_title->setGeometry(0, w + 6, w, m_line);
    if (m_price) m_price->setGeometry(0, w + 6 + m_line + 2, w, m_line);
}

void ShopCatalogTile::mouseReleaseEvent(QMouseEvent* event) {
    // Acts on release inside the tile, so pressing and then dragging off cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap) m_onTap();
}

ShopCatalogGridView::ShopCatalogGridView(QList<ShopCatalogTile*> tiles, QWidget* parent)
    : QWidget(parent), m_tiles(std::move(tiles)) {
    setObjectName(QStringLiteral("shopcat_list_large"));
    for (ShopCatalogTile* t : std::as_const(m_tiles)) t->setParent(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag the parent layout would not ask heightForWidth() and would give the grid a
    // height that ignores its column count.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// The rows are rounded up: 7 tiles in 3 columns give (7 + 2) / 3 = 3 rows, hence three tile
// heights, two gaps and the padding at both ends. The height is rounded up as in place(), so the
// reserved space matches the rows placed there.
int ShopCatalogGridView::heightForWidth(int width) const {
    const ShopCatalogGrid g = ShopCatalogGrid::of(width, KitTextScale::present());
    const int rows = int((m_tiles.size() + g.columns - 1) / g.columns);
    // Without tiles the general formula would count minus one gap, so just the padding is
    // returned.
    if (rows == 0) return 2 * ShopCatalogGrid::kPad;
    return 2 * ShopCatalogGrid::kPad + rows * int(std::ceil(g.height)) + (rows - 1) * ShopCatalogGrid::kGap;
}

QSize ShopCatalogGridView::sizeHint() const {
    // Uses 360 as a nominal width; the real height comes from heightForWidth() once the width is
    // known.
    return {360, heightForWidth(360)};
}

void ShopCatalogGridView::resizeEvent(QResizeEvent*) {
    place(width());
}

void ShopCatalogGridView::place(int width) {
    const ShopCatalogGrid g = ShopCatalogGrid::of(width, KitTextScale::present());
    m_columns = g.columns;
    // Rounded down so that the columns together do not outgrow the width, while line and height
    // are rounded up so that text is not cut.
    const int tile = int(std::floor(g.tile));
    const int line = int(std::ceil(g.line));
    const int height = int(std::ceil(g.height));
    for (qsizetype i = 0; i < m_tiles.size(); ++i) {
        // Fills row by row: with 3 columns, index 7 lands in column 1 of row 2, counting from 0.
        const int col = int(i % g.columns), row = int(i / g.columns);
        ShopCatalogTile* t = m_tiles.at(i);
        t->place(tile, line);
        t->move(ShopCatalogGrid::kPad + col * (tile + ShopCatalogGrid::kGap),
                ShopCatalogGrid::kPad + row * (height + ShopCatalogGrid::kGap));
    }
}

// Takes over the results object: the unique_ptr is released and the Qt parent set below deletes it
// with the view. The page controller is held by reference and must outlive the view.
ShopCatalogResultsView::ShopCatalogResultsView(ShopCatalogController& page, std::unique_ptr<ShopCatalogResults> results,
                                               ShopViewMode mode, const ShopCatalogViewParts& parts, QWidget* parent)
    : QWidget(parent), m_page(page), m_results(results.release()), m_mode(mode), m_parts(parts) {
    m_results->setParent(this);
    setObjectName(m_results->objectName());
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_results->state().changes(this, [this](const ShopCatalogResultsState&) { rebuild(); });
    m_selecting = page.selection().on();
    page.selection().state().changes(this, [this](const ShopSelectState& s) {
        // The selection state also changes in ways that leave the mode as it was; those return
        // here and do not cost a redraw.
        if (s.on == m_selecting) return;
        m_selecting = s.on;
        rebuild();
    });
    rebuild();
    // Started last, after the subscription and the first draw, so that a change it causes finds a
    // listener and a body to replace.
    m_results->start();
}

ShopCatalogResultsView::~ShopCatalogResultsView() = default;

QWidget* ShopCatalogResultsView::moreRow(bool loadingMore) {
    AppActionRowArgs a;
    a.label = zk::tr(QStringLiteral("shopp_more"));
    ShopCatalogResults* r = m_results;
    // Left without an action while more rows are loading, so repeated taps do not send another
    // request.
    if (!loadingMore) a.onTap = [r] { r->loadMore(); };
    auto* row = new AppActionRow(std::move(a));
    row->setObjectName(QStringLiteral("shopcat_more"));
    return row;
}

// Builds one line for the non-grid modes; text mode leaves out the cover. While selecting, the
// chevron goes, the right padding shrinks from 16 to 4, and a holder puts the tick beside the row.
QWidget* ShopCatalogResultsView::row(const ShopCatalogItem& item, bool selecting) {
    const QString currency = m_page.store().currency;
    AppRecordRowArgs a;
    if (m_mode != ShopViewMode::text && m_parts.cover) {
        QWidget* cover = m_parts.cover(item, 48, nullptr);
        cover->setFixedSize(48, 48);
        a.leading = cover;
    }
    a.titleText = item.title.isEmpty() ? zk::tr(QStringLiteral("shopp_untitled")) : item.title;
    a.subtitle = shopCatalogBadges(item, 6);
    a.trailing = shopCatalogPrice(item, currency, 14);
    a.chevron = !selecting;
    ShopCatalogController* page = &m_page;
    // The item is copied into the callback, since the page in the state may be replaced while the
    // row still stands.
    a.onTap = [page, item] { page->tap(item); };
    a.padding = QMargins(16, 10, selecting ? 4 : 16, 10);
    auto* r = new AppRecordRow(std::move(a));
    r->setObjectName(QStringLiteral("shopcat_row_") + item.catalogid);
    if (!selecting) return r;
    auto* holder = new QWidget;
    auto* h = new QHBoxLayout(holder);
    h->setContentsMargins(0, 0, 12, 0);
    h->setSpacing(0);
    h->addWidget(r, 1);
    h->addWidget(new ShopSelectCheck(&m_page.selection(), item.catalogid, QStringLiteral("shopcat_")));
    return holder;
}

void ShopCatalogResultsView::rebuild() {
    namespace d = shop_catalog_results_view_detail;
    const ShopCatalogResultsState& s = m_results->state().get();
    // A page drawn again (more rows, a tick) stays where it was scrolled to.
    int scrolled = 0;
    // The cast yields null for the logo and the full error, so the offset stays 0 after those.
    if (auto* old = qobject_cast<QScrollArea*>(m_body)) scrolled = old->verticalScrollBar()->value();
    if (m_body) {
        // Hidden at once so the layout gives it no room beside the new body, and deleted later
        // because the rebuild may have been set off by a tap whose handler in the old body is
        // still running.
        m_body->hide();
        m_body->deleteLater();
        m_body = nullptr;
    }
    ShopCatalogResults* r = m_results;
    const auto retry = [r] { r->refresh(); };
    // Logo or full error appear just when there is nothing to show; with a page, a failure adds a
    // compact error above the items instead.
    if (!s.page) {
        if (s.loading) {
            AppLogoBusyArgs busy;
            busy.caption = zk::tr(QStringLiteral("loading"));
            busy.time = m_parts.time;
            m_body = new AppLogoBusy(std::move(busy));
        } else {
            m_body = d::errorState(false, QStringLiteral("shopcat_list_error"), retry);
        }
        m_column->addWidget(m_body, 1);
        return;
    }
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 16);
    col->setSpacing(0);
    if (s.failed) col->addWidget(d::errorState(true, QStringLiteral("shopcat_list_error_inline"), retry));
    const QList<ShopCatalogItem>& items = s.page->items;
    if (items.isEmpty()) {
        // An empty search result gets a different text from an empty catalogue.
        const bool searching = m_results->query().searching();
        auto* empty = new AppEmptyState(AppIcon::inventory, zk::tr(searching ? QStringLiteral("shopcat_empty_search")
                                                                             : QStringLiteral("shopcat_empty")));
        empty->setObjectName(QStringLiteral("shopcat_empty"));
        col->addWidget(empty);
        col->addStretch(1);
    } else if (m_mode == ShopViewMode::large) {
        QList<ShopCatalogTile*> tiles;
        tiles.reserve(items.size());
        ShopCatalogController* page = &m_page;
        for (const ShopCatalogItem& item : items) {
            // The size passed is 0 here, and the tile sets the cover's geometry itself in
            // resizeEvent().
            QWidget* cover = m_parts.cover ? m_parts.cover(item, 0, nullptr) : nullptr;
            tiles << new ShopCatalogTile(item, m_page.store().currency, &m_page.selection(), cover,
                                         [page, item] { page->tap(item); });
        }
        col->addWidget(new ShopCatalogGridView(std::move(tiles)));
        if (!s.page->next.isEmpty()) col->addWidget(moreRow(s.loadingMore));
        col->addStretch(1);
    } else {
        content->setObjectName(QStringLiteral("shopcat_list_") + shopViewModeName(m_mode));
        for (const ShopCatalogItem& item : items) col->addWidget(row(item, m_selecting));
        if (!s.page->next.isEmpty()) col->addWidget(moreRow(s.loadingMore));
        // Absorbs the spare height so that a few rows stay together at the top.
        col->addStretch(1);
    }
    QScrollArea* scroll = d::scrollOf(content);
    scroll->setObjectName(QStringLiteral("shopcat_scroll"));
    new PullRefresh(scroll, [r] { return r->load(true); });
    m_body = scroll;
    m_column->addWidget(m_body, 1);
    if (scrolled > 0) {
        QPointer<QScrollArea> keep = scroll;
        // Put off by one turn of the event loop: before the new content is laid out the bar's
        // range is too short and would clamp the offset. The guarded pointer covers the area being
        // deleted in between.
        QTimer::singleShot(0, scroll, [keep, scrolled] {
            if (keep) keep->verticalScrollBar()->setValue(scrolled);
        });
    }
}

}  // namespace zk
