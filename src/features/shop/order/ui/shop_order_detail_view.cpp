/*
 * Builds one order's page from the state of its controller. The constructor makes the bar once and
 * listens to that state; a change only requests a redraw, and m_redraw then runs rebuild(), which
 * drops the old body and makes a new one. When there is an order to show, buildOrder() turns its
 * detail into ShopOrderDetailSections and passes them to the methods that build the cards. The
 * cards keep no state: taps go to the controller, whose next state brings the next rebuild.
 * Covers, amounts, pay icons, QR entries and the action bar come from optional callbacks in
 * m_parts, so each is tested before use.
 */
#include "features/shop/order/ui/shop_order_detail_view.h"

#include "layout/ui/appbar_widget.h"
#include "core/ready_task.h"
#include "core/text/time_format.h"
#include "core/translator.h"
#include "features/shop/order/shop_order_detail_controller.h"
#include "features/shop/order/shop_order_detail_sections.h"
#include "page_parts/shop/promo/ui/shop_promo_marks.h"
#include "services/shop/kit/ui/shop_feature_off_panel.h"
#include "themes/themes.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_qr_card.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_status_panel.h"
#include "widgets/ui/clamped_label.h"
#include "widgets/ui/mono_style.h"
#include "widgets/ui/plain_tool_tip.h"
#include "widgets/ui/pull_refresh.h"
#include "widgets/ui/scaled_label.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace shop_order_detail_view_detail {

// The base of the labels here. An empty key leaves the label without an object name, and an empty
// role leaves the textRole property unset.
QLabel* text(const QString& value, double points, QWidget* parent, const QString& key = {}, bool semibold = false,
             const QString& role = {}) {
    auto* l = new QLabel(value, parent);
    if (!key.isEmpty()) l->setObjectName(key);
    // Without this QLabel guesses the format, and a note or store name holding something like
    // "<b>" would be drawn as markup instead of as typed.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    QFont f = KitTextScale::sized(l->font(), points);
    if (semibold) f.setWeight(QFont::DemiBold);
    l->setFont(f);
    if (!role.isEmpty()) l->setProperty("textRole", role);
    return l;
}

QLabel* muted(const QString& value, QWidget* parent, const QString& key = {}) {
    return text(value, 12, parent, key, false, QStringLiteral("faint"));
}

// The left and right margins of 4 set the title in a little from the card's edge; the 8 on top
// adds to the list's spacing, so a heading stands closer to its own card than to the one before.
QLabel* heading(const QString& value, QWidget* parent) {
    QLabel* l = text(value, 14, parent, {}, true);
    l->setContentsMargins(4, 8, 4, 0);
    return l;
}

QToolButton* copyButton(const QString& key, QWidget* parent, std::function<void()> onCopy) {
    auto* b = new QToolButton(parent);
    b->setObjectName(key);
    b->setIcon(AppIcons::themed(AppIcon::copy));
    b->setAutoRaise(true);
    setPlainToolTip(b, zk::tr(QStringLiteral("copy")));
    // The button is also the context of the connection, so the handler is dropped with the button
    // when a rebuild deletes it.
    QObject::connect(b, &QToolButton::clicked, b, std::move(onCopy));
    return b;
}

// A text button used as a row inside a card. The icon's colour is read from the present theme when
// the row is built, so a later theme shows only on a row built after it.
QPushButton* actionRow(const QString& label, AppIcon icon, const QString& key, QWidget* parent,
                       std::function<void()> onTap) {
    auto* b = new QPushButton(AppIcons::icon(icon, presentThemeColor().primary(), 18), label, parent);
    b->setObjectName(key);
    b->setProperty("variant", QStringLiteral("text"));
    b->setCursor(Qt::PointingHandCursor);
    QObject::connect(b, &QPushButton::clicked, b, std::move(onTap));
    return b;
}

