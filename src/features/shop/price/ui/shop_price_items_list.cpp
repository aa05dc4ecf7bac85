/*
 * Lays out and paints a price list's SKU rows in a QListView, with one more row at the end for a
 * real widget. State flows one way: ShopPriceItemsList::follow hands the controller's rows to the
 * model, which keeps them beside their display texts, and then places the footer on the row after
 * the last item. The delegate draws from those stored texts and takes the footer's height from the
 * list. Taps go back to the controller as row numbers, so the model must keep the controller's
 * order.
 */
#include "features/shop/price/ui/shop_price_items_list.h"

#include "core/translator.h"
#include "themes/themes.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/text_scale.h"

#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

namespace zk {

namespace shop_price_items_list_detail {

constexpr int kPadY = 10;
constexpr int kLineGap = 4;
constexpr int kGap = 12;
constexpr int kChevron = 16;

QFont titleFont(const QFont& base) {
    QFont f = KitTextScale::sized(base, 14);
    f.setWeight(QFont::DemiBold);
    return f;
}

QFont smallFont(const QFont& base) { return KitTextScale::sized(base, 12); }

// The row spans the viewport, whatever width the option's rect has. The rect's own width serves
// when the option carries no item view, as the cast then gives null.
int viewWidth(const QStyleOptionViewItem& option) {
    if (const auto* view = qobject_cast<const QAbstractItemView*>(option.widget)) return view->viewport()->width();
    return option.rect.width();
}

}  // namespace shop_price_items_list_detail

ShopPriceItemsModel::ShopPriceItemsModel(const ShopPriceItemsController& controller, QObject* parent)
    : QAbstractListModel(parent), m_c(controller) {}

// The extra row is the footer, so an empty list still has one row. A valid parent gets 0 because
// the rows of a list have no children.
int ShopPriceItemsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()) + 1; }

QVariant ShopPriceItemsModel::data(const QModelIndex& index, int role) const {
    // A row equal to the item count is the footer and passes this check: with 50 items, rows 0 to
    // 49 are items, 50 is the footer and 51 is refused.
    if (!index.isValid() || index.row() > m_rows.size()) return {};
    const bool footer = index.row() == m_rows.size();
    if (role == FooterRole) return footer;
    if (footer) return {};
    if (role == KeyRole) return QStringLiteral("shopr_item_") + m_rows.at(index.row()).skuid;
    // What a screen reader reads for the row.
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        const ShopPriceItemRowText& t = m_texts.at(index.row());
        return QStringList{t.title, t.base, t.price, t.tag}.join(QStringLiteral(", "));
    }
    return {};
}

// A linear search that gives the first match, or -1 when the SKU is not among the loaded rows.
int ShopPriceItemsModel::rowOf(const QString& skuid) const {
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows.at(i).skuid == skuid) return i;
    return -1;
}

// Compares by position, not by SKU. Going from 50 rows to 100, rows 0 to 49 are checked for
// changes, then 50 to 99 are inserted and the footer moves from row 50 to row 100. m_rows and
// m_texts must change together, since both are read with the same index.
void ShopPriceItemsModel::follow(const QList<ShopPriceItem>& rows) {
    // With fewer rows, positions no longer tell which row went, so the model starts over. The view
    // drops its index widgets on a reset, so the footer has to be placed again afterwards.
    if (rows.size() < m_rows.size()) {
        beginResetModel();
        m_rows = rows;
        m_texts.clear();
        for (const ShopPriceItem& i : m_rows) m_texts << m_c.rowText(i);
        endResetModel();
        return;
    }
    for (int i = 0; i < m_rows.size(); ++i) {
        // An equal row keeps its text and sends no signal, so it is not repainted.
        if (rows.at(i) == m_rows.at(i)) continue;
        m_rows[i] = rows.at(i);
        m_texts[i] = m_c.rowText(rows.at(i));
        Q_EMIT dataChanged(index(i), index(i));
    }
    if (rows.size() == m_rows.size()) return;
    // Before the footer row: the page's rows are inserted at once.
    beginInsertRows(QModelIndex(), int(m_rows.size()), int(rows.size()) - 1);
    for (qsizetype i = m_rows.size(); i < rows.size(); ++i) {
        m_rows << rows.at(i);
        m_texts << m_c.rowText(rows.at(i));
    }
    endInsertRows();
}

ShopPriceItemDelegate::ShopPriceItemDelegate(const ShopPriceItemsModel& model, bool tappable, QObject* parent)
    : QStyledItemDelegate(parent), m_model(model), m_tappable(tappable) {}

