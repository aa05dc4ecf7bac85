/*
 * Shows the stock log of one pool under an app bar with a filter button. Each state change runs
 * rebuild(), which updates the filter count and swaps the whole body; nothing is patched in place.
 * body() picks the off panel, the busy mark, the full error or list(), and list() puts the header,
 * the entries and "more" into one scrolling form. The handlers hold a pointer to the controller,
 * which therefore has to outlive the view.
 */
#include "features/shop/stock/ui/shop_stock_log_view.h"

#include "core/controller/ui/view_scope.h"
#include "core/translator.h"
#include "features/shop/stock/shop_stock_log_controller.h"
#include "layout/ui/appbar_widget.h"
#include "services/shop/kit/ui/shop_feature_off_panel.h"
#include "themes/themes.h"
#include "widgets/ui/app_amount_text.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_filter_button.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/pull_refresh.h"
#include "widgets/ui/text_scale.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace shop_stock_log_view_detail {

// Gives a small line in the muted colour that takes up at most the given number of text lines. The
// height is capped at line spacing times lines plus 2, so a spacing of 16 and 2 lines give 34
// pixels, and longer text is cut off. The colour is read when the label is built.
QLabel* mutedLine(const QString& text, int lines) {
    auto* label = new QLabel(text);
    label->setWordWrap(lines > 1);
    label->setTextFormat(Qt::PlainText);
    QFont f = label->font();
    f.setPointSizeF(KitTextScale::points(12));
    label->setFont(f);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, presentThemeColor().muted());
    label->setPalette(pal);
    label->setMaximumHeight(label->fontMetrics().lineSpacing() * lines + 2);
    return label;
}

// The caller passes in the time source for the busy mark, and the stretches above and below keep
// the mark in the middle of the free height.
QWidget* busy(const TimeSource& time) {
    AppLogoBusyArgs args;
    args.caption = zk::tr(QStringLiteral("loading"));
    args.time = time;
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("shopstk_log_loading"));
    auto* col = new QVBoxLayout(holder);
    col->addStretch(1);
    col->addWidget(new AppLogoBusy(std::move(args)), 0, Qt::AlignHCenter);
    col->addStretch(1);
    return holder;
}

// The key names the widget and, with "_retry" added, its button: "shopstk_log_error" gives
// "shopstk_log_error_retry". The compact form is for use above rows, the other for a body of its
// own.
QWidget* error(std::function<void()> retry, bool compact, const QString& key) {
    AppErrorStateArgs args;
    args.message = zk::tr(QStringLiteral("sys_load_failed"));
    args.onRetry = std::move(retry);
    args.compact = compact;
    args.retryKey = key + QStringLiteral("_retry");
    auto* state = new AppErrorState(std::move(args));
    state->setObjectName(key);
    return state;
}

}  // namespace shop_stock_log_view_detail

namespace log_view_detail = shop_stock_log_view_detail;

ShopStockLogView::ShopStockLogView(ShopStockLogController& controller, ShopStockLogViewParts parts, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_parts(std::move(parts)) {
    setObjectName(QStringLiteral("shopstk_log_view"));
    auto* content = new QWidget;
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    ShopStockLogController* c = &m_controller;
    // The badge counts filters in use, and the reason is the only one, so it is 1 for any reason
    // other than 0. The button must exist before rebuild(), which sets its count.
    m_filter = new AppFilterButton(controller.state().get().reason != 0 ? 1 : 0, [c] { c->filter(); });
    m_filter->setObjectName(QStringLiteral("shopstk_log_filter"));
    AppbarArgs bar;
    // The bar gets the address of the controller's title, not a copy.
    bar.title = &controller.title();
    // Taken from m_parts because the parts argument has already been moved from.
    bar.backAction = m_parts.back;
    bar.trailing = m_filter;
    m_column->addWidget(new AppbarWidget(std::move(bar), content));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(&controller, content, this));
    controller.state().changes(this, [this](const ShopStockLogState&) { rebuild(); });
    // Draws the first body from the state as it stands; later ones come through the subscription
    // above.
    rebuild();
}

