/*
 * Draws one order's detail page from the controller's state and hands presses back to the
 * controller. A state change replaces the whole body below the app bar, while the scroll position
 * is carried over in m_scrollAt. body() chooses between the feature-off panel, the busy or error
 * panel and the form. For the form, the add functions append their widgets to one list in page
 * order; they read the loaded detail without checking it, so they may run only once body() has
 * found it present.
 */
#include "features/shop/morder/ui/shop_morder_detail_view.h"

#include "core/controller/ui/view_scope.h"
#include "core/text/phone_util.h"
#include "core/text/time_format.h"
#include "core/translator.h"
#include "features/shop/morder/shop_morder_detail_controller.h"
#include "features/shop/morder/shop_morder_page_texts.h"
#include "page_parts/shop/promo/ui/shop_promo_marks.h"
#include "services/shop/morder/shop_morder_texts.h"
#include "models/shop/order/shop_order_text.h"
#include "layout/ui/appbar_widget.h"
#include "services/shop/kit/ui/shop_feature_off_panel.h"
#include "themes/themes.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_status_panel.h"
#include "widgets/ui/app_step_timeline.h"
#include "widgets/ui/pull_refresh.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace zk {

namespace shop_morder_detail_view_detail {

// Plain text format keeps names, notes and titles from being read as markup. The key becomes the
// object name by which the widget can be found.
QLabel* text(const QString& value, const QString& key, int lines = 1, bool muted = false) {
    auto* label = new QLabel(value);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(key);
    label->setWordWrap(lines > 1);
    // Caps the height instead of cutting the text: with a line spacing of 16 and two lines the
    // label may be 34 pixels high.
    if (lines > 1) label->setMaximumHeight(label->fontMetrics().lineSpacing() * lines + 2);
    if (muted) {
        label->setProperty("textRole", QStringLiteral("soft"));
        QFont f = label->font();
        f.setPointSizeF(KitTextScale::points(12));
        label->setFont(f);
    }
    return label;
}

// An amount on the right, 14 points; a zero amount when there is none.
QWidget* amount(const ShopMOrderDetailViewParts& parts, const std::optional<ShopAmount>& value, const QString& key,
                bool bold = false, QColor color = QColor()) {
    QWidget* w = nullptr;
    // The supplied builder draws a missing amount as zero, while the plain label used without a
    // builder stays empty.
    if (parts.amount) {
        w = parts.amount(value.value_or(ShopAmount{}), bold, color, nullptr);
    } else {
        auto* plain = new QLabel(value ? shopAmountString(*value) : QString());
        plain->setTextFormat(Qt::PlainText);
        w = plain;
    }
    w->setObjectName(key);
    return w;
}

// No amount, an unreadable one or zero.
bool zeroAmount(const std::optional<ShopAmount>& a) {
    // Used to leave out rows that would only say zero, such as a discount that was not given.
    if (!a) return true;
    const std::optional<BigInt> v = a->value();
    return !v || v->is_zero();
}

}  // namespace shop_morder_detail_view_detail

// The view refers to the controller and does not copy it, so the controller has to outlive the
// view. The app bar is added to the column once and stays; only the widget below it is exchanged.
ShopMOrderDetailView::ShopMOrderDetailView(ShopMOrderDetailController& controller, ShopMOrderDetailViewParts parts,
                                           QWidget* parent)
    : QWidget(parent), m_controller(controller), m_parts(std::move(parts)) {
    setObjectName(QStringLiteral("shopm_detail_view"));
    auto* content = new QWidget;
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    AppbarArgs bar;
    bar.title = &controller.title();
    m_column->addWidget(new AppbarWidget(std::move(bar), content));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(&controller, content, this));
    controller.state().changes(this, [this](const ShopMOrderDetailState&) { rebuild(); });
    // Draws the present state at once, without waiting for a first change.
    rebuild();
}