const ShopPriceItemDelegate::Fonts& ShopPriceItemDelegate::fontsFor(const QFont& base) const {
    namespace d = shop_price_items_list_detail;
    // QFont's equality leaves out the resolve mask, the record of which attributes were set
    // explicitly. It is compared as well, since it decides what a derived font inherits later.
    if (m_fonts && m_fonts->base == base && m_fonts->base.resolveMask() == base.resolveMask()) return *m_fonts;
    Fonts f{base, d::titleFont(base), d::smallFont(base), 0};
    // Two text lines with a gap between and padding around: with lines of 17 and 15 pixels, 10 +
    // 17 + 4 + 15 + 10 = 56. The order must match the offsets used in paint.
    f.rowHeight = d::kPadY + QFontMetrics(f.title).height() + d::kLineGap + QFontMetrics(f.small).height() + d::kPadY;
    m_fonts = std::move(f);
    return *m_fonts;
}

int ShopPriceItemDelegate::rowHeight(const QFont& base) const { return fontsFor(base).rowHeight; }

QSize ShopPriceItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    namespace d = shop_price_items_list_detail;
    const int w = d::viewWidth(option);
    // The footer is the one row whose height does not come from the font; it has whatever
    // setFooterHeight was last given.
    if (index.data(ShopPriceItemsModel::FooterRole).toBool()) return QSize(w, m_footerHeight);
    return QSize(w, rowHeight(option.font));
}

void ShopPriceItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    namespace d = shop_price_items_list_detail;
    // The footer row is left unpainted, since its widget covers it. The check also keeps text()
    // within its range.
    if (!index.isValid() || index.row() >= m_model.items()) return;
    const ShopPriceItemRowText& t = m_model.text(index.row());
    const ThemeColor& theme = presentThemeColor();
    const QRect full(option.rect.left(), option.rect.top(), d::viewWidth(option), option.rect.height());
    const QRect box = full.adjusted(kSide, 0, -kSide, 0);
    painter->save();
    if (option.state & QStyle::State_Sunken) painter->fillRect(full, theme.soft());
    // The divider is drawn at the top of a row, and row 0 has none, so no line shows above the
    // first item.
    if (index.row() > 0) painter->fillRect(QRect(box.left(), box.top(), box.width(), 1), theme.divider());
    const Fonts& fonts = fontsFor(option.font);
    const QFont& title = fonts.title;
    const QFont& small = fonts.small;
    // Measured on the device drawn to: the screen's metrics can differ from the viewport's.
    const QFontMetrics tm(title, painter->device());
    const QFontMetrics sm(small, painter->device());
    const int top = box.top() + d::kPadY;
    const int second = top + tm.height() + d::kLineGap;
    // QRect::right() is left + width - 1, so 1 is added to get the edge just past the box. In a
    // 360 pixel wide view the box runs from 16 to 344.
    int right = box.right() + 1;
    if (m_tappable) {
        const QPixmap chevron = AppIcons::pixmap(AppIcon::chevronRight, theme.muted(), d::kChevron, painter->device()->devicePixelRatioF());
        painter->drawPixmap(QPoint(right - d::kChevron, box.top() + (box.height() - d::kChevron) / 2), chevron);
        // The chevron and a 4 pixel gap come off the right edge, so 344 becomes 324. Without the
        // chevron the value column reaches the box's edge.
        right -= d::kChevron + 4;
    }
    // The value column: the price over its tag, at most half the row.
    const int valueWidth = std::min(std::max(tm.horizontalAdvance(t.price), sm.horizontalAdvance(t.tag)) + 2, box.width() / 2);
    // With a price 80 and a tag 90 pixels wide, the column is 92 wide, under the cap of 328 / 2 =
    // 164, and starts at 324 - 92 = 232.
    const QRect value(right - valueWidth, top, valueWidth, box.height() - 2 * d::kPadY);
    painter->setFont(title);
    painter->setPen(t.following ? theme.onSurfaceFaint() : option.palette.color(QPalette::Text));
    painter->drawText(QRect(value.left(), top, valueWidth, tm.height()), Qt::AlignRight | Qt::AlignVCenter,
                      tm.elidedText(t.price, Qt::ElideLeft, valueWidth));
    painter->setFont(small);
    painter->setPen(t.following ? theme.onSurfaceFaint() : theme.primary());
    painter->drawText(QRect(value.left(), second, valueWidth, sm.height()), Qt::AlignRight | Qt::AlignVCenter,
                      sm.elidedText(t.tag, Qt::ElideRight, valueWidth));
    // The title gets what is left: 232 - 12 - 16 = 204 pixels. The floor of 0 keeps a very narrow
    // view from giving a negative width.
    const int textWidth = std::max(0, value.left() - d::kGap - box.left());
    painter->setFont(title);
    painter->setPen(option.palette.color(QPalette::Text));
    painter->drawText(QRect(box.left(), top, textWidth, tm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      tm.elidedText(t.title, Qt::ElideRight, textWidth));
    painter->setFont(small);
    painter->setPen(theme.onSurfaceFaint());
    painter->drawText(QRect(box.left(), second, textWidth, sm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      sm.elidedText(t.base, Qt::ElideRight, textWidth));
    painter->restore();
}

// The model is created before the delegate, which keeps a reference to it. Whether the chevron
// shows is settled here, from canEdit() at construction.
ShopPriceItemsList::ShopPriceItemsList(ShopPriceItemsController& controller, QWidget* parent)
    : QListView(parent),
      m_c(controller),
      m_model(new ShopPriceItemsModel(controller, this)),
      m_delegate(new ShopPriceItemDelegate(*m_model, controller.canEdit(), this)) {
    setObjectName(QStringLiteral("shopr_items_list"));
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(NoSelection);
    setEditTriggers(NoEditTriggers);
    setVerticalScrollMode(ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setResizeMode(Adjust);
    setMouseTracking(false);
    setModel(m_model);
    setItemDelegate(m_delegate);
    viewport()->setAutoFillBackground(false);
    // The footer's row number equals items(), so clicking or activating it opens nothing.
    const auto open = [this](const QModelIndex& index) {
        if (index.isValid() && index.row() < m_model->items()) m_c.edit(index.row());
    };
    connect(this, &QListView::clicked, this, open);
    connect(this, &QListView::activated, this, open);
    follow();
}

// A fingerprint of what the footer shows: with no error, a further page and no load running, the
// parts are empty, "0", "n" and "0". The has_value() flag tells an error with an empty message
// from no error, and the separator keeps neighbouring parts from running together.
QString ShopPriceItemsList::footerKey() const {
    const ShopPriceItemsState& s = m_c.state().get();
    return QStringList{s.error.value_or(QString()), QString::number(s.error.has_value()),
                       s.next.isEmpty() ? QString() : QStringLiteral("n"), QString::number(s.loading)}
        .join(QChar(0x1f));
}

QWidget* ShopPriceItemsList::makeFooter() {
    const ShopPriceItemsState& s = m_c.state().get();
    // An error comes before the other cases, so a failed page offers its retry even when a next
    // page is known.
    if (s.error) {
        AppErrorStateArgs e;
        e.message = *s.error;
        e.onRetry = [this] { m_c.retry(); };
        e.compact = true;
        auto* error = new AppErrorState(std::move(e));
        error->setObjectName(QStringLiteral("shopr_items_more_error"));
        return error;
    }
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("shopr_items_end"));
    auto* col = new QVBoxLayout(holder);
    col->setContentsMargins(ShopPriceItemDelegate::kSide, 0, ShopPriceItemDelegate::kSide, 0);
    if (s.next.isEmpty()) {
        holder->setFixedHeight(24);
        return holder;
    }
    AppActionRowArgs a;
    a.label = zk::tr(QStringLiteral("shopm_oplog_more"));
    a.padding = QMargins(0, 12, 0, 12);
    // During a load the row is disabled and has no tap handler. The loading flag is part of
    // footerKey, so the end of the load builds a row that can be tapped again.
    if (!s.loading) a.onTap = [this] { m_c.more(); };
    auto* more = new AppActionRow(std::move(a));
    more->setObjectName(QStringLiteral("shopr_items_more"));
    more->setEnabled(!s.loading);
    col->addWidget(more);
    return holder;
}

void ShopPriceItemsList::placeFooter() {
    const QModelIndex at = m_model->index(m_model->items());
    const QString key = footerKey();
    // The key alone is not enough: after a model reset it may be unchanged while the index has
    // lost its widget. After an insert the widget has moved along with its row, and it is kept.
    if (key == m_footerKey && m_footer && indexWidget(at) == m_footer) return;
    m_footerKey = key;
    QWidget* footer = makeFooter();
    m_delegate->setFooterHeight(footer->sizeHint().height());
    // Hidden at once, because a widget waiting for deletion would otherwise stay visible beside
    // the new one.
    if (m_footer) m_footer->hide();  // deleted later by the list
    setIndexWidget(at, footer);
    m_footer = footer;
    // The new height reaches the delegate without any model signal, so the view has to be told to
    // ask for the size hints again.
    scheduleDelayedItemsLayout();
}

// The model goes first, because placeFooter finds the footer's row from the model's item count.
void ShopPriceItemsList::follow() {
    m_model->follow(m_c.state().get().rows);
    placeFooter();
}

QRect ShopPriceItemsList::rowRect(const QString& skuid) const {
    const int row = m_model->rowOf(skuid);
    return row < 0 ? QRect() : visualRect(m_model->index(row));
}

}  // namespace zk
