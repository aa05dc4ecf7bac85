/*
 * Shows the order search as a column of areas that are built once and then shown or hidden: a
 * denied state, the search controls, a busy logo and the result list. Two paths update it. The
 * controller's revision runs rebuild(), which picks the visible areas and refills the results,
 * while its clearField signal empties the text and runs buildTop(), which remakes the controls.
 * Keeping them apart means that new results do not replace the field being typed in. Choices,
 * searches, filter taps and card taps go to the controller, whose state the next rebuild() reads.
 */
#include "features/staff/shop_ops/ui/shop_ops_order_search_view.h"

#include "core/controller/ui/view_scope.h"
#include "core/ready_task.h"
#include "core/translator.h"
#include "features/staff/shop_ops/shop_ops_order_search_controller.h"
#include "layout/ui/appbar_widget.h"
#include "services/staff/shop_ops/shop_ops_texts.h"
#include "services/staff/shop_ops/ui/admin_shop_order_card.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_gaps.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_search_field.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/pull_refresh.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace shop_ops_order_search_view_detail {

// An equal minimum and maximum of 0 puts the progress bar in its indeterminate mode, as the length
// of the wait is not known.
QWidget* spinner() {
    auto* bar = new QProgressBar;
    bar->setObjectName(QStringLiteral("shopops_ord_more_busy"));
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedSize(28, 4);
    return bar;
}

}  // namespace shop_ops_order_search_view_detail

ShopOpsOrderSearchView::ShopOpsOrderSearchView(ShopOpsOrderSearchController* controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("shopops_ord_view"));
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    AppbarArgs bar;
    bar.title = &controller->title();
    col->addWidget(new AppbarWidget(std::move(bar)));

    // The denied box, the busy box and the scroll area all have stretch 1, but rebuild() leaves
    // just one of them visible. Hidden widgets take no room in the layout, so the visible one
    // fills the height.
    m_deniedBox = new QWidget;
    m_deniedLayout = new QVBoxLayout(m_deniedBox);
    m_deniedLayout->setContentsMargins(16, 16, 16, 16);
    col->addWidget(m_deniedBox, 1);

    m_top = new QWidget;
    m_topBox = new QVBoxLayout(m_top);
    m_topBox->setContentsMargins(16, 8, 16, 0);
    m_topBox->setSpacing(8);
    col->addWidget(m_top);

    m_busy = new QWidget;
    auto* busyBox = new QVBoxLayout(m_busy);
    AppLogoBusyArgs busy;
    busy.caption = zk::tr(QStringLiteral("loading"));
    busyBox->addStretch(1);
    busyBox->addWidget(new AppLogoBusy(std::move(busy)), 0, Qt::AlignCenter);
    busyBox->addStretch(1);
    col->addWidget(m_busy, 1);

    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("shopops_ord_list"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    m_body = new QVBoxLayout(content);
    m_body->setContentsMargins(16, 12, 16, 24);
    m_body->setSpacing(0);
    m_scroll->setWidget(content);
    col->addWidget(m_scroll, 1);
    QPointer<ShopOpsOrderSearchController> c = controller;
    new PullRefresh(m_scroll, [c] { return c ? c->load() : readyTask(); });

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(controller, page, this));
    controller->revision().changes(this, [this](const int&) { rebuild(); });
    // The text is emptied first, so the field that buildTop() then makes on the same text
    // controller starts blank.
    controller->clearField().changes(this, [this](const int&) {
        m_text.clear();
        buildTop();
    });
    // The controls come first because rebuild() looks up the search field inside m_top to set its
    // filter count.
    buildTop();
    rebuild();
}

// Remakes the key selector and the search field from the controller's current key. The hint and
// the keyboard type are fixed at this point, so a new key reaches them only when this runs again.
void ShopOpsOrderSearchView::buildTop() {
    clearLayoutLater(m_topBox);
    if (!m_controller) return;
    QPointer<ShopOpsOrderSearchController> c = m_controller;
    const QString key = m_controller->key();

    AppSelectFieldArgs<QString> by;
    for (const QString& k : adminShopOrderByKeys()) by.options.push_back({k, zk::tr(adminShopOrderByKey(k))});
    by.value = key;
    by.label = zk::tr(QStringLiteral("shopops_ord_by"));
    by.keyPrefix = QStringLiteral("shopops_ord_by_");
    by.key = QStringLiteral("shopops_ord_by");
    by.onChanged = [c](const QString& k) {
        if (c) c->setKey(k);
    };
    m_topBox->addWidget(new AppSelectField<QString>(std::move(by)));

    AppSearchFieldArgs search;
    // The text lives in the view, not in the field, so it outlasts the field when the controls are
    // remade.
    search.controller = &m_text;
    search.hint = zk::tr(adminShopOrderByKey(key));
    search.fieldKey = QStringLiteral("shopops_ord_q");
    search.onSubmitted = [c](const QString& text) {
        if (c) c->search(text);
    };
    search.onFilter = [c] {
        if (c) c->pickFilter();
    };
    search.filterCount = m_controller->filter().active();
    // Kept as typed: the search refuses an id that is no number, or an order number past its length.
    auto* field = new AppSearchField(std::move(search));
    // Keys other than "no" ask for a digit keyboard. This only advises the input method: letters
    // from a hardware keyboard or a paste can still arrive.
    if (key != QLatin1String("no")) field->input()->setInputMethodHints(Qt::ImhDigitsOnly);
    m_topBox->addWidget(field);
}