// Replaces the body as a whole, so nothing in it has to be updated piece by piece. Widgets inside
// the body must not be kept by pointer across a state change.
void ShopMOrderDetailView::rebuild() {
    if (m_body) {
        // The scroll area may be a direct child of the body or the body itself, so both are tried.
        // A body with neither leaves the remembered position as it was.
        if (auto* scroll = m_body->findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly))
            m_scrollAt = scroll->verticalScrollBar()->value();
        if (auto* scroll = qobject_cast<QScrollArea*>(m_body)) m_scrollAt = scroll->verticalScrollBar()->value();
        // Hidden at once so that old and new body are not seen together, but deleted later: the
        // state change may come from a button inside this body, whose click handler is still
        // running.
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = body();
    m_column->addWidget(m_body, 1);
}

// Feature off comes first, then a missing detail. While a detail is present, loading and error are
// not looked at, so a reload keeps the order on screen.
QWidget* ShopMOrderDetailView::body() {
    const ShopMOrderDetailState& s = m_controller.state().get();
    ShopMOrderDetailController* c = &m_controller;
    if (s.featureOff) return shopFeatureOffPanel(QStringLiteral("shopm_detail_off"));
    if (!s.detail) {
        if (s.loading) {
            AppLogoBusyArgs busy;
            busy.caption = zk::tr(QStringLiteral("loading"));
            busy.time = m_parts.time;
            auto* holder = new QWidget;
            auto* col = new QVBoxLayout(holder);
            auto* logo = new AppLogoBusy(std::move(busy));
            logo->setObjectName(QStringLiteral("shopm_detail_loading"));
            col->addStretch(1);
            col->addWidget(logo, 0, Qt::AlignHCenter);
            col->addStretch(1);
            return holder;
        }
        AppErrorStateArgs args;
        // The general load message stands in when the state carries no error text.
        args.message = s.error.value_or(zk::tr(QStringLiteral("msg_load_failed")));
        args.onRetry = [c] { c->reload(); };
        args.retryKey = QStringLiteral("shopm_detail_retry");
        auto* error = new AppErrorState(std::move(args));
        error->setObjectName(QStringLiteral("shopm_detail_error"));
        return error;
    }
    // The order of these calls is the order on the page. A section with nothing to show, such as
    // an empty timeline, appends nothing.
    QList<QWidget*> sections;
    addStatus(sections);
    addClaim(sections);
    addBuyer(sections);
    addLines(sections);
    addAmounts(sections);
    addPays(sections);
    addFulfils(sections);
    addTimeline(sections);
    addActions(sections);
    auto* form = new AppFormBody(sections);
    form->setObjectName(QStringLiteral("shopm_detail_body"));
    new PullRefresh(form, [c] { return c->load(); });
    // A new scroll bar has no range yet, so setting the value now may have no effect. With 600
    // remembered, a range of 0 to 0 gives 0, and the value is set again when layout raises the
    // maximum to 900. While the maximum is below 600 the handler leaves the bar alone.
    const int at = m_scrollAt;
    form->verticalScrollBar()->setValue(at);
    connect(form->verticalScrollBar(), &QScrollBar::rangeChanged, form, [form, at](int, int max) {
        if (at <= max) form->verticalScrollBar()->setValue(at);
    });
    return form;
}

void ShopMOrderDetailView::addStatus(QList<QWidget*>& out) {
    const ShopOrderCard& order = m_controller.state().get().detail->order;
    AppStatusPanelArgs args;
    args.icon = AppIcons::icon(AppIcon::bill, presentThemeColor().primary());
    args.iconColor = presentThemeColor().primary();
    args.title = shopMStateText(order);
    // The order number is the first line; a deadline follows on a second line only when its time
    // is above 0.
    QStringList lines{order.no};
    if (order.deadlineMs > 0)
        lines << zk::tr(QStringLiteral("shopm_ord_deadline"), {{QStringLiteral("time"), localTimeText(order.deadlineMs)}});
    args.description = lines.join(QLatin1Char('\n'));
    auto* panel = new AppStatusPanel(std::move(args));
    panel->setObjectName(QStringLiteral("shopm_detail_status"));
    out << panel;
}

