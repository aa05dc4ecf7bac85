/*
 * Draws a price list's items from the controller's state and builds the sheet that edits one item.
 * Each state change reaches redraw(), which first lets update() patch the rows on screen and
 * rebuilds the whole column only when that returns false. The patching relies on m_drawn and
 * m_rowWidgets having the same length and order as the rows on screen, and on m_footerKey
 * describing the footer shown. The sheet is separate: it mirrors its own controller's state into
 * its fields and button, and closes with the saved item.
 */
#include "features/shop_price/ui/shop_price_items_view.h"

#include "core/translator.h"
#include "themes/themes.h"
#include "widgets/text_input_formatter.h"
#include "widgets/ui/app_amount_text.h"
#include "widgets/ui/app_content_width.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/clamped_label.h"
#include "widgets/ui/pull_refresh.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace zk {

namespace shop_price_items_view_detail {

// Empties the layout and disposes of its widgets. Deletion is deferred because the rebuild may
// have been started by a signal from one of these widgets, such as a retry button; hiding them at
// once keeps them from showing until the event loop deletes them.
void clear(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
}

QLabel* small(const QString& text, const QColor& color, Qt::Alignment align = Qt::AlignLeft) {
    auto* l = new QLabel(text);
    l->setTextFormat(Qt::PlainText);
    l->setFont(KitTextScale::sized(l->font(), 12));
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
    l->setAlignment(align);
    return l;
}

// Hands the content column back through the reference parameter for the caller to fill. The layout
// is installed before setWidget(), as QScrollArea requires for the content to be sized and shown.
QScrollArea* scroller(QWidget* parent, QVBoxLayout*& column) {
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(QStringLiteral("shopr_items_list"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* inner = new QWidget;
    column = new QVBoxLayout(inner);
    column->setContentsMargins(16, 0, 16, 16);
    column->setSpacing(0);
    scroll->setWidget(inner);
    return scroll;
}

}  // namespace shop_price_items_view_detail

ShopPriceListItemsView::ShopPriceListItemsView(ShopPriceItemsController& controller, QWidget* parent)
    : QWidget(parent), m_c(controller) {
    setObjectName(QStringLiteral("shopr_items_page"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // Subscribed before start(), so that state changes made by start() are already seen here.
    m_c.state().subscribe(this, [this](const ShopPriceItemsState&) { redraw(); });
    m_c.start();
}

// A fingerprint of what footer() depends on. With a next page, no error and no load running, the
// four fields are "", "0", "n", "0". The separate error flag tells an empty error message from no
// error, and the next value is reduced to "n" so that moving from one page to another does not by
// itself redraw the footer.
QString ShopPriceListItemsView::footerKey() const {
    const ShopPriceItemsState& s = m_c.state().get();
    return QStringList{s.error.value_or(QString()), QString::number(s.error.has_value()), s.next.isEmpty() ? QString() : QStringLiteral("n"),
                       QString::number(s.loading)}
        .join(QChar(0x1f));
}

// An error wins over a further page, so a failed load offers retry instead of "more". With
// neither, a plain gap closes the list. The inputs used here must also be in footerKey(), or
// update() would keep an outdated footer.
QWidget* ShopPriceListItemsView::footer() {
    const ShopPriceItemsState& s = m_c.state().get();
    if (s.error) {
        AppErrorStateArgs e;
        e.message = *s.error;
        e.onRetry = [this] { m_c.retry(); };
        e.compact = true;
        auto* error = new AppErrorState(std::move(e));
        error->setObjectName(QStringLiteral("shopr_items_more_error"));
        return error;
    }
    if (s.next.isEmpty()) {
        auto* gap = new QWidget;
        gap->setFixedHeight(24);
        return gap;
    }
    AppActionRowArgs a;
    a.label = zk::tr(QStringLiteral("shopm_oplog_more"));
    a.padding = QMargins(0, 12, 0, 12);
    // While a page loads the row has no tap handler and is disabled, so a second tap cannot ask
    // for more.
    if (!s.loading) a.onTap = [this] { m_c.more(); };
    auto* more = new AppActionRow(std::move(a));
    more->setObjectName(QStringLiteral("shopr_items_more"));
    more->setEnabled(!s.loading);
    return more;
}

// The index is captured for the tap and decides on the divider, so it must be the item's position
// in the state's rows. The first row has no line above it.
QWidget* ShopPriceListItemsView::row(int index, const ShopPriceItem& item) {
    namespace d = shop_price_items_view_detail;
    const ShopPriceItemRowText t = m_c.rowText(item);
    const ThemeColor& theme = presentThemeColor();
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    if (index > 0) col->addWidget(new AppDivider(1));
    auto* trailing = new QWidget;
    auto* tc = new QVBoxLayout(trailing);
    tc->setContentsMargins(0, 0, 0, 0);
    tc->setSpacing(2);
    AmountTextStyle style;
    style.fontSize = 14;
    style.fontWeight = QFont::DemiBold;
    if (t.following) style.color = theme.onSurfaceFaint();
    style.textAlign = Qt::AlignRight;
    style.key = QStringLiteral("shopr_item_price_") + item.skuid;
    tc->addWidget(new AppAmountText(t.price, style), 0, Qt::AlignRight);
    tc->addWidget(d::small(t.tag, t.following ? theme.onSurfaceFaint() : theme.primary(), Qt::AlignRight), 0, Qt::AlignRight);
    AppRecordRowArgs a;
    a.titleText = t.title;
    a.subtitleText = t.base;
    a.trailing = trailing;
    if (m_c.canEdit()) a.onTap = [this, index] { m_c.edit(index); };
    auto* rec = new AppRecordRow(std::move(a));
    rec->setObjectName(QStringLiteral("shopr_item_") + item.skuid);
    col->addWidget(rec);
    return box;
}

// Rows already drawn stay: a next page adds its rows in one block, a row the
// sheet saved is drawn again where it stands, and the footer only when it changed.
bool ShopPriceListItemsView::update() {
    const ShopPriceItemsState& s = m_c.state().get();
    // Patching needs a row list on screen and at least as many rows as were drawn. A shrunken
    // list, or a change to or from the busy, error or empty display, goes to the full rebuild.
    if (!m_rows || !m_scroll || m_drawnMode != QLatin1String("rows") || !s.loaded || s.rows.isEmpty() ||
        s.rows.size() < m_drawn.size())
        return false;
    // Compares by position. With 20 rows drawn and 40 in the state, of which row 3 differs, row 3
    // is replaced here and rows 20 to 39 are appended below.
    for (qsizetype i = 0; i < m_drawn.size(); ++i) {
        if (s.rows.at(i) == m_drawn.at(i)) continue;
        QWidget* old = m_rowWidgets.value(i);
        QLayout* holder = old && old->parentWidget() ? old->parentWidget()->layout() : nullptr;
        // Giving up halfway does no harm, since redraw() then discards all drawn rows.
        if (!holder) return false;
        QWidget* fresh = row(int(i), s.rows.at(i));
        // Rows stand in the block of the page that brought them.
        delete holder->replaceWidget(old, fresh);
        // Replacing it in the layout removes only the layout item; the old widget is still a child
        // of the block and has to be hidden and deleted separately.
        old->hide();
        old->deleteLater();
        m_rowWidgets[i] = fresh;
        m_drawn[i] = s.rows.at(i);
    }
    // The column holds blocks, then the footer, then a stretch. With one block the footer is at 1;
    // a new block goes in at 1 and moves the footer to 2, which is where a changed footer is put
    // back. Without a footer the position is that of the closing stretch.
    int at = m_footer ? m_rows->indexOf(m_footer) : m_rows->count() - 1;
    if (s.rows.size() > m_drawn.size()) {
        auto* block = new QWidget;
        auto* bb = new QVBoxLayout(block);
        bb->setContentsMargins(0, 0, 0, 0);
        bb->setSpacing(0);
        for (qsizetype i = m_drawn.size(); i < s.rows.size(); ++i) {
            QWidget* r = row(int(i), s.rows.at(i));
            bb->addWidget(r);
            m_rowWidgets << r;
            m_drawn << s.rows.at(i);
        }
        m_rows->insertWidget(at++, block);
    }
    if (footerKey() != m_footerKey) {
        if (m_footer) {
            m_rows->removeWidget(m_footer);
            m_footer->hide();
            m_footer->deleteLater();
        }
        m_footer = footer();
        m_footerKey = footerKey();
        m_rows->insertWidget(at, m_footer);
    }
    return true;
}

void ShopPriceListItemsView::redraw() {
    namespace d = shop_price_items_view_detail;
    if (update()) return;
    d::clear(m_column);
    // The old widgets live on until their deferred deletion, so the guarded pointers would not be
    // null yet. They are reset by hand to keep a later update() from drawing into the discarded
    // list.
    m_scroll = nullptr;
    m_rows = nullptr;
    m_rowWidgets.clear();
    m_drawn.clear();
    m_footer = nullptr;
    const ShopPriceItemsState& s = m_c.state().get();
    ShopPriceItemsController* c = &m_c;
    // Before the first successful load an error takes the whole page, and its retry calls
    // refresh(), unlike the footer's, which calls retry().
    if (!s.loaded) {
        m_drawnMode = s.error ? QStringLiteral("error") : QStringLiteral("busy");
        if (s.error) {
            AppErrorStateArgs e;
            e.message = *s.error;
            e.onRetry = [this] { m_c.refresh(); };
            auto* error = new AppErrorState(std::move(e), this);
            error->setObjectName(QStringLiteral("shopr_items_error"));
            m_column->addWidget(error, 1);
        } else {
            AppLogoBusyArgs busy;
            busy.caption = zk::tr(QStringLiteral("loading"));
            m_column->addWidget(new AppLogoBusy(std::move(busy), this), 1);
        }
        return;
    }
    QVBoxLayout* col = nullptr;
    QScrollArea* scroll = d::scroller(this, col);
    new PullRefresh(scroll, [c] { return c->load(true); });
    m_column->addWidget(scroll, 1);
    // m_scroll and m_rows stay null here, so the first rows to arrive cause a full rebuild.
    if (s.rows.isEmpty()) {
        m_drawnMode = QStringLiteral("empty");
        col->addSpacing(48);
        auto* empty = new AppEmptyState(AppIcon::listAlt, zk::tr(QStringLiteral("shopr_items_empty")));
        empty->setObjectName(QStringLiteral("shopr_items_empty"));
        col->addWidget(empty);
        col->addStretch(1);
        return;
    }
    m_drawnMode = QStringLiteral("rows");
    m_scroll = scroll;
    m_rows = col;
    // The first page gets its own block just as appended pages do, so update() can find a row's
    // layout through its parent widget.
    auto* block = new QWidget;
    auto* bb = new QVBoxLayout(block);
    bb->setContentsMargins(0, 0, 0, 0);
    bb->setSpacing(0);
    for (qsizetype i = 0; i < s.rows.size(); ++i) {
        QWidget* r = row(int(i), s.rows.at(i));
        bb->addWidget(r);
        m_rowWidgets << r;
    }
    // Must match the widgets just built one to one, as update() compares against it by index.
    m_drawn = s.rows;
    col->addWidget(block);
    m_footer = footer();
    m_footerKey = footerKey();
    col->addWidget(m_footer);
    // Stays the last item: it pushes short lists to the top, and update() counts back from it when
    // there is no footer.
    col->addStretch(1);
}

// The handlers hold the controller as a plain pointer. They are bound to the sheet as context, so
// they end with it, and the field and button pointers they capture are used only while it exists.
AppFormSheet* shopPriceItemSheet(ShopPriceItemSheetController& c) {
    ShopPriceItemSheetController* ctl = &c;
    QList<QWidget*> children;
    AppTextFieldArgs price;
    price.controller = &c.priceInput();
    price.label = zk::tr(QStringLiteral("shopr_items_price"), {{QStringLiteral("cur"), c.store().currency}});
    price.hint = zk::tr(QStringLiteral("shopr_items_price_hint"));
    // The pattern limits which characters can be entered, not the shape of the number; the message
    // under the field comes from priceError().
    price.inputFormatters = {allowFormatter(QRegularExpression(QStringLiteral("[0-9.]"))), lengthLimitFormatter(c.priceMaxLength())};
    price.fieldKey = QStringLiteral("shopr_item_price");
    auto* priceField = new AppTextField(std::move(price));
    children << priceField;
    // Stays null when points are off, which the update step below has to check.
    AppTextField* pointsField = nullptr;
    if (c.pointsOn()) {
        AppTextFieldArgs points;
        points.controller = &c.pointsInput();
        points.label = zk::tr(QStringLiteral("shopr_items_points"));
        points.hint = zk::tr(QStringLiteral("shopr_items_points_hint"));
        points.inputFormatters = {allowFormatter(QRegularExpression(QStringLiteral("[0-9]"))), lengthLimitFormatter(15)};
        points.fieldKey = QStringLiteral("shopr_item_points");
        pointsField = new AppTextField(std::move(points));
        children << pointsField;
    }
    auto* ok = new QPushButton(zk::tr(QStringLiteral("save")));
    ok->setObjectName(QStringLiteral("shopr_item_ok"));
    ok->setProperty("variant", QStringLiteral("filled"));
    // A layout inside the button centres the spinner over it; the label is blanked while busy so
    // the two do not overlap.
    auto* ol = new QHBoxLayout(ok);
    ol->setContentsMargins(0, 0, 0, 0);
    auto* spinner = new AppInlineSpinner;
    spinner->hide();
    ol->addWidget(spinner, 0, Qt::AlignCenter);
    AppFormSheetArgs a;
    a.title = c.item().title;
    a.subtitle = c.subtitle();
    a.children = children;
    a.footer = ok;
    auto* sheet = new AppFormSheet(std::move(a));
    sheet->setObjectName(QStringLiteral("shopr_item_sheet"));
    // Brings all the widgets in line with the controller in one pass. It runs on state changes and
    // on edits to either text, since the error texts are asked for anew each time.
    auto apply = [ctl, priceField, pointsField, ok, spinner] {
        const ShopPriceItemSheetState& s = ctl->state().get();
        priceField->setEnabled(!s.busy);
        priceField->setErrorText(ctl->priceError().value_or(QString()));
        if (pointsField) {
            pointsField->setEnabled(!s.busy);
            pointsField->setErrorText(ctl->pointsError().value_or(QString()));
        }
        ok->setEnabled(!s.busy);
        ok->setText(s.busy ? QString() : zk::tr(QStringLiteral("save")));
        spinner->setVisible(s.busy);
    };
    c.state().changes(sheet, [apply](const ShopPriceItemSheetState&) { apply(); });
    c.priceInput().text().changes(sheet, [apply](const QString&) { apply(); });
    c.pointsInput().text().changes(sheet, [apply](const QString&) { apply(); });
    // Sets the starting look, before any change has been reported.
    apply();
    QObject::connect(ok, &QPushButton::clicked, sheet, [ctl] { ctl->saveNow(); });
    // The result is wrapped as a ShopPriceItem, so whoever receives it must cast the std::any to
    // exactly that type.
    QObject::connect(&c, &ShopPriceItemSheetController::finished, sheet,
                     [sheet](const ShopPriceItem& saved) { sheet->finish(std::any(saved)); });
    return sheet;
}

}  // namespace zk
