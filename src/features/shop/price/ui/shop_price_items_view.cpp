/*
 * Shows a price list's items page in one of four modes and builds the sheet that edits one item's
 * price and points. The page redraws from the controller's state: a change of mode replaces the
 * column's content, while new rows within the rows mode go to the existing list. The sheet's
 * fields write into its controller's inputs, and one function brings the widgets in line with that
 * controller after a change of state or text.
 */
#include "features/shop/price/ui/shop_price_items_view.h"

#include "widgets/ui/layout_clear.h"

#include "core/text/shop_money.h"
#include "core/translator.h"
#include "features/shop/price/ui/shop_price_items_list.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/pull_refresh.h"
#include "widgets/ui/typed_number.h"

#include <QHBoxLayout>
#include <QLayoutItem>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zk {

namespace shop_price_items_view_detail {

void clear(QLayout* layout) { clearLayoutLater(layout); }

}  // namespace shop_price_items_view_detail

ShopPriceListItemsView::ShopPriceListItemsView(ShopPriceItemsController& controller, QWidget* parent)
    : QWidget(parent), m_c(controller) {
    setObjectName(QStringLiteral("shopr_items_page"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // The column exists before the subscription because redraw fills it, and the subscription
    // comes before start() so that the states start() produces are drawn.
    m_c.state().subscribe(this, [this](const ShopPriceItemsState&) { redraw(); });
    m_c.start();
}

void ShopPriceListItemsView::redraw() {
    namespace d = shop_price_items_view_detail;
    const ShopPriceItemsState& s = m_c.state().get();
    // An error takes the whole page only while nothing has loaded. Once loaded is set, the mode
    // depends on the rows alone, and a later page's error is left to the list's footer.
    const QString mode = !s.loaded ? (s.error ? QStringLiteral("error") : QStringLiteral("busy"))
                                   : (s.rows.isEmpty() ? QStringLiteral("empty") : QStringLiteral("rows"));
    // m_list is set in the rows mode alone, so this is the path for further pages and saved rows.
    // Keeping the widget keeps the scroll position.
    if (mode == m_drawnMode && m_list) {
        m_list->follow();
        return;
    }
    // The busy and empty pages have nothing that varies, so they stay as drawn. An error page is
    // rebuilt, since its message may be a different one.
    if (mode == m_drawnMode && mode != QLatin1String("error")) return;
    m_drawnMode = mode;
    d::clear(m_column);
    // A QPointer becomes null only when its object is destroyed, and the cleared list may outlive
    // this call. Resetting it by hand keeps list() and the next redraw away from the old widget.
    m_list = nullptr;
    ShopPriceItemsController* c = &m_c;
    if (mode == QLatin1String("error")) {
        AppErrorStateArgs e;
        e.message = *s.error;
        e.onRetry = [this] { m_c.refresh(); };
        auto* error = new AppErrorState(std::move(e), this);
        error->setObjectName(QStringLiteral("shopr_items_error"));
        m_column->addWidget(error, 1);
        return;
    }
    if (mode == QLatin1String("busy")) {
        AppLogoBusyArgs busy;
        busy.caption = zk::tr(QStringLiteral("loading"));
        m_column->addWidget(new AppLogoBusy(std::move(busy), this), 1);
        return;
    }
    if (mode == QLatin1String("empty")) {
        auto* scroll = new QScrollArea(this);
        // Shares its object name with the rows' list, so a lookup by name finds the scrolling
        // widget in both modes.
        scroll->setObjectName(QStringLiteral("shopr_items_list"));
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto* inner = new QWidget;
        auto* col = new QVBoxLayout(inner);
        col->addSpacing(48);
        auto* empty = new AppEmptyState(AppIcon::listAlt, zk::tr(QStringLiteral("shopr_items_empty")));
        empty->setObjectName(QStringLiteral("shopr_items_empty"));
        col->addWidget(empty);
        col->addStretch(1);
        scroll->setWidget(inner);
        new PullRefresh(scroll, [c] { return c->load(true); });
        m_column->addWidget(scroll, 1);
        return;
    }
    // The list's constructor already follows the controller, so its rows and footer are in place
    // without another call.
    m_list = new ShopPriceItemsList(m_c, this);
    new PullRefresh(m_list, [c] { return c->load(true); });
    m_column->addWidget(m_list, 1);
}

AppFormSheet* shopPriceItemSheet(ShopPriceItemSheetController& c) {
    // The lambdas below run after this function has returned, so they hold a pointer to the
    // controller, which must outlive the sheet.
    ShopPriceItemSheetController* ctl = &c;
    QList<QWidget*> children;
    AppTextFieldArgs price;
    price.controller = &c.priceInput();
    price.label = zk::tr(QStringLiteral("shopr_items_price"), {{QStringLiteral("cur"), c.store().currency}});
    price.hint = zk::tr(QStringLiteral("shopr_items_price_hint"));
    // What is typed stays as typed, with its read's error; the save reads the same text.
    keepTypedDecimal(price, DecimalRule{.scale = ShopCurrency::scale(c.store().currency), .maxWholeDigits = 15, .grouping = true});
    price.fieldKey = QStringLiteral("shopr_item_price");
    auto* priceField = new AppTextField(std::move(price));
    children << priceField;
    // Stays null when points are off, and apply tests for that before touching the field.
    AppTextField* pointsField = nullptr;
    if (c.pointsOn()) {
        AppTextFieldArgs points;
        points.controller = &c.pointsInput();
        points.label = zk::tr(QStringLiteral("shopr_items_points"));
        points.hint = zk::tr(QStringLiteral("shopr_items_points_hint"));
        keepTypedWhole(points, WholeNumberRule{.maxDigits = 15});
        points.fieldKey = QStringLiteral("shopr_item_points");
        pointsField = new AppTextField(std::move(points));
        children << pointsField;
    }
    auto* ok = new QPushButton(zk::tr(QStringLiteral("save")));
    ok->setObjectName(QStringLiteral("shopr_item_ok"));
    ok->setProperty("variant", QStringLiteral("filled"));
    // A layout inside the button centres the spinner over it. While saving, the label is blanked
    // and the spinner shown, so the two do not overlap.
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
    // Derives enabled state, errors and the button from the controller in one pass, so it can run
    // after any change and in any order. Everything is captured by value, as the locals are gone
    // by then.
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
    // Watched even when there is no points field; apply then just skips that part.
    c.pointsInput().text().changes(sheet, [apply](const QString&) { apply(); });
    // The first pass gives the new widgets their initial state without waiting for a change.
    apply();
    QObject::connect(ok, &QPushButton::clicked, sheet, [ctl] { ctl->saveNow(); });
    // The result is a std::any holding a ShopPriceItem, so the code that receives it has to cast
    // to exactly that type. With the sheet as context, the connection ends when the sheet is
    // destroyed.
    QObject::connect(&c, &ShopPriceItemSheetController::finished, sheet,
                     [sheet](const ShopPriceItem& saved) { sheet->finish(std::any(saved)); });
    return sheet;
}

}  // namespace zk