// Shown only when the order has a claim to decide and a card builder was supplied. Which of the
// two decisions is offered depends on the order's action list.
void ShopMOrderDetailView::addClaim(QList<QWidget*>& out) {
    const ShopMOrderDetailState& s = m_controller.state().get();
    const std::optional<ShopPayRow> row = ShopMOrderDetailController::claimOf(*s.detail);
    if (!row || !m_parts.claimCard) return;
    ShopMOrderDetailController* c = &m_controller;
    const QStringList& actions = s.detail->order.actions;
    // The part points into the controller's state and at the local row, so the builder may read
    // these only during the call and must copy what it needs later. The callbacks hold the
    // controller pointer instead and can be kept.
    ShopMClaimPart args;
    args.order = &s.detail->order;
    args.row = &*row;
    args.canConfirm = actions.contains(QStringLiteral("confirm_pay"));
    args.canDeny = actions.contains(QStringLiteral("deny_pay"));
    args.busy = s.busy;
    args.onConfirm = [c] { c->confirmClaim(); };
    args.onDeny = [c] { c->denyClaim(); };
    out << new AppFormSection(zk::tr(QStringLiteral("shopm_ord_group_claim")));
    out << m_parts.claimCard(args, nullptr);
}

void ShopMOrderDetailView::addBuyer(QList<QWidget*>& out) {
    namespace d = shop_morder_detail_view_detail;
    const ShopMOrderDetailState& s = m_controller.state().get();
    const ShopOrderDetail& detail = *s.detail;
    ShopMOrderDetailController* c = &m_controller;
    out << new AppFormSection(zk::tr(QStringLiteral("shopm_ord_group_buyer")));
    QList<QWidget*> rows;
    rows << d::text(shopMBuyerText(detail.order), QStringLiteral("shopm_detail_buyer"));
    // The note may take up to 20 lines, since it is free text that the staff need to read.
    if (!detail.note.isEmpty())
        rows << d::text(zk::tr(QStringLiteral("shopm_ord_buyer_note"), {{QStringLiteral("note"), detail.note}}),
                        QStringLiteral("shopm_detail_note"), 20);
    const bool canReveal = detail.order.actions.contains(QStringLiteral("address"));
    // The line appears when there is a hint or the address can be revealed. With a hint alone
    // there is no button; with the right to reveal but no hint, a "hidden" text stands beside the
    // button.
    if (!detail.addrHint.isEmpty() || canReveal) {
        auto* line = new QWidget;
        auto* h = new QHBoxLayout(line);
        h->setContentsMargins(0, 0, 0, 0);
        const QString hint = detail.addrHint.isEmpty() ? zk::tr(QStringLiteral("shopm_addr_hidden")) : detail.addrHint;
        h->addWidget(d::text(hint, QStringLiteral("shopm_detail_addr_hint"), 2), 1);
        if (canReveal) {
            // The spinner takes the button's place while the address is on its way, so it cannot
            // be asked for twice from here.
            if (s.addrBusy) {
                auto* spin = new AppInlineSpinner(m_parts.time);
                spin->setObjectName(QStringLiteral("shopm_detail_addr_busy"));
                h->addWidget(spin);
            } else {
                auto* view = new QPushButton(zk::tr(QStringLiteral("shopm_addr_view")));
                view->setObjectName(QStringLiteral("shopm_detail_addr_view"));
                view->setProperty("variant", QStringLiteral("text"));
                connect(view, &QPushButton::clicked, view, [c] { c->viewAddress(); });
                h->addWidget(view);
            }
        }
        rows << line;
        // The logging notice belongs to the reveal button and is left out where there is none.
        if (canReveal) rows << d::text(zk::tr(QStringLiteral("shopm_addr_logged")), QStringLiteral("shopm_detail_addr_logged"), 2, true);
    }
    out << new AppFormCard(rows);
}