void ShopStockLogView::rebuild() {
    m_filter->setCount(m_controller.state().get().reason != 0 ? 1 : 0);
    if (m_body) {
        // Hidden at once so that it takes no room beside the new body, but deleted later, since a
        // retry or "more" tap inside it may be what led here.
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = body();
    m_column->addWidget(m_body, 1);
}

QWidget* ShopStockLogView::body() {
    const ShopStockLogState& s = m_controller.state().get();
    ShopStockLogController* c = &m_controller;
    // The order matters: a feature that is off wins over anything loaded. After that, items that
    // are unset mean busy or error, while a set but empty list goes on to list() and its empty
    // note.
    if (s.featureOff) return shopFeatureOffPanel(QStringLiteral("shopstk_log_off"));
    if (!s.items && s.loading) return log_view_detail::busy(m_parts.time);
    // The failed flag is not asked here, so loading must already be set for a first load to show
    // as busy.
    if (!s.items) return log_view_detail::error([c] { c->reload(); }, false, QStringLiteral("shopstk_log_error"));
    return list();
}

QWidget* ShopStockLogView::list() {
    const ShopStockLogState& s = m_controller.state().get();
    ShopStockLogController* c = &m_controller;
    QList<QWidget*> rows;
    auto* header = new QWidget;
    auto* headCol = new QVBoxLayout(header);
    headCol->setContentsMargins(16, 12, 16, 4);
    // Items from an earlier load stay on screen when a reload fails, and the compact error goes
    // above the title. Reading s.items below relies on body() having checked that it is set.
    if (s.failed) headCol->addWidget(log_view_detail::error([c] { c->reload(); }, true, QStringLiteral("shopstk_log_failed")));
    auto* title = new QLabel(m_controller.poolTitle());
    title->setObjectName(QStringLiteral("shopstk_log_title"));
    title->setTextFormat(Qt::PlainText);
    QFont f = title->font();
    f.setPointSizeF(KitTextScale::points(14));
    f.setWeight(QFont::DemiBold);
    title->setFont(f);
    headCol->addWidget(title);
    rows << header;
    if (s.items->isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::history, zk::tr(QStringLiteral("shopstk_log_empty")));
        empty->setObjectName(QStringLiteral("shopstk_log_empty"));
        rows << empty;
    }
    for (const ShopStockLog& entry : *s.items) rows << row(entry);
    if (s.more) {
        AppActionRowArgs more;
        more.label = zk::tr(QStringLiteral("shopp_more"));
        more.onTap = [c] { c->loadMore(); };
        auto* moreRow = new AppActionRow(std::move(more));
        moreRow->setObjectName(QStringLiteral("shopstk_log_more"));
        // Disabled while a further page loads, so the row keeps its place but cannot be tapped
        // twice.
        moreRow->setEnabled(!s.loadingMore);
        rows << moreRow;
    }
    auto* form = new AppFormBody(rows, QMargins(0, 0, 0, 16));
    // Each row brings its own padding, so the form's spacing is taken out; the checks cover a form
    // without an inner widget or layout.
    if (form->widget() && form->widget()->layout()) form->widget()->layout()->setSpacing(0);
    form->setObjectName(QStringLiteral("shopstk_log_list"));
    form->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    new PullRefresh(form, [c] { return c->load(); });
    return form;
}

QWidget* ShopStockLogView::row(const ShopStockLog& entry) {
    const ThemeColor& tc = presentThemeColor();
    auto* subtitle = new QWidget;
    auto* lines = new QVBoxLayout(subtitle);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(2);
    QLabel* details = log_view_detail::mutedLine(ShopStockLogController::details(entry), 2);
    // The logid in this and the names below keeps them distinct from one entry to the next.
    details->setObjectName(QStringLiteral("shopstk_log_details_") + entry.logid);
    lines->addWidget(details);
    AmountTextStyle after;
    after.fontSize = 12;
    after.color = tc.muted();
    after.selectable = false;
    after.key = QStringLiteral("shopstk_log_after_") + entry.logid;
    lines->addWidget(new AppAmountText(zk::tr(QStringLiteral("shopstk_log_after"), {{QStringLiteral("n"), entry.qtyAfter}}),
                                       std::move(after)));
    AmountTextStyle delta;
    delta.fontSize = 14;
    delta.fontWeight = QFont::DemiBold;
    delta.selectable = false;
    delta.key = QStringLiteral("shopstk_log_delta_") + entry.logid;
    // The sign is read from the raw text, not from deltaText(): "-3" gets the danger colour, while
    // "3" keeps the style's default. This has to come before the style is moved into the amount
    // widget.
    if (entry.delta.startsWith(QLatin1Char('-'))) delta.color = tc.dangerAction();
    AppRecordRowArgs args;
    args.titleText = ShopStockLogController::reasonText(entry);
    args.subtitle = subtitle;
    args.trailing = new AppAmountText(entry.deltaText(), std::move(delta));
    args.padding = QMargins(16, 10, 16, 10);
    auto* rowWidget = new AppRecordRow(std::move(args));
    rowWidget->setObjectName(QStringLiteral("shopstk_log_") + entry.logid);
    return rowWidget;
}

}  // namespace zk
