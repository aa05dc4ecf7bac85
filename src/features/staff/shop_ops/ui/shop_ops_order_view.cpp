/*
 * Shows one order as a page drawn from its controller's state: a single denied, busy or failed
 * state in the frame, or the order's cards in the scrolling list. Each change of the controller's
 * revision runs rebuild(), which drops what was drawn and starts again. The top rows are made at
 * once, while the parts below are queued by later() as closures and made in order by makeParts(),
 * their rows gathering in m_made until addRows() places them. A queued part may run after
 * rebuild() has returned, so it copies the data it shows or asks the controller through a guarded
 * pointer. Fund and line amounts go through m_amounts, so equal values are formatted once per
 * rebuild.
 */
#include "features/staff/shop_ops/ui/shop_ops_order_view.h"

#include "core/controller/ui/view_scope.h"
#include "core/ready_task.h"
#include "core/text/time_format.h"
#include "core/translator.h"
#include "features/staff/shop_ops/shop_ops_order_controller.h"
#include "features/staff/shop_ops/ui/shop_ops_claim_parts.h"
#include "layout/ui/appbar_widget.h"
#include "models/shop/order/shop_order_text.h"
#include "models/shop/refund/shop_refund_text.h"
#include "services/staff/shop_ops/shop_ops_texts.h"
#include "services/staff/shop_ops/ui/admin_shop_order_card.h"
#include "services/staff/shop_ops/ui/shop_ops_text_column.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_gaps.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/first_screen.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/mono_style.h"
#include "widgets/ui/pull_refresh.h"
#include "widgets/ui/text_scale.h"
#include "widgets/ui/wrap_layout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace zk {

namespace shop_ops_order_view_detail {

// Makes a page label for a value; an empty value shows as "-" so that its row never looks blank. A
// positive lines limits the height, 0 leaves it free, and an empty key leaves the label unnamed.
QLabel* text(const QString& value, bool mono = false, int lines = 0, const QString& key = {}) {
    auto* l = new QLabel(value.isEmpty() ? QStringLiteral("-") : value);
    // Without this QLabel guesses the format, and a store name or address that looks like markup
    // would be rendered as rich text.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    if (mono) {
        l->setFont(monoStyle(14));
    } else {
        QFont f = l->font();
        f.setPixelSize(KitTextScale::pixels(14));
        l->setFont(f);
    }
    // Has to follow the font choice, since the limit is measured from the label's font. With a
    // line spacing of 17 and lines = 2 the label stops at 36 pixels; longer text is cut off there,
    // without an ellipsis.
    if (lines > 0) l->setMaximumHeight(QFontMetrics(l->font()).lineSpacing() * lines + 2);
    if (!key.isEmpty()) l->setObjectName(key);
    return l;
}

// Changes only the weight on a copy of the font text() has set, so the scaled 14 pixel size stays.
QLabel* strong(const QString& value, int lines, const QString& key = {}) {
    QLabel* l = text(value, false, lines, key);
    QFont f = l->font();
    f.setWeight(QFont::DemiBold);
    l->setFont(f);
    return l;
}

// A caption label over its value, 6 points below what came before.
void kv(QVBoxLayout* col, const QString& label, QWidget* value) {
    col->addSpacing(6);
    col->addWidget(adminShopOpsCaption(label, 2));
    col->addWidget(value);
}

// The lead takes all the spare width and the badge keeps its own, staying level with the first
// line when the lead wraps.
QWidget* badgeRow(QWidget* lead, QWidget* badge) {
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    h->addWidget(lead, 1);
    h->addWidget(badge, 0, Qt::AlignTop);
    return row;
}

QWidget* card(QWidget* content, const QString& key = {}) {
    auto* c = new AppFormCard({content}, QMargins(16, 18, 16, 18));
    if (!key.isEmpty()) c->setObjectName(key);
    return c;
}

// Makes a bare holder and returns its layout, handing the holder back through the reference. The
// holder has no parent yet, so the caller must put it into a card or another layout. Margins and
// spacing are zero: the distances inside come only from the spacing the callers add.
QVBoxLayout* column(QWidget*& holder) {
    holder = new QWidget;
    auto* col = new QVBoxLayout(holder);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    return col;
}

// The fonts of text(), strong() and adminShopOpsCaption(), for lines drawn by a column.
QFont textFont(bool bold = false) {
    QFont f;
    f.setPixelSize(KitTextScale::pixels(14));
    if (bold) f.setWeight(QFont::DemiBold);
    return f;
}