void ShopMOrderDetailView::addLines(QList<QWidget*>& out) {
    namespace d = shop_morder_detail_view_detail;
    const ShopOrderDetail& detail = *m_controller.state().get().detail;
    out << new AppFormSection(zk::tr(QStringLiteral("shopm_ord_group_lines")));
    QList<QWidget*> rows;
    for (const ShopOrderLine& line : detail.lines) {
        auto* row = new QWidget;
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(12);
        // The cover builder is optional; without it the text column starts at the left edge.
        if (m_parts.cover) h->addWidget(m_parts.cover(line, m_controller.args().merchantid, row), 0, Qt::AlignTop);
        auto* col = new QVBoxLayout;
        col->setSpacing(2);
        // Object names end in the line's id, which tells the rows of an order with several lines
        // apart.
        col->addWidget(d::text(line.title, QStringLiteral("shopm_detail_line_") + line.lineid, 2));
        if (!line.spec.isEmpty()) col->addWidget(d::text(line.spec, QStringLiteral("shopm_detail_spec_") + line.lineid, 1, true));
        col->addWidget(d::text(ShopMOrderDetailController::qtyText(detail, line),
                               QStringLiteral("shopm_detail_qty_") + line.lineid, 1, true));
        if (line.line) col->addWidget(d::amount(m_parts, line.line, QStringLiteral("shopm_detail_line_amt_") + line.lineid));
        // Badges are aligned left so they keep their own width, while other parts fill the column.
        // The check goes by the class name as text, so renaming that class would change the layout
        // without a compile error.
        for (QWidget* bit : shopLinePromoBits(row, line.allocDisc, line.allocSub, line.gift, line.lineid, QStringLiteral("shopm_detail_")))
            col->addWidget(bit, 0, bit->inherits("zk::AppBadge") ? Qt::AlignLeft : Qt::Alignment());
        h->addLayout(col, 1);
        rows << row;
    }
    out << appDividedCard(rows, QStringLiteral("shopm_detail_lines"), QMargins(16, 12, 16, 12));
}

void ShopMOrderDetailView::addAmounts(QList<QWidget*>& out) {
    namespace d = shop_morder_detail_view_detail;
    const ShopOrderDetail& detail = *m_controller.state().get().detail;
    const ShopOrderAmounts& a = detail.amounts;
    const ThemeColor& theme = presentThemeColor();
    QList<QWidget*> rows;
    // One name serves both the translation key and the object name: "goods" gives
    // "shopm_ord_amt_goods" and "shopm_detail_amt_goods".
    auto row = [&rows](const QString& name, QWidget* value) {
        AppRecordRowArgs args;
        args.titleText = zk::tr(QStringLiteral("shopm_ord_amt_") + name);
        args.trailing = value;
        auto* r = new AppRecordRow(std::move(args));
        r->setObjectName(QStringLiteral("shopm_detail_amt_") + name);
        rows << r;
    };
    // Goods and shipping are shown whenever present, even at zero. Discount, points offset and
    // paid need an amount other than zero.
    if (a.goods) row(QStringLiteral("goods"), d::amount(m_parts, a.goods, QStringLiteral("shopm_detail_amt_goods_value")));
    if (a.ship) row(QStringLiteral("ship"), d::amount(m_parts, a.ship, QStringLiteral("shopm_detail_amt_ship_value")));
    if (!d::zeroAmount(a.discount)) {
        // The minus sign is a label of its own because the amount widget draws just the value.
        // Zero spacing and the same colour make the two read as one figure.
        auto* cut = new QWidget;
        auto* h = new QHBoxLayout(cut);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(0);
        auto* minus = new QLabel(QStringLiteral("-"));
        minus->setTextFormat(Qt::PlainText);
        QPalette p = minus->palette();
        p.setColor(QPalette::WindowText, theme.successText());
        minus->setPalette(p);
        h->addWidget(minus);
        h->addWidget(d::amount(m_parts, a.discount, QStringLiteral("shopm_detail_amt_discount_value"), false, theme.successText()));
        row(QStringLiteral("discount"), cut);
    }
    if (!d::zeroAmount(a.pointsOffset))
        row(QStringLiteral("points_offset"), d::amount(m_parts, a.pointsOffset, QStringLiteral("shopm_detail_amt_points_offset_value")));
    // Falls back to the order's total when the amounts carry no payable; with neither, the row is
    // left out.
    const std::optional<ShopAmount> payable = a.payable ? a.payable : detail.order.total;
    if (payable)
        row(QStringLiteral("payable"), d::amount(m_parts, payable, QStringLiteral("shopm_detail_amt_payable_value"), true, theme.dangerAction()));
    if (!d::zeroAmount(a.paid)) row(QStringLiteral("paid"), d::amount(m_parts, a.paid, QStringLiteral("shopm_detail_amt_paid_value")));
    out << new AppFormSection(zk::tr(QStringLiteral("shopm_ord_group_amount")));
    out << appDividedCard(rows, QStringLiteral("shopm_detail_amounts"), QMargins(0, 4, 0, 4));
}