// Chooses one of three outcomes in order: denied, busy, then the list. Both refillable layouts are
// cleared first, so nothing from the previous outcome remains whichever branch returns.
void ShopOpsOrderSearchView::rebuild() {
    clearLayoutLater(m_body);
    clearLayoutLater(m_deniedLayout);
    if (!m_controller) return;
    ShopOpsOrderSearchController* c = m_controller;
    QPointer<ShopOpsOrderSearchController> guard = c;
    QWidget* host = m_body->parentWidget();
    const auto retry = [guard] {
        if (guard) guard->retry();
    };
    // Denial hides the search controls too, leaving the fail state and its retry as the only
    // content under the bar.
    if (c->denied()) {
        m_top->hide();
        m_busy->hide();
        m_scroll->hide();
        AppLoadFailStateArgs args;
        args.error = c->error();
        args.onRetry = retry;
        args.deniedKey = QStringLiteral("admin_shop_ops_denied_orders");
        m_deniedLayout->addWidget(new AppLoadFailState(std::move(args)));
        m_deniedBox->show();
        return;
    }
    m_deniedBox->hide();
    m_top->show();
    // The filter button's count follows the applied filter.
    if (auto* field = m_top->findChild<AppSearchField*>()) field->setFilterCount(c->filter().active());
    // The controls stay visible during a search; only the results give way to the logo.
    if (c->busy()) {
        m_scroll->hide();
        m_busy->show();
        return;
    }
    m_busy->hide();
    m_scroll->show();
    // The order of the tests matters. On a fresh page nothing has loaded and there is no error, so
    // the prompt for a query appears rather than "empty"; after a load with no error and 0 items
    // the empty state does. A needed query wins even over an error.
    if (c->queryNeeded() || (!c->loadedOnce() && !c->errorText())) {
        auto* need = new AppEmptyState(AppIcon::search, zk::tr(QStringLiteral("shopops_ord_need_q")), host);
        need->setObjectName(QStringLiteral("shopops_ord_need_q"));
        m_body->addWidget(need);
    } else if (!c->errorText() && c->items().isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::bill, zk::tr(QStringLiteral("shopops_ord_empty")), host);
        empty->setObjectName(QStringLiteral("shopops_ord_empty"));
        m_body->addWidget(empty);
    } else if (c->errorText()) {
        AppLoadFailStateArgs args;
        args.error = c->error();
        args.message = *c->errorText();
        args.onRetry = retry;
        // The error does not end the rebuild: items the controller still holds are drawn under it,
        // hence the compact form.
        args.compact = true;
        auto* error = new AppLoadFailState(std::move(args), host);
        error->setObjectName(QStringLiteral("shopops_ord_error"));
        m_body->addWidget(error);
    }
    bool first = true;
    // The gap goes before each card but the first, so 3 cards get 2 gaps. Each card's handler
    // keeps its own copy of the item, as it runs long after the loop.
    for (const AdminShopOrderItem& item : c->items()) {
        if (!first) m_body->addSpacing(12);
        first = false;
        m_body->addWidget(new AdminShopOrderCard(item, [guard, item] {
            if (guard) guard->open(item);
        }, host));
    }
    // A non-empty cursor means there is more to fetch, but with no cards above it the row would
    // stand alone, so both are required.
    if (!c->cursor().isEmpty() && !c->items().isEmpty()) {
        m_body->addSpacing(12);
        // The spinner takes the row's place while a page loads, so the row cannot be tapped again
        // meanwhile.
        if (c->loadingMore()) {
            m_body->addWidget(shop_ops_order_search_view_detail::spinner(), 0, Qt::AlignCenter);
        } else {
            AppActionRowArgs more;
            more.label = zk::tr(QStringLiteral("shopm_fund_more"));
            more.onTap = [guard] {
                if (guard) guard->more();
            };
            auto* row = new AppActionRow(std::move(more));
            row->setObjectName(QStringLiteral("shopops_ord_more"));
            m_body->addWidget(new AppFormCard({row}, QMargins(0, 0, 0, 0), host));
        }
    }
    m_body->addStretch(1);
}

}  // namespace zk