void caption(ShopOpsTextLines& lines, const QString& text, int count = 1, const QString& key = {}) {
    lines.addText(text, adminShopOpsCaptionFont(), ShopOpsTextLines::Tone::caption, count, key);
}

void amount(ShopOpsTextLines& lines, const AdminShopOpsAmountLine& a, const QString& key = {}) {
    lines.addText(a.text, a.font, ShopOpsTextLines::Tone::plain, 0, key);
}

// A caption over its value, 6 points below what came before.
void kvAmount(ShopOpsTextLines& lines, const QString& label, const AdminShopOpsAmountLine& a, const QString& key = {}) {
    lines.addGap(6);
    caption(lines, label, 2);
    amount(lines, a, key);
}

// Only the five listed states are passed on to shopDisputeStateKey(). Another number, say 25, gets
// the general "other" key, so a dispute in a state not listed here still has a text.
QString disputeStateKey(qint64 state) {
    switch (state) {
        case 10:
        case 20:
        case 30:
        case 35:
        case 40:
            return shopDisputeStateKey(state);
        default:
            break;
    }
    return QStringLiteral("shopr_state_other");
}

// A fixed space between two of the page's rows.
QWidget* gap(int px) {
    // A widget and not layout spacing, because parts return their rows as a list of widgets and
    // addRows() can insert nothing else.
    auto* g = new QWidget;
    g->setFixedHeight(px);
    return g;
}

// Builds the invoice card at once, with the page's top. The state line is there in each case; the
// masked and file captions and the row that opens the invoice depend on the brief and on the
// controller.
QWidget* invoiceBlock(ShopOpsOrderController* c, const AdminShopInvoiceBrief& brief) {
    QWidget* holder = nullptr;
    QVBoxLayout* col = column(holder);
    col->addWidget(strong(shopInvoiceStateText(brief.state), 2, QStringLiteral("admin_shopinv_block_state")));
    if (brief.masked)
        col->addWidget(adminShopOpsCaption(zk::tr(QStringLiteral("admin_shopinv_masked")), 0,
                                           QStringLiteral("admin_shopinv_block_masked")));
    if (brief.hasFile)
        col->addWidget(adminShopOpsCaption(zk::tr(QStringLiteral("admin_shopinv_has_file")), 0,
                                           QStringLiteral("admin_shopinv_block_file")));
    if (c->invoiceOpenOffered()) {
        // The tap comes later than this call, so the closure holds a QPointer, which turns null
        // once the controller is destroyed; the tap then does nothing.
        QPointer<ShopOpsOrderController> guard(c);
        AppActionRowArgs open;
        open.label = zk::tr(QStringLiteral("admin_shopinv_open"));
        open.icon = AppIcon::bill;
        open.chevron = true;
        open.padding = QMargins(0, 12, 0, 0);
        open.onTap = [guard] {
            if (guard) guard->openInvoice();
        };
        auto* row = new AppActionRow(std::move(open));
        row->setObjectName(QStringLiteral("admin_shopinv_open"));
        col->addWidget(row);
    }
    return card(holder, QStringLiteral("admin_shopinv_block"));
}

}  // namespace shop_ops_order_view_detail

// Finds the formatted line for a unit and a minor amount, making it on first use. Units match when
// both code and templ are equal; amounts are compared as text. A fund whose fee and refunded are
// both "0" formats that amount once and reads it from the map the second time.
AdminShopOpsAmountLine ShopOpsAmountLines::of(const ShopOpsUnit& unit, const QString& minor) {
    auto it = std::find_if(m_units.begin(), m_units.end(),
                           [&unit](const Unit& u) { return u.unit.code == unit.code && u.unit.templ == unit.templ; });
    // insert() returns the new entry's position, so the iterator stays usable even if the
    // container had to move its contents.
    if (it == m_units.end()) it = m_units.insert(m_units.end(), Unit{unit, {}});
    auto at = it->byMinor.constFind(minor);
    if (at == it->byMinor.cend()) at = it->byMinor.insert(minor, adminShopOpsAmountLine(unit, minor));
    return *at;
}