void ShopMOrderDetailView::addPays(QList<QWidget*>& out) {
    namespace d = shop_morder_detail_view_detail;
    const ShopOrderDetail& detail = *m_controller.state().get().detail;
    if (detail.payRows.isEmpty()) return;
    QList<QWidget*> rows;
    bool noEscrow = false;
    for (const ShopPayRow& pay : detail.payRows) {
        // One row with method 3, 4 or 5 is enough for the notice below the card, so an order paid
        // with methods 1 and 3 shows it, once.
        noEscrow = noEscrow || pay.method == 3 || pay.method == 4 || pay.method == 5;
        AppRecordRowArgs args;
        if (m_parts.payIcon) args.leading = m_parts.payIcon(pay, nullptr);
        // Kind 2 is named as an offset whatever its method says; other rows take their name from
        // the method.
        args.titleText = pay.kind == 2 ? zk::tr(QStringLiteral("shopm_ord_pay_offset"))
                                       : zk::tr(shopMPayMethodKey(pay.method));
        // Empty parts are skipped before joining, so no separator is left at either end when a row
        // has only one of the two texts.
        QStringList sub;
        for (const QString& part : {shopPayRowStateText(pay.state), shopCryptoShortText(pay)})
            if (!part.isEmpty()) sub << part;
        args.subtitle = d::text(sub.join(QStringLiteral(" · ")), QStringLiteral("shopm_detail_pay_state_") + pay.payid, 1, true);
        args.trailing = d::amount(m_parts, pay.due, QStringLiteral("shopm_detail_pay_due_") + pay.payid);
        auto* r = new AppRecordRow(std::move(args));
        r->setObjectName(QStringLiteral("shopm_detail_pay_") + pay.payid);
        rows << r;
    }
    out << new AppFormSection(zk::tr(QStringLiteral("shopm_ord_group_pays")));
    out << appDividedCard(rows, QStringLiteral("shopm_detail_pays"), QMargins(0, 4, 0, 4));
    if (noEscrow) {
        out << appNotice(QStringLiteral("shopm_detail_noescrow"), zk::tr(QStringLiteral("shopm_ord_noescrow_note")))
                   .make();
    }
}