// The agent status leaves the switch and shares the return below with a value outside the enum.
// There is no default label, so a compiler that warns about unhandled enum values points here when
// a status icon is added.
AppIcon iconOf(ShopOrderStatusIcon icon) {
    switch (icon) {
    case ShopOrderStatusIcon::clock: return AppIcon::hourglass;
    case ShopOrderStatusIcon::parcel: return AppIcon::inventory;
    case ShopOrderStatusIcon::cancel: return AppIcon::cancel;
    case ShopOrderStatusIcon::lorry: return AppIcon::car;
    case ShopOrderStatusIcon::done: return AppIcon::checkCircle;
    case ShopOrderStatusIcon::agent: break;
    }
    return AppIcon::supportAgent;
}

// Installs the layout on the widget, which must not have one yet. The zero margins replace the
// style's defaults, so nested columns line up with the card's own edge.
QVBoxLayout* column(QWidget* w, int spacing = 8) {
    auto* c = new QVBoxLayout(w);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(spacing);
    return c;
}

AppFormCard* card(const QString& key, QWidget* parent) {
    auto* c = new AppFormCard({}, QMargins(16, 12, 16, 12), parent);
    c->setObjectName(key);
    return c;
}

// A child goes into the card's inner column, not onto the card itself; being the card's child
// alone would not place it.
void addTo(AppFormCard* card, QWidget* child) { card->column()->addWidget(child); }

// Times in the system zone, from the page's clock.
TimeBasis basisOf(const TimeSource& time) {
    TimeBasis basis = TimeBasis::system();
    // Without a clock the basis keeps the time that system() gave it.
    if (time.clock) basis.now = time.clock->now();
    return basis;
}

}  // namespace shop_order_detail_view_detail