// Builds the fixed frame of the page once; rebuild() later changes only what is inside m_frame and
// m_body. The controller must not be null here, as its title and revision are used without a
// check.
ShopOpsOrderView::ShopOpsOrderView(ShopOpsOrderController* controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("shopops_ordd_view"));
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    AppbarArgs bar;
    // The bar is given the address of the controller's own title, not a text made here.
    bar.title = &controller->title();
    col->addWidget(new AppbarWidget(std::move(bar)));
    auto* frame = new QWidget;
    m_frame = new QVBoxLayout(frame);
    m_frame->setContentsMargins(0, 0, 0, 0);
    m_frame->setSpacing(0);
    // The frame and the list sit in the same column with the same stretch. rebuild() shows one and
    // hides the other, so the visible one gets the whole height below the bar.
    col->addWidget(frame, 1);
    m_scroll = new ShopOpsList;
    m_scroll->setObjectName(QStringLiteral("shopops_ordd_list"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    m_body = new QVBoxLayout(content);
    m_body->setContentsMargins(16, 12, 16, 24);
    m_body->setSpacing(0);
    // This stretch keeps a short order at the top of the list and marks the place where addRows()
    // inserts; it must remain the last item of m_body.
    m_body->addStretch(1);
    m_scroll->setWidget(content);
    QPointer<ShopOpsOrderController> guard(controller);
    // Pulling calls load(), while the retry buttons call reload(). If the controller is gone, the
    // pull gets a task that is already finished and so does not wait.
    new PullRefresh(m_scroll, [guard] { return guard ? guard->load() : readyTask(); });
    col->addWidget(m_scroll, 1);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(controller, page, this));
    // The parts that fill the list come with the page, the rest over later turns.
    m_more.fillScreen({firstScreenOf(m_scroll), [this] { return m_body->sizeHint().height(); }});
    controller->revision().changes(this, [this](const int&) { rebuild(); });
    // Draws the controller's present state now, without waiting for its next change.
    rebuild();
}

// Only queues the part: nothing is made until makeParts() runs, and the order of these calls is
// the order of the parts on the page.
void ShopOpsOrderView::later(std::function<QList<QWidget*>()> make) {
    m_parts.append(std::move(make));
}

// Hands m_more two steps: one makes a single part and tells whether more are left, the other
// places the rows gathered so far. The second empties m_made as it takes the rows, so a later
// batch cannot insert them twice. An empty queue must return early, because takeFirst() needs an
// element.
void ShopOpsOrderView::makeParts() {
    if (m_parts.isEmpty()) return;
    m_more.startWhile(
        [this] {
            // A part may return no rows, as the order lines do when they only extend a column
            // already on the page.
            m_made += m_parts.takeFirst()();
            return !m_parts.isEmpty();
        },
        [this] { addRows(std::exchange(m_made, {})); });
}

// The index count() - 1 is that of the end stretch, and each insertion pushes the stretch down by
// one. With only the stretch there, rows A and B go in at 0 and 1, so they keep their order.
void ShopOpsOrderView::addRows(const QList<QWidget*>& rows) {
    // Above the stretch that ends the page. Each row's height for the page's
    // width is kept by its layout item: rows added later lay out only themselves.
    for (QWidget* row : rows) m_body->insertWidget(m_body->count() - 1, row);
    showLaidOutNow(m_body);
}

QWidget* ShopOpsOrderView::adjustLine(const AdminShopFundAdjust& a) {
    namespace d = shop_ops_order_view_detail;
    // An adjustment's amount and state, its failure below (one drawn widget each).
    auto* holder = new ShopOpsTextColumn;
    // The instid goes into the names of the line and its state badge, so that several adjustments
    // in one fund can be told apart.
    holder->setObjectName(QStringLiteral("shopops_adj_") + a.instid);
    ShopOpsTextLines& lines = holder->lines();
    // The amount is written in the adjustment's own unit, not in that of the fund around it.
    const AdminShopOpsAmountLine line = m_amounts.of(a.unit(), a.amount);
    lines.addBadged(line.text, line.font, adminShopAdjustStateText(a.state), adminShopAdjustStateTone(a.state), true, 0, {},
                    QStringLiteral("shopops_adj_state_") + a.instid);
    // Only state 3 has a failure line; its text is chosen by the adjustment's code.
    if (a.state == 3) d::caption(lines, adminShopAdjustFailText(a.code), 3);
    return holder;
}