void ShopMOrderDetailView::addFulfils(QList<QWidget*>& out) {
    namespace d = shop_morder_detail_view_detail;
    const ShopOrderDetail& detail = *m_controller.state().get().detail;
    if (detail.fulfils.isEmpty()) return;
    // Parcels name their contents by line id, so the titles are gathered from the order's lines
    // first.
    QMap<QString, QString> titles;
    for (const ShopOrderLine& line : detail.lines) titles.insert(line.lineid, line.title);
    QList<QWidget*> rows;
    for (const ShopFulfil& f : detail.fulfils) {
        // Kinds 1, 2 and 4 have texts of their own. Another value, such as 3, becomes 0 and gets
        // the "other" text, so no missing translation key is asked for.
        const qint64 kind = f.kind == 2 || f.kind == 4 || f.kind == 1 ? f.kind : 0;
        auto* label = d::text(zk::tr(kind ? QStringLiteral("shopm_ord_fulfil_") + QString::number(kind)
                                          : QStringLiteral("shopm_ord_fulfil_other")),
                              QStringLiteral("shopm_detail_fulfil_") + f.fulfilid);
        QFont bold = label->font();
        bold.setWeight(QFont::DemiBold);
        label->setFont(bold);
        rows << label;
        for (const ShopParcel& p : f.parcels) {
            auto* line = new QWidget;
            auto* h = new QHBoxLayout(line);
            h->setContentsMargins(0, 0, 0, 0);
            h->setSpacing(8);
            // The name stored with the parcel is preferred; the builder is asked by carrier only
            // when that is empty. With neither, the tracking number stands alone.
            if (!p.carrierName.isEmpty()) {
                h->addWidget(d::text(p.carrierName, QStringLiteral("shopm_detail_carrier_") + p.parcelid, 1, true));
            } else if (m_parts.carrierName) {
                h->addWidget(m_parts.carrierName(p.carrier, line));
            }
            auto* track = d::text(p.trackNo, QStringLiteral("shopm_detail_track_") + p.parcelid);
            // Lets the staff select the tracking number with the mouse and copy it.
            track->setTextInteractionFlags(Qt::TextSelectableByMouse);
            QFont mono(QStringLiteral("monospace"));
            // The families are tried in order, as not every platform has a font called
            // "monospace".
            mono.setFamilies({QStringLiteral("monospace"), QStringLiteral("Menlo"), QStringLiteral("Consolas"),
                              QStringLiteral("Roboto Mono")});
            mono.setPointSizeF(KitTextScale::points(13));
            track->setFont(mono);
            h->addWidget(track, 1);
            rows << line;
            if (p.shipMs > 0)
                rows << d::text(zk::tr(QStringLiteral("shopm_ord_shipped_at"), {{QStringLiteral("time"), localTimeText(p.shipMs)}}),
                                QStringLiteral("shopm_detail_shipped_") + p.parcelid, 1, true);
            for (auto it = p.lines.cbegin(); it != p.lines.cend(); ++it) {
                // A line titled "Tea" with value 2 reads "Tea × 2". An id missing from the order's
                // lines gives an empty title, and trimming leaves "× 2".
                const QString shown = (titles.value(it.key()) + QStringLiteral(" × ") + it.value()).trimmed();
                rows << d::text(shown, QStringLiteral("shopm_detail_parcel_") + p.parcelid + QLatin1Char('_') + it.key(), 2, true);
            }
        }
        // Courier details are optional, and so is each text in them. The expected time sits in
        // this block, so it is shown only together with a courier.
        if (f.courier) {
            if (!f.courier->phoneMask.isEmpty())
                rows << d::text(zk::tr(QStringLiteral("shopo_courier_phone"),
                                       {{QStringLiteral("phone"), PhoneUtil::display(f.courier->phoneCc, f.courier->phoneMask)}}),
                                QStringLiteral("shopm_courier_phone_") + f.fulfilid, 1, true);
            if (!f.courier->thirdNo.isEmpty())
                rows << d::text(zk::tr(QStringLiteral("shopo_courier_no"), {{QStringLiteral("no"), f.courier->thirdNo}}),
                                QStringLiteral("shopm_courier_no_") + f.fulfilid, 1, true);
            if (f.etaMs > 0)
                rows << d::text(zk::tr(QStringLiteral("shopm_ord_eta"), {{QStringLiteral("time"), localTimeText(f.etaMs)}}),
                                QStringLiteral("shopm_detail_eta_") + f.fulfilid, 1, true);
        }
        // The ready time needs both a pickup record and a time above 0.
        if (f.pickup && f.pickup->readyMs > 0)
            rows << d::text(zk::tr(QStringLiteral("shopm_ord_ready_at"), {{QStringLiteral("time"), localTimeText(f.pickup->readyMs)}}),
                            QStringLiteral("shopm_detail_ready_") + f.fulfilid, 1, true);
    }
    out << new AppFormSection(zk::tr(QStringLiteral("shopm_ord_group_fulfil")));
    auto* card = new AppFormCard(rows);
    card->setObjectName(QStringLiteral("shopm_detail_fulfils"));
    out << card;
}