// The column holds the bar first and the body second; rebuild() replaces only the second, so the
// bar and its title stay through every redraw. The controller is held by reference and has to
// outlive the page.
ShopOrderDetailView::ShopOrderDetailView(ShopOrderDetailController& controller, ShopOrderDetailViewParts parts,
                                         QWidget* parent)
    : QWidget(parent), m_c(controller), m_parts(std::move(parts)) {
    namespace d = shop_order_detail_view_detail;
    setObjectName(QStringLiteral("shop_order_detail_view"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_title.set(zk::tr(QStringLiteral("shopo_order_title")));
    AppbarArgs args;
    args.title = &m_title;
    // The callback is looked up at the tap, so a page made without one has a back button that does
    // nothing.
    args.backAction = [this] {
        if (m_parts.back) m_parts.back();
    };
    auto* bar = new AppbarWidget(std::move(args), this);
    // The bar names its parts itself; they get this page's names here. The title is found by the
    // bar's own name, so that name no longer finds it afterwards.
    if (QToolButton* back = bar->backButton()) back->setObjectName(QStringLiteral("shop_order_back"));
    if (auto* title = bar->findChild<QLabel*>(QStringLiteral("appbar_title")))
        title->setObjectName(QStringLiteral("shop_order_title"));
    m_column->addWidget(bar);
    m_c.state().changes(this, [this](const ShopOrderDetailShown&) { m_redraw.request(); });
    // The first body is built directly, so the page has its content as soon as it is constructed,
    // without waiting for m_redraw.
    rebuild();
}

// Makes the whole body anew from the current state. The tests run in order of precedence and each
// returns once its body is placed, so at most one body is built and a state that is both off and
// not found shows the off panel.
void ShopOrderDetailView::rebuild() {
    // Read before the old area goes. It is 0 when the last body had no scroll area, and then
    // nothing is restored: an order that follows an error starts at the top.
    const int kept = m_scroll ? m_scroll->verticalScrollBar()->value() : 0;
    if (m_body) {
        // The old body lives until the event loop deletes it, because the rebuild may have been
        // set off by one of its own buttons. Hidden, it takes no room in the column meanwhile, so
        // the new body gets the full height.
        m_body->hide();
        m_body->deleteLater();
    }
    // The area belonged to the old body. Only buildOrder() sets it again, so scroll() gives null
    // while a panel, the busy logo or an error shows.
    m_scroll = nullptr;
    m_body = new QWidget(this);
    auto* col = shop_order_detail_view_detail::column(m_body, 0);
    m_column->addWidget(m_body, 1);
    const ShopOrderDetailShown& s = m_c.state().get();
    if (s.off) {
        col->addWidget(shopFeatureOffPanel(QStringLiteral("shop_order_off"), m_body), 1);
        return;
    }
    if (s.notFound) {
        auto* empty = new AppEmptyState(AppIcon::bill, zk::tr(QStringLiteral("shopo_not_found")), m_body);
        empty->setObjectName(QStringLiteral("shop_order_not_found"));
        col->addWidget(empty, 1);
        return;
    }
    // Loading and failure fill the page only while there is no order to show. With a detail in
    // hand a reload leaves the order on screen, and its failure shows as the inline error in
    // buildOrder().
    if (!s.detail) {
        // No detail and no load under way counts as a failure here, whether or not the state says
        // failed.
        if (s.loading) {
            AppLogoBusyArgs busy;
            busy.caption = zk::tr(QStringLiteral("loading"));
            busy.time = m_parts.time;
            auto* logo = new AppLogoBusy(busy, m_body);
            logo->setObjectName(QStringLiteral("shop_order_loading"));
            logo->setFixedSize(72, 72 + 32);
            col->addWidget(logo, 1, Qt::AlignCenter);
        } else {
            AppErrorStateArgs err;
            err.message = zk::tr(QStringLiteral("sys_load_failed"));
            err.onRetry = [this] { m_c.reload(); };
            auto* state = new AppErrorState(err, m_body);
            state->setObjectName(QStringLiteral("shop_order_error"));
            col->addWidget(state, 1);
        }
        return;
    }
    buildOrder(col);
    if (kept > 0 && m_scroll) m_scroll->verticalScrollBar()->setValue(kept);
}

// Fills the column with the order. It dereferences st.detail, so it may be called only after
// rebuild() has found one. A heading is added together with its card and under the same test, so
// no heading stands over an empty place.
void ShopOrderDetailView::buildOrder(QVBoxLayout* col) {
    namespace d = shop_order_detail_view_detail;
    const ShopOrderDetailShown& st = m_c.state().get();
    // Computed once for all cards, so their texts rest on the same moment. They don't move on with
    // the clock by themselves; the next rebuild computes them again. The sections are a local,
    // gone when this method returns, which is why the tap handlers below copy what they need.
    const ShopOrderDetailSections s =
        shopOrderDetailSections(*st.detail, st.address, st.addrLoading, d::basisOf(m_parts.time));
    m_scroll = new QScrollArea(m_body);
    m_scroll->setObjectName(QStringLiteral("shop_order_body"));
    // The inner widget follows the width of the viewport, so long labels wrap instead of running
    // past an edge that has no horizontal bar.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The pull is given the task of load() itself, while the retry buttons call reload() and get
    // nothing to wait for.
    new PullRefresh(m_scroll, [this] { return m_c.load(); });
    auto* inner = new QWidget(m_scroll);
    auto* list = new QVBoxLayout(inner);
    list->setContentsMargins(16, 8, 16, 24);
    list->setSpacing(12);
    // A failure beside a detail means the order below is the last one loaded; it stays readable
    // under the compact error.
    if (st.failed) {
        AppErrorStateArgs err;
        err.message = zk::tr(QStringLiteral("sys_load_failed"));
        err.onRetry = [this] { m_c.reload(); };
        err.compact = true;
        auto* state = new AppErrorState(err, inner);
        state->setObjectName(QStringLiteral("shop_order_error_inline"));
        list->addWidget(state);
    }
    list->addWidget(statusPanel(s, inner));
    if (!s.noEscrow.isEmpty()) {
        AppNoticeArgs note;
        note.icon = AppIcon::warning;
        note.warn = true;
        note.message = s.noEscrow;
        note.valueKey = QStringLiteral("shop_order_noescrow");
        auto* notice = new AppNotice(note, inner);
        notice->setObjectName(QStringLiteral("shop_order_noescrow"));
        list->addWidget(notice);
    }
    addPickups(s, list, inner);
    if (!s.fulfils.isEmpty()) {
        list->addWidget(d::heading(zk::tr(QStringLiteral("shopo_fulfil")), inner));
        for (const ShopOrderFulfilView& f : s.fulfils) list->addWidget(fulfilCard(f, inner));
    }
    if (!s.timeline.isEmpty()) {
        list->addWidget(d::heading(zk::tr(QStringLiteral("shopo_timeline")), inner));
        list->addWidget(timelineCard(s, inner));
    }
    // Goods, amounts and order information are added without a test, unlike the parts around them
    // that depend on the order.
    list->addWidget(d::heading(s.goodsTitle, inner));
    list->addWidget(linesCard(s, inner));
    list->addWidget(d::heading(zk::tr(QStringLiteral("shopo_amounts")), inner));
    list->addWidget(amountsCard(s, inner));
    if (!s.payRows.isEmpty()) {
        list->addWidget(d::heading(zk::tr(QStringLiteral("shopo_pay_plan")), inner));
        list->addWidget(payCard(s, inner));
    }
    if (s.address.mode != ShopOrderAddrMode::none) {
        list->addWidget(d::heading(zk::tr(QStringLiteral("shopo_address")), inner));
        list->addWidget(addressCard(s, inner));
    }
    list->addWidget(d::heading(zk::tr(QStringLiteral("shopo_info")), inner));
    list->addWidget(infoCard(s, inner));
    if (s.invoice.shown) {
        list->addWidget(d::heading(zk::tr(QStringLiteral("shopo_invoice")), inner));
        list->addWidget(invoiceCard(s, inner));
    }
    if (m_parts.actionBar) {
        // An action's own page may end after this one went (the window closed under it): no reload then.
        QPointer<ShopOrderDetailController> c(&m_c);
        // Both branches give a task, so whoever awaits the reload need not know whether the
        // controller is still there.
        const auto reload = [c] { return c ? c->load() : readyTask(); };
        // The callback may return null for an order without actions, and then nothing is added.
        if (QWidget* bar = m_parts.actionBar(st.detail->order, reload, inner)) list->addWidget(bar);
    }
    // Takes the height left over by a short order, so the cards stay at the top with their usual
    // gaps instead of spreading out.
    list->addStretch(1);
    // Comes after the inner widget has its layout: QScrollArea needs the layout in place by then.
    // The area owns the widget from here on.
    m_scroll->setWidget(inner);
    col->addWidget(m_scroll, 1);
}

// The badge palette's foreground for the status tone colours both the icon and the panel's icon
// colour, so this panel agrees with badges of the same tone.
QWidget* ShopOrderDetailView::statusPanel(const ShopOrderDetailSections& s, QWidget* parent) {
    namespace d = shop_order_detail_view_detail;
    const QColor tone = badgeColors(presentThemeColor(), s.status.tone).foreground;
    AppStatusPanelArgs a;
    a.icon = AppIcons::icon(d::iconOf(s.status.icon), tone, AppStatusPanel::kIconSize);
    a.iconColor = tone;
    a.title = s.status.title;
    a.description = s.status.desc;
    a.valueKey = QStringLiteral("shop_order_status");
    auto* panel = new AppStatusPanel(a, parent);
    panel->setObjectName(QStringLiteral("shop_order_status"));
    return panel;
}

// Adds straight to the list instead of returning a card, since an order may have no pickup code or
// several; each gets its own heading, QR card and readable code.
void ShopOrderDetailView::addPickups(const ShopOrderDetailSections& s, QVBoxLayout* list, QWidget* parent) {
    namespace d = shop_order_detail_view_detail;
    for (const ShopOrderPickupView& p : s.pickups) {
        list->addWidget(d::heading(zk::tr(QStringLiteral("shopo_pickup_code")), parent));
        AppQrCardArgs a;
        a.data = p.code;
        a.title = p.store;
        a.caption = zk::tr(QStringLiteral("shopo_pickup_caption"));
        if (m_parts.qrEntries) {
            // The closure takes copies of the callback and the file name, because the card may
            // call it after this loop and the sections are gone. It holds neither the page nor the
            // pickup.
            auto entries = m_parts.qrEntries;
            const QString file = p.fileName;
            a.entries = [entries, file](QWidget* capture) {
                return entries(capture, file, QStringLiteral("shop_order_pickup"));
            };
        }
        auto* qr = new AppQrCard(std::move(a), parent);
        qr->setObjectName(QStringLiteral("shop_order_pickup_qr_") + p.fulfilid);
        list->addWidget(qr);
        // The same code as in the QR card above, as large text for reading out or typing in.
        auto* code = new ScaledLabel(p.code, 28, parent, false);
        code->setObjectName(QStringLiteral("shop_order_pickup_code"));
        code->setFont(monoStyle(KitTextScale::points(28), QFont::Bold));
        code->setAlignment(Qt::AlignCenter);
        list->addWidget(code);
    }
}

// One card for a fulfilment: kind and state on top, then its parcels, then courier, arrival and
// pickup texts. An empty text adds no row, so one method serves both parcels and pickup, and the
// card is only as long as what is known.
QWidget* ShopOrderDetailView::fulfilCard(const ShopOrderFulfilView& f, QWidget* parent) {
    namespace d = shop_order_detail_view_detail;
    AppFormCard* c = d::card(QStringLiteral("shop_order_fulfil_") + f.fulfilid, parent);
    auto* head = new QWidget(c);
    auto* row = new QHBoxLayout(head);
    row->setContentsMargins(0, 0, 0, 0);
    // The stretch gives the kind the free width to wrap in, while the badge keeps its size and
    // stays level with the first line.
    row->addWidget(d::text(f.kind, 14, head, {}, true), 1);
    auto* badge = new AppBadge(f.state, BadgeTone::primary, std::nullopt, head);
    badge->setObjectName(QStringLiteral("shop_order_fulfil_state_") + f.fulfilid);
    row->addWidget(badge, 0, Qt::AlignTop);
    d::addTo(c, head);
    // The handlers take the controller, not the page or the row, since that is all they use.
    ShopOrderDetailController* ctl = &m_c;
    for (const ShopOrderParcelView& p : f.parcels) {
        d::addTo(c, d::text(p.carrier, 14, c));
        if (!p.trackNo.isEmpty()) {
            auto* trackRow = new QWidget(c);
            auto* tr = new QHBoxLayout(trackRow);
            tr->setContentsMargins(0, 0, 0, 0);
            QLabel* no = d::text(p.trackNo, 13, trackRow, QStringLiteral("shop_order_track_") + p.trackNo);
            // This replaces the font that text() had set, size included, so the 13 points are
            // given again. The same holds for the order number in infoCard().
            no->setFont(monoStyle(KitTextScale::points(13)));
            no->setTextInteractionFlags(Qt::TextSelectableByMouse);
            tr->addWidget(no, 1);
            // Copied for the handler: p lies in the sections, which no longer exist when the
            // button is tapped.
            const QString trackNo = p.trackNo;
            tr->addWidget(d::copyButton(QStringLiteral("shop_order_track_copy_") + p.trackNo, trackRow,
                                        [ctl, trackNo] { ctl->copyTrack(trackNo); }));
            d::addTo(c, trackRow);
        }
        if (!p.shipped.isEmpty()) d::addTo(c, d::muted(p.shipped, c));
        for (const ShopOrderParcelLineView& l : p.lines) d::addTo(c, d::muted(l.text, c, l.key));
        // The link is tested apart from the number, so a parcel with a link but no number still
        // gets its button, and one with only a number gets just the copy row.
        if (!p.trackUrl.isEmpty()) {
            const QString url = p.trackUrl;
            d::addTo(c, d::actionRow(zk::tr(QStringLiteral("shopo_track_open")), AppIcon::arrowForward,
                                     QStringLiteral("shop_order_track_open_") + p.trackNo, c,
                                     [ctl, url] { ctl->track(url); }));
        }
    }
    if (!f.courierPhone.isEmpty()) d::addTo(c, d::muted(f.courierPhone, c, QStringLiteral("shop_order_courier_phone_") + f.fulfilid));
    if (!f.courierNo.isEmpty()) d::addTo(c, d::muted(f.courierNo, c));
    if (!f.eta.isEmpty()) d::addTo(c, d::muted(f.eta, c, QStringLiteral("shop_order_eta_") + f.fulfilid));
    if (!f.pickupStore.isEmpty()) d::addTo(c, d::text(f.pickupStore, 14, c));
    if (!f.pickupAddr.isEmpty()) d::addTo(c, d::muted(f.pickupAddr, c));
    if (!f.pickupUntil.isEmpty()) d::addTo(c, d::muted(f.pickupUntil, c));
    return c;
}

// One entry for each step, in the order the sections give them. Each entry has its own narrow
// column with a spacing of 2, so its lines hold together while the card's column separates the
// steps.
QWidget* ShopOrderDetailView::timelineCard(const ShopOrderDetailSections& s, QWidget* parent) {
    namespace d = shop_order_detail_view_detail;
    AppFormCard* c = d::card(QStringLiteral("shop_order_timeline"), parent);
    const ThemeColor& tc = presentThemeColor();
    for (const ShopOrderStepView& step : s.timeline) {
        auto* entry = new QWidget(c);
        auto* col = d::column(entry, 2);
        QLabel* title = d::text(step.title, 14, entry, {}, true);
        // QLabel draws its text with the WindowText role, so only the title changes colour; the
        // faint lines below it keep theirs.
        QPalette pal = title->palette();
        pal.setColor(QPalette::WindowText, badgeColors(tc, step.critical ? BadgeTone::critical : BadgeTone::primary).foreground);
        title->setPalette(pal);
        col->addWidget(title);
        // Joined from a list so that the separator appears only between two parts: with actor
        // "Shop" and time "10:30" it reads "Shop · 10:30", without an actor just "10:30".
        QStringList sub;
        if (!step.actor.isEmpty()) sub << step.actor;
        sub << step.time;
        col->addWidget(d::muted(sub.join(QStringLiteral(" · ")), entry));
        if (!step.note.isEmpty()) col->addWidget(d::muted(step.note, entry));
        d::addTo(c, entry);
    }
    return c;
}

QWidget* ShopOrderDetailView::linesCard(const ShopOrderDetailSections& s, QWidget* parent) {
    AppFormCard* c = shop_order_detail_view_detail::card(QStringLiteral("shop_order_lines"), parent);
    for (const ShopOrderLineView& l : s.lines) shop_order_detail_view_detail::addTo(c, lineRow(l, c));
    return c;
}

// Makes the row of one order line. The texts, the cover and the amount are created without a
// parent and handed over through the row's arguments.
QWidget* ShopOrderDetailView::lineRow(const ShopOrderLineView& line, QWidget* parent) {
    namespace d = shop_order_detail_view_detail;
    auto* texts = new QWidget;
    auto* col = d::column(texts, 2);
    // At most two lines, so a long product title does not push the other rows away.
    auto* title = new ClampedLabel(line.title, 2, texts);
    title->setFont(KitTextScale::sized(title->font(), 14));
    col->addWidget(title);
    if (!line.spec.isEmpty()) col->addWidget(d::muted(line.spec, texts));
    col->addWidget(d::muted(line.qty, texts));
    // A badge is aligned left to keep its own width, and other bits fill the column. The test goes
    // by the class name as a string, namespace included: if AppBadge is renamed or moved, this
    // still compiles and badges stretch across the row.
    for (QWidget* bit : shopLinePromoBits(texts, line.allocDisc, line.allocSub, line.gift, line.lineid, QStringLiteral("shop_order_")))
        col->addWidget(bit, 0, bit->inherits("zk::AppBadge") ? Qt::AlignLeft : Qt::Alignment());
    AppRecordRowArgs a;
    if (m_parts.cover) a.leading = m_parts.cover(line.cover, line.merchantid, line.title, nullptr);
    a.title = texts;
    // A line without a total gets no trailing amount.
    if (line.total && m_parts.amount) a.trailing = m_parts.amount(*line.total, ShopOrderAmountLook::plain, nullptr);
    // Without a product id there is nothing to open, so the row gets no tap handler. The id is
    // copied because the line is gone by the time of the tap.
    if (!line.productid.isEmpty()) {
        ShopOrderDetailController* ctl = &m_c;
        const QString productid = line.productid;
        a.onTap = [ctl, productid] { ctl->openLine(productid); };
        a.chevron = false;
    }
    auto* row = new AppRecordRow(std::move(a), parent);
    row->setObjectName(QStringLiteral("shop_order_line_") + line.lineid);
    return row;
}

QWidget* ShopOrderDetailView::amountsCard(const ShopOrderDetailSections& s, QWidget* parent) {
    namespace d = shop_order_detail_view_detail;
    AppFormCard* c = d::card(QStringLiteral("shop_order_amounts"), parent);
    for (const ShopOrderAmountView& a : s.amounts) {
        auto* row = new QWidget(c);
        row->setObjectName(QStringLiteral("shop_order_amt_") + a.id);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 2, 0, 2);
        h->addWidget(d::text(a.label, 14, row, {}, a.payable), 1);
        // Payable wins over minus: an amount marked as both is drawn as payable, matching the
        // semibold label above.
        const ShopOrderAmountLook look =
            a.payable ? ShopOrderAmountLook::payable : (a.minus ? ShopOrderAmountLook::minus : ShopOrderAmountLook::plain);
        // Without the callback the row shows its label alone.
        if (m_parts.amount) h->addWidget(m_parts.amount(a.amount, look, row));
        d::addTo(c, row);
    }
    return c;
}

// One row for each part of the pay plan. The icon, the state line and the amount due are each
// optional, and a row lacking one is still added with its title.
QWidget* ShopOrderDetailView::payCard(const ShopOrderDetailSections& s, QWidget* parent) {
    namespace d = shop_order_detail_view_detail;
    AppFormCard* c = d::card(QStringLiteral("shop_order_pay_rows"), parent);
    for (const ShopOrderPayRowView& r : s.payRows) {
        AppRecordRowArgs a;
        if (m_parts.payIcon) a.leading = m_parts.payIcon(r.method, nullptr);
        a.titleText = r.title;
        if (!r.subtitle.isEmpty()) {
            QLabel* sub = d::muted(r.subtitle, nullptr, QStringLiteral("shop_order_pay_state_") + r.payid);
            a.subtitle = sub;
        }
        a.subtitleLines = 2;
        // Only a row that still has an amount due carries one; the others end after their texts.
        if (r.due && m_parts.amount) a.trailing = m_parts.amount(*r.due, ShopOrderAmountLook::due, nullptr);
        auto* row = new AppRecordRow(std::move(a), c);
        row->setObjectName(QStringLiteral("shop_order_pay_") + r.payid);
        d::addTo(c, row);
    }
    return c;
}

// Draws the address as far as it may be seen. In hint mode it can be asked for in full, in masked
// mode it can't, and in full mode name and place are shown. Asking changes nothing here:
// loadAddr() goes to the controller, and a rebuild from its new state draws what came of it.
QWidget* ShopOrderDetailView::addressCard(const ShopOrderDetailSections& s, QWidget* parent) {
    namespace d = shop_order_detail_view_detail;
    AppFormCard* c = d::card(QStringLiteral("shop_order_addr"), parent);
    const ShopOrderAddrCard& a = s.address;
    switch (a.mode) {
    case ShopOrderAddrMode::hint: {
        auto* hint = new ClampedLabel(a.hint, 2, c);
        hint->setFont(KitTextScale::sized(hint->font(), 14));
        hint->setObjectName(QStringLiteral("shop_order_addr_hint"));
        d::addTo(c, hint);
        // The spinner takes the place of the button, so the full address can't be asked for again
        // while it loads.
        if (a.loading) {
            auto* spinner = new AppInlineSpinner(m_parts.time, c);
            spinner->setObjectName(QStringLiteral("shop_order_addr_loading"));
            d::addTo(c, spinner);
        } else {
            ShopOrderDetailController* ctl = &m_c;
            d::addTo(c, d::actionRow(zk::tr(QStringLiteral("shopo_addr_full")), AppIcon::eye,
                                     QStringLiteral("shop_order_addr_full"), c, [ctl] { ctl->loadAddr(); }));
        }
        break;
    }
    case ShopOrderAddrMode::masked:
        // The hint is optional here, but the line saying that the address is masked is added
        // either way.
        if (!a.hint.isEmpty()) d::addTo(c, d::text(a.hint, 14, c, QStringLiteral("shop_order_addr_hint")));
        d::addTo(c, d::muted(zk::tr(QStringLiteral("shopo_addr_masked")), c, QStringLiteral("shop_order_addr_masked")));
        break;
    case ShopOrderAddrMode::full:
        d::addTo(c, d::text(a.name, 14, c, QStringLiteral("shop_order_addr_name"), true));
        d::addTo(c, d::muted(a.place, c, QStringLiteral("shop_order_addr_place")));
        break;
    // buildOrder() does not call this method for an order without an address; the case is here to
    // complete the switch.
    case ShopOrderAddrMode::none: break;
    }
    return c;
}

// The order number with its copy button, then the time of creation and the note when there are
// any.
QWidget* ShopOrderDetailView::infoCard(const ShopOrderDetailSections& s, QWidget* parent) {
    namespace d = shop_order_detail_view_detail;
    AppFormCard* c = d::card(QStringLiteral("shop_order_info"), parent);
    auto* noRow = new QWidget(c);
    auto* h = new QHBoxLayout(noRow);
    h->setContentsMargins(0, 0, 0, 0);
    QLabel* no = d::text(s.noText, 13, noRow, QStringLiteral("shop_order_no"));
    no->setFont(monoStyle(KitTextScale::points(13)));
    h->addWidget(no, 1);
    ShopOrderDetailController* ctl = &m_c;
    // The controller copies the number from its own data, not from the label, so the label's text
    // can be worded freely.
    h->addWidget(d::copyButton(QStringLiteral("shop_order_no_copy"), noRow, [ctl] { ctl->copyNo(); }));
    d::addTo(c, noRow);
    if (!s.created.isEmpty()) d::addTo(c, d::muted(s.created, c, QStringLiteral("shop_order_created")));
    if (!s.note.isEmpty()) d::addTo(c, d::muted(s.note, c, QStringLiteral("shop_order_note")));
    return c;
}

// A request that already has a state shows that state; otherwise the button to apply takes its
// place, so the two never appear together. Whether the card appears at all is decided by
// invoice.shown in buildOrder().
QWidget* ShopOrderDetailView::invoiceCard(const ShopOrderDetailSections& s, QWidget* parent) {
    namespace d = shop_order_detail_view_detail;
    AppFormCard* c = d::card(QStringLiteral("shop_order_invoice"), parent);
    if (!s.invoice.state.isEmpty()) {
        d::addTo(c, d::text(s.invoice.state, 14, c, QStringLiteral("shop_order_invoice_state")));
    } else {
        ShopOrderDetailController* ctl = &m_c;
        d::addTo(c, d::actionRow(zk::tr(QStringLiteral("shopo_invoice_apply")), AppIcon::bill,
                                 QStringLiteral("shop_order_invoice_apply"), c, [ctl] { ctl->invoice(); }));
    }
    return c;
}

}  // namespace zk