// Draws one fund from the data in f and asks the controller for what surrounds it: its
// adjustments, whether one is in flight and whether another may be made. It uses c without a
// check, so the caller has to make sure the controller still exists.
QWidget* ShopOpsOrderView::fundCard(ShopOpsOrderController* c, const AdminShopOrderFund& f) {
    namespace d = shop_ops_order_view_detail;
    // A fund's lines are drawn by one column (an order's page may hold many funds
    // with their adjustments); the adjustments and the adjust button sit in it.
    auto* holder = new ShopOpsTextColumn;
    ShopOpsTextLines& lines = holder->lines();
    lines.addBadged(f.asset, monoStyle(14, QFont::DemiBold), adminShopFundStateText(f.state), BadgeTone::neutral, true);
    // As high as a line of the page's text: the asset's label was.
    lines.capLast(QFontMetrics(d::textFont()).lineSpacing() + 2);
    d::caption(lines, zk::tr(f.escrow == 1 ? QStringLiteral("shopops_fund_escrow") : QStringLiteral("shopops_fund_noescrow")));
    const ShopOpsUnit unit = ShopOpsOrderController::fundUnit(f);
    d::kvAmount(lines, zk::tr(QStringLiteral("shopops_fund_paid")), m_amounts.of(unit, f.paid));
    // Amounts are text in minor units, so zero is the string "0". A zero subsidy is left out,
    // while paid, fee, refunded, settled and reserve are shown even when zero.
    if (f.subsidy != QLatin1String("0"))
        d::kvAmount(lines, zk::tr(QStringLiteral("shopops_fund_subsidy")), m_amounts.of(unit, f.subsidy));
    d::kvAmount(lines, zk::tr(QStringLiteral("shopops_fund_fee")), m_amounts.of(unit, f.fee));
    d::kvAmount(lines, zk::tr(QStringLiteral("shopops_fund_refunded")), m_amounts.of(unit, f.refunded));
    d::kvAmount(lines, zk::tr(QStringLiteral("shopops_fund_settled")), m_amounts.of(unit, f.settled));
    d::kvAmount(lines, zk::tr(QStringLiteral("shopops_fund_reserve")), m_amounts.of(unit, f.reserve));
    if (f.escrow == 1) {
        const QString r = f.r();
        // A negative remainder is shown as zero: "-250" becomes "0", while "250" stays as it is.
        // Looking at the sign is enough, so the text need not be turned into a number that might
        // overflow.
        d::kvAmount(lines, zk::tr(QStringLiteral("shopops_fund_r")),
                    m_amounts.of(unit, r.startsWith(QLatin1Char('-')) ? QStringLiteral("0") : r),
                    QStringLiteral("shopops_fund_r_") + f.fundid);
        d::caption(lines, zk::tr(QStringLiteral("shopops_fund_r_hint")), 0);
    }
    for (const AdminShopFundAdjust& a : c->fundAdjusts(f)) {
        lines.addGap(8);
        lines.addWidget(adjustLine(a));
    }
    // This note and the adjust button below are separate questions to the controller; neither is
    // derived from the other here.
    if (c->fundInFlight(f)) {
        lines.addGap(8);
        d::caption(lines, zk::tr(QStringLiteral("shopops_fund_adj_inflight")), 0,
                   QStringLiteral("shopops_fund_inflight_") + f.fundid);
    }
    if (c->adjustOffered(f)) {
        auto* adjust = new QPushButton(zk::tr(QStringLiteral("shopops_fund_adjust")), holder);
        adjust->setObjectName(QStringLiteral("shopops_fund_adjust_") + f.fundid);
        adjust->setFlat(true);
        // Read once while the card is made. The button does not follow launching() by itself; its
        // state changes when a rebuild makes a new card.
        adjust->setEnabled(!c->launching());
        QPointer<ShopOpsOrderController> guard(c);
        // The fund is captured by value, because the controller may have replaced its detail by
        // the time the button is clicked.
        QObject::connect(adjust, &QPushButton::clicked, adjust, [guard, f] {
            if (guard) guard->adjust(f);
        });
        lines.addGap(8);
        lines.addWidget(adjust, Qt::AlignRight);
    }
    return d::card(holder, QStringLiteral("shopops_fund_") + f.fundid);
}