void ShopMOrderDetailView::addTimeline(QList<QWidget*>& out) {
    const ShopOrderDetail& detail = *m_controller.state().get().detail;
    if (detail.timeline.isEmpty()) return;
    QList<AppStepEntry> entries;
    for (const ShopOrderStep& step : detail.timeline) {
        AppStepEntry e;
        e.title = shopTimelineText(step.step);
        // Actor and operator are each left out when empty, so the subtitle can hold both, one or
        // nothing.
        QStringList sub;
        const QString actor = shopActorText(step.actor);
        if (!actor.isEmpty()) sub << actor;
        if (!step.operatorSn.isEmpty())
            sub << zk::tr(QStringLiteral("shopm_ord_operator"), {{QStringLiteral("sn"), step.operatorSn}});
        e.subtitle = sub.join(QStringLiteral(" · "));
        e.time = localTimeText(step.atMs);
        e.note = shopTimelineNote(step);
        e.tone = BadgeTone::neutral;
        e.icon = AppIcon::dot;
        entries << e;
    }
    out << new AppFormSection(zk::tr(QStringLiteral("shopm_ord_group_timeline")));
    auto* timeline = new AppStepTimeline(entries);
    timeline->setObjectName(QStringLiteral("shopm_detail_timeline"));
    out << new AppFormCard({timeline});
}

// The controller decides which actions exist and in what order; this only gives them a look and
// hands the chosen one to run(). With no action the box is left out, including its top margin.
void ShopMOrderDetailView::addActions(QList<QWidget*>& out) {
    const ShopMOrderDetailState& s = m_controller.state().get();
    const QList<ShopMDetailAction> actions = ShopMOrderDetailController::actionsOf(*s.detail);
    if (actions.isEmpty()) return;
    ShopMOrderDetailController* c = &m_controller;
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 24, 0, 0);
    col->setSpacing(12);
    for (const ShopMDetailAction& a : actions) {
        const QString key = QStringLiteral("shopm_detail_act_") + a.name;
        const QString label = zk::tr(ShopMAct::labelKey(a.name));
        QPushButton* button = nullptr;
        if (a.kind == ShopMDetailAction::Kind::reject) {
            // While busy the reject button gets an empty function, so a press cannot start a
            // second action.
            button = new AppRejectButton(label, s.busy ? std::function<void()>() : [c, a] { c->run(a); });
        } else {
            // A busy filled button loses its label to make room for the spinner and is disabled.
            // An outlined button keeps its label and stays enabled even while busy.
            button = new QPushButton(s.busy && a.kind == ShopMDetailAction::Kind::filled ? QString() : label);
            button->setProperty("variant", a.kind == ShopMDetailAction::Kind::outlined ? QStringLiteral("outlined")
                                                                                      : QStringLiteral("filled"));
            button->setEnabled(a.kind == ShopMDetailAction::Kind::outlined || !s.busy);
            // The action is copied into the handler because the list it comes from ends with this
            // function, long before a click.
            connect(button, &QPushButton::clicked, button, [c, a] { c->run(a); });
            if (s.busy && a.kind == ShopMDetailAction::Kind::filled) {
                auto* h = new QHBoxLayout(button);
                h->setContentsMargins(0, 0, 0, 0);
                h->addWidget(new AppInlineSpinner(m_parts.time), 0, Qt::AlignCenter);
            }
        }
        button->setObjectName(key);
        col->addWidget(button);
    }
    out << box;
}

}  // namespace zk