// Draws the page anew from the controller. It first empties both containers and the queue, then
// picks one of the full-page states or the order, and for the order makes the top rows now and
// queues the rest. The reset must stay ahead of the returns, or parts of the former order could
// still be added.
void ShopOpsOrderView::rebuild() {
    namespace d = shop_ops_order_view_detail;
    clearLayoutLater(m_frame);
    clearLayoutLater(m_body);
    // Clearing removed the stretch as well. Without it the first row would be appended at index -1
    // and the second inserted at 0, in front of the first.
    m_body->addStretch(1);
    // Stopped before the queue is cleared, since a step that still ran would call takeFirst() on
    // an empty list.
    m_more.stop();
    m_parts.clear();
    // Amounts are kept for one rebuild only, so the store does not grow with each refresh.
    m_amounts.clear();
    if (!m_controller) return;
    ShopOpsOrderController* c = m_controller;
    QPointer<ShopOpsOrderController> guard(c);
    const auto retry = [guard] {
        if (guard) guard->reload();
    };
    // Negates the three conditions tested below, so whenever the frame is visible exactly one of
    // those branches fills it. An error does not count here: if a refresh fails while a detail is
    // present, the order stays on the page.
    const bool shown = !c->denied() && !c->busy() && c->detail();
    m_scroll->setVisible(shown);
    m_frame->parentWidget()->setVisible(!shown);
    // Tested first, so a denial replaces the order even when the controller still holds a detail.
    if (c->denied()) {
        AppLoadFailStateArgs args;
        args.error = c->error();
        args.onRetry = retry;
        args.deniedKey = QStringLiteral("admin_shop_ops_denied_orders");
        m_frame->addWidget(new AppLoadFailState(std::move(args)));
        return;
    }
    if (c->busy()) {
        AppLogoBusyArgs busy;
        busy.caption = zk::tr(QStringLiteral("loading"));
        m_frame->addStretch(1);
        m_frame->addWidget(new AppLogoBusy(std::move(busy)), 0, Qt::AlignCenter);
        m_frame->addStretch(1);
        return;
    }
    if (!c->detail()) {
        AppLoadFailStateArgs args;
        args.error = c->error();
        // The general load failure text stands in when the controller gives no error text of its
        // own.
        args.message = c->errorText().value_or(zk::tr(QStringLiteral("msg_load_failed")));
        args.onRetry = retry;
        auto* error = new AppLoadFailState(std::move(args));
        error->setObjectName(QStringLiteral("shopops_ordd_error"));
        m_frame->addWidget(error);
        return;
    }
    // The rows of the page's top, made now.
    QList<QWidget*> body;
    // These are references into the controller's detail and serve only during this call. What a
    // queued part needs must be copied into its closure.
    const AdminShopOrderDetail& detail = *c->detail();
    const AdminShopOrderItem& order = detail.order;
    const ShopOpsUnit unit = order.unit();

    // A detail exists at this point, so the failure is shown as a compact row above the order and
    // not in place of it.
    if (c->errorText()) {
        AppLoadFailStateArgs args;
        args.error = c->error();
        args.message = *c->errorText();
        args.onRetry = retry;
        args.compact = true;
        auto* error = new AppLoadFailState(std::move(args));
        error->setObjectName(QStringLiteral("shopops_ordd_refresh_error"));
        body << error << d::gap(12);
    }
    if (c->startableUnknown())
        body << appNotice(QStringLiteral("shopops_startable_warn"), zk::tr(QStringLiteral("shopops_startable_unknown")),
                          NoticeTone::warn)
                    .make()
             << d::gap(12);
    if (!c->home()) {
        body << appNotice(QStringLiteral("shopops_acts_unknown"), zk::tr(QStringLiteral("shopops_acts_unknown")),
                          NoticeTone::warn)
                    .make()
             << d::gap(12);
    }

    // The head.
    {
        QWidget* holder = nullptr;
        QVBoxLayout* col = d::column(holder);
        // An order without a number is headed by its orderid, which also appears among the facts
        // below.
        QLabel* no = d::text(order.no.isEmpty() ? order.orderid : order.no, true, 2);
        no->setFont(monoStyle(16, QFont::Bold));
        col->addWidget(d::badgeRow(no, new AppBadge(shopOrderStateText(order.state, {}), adminShopOrderStateTone(order.state))));
        // The spacing and the wrapping row are added only if at least one mark exists, so an order
        // without marks leaves no empty gap under its number.
        if (order.risky() || order.offPlatform) {
            col->addSpacing(6);
            auto* marks = new QWidget;
            auto* wrap = new WrapLayout(marks, 6, 6);
            wrap->setContentsMargins(0, 0, 0, 0);
            if (order.risky()) {
                auto* risk = new AppBadge(zk::tr(QStringLiteral("shopops_ord_risk")), BadgeTone::warn);
                risk->setObjectName(QStringLiteral("shopops_ordd_risk"));
                wrap->addWidget(risk);
            }
            if (order.offPlatform) wrap->addWidget(new AppBadge(zk::tr(QStringLiteral("shopops_dash_off_badge")), BadgeTone::neutral));
            col->addWidget(marks);
        }
        body << d::card(holder, QStringLiteral("shopops_ordd_head"));
    }

    // The facts.
    {
        body << new AppFormSection(zk::tr(QStringLiteral("shopops_ordd_info")));
        QWidget* holder = nullptr;
        QVBoxLayout* col = d::column(holder);
        d::kv(col, zk::tr(QStringLiteral("shopops_f_store")), d::text(order.storeName));
        d::kv(col, zk::tr(QStringLiteral("shopops_f_merchantid")), d::text(order.merchantid, true));
        d::kv(col, zk::tr(QStringLiteral("shopops_f_orderid")), d::text(order.orderid, true));
        // A missing buyer number gets its own text in the normal font; text() alone would show
        // just "-".
        d::kv(col, zk::tr(QStringLiteral("shopops_f_buyer_sn")),
              order.buyerSn.isEmpty() ? d::text(zk::tr(QStringLiteral("shopops_sn_gone"))) : d::text(order.buyerSn, true));
        d::kv(col, zk::tr(QStringLiteral("shopops_ord_f_method")), d::text(shopOpsMethodText(order.method)));
        d::kv(col, zk::tr(QStringLiteral("shopops_ordd_payable")),
              adminShopOpsAmount(unit, order.payable, QStringLiteral("shopops_ordd_payable")));
        // A time of 0 counts as not set, and its row is left out; an order created but not yet
        // paid shows only the first of the three.
        if (order.createMs > 0) d::kv(col, zk::tr(QStringLiteral("shopops_ordd_created")), d::text(localTimeText(order.createMs)));
        if (order.paidMs > 0) d::kv(col, zk::tr(QStringLiteral("shopops_ordd_paid")), d::text(localTimeText(order.paidMs)));
        if (order.doneMs > 0) d::kv(col, zk::tr(QStringLiteral("shopops_ordd_done")), d::text(localTimeText(order.doneMs)));
        body << d::card(holder);
    }

    // The delivery address.
    {
        body << new AppFormSection(zk::tr(QStringLiteral("shopops_ordd_addr")));
        QWidget* holder = nullptr;
        QVBoxLayout* col = d::column(holder);
        if (!detail.addrHint.isEmpty()) col->addWidget(d::text(detail.addrHint, false, 0, QStringLiteral("shopops_ordd_addr_hint")));
        // Shown even without a hint, so the card is never empty and tells whether the address is
        // masked or kept.
        col->addWidget(adminShopOpsCaption(zk::tr(detail.addrMasked ? QStringLiteral("shopops_ordd_addr_masked")
                                                                     : QStringLiteral("shopops_ordd_addr_kept")), 0));
        if (c->addrViewOffered()) {
            AppActionRowArgs view;
            view.label = zk::tr(QStringLiteral("shopops_ordd_addr_view"));
            view.icon = AppIcon::place;
            view.chevron = true;
            view.padding = QMargins(0, 12, 0, 0);
            view.onTap = [guard] {
                if (guard) guard->openAddress();
            };
            auto* row = new AppActionRow(std::move(view));
            row->setObjectName(QStringLiteral("shopops_ordd_addr_view"));
            col->addWidget(row);
        }
        body << d::card(holder, QStringLiteral("shopops_ordd_addr"));
    }

    body << new AppFormSection(zk::tr(QStringLiteral("admin_shopinv_group"))) << d::invoiceBlock(c, detail.invoice);

    // The parts below are made in order as they are reached; each copies what it shows.
    if (!detail.lines.isEmpty()) {
        // All the lines drawn by one column on one card (an order may hold
        // hundreds): those of the first screens with the card, the rest added
        // to it a few dozen a turn.
        auto lines = std::make_shared<QPointer<ShopOpsTextColumn>>();
        // An own copy of the list for the queued parts; QList shares its data, so this and the
        // copies in the closures are cheap.
        const QList<AdminShopOrderLine> orderLines = detail.lines;
        // Draws the lines from "from" up to but not including "to" into the shared column. The
        // column does not exist yet when this closure is made, so it is reached through a shared
        // cell that the first part fills.
        const auto addLines = [this, lines, orderLines, unit](qsizetype from, qsizetype to) {
            // The cell is null before the first part has run and again once the column is deleted;
            // there is then nothing to draw into.
            if (!*lines) return;
            ShopOpsTextLines& out = (*lines)->lines();
            const QFont title = d::textFont(true);
            const QString payAmt = zk::tr(QStringLiteral("shopops_ordd_pay_amt"));
            const QString refunded = zk::tr(QStringLiteral("shopops_ordd_refunded"));
            for (qsizetype i = from; i < std::min(to, orderLines.size()); ++i) {
                const AdminShopOrderLine& line = orderLines.at(i);
                // The divider belongs to the line after it, so the first line has none and no
                // divider is left hanging when the last line is drawn.
                if (i > 0) {
                    out.addDivider();
                    out.addGap(10);
                }
                out.addText(line.title.isEmpty() ? QStringLiteral("-") : line.title, title, ShopOpsTextLines::Tone::plain, 2);
                if (!line.spec.isEmpty()) d::caption(out, line.spec, 2);
                d::caption(out,
                           zk::tr(QStringLiteral("shopops_ordd_qty"), {{QStringLiteral("n"), line.qty}, {QStringLiteral("r"), line.refundQty}}),
                           2);
                out.addGap(6);
                d::caption(out, payAmt);
                d::amount(out, m_amounts.of(unit, line.payAmt));
                // Lines without a refund skip both the caption and the amount.
                if (line.refunded != QLatin1String("0")) {
                    d::caption(out, refunded);
                    d::amount(out, m_amounts.of(unit, line.refunded));
                }
                out.addGap(10);
            }
            // The card is measured again with the lines added.
            (*lines)->updateGeometry();
        };
        later([lines, addLines] {
            *lines = new ShopOpsTextColumn;
            addLines(0, 1);
            return QList<QWidget*>{new AppFormSection(zk::tr(QStringLiteral("shopops_ordd_lines"))),
                                   d::card(*lines, QStringLiteral("shopops_ordd_lines"))};
        });
        for (qsizetype from = 1; from < orderLines.size(); ++from)
            later([addLines, from] {
                addLines(from, from + 1);
                return QList<QWidget*>{};
            });
    }

    if (!detail.pays.isEmpty()) {
        const QList<AdminShopOrderPay> pays = detail.pays;
        later([pays] {
            QList<QWidget*> rows{new AppFormSection(zk::tr(QStringLiteral("shopops_ordd_pays")))};
            QWidget* holder = nullptr;
            QVBoxLayout* col = d::column(holder);
            bool first = true;
            for (const AdminShopOrderPay& pay : pays) {
                if (!first) col->addWidget(new AppDivider(1));
                if (!first) col->addSpacing(10);
                first = false;
                QLabel* method = d::strong(shopOpsMethodText(pay.method), 1);
                // text() turns wrapping on; a method name is held to one line here.
                method->setWordWrap(false);
                col->addWidget(d::badgeRow(method, new AppBadge(shopPayRowStateText(pay.state), BadgeTone::neutral)));
                if (pay.offPlatform) col->addWidget(adminShopOpsCaption(zk::tr(QStringLiteral("shopops_dash_off_badge"))));
                // The due amount is optional. It is written in a unit made from the pay row
                // itself, not in the order's unit.
                if (pay.due) {
                    ShopOpsUnit due;
                    due.templ = *pay.due;
                    col->addWidget(adminShopOpsAmount(due, pay.due->amount));
                }
                if (pay.claimMs > 0)
                    col->addWidget(adminShopOpsCaption(
                        zk::tr(QStringLiteral("shopops_ordd_claim"), {{QStringLiteral("time"), localTimeText(pay.claimMs)}}), 2));
                if (pay.paidMs > 0)
                    col->addWidget(adminShopOpsCaption(
                        zk::tr(QStringLiteral("shopops_ordd_pay_done"), {{QStringLiteral("time"), localTimeText(pay.paidMs)}}), 2));
                if (pay.storeConfirmed) col->addWidget(adminShopOpsCaption(zk::tr(QStringLiteral("shopops_ordd_store_confirmed"))));
                col->addSpacing(10);
            }
            rows << d::card(holder, QStringLiteral("shopops_ordd_pays"));
            return rows;
        });
    }

    if (!detail.funds.isEmpty()) {
        // True when adjustments were wanted but are not there. The notice is needed because the
        // fund cards would otherwise look as if no adjustments existed. The value is taken now, so
        // the notice tells the state at this rebuild.
        const bool unknown = c->adjustsWanted() && !c->adjusts();
        later([unknown] {
            QList<QWidget*> rows{new AppFormSection(zk::tr(QStringLiteral("shopops_ordd_funds")))};
            if (unknown)
                rows << appNotice(QStringLiteral("shopops_ordd_adjusts_unknown"),
                                  zk::tr(QStringLiteral("shopops_ordd_adjusts_unknown")), NoticeTone::warn)
                            .make()
                     << d::gap(8);
            return rows;
        });
        for (const AdminShopOrderFund& f : detail.funds) {
            // Each fund is a part of its own and copies f, but its adjustments and offers are
            // asked of the controller only when the card is made. The guard is tested first
            // because fundCard() relies on a live controller.
            later([this, guard, f]() -> QList<QWidget*> {
                if (!guard) return {};
                return {fundCard(guard, f), d::gap(12)};
            });
        }
    }

    if (!detail.refunds.isEmpty() || !detail.disputes.isEmpty()) {
        const QList<AdminShopRefundBrief> refunds = detail.refunds;
        const QList<AdminShopDisputeBrief> disputes = detail.disputes;
        later([refunds, disputes, unit] {
            QList<QWidget*> rows{new AppFormSection(zk::tr(QStringLiteral("shopops_ordd_after")))};
            QWidget* holder = nullptr;
            QVBoxLayout* col = d::column(holder);
            // One flag serves both loops, since refunds and disputes share the card. One refund
            // and two disputes give two gaps, and a card with disputes only starts without one.
            bool first = true;
            for (const AdminShopRefundBrief& r : refunds) {
                if (!first) col->addSpacing(6);
                first = false;
                // Each refund has its own holder, so its three labels can be found together under
                // the refundid.
                QWidget* entry = nullptr;
                QVBoxLayout* e = d::column(entry);
                entry->setObjectName(QStringLiteral("shopops_ordd_refund_") + r.refundid);
                e->addWidget(d::text(shopRefundKindText(r.kind) + QStringLiteral(" · ") + shopRefundStateText(r.state), false, 2));
                e->addWidget(adminShopOpsAmount(unit, r.amount));
                QLabel* id = adminShopOpsCaption(r.refundid);
                id->setFont(monoStyle(12));
                e->addWidget(id);
                col->addWidget(entry);
            }
            for (const AdminShopDisputeBrief& dispute : disputes) {
                if (!first) col->addSpacing(6);
                first = false;
                QLabel* line = d::text(zk::tr(QStringLiteral("shopops_ordd_dispute"),
                                              {{QStringLiteral("id"), dispute.disputeid},
                                               {QStringLiteral("state"), zk::tr(d::disputeStateKey(dispute.state))}}),
                                       false, 2, QStringLiteral("shopops_ordd_dispute_") + dispute.disputeid);
                col->addWidget(line);
            }
            rows << d::card(holder);
            return rows;
        });
    }

    // The button and the note about a missing unit exclude each other: the note is considered only
    // when no forced refund is offered.
    if (c->forceRefundOffered()) {
        later([guard]() -> QList<QWidget*> {
            if (!guard) return {};
            // Read when the part is made, not when it is queued, and used for the text, the
            // enabled state and the bar alike, so the three agree.
            const bool launching = guard->launching();
            auto* refund = new QPushButton(launching ? QString() : zk::tr(QStringLiteral("shopops_ordd_force_refund")));
            refund->setObjectName(QStringLiteral("shopops_ordd_force_refund"));
            refund->setEnabled(!launching);
            if (launching) {
                auto* spin = new QProgressBar(refund);
                // A range of 0 to 0 makes QProgressBar show a moving busy bar instead of a share
                // done.
                spin->setRange(0, 0);
                spin->setTextVisible(false);
                spin->setFixedSize(28, 4);
            }
            QObject::connect(refund, &QPushButton::clicked, refund, [guard] {
                if (guard) guard->forceRefund();
            });
            return {d::gap(24), refund};
        });
    } else if (c->refundNoUnit()) {
        later([] {
            return QList<QWidget*>{d::gap(12), adminShopOpsCaption(zk::tr(QStringLiteral("shopops_ordd_refund_no_unit")), 0,
                                                                  QStringLiteral("shopops_ordd_refund_no_unit"))};
        });
    }
    // The top rows must go in before the queue is started: later rows are placed after whatever is
    // already there, so parts made first would end up above the head.
    addRows(body);
    makeParts();
}

}  // namespace zk
