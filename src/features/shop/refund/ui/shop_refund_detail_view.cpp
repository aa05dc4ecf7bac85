/*
 * Supplies the frame shared by the refund pages, a few builders for their bodies, and the refund
 * detail page on top of them. The frame gathers state changes into one rebuild per turn, asks the
 * subclass for body(), puts the scroll position back and then calls placed(). The detail page uses
 * that hook to build in steps: body() returns an empty form and queues its parts, placed() makes
 * enough of them to fill the window, and placeLater() adds the rest over later turns. The queued
 * parts share one copy of the state, so a page is consistent even when the state moves on
 * meanwhile.
 */
#include "features/shop/refund/ui/shop_refund_detail_view.h"

#include "core/controller/ui/view_scope.h"
#include "core/text/time_format.h"
#include "core/translator.h"
#include "features/shop/refund/shop_refund_detail_controller.h"
#include "features/shop/refund/ui/shop_refund_legs_card.h"
#include "features/shop/refund/ui/shop_refund_steps.h"
#include "layout/ui/appbar_widget.h"
#include "models/shop/refund/shop_refund_text.h"
#include "services/shop/kit/ui/shop_feature_off_panel.h"
#include "themes/themes.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_status_panel.h"
#include "widgets/ui/pull_refresh.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace zk {

namespace shop_refund_detail_view_detail {

// A plain-text label. Faint sets the soft role and 12 points and ignores the points argument; a
// weight of -1 and points of 0 leave the font as it is. More than one line turns on wrapping with
// a height limit, so callers that want the full text pass one line and turn wrapping on
// themselves.
QLabel* text(const QString& value, const QString& key = {}, int lines = 1, bool faint = false, int weight = -1,
             double points = 0) {
    auto* label = new QLabel(value);
    label->setTextFormat(Qt::PlainText);
    if (!key.isEmpty()) label->setObjectName(key);
    label->setWordWrap(lines > 1);
    QFont f = label->font();
    if (faint) {
        label->setProperty("textRole", QStringLiteral("soft"));
        f.setPointSizeF(KitTextScale::points(12));
    } else if (points > 0) {
        f.setPointSizeF(KitTextScale::points(points));
    }
    if (weight >= 0) f.setWeight(QFont::Weight(weight));
    label->setFont(f);
    // Measured after setFont(), since the limit depends on the final size: three lines at a
    // spacing of 15 give 47.
    if (lines > 1) label->setMaximumHeight(label->fontMetrics().lineSpacing() * lines + 2);
    return label;
}

QWidget* space(int points) {
    auto* w = new QWidget;
    w->setFixedHeight(points);
    return w;
}

// Resolved against the theme in force at this call, so the colour stays as it is until the part is
// built again.
QColor toneColor(BadgeTone tone) { return badgeColors(presentThemeColor(), tone).foreground; }

}  // namespace shop_refund_detail_view_detail

// Lays out the bar and the column but makes no body: body() is virtual, and a subclass's version
// can't be reached while the base is being constructed. The subclass calls rebuild() at the end of
// its own constructor.
ShopRefundPageFrame::ShopRefundPageFrame(BaseController& controller, const QString& backKey, std::function<void()> back,
                                         QWidget* trailing, QWidget* parent)
    : QWidget(parent) {
    auto* content = new QWidget;
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    AppbarArgs bar;
    bar.title = &controller.title();
    bar.backAction = std::move(back);
    bar.trailing = trailing;
    auto* appbar = new AppbarWidget(std::move(bar), content);
    if (appbar->backButton()) appbar->backButton()->setObjectName(backKey);
    m_column->addWidget(appbar);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(&controller, content, this));
}

// Gathers the changes of one turn into a single rebuild: three state changes in a row start one
// timer, as the second and third find the flag set. The timer is tied to the page and is dropped
// with it.
void ShopRefundPageFrame::rebuildSoon() {
    if (m_soon) return;
    m_soon = true;
    QTimer::singleShot(0, this, [this] {
        // A direct rebuild() in the meantime clears the flag, and the waiting timer then has
        // nothing to do.
        if (m_soon) rebuild();
    });
}

// Swaps the body at once and ends with placed(), which a subclass may use to fill the new body.
// The flag is cleared first, so a change that arrives during the build asks for another one.
void ShopRefundPageFrame::rebuild() {
    m_soon = false;
    if (m_body) {
        // A scroll area inside the body is read first, then the body itself if it is one, so the
        // outer position wins. With neither, the last position is kept, which carries it across a
        // busy or error panel.
        if (auto* scroll = m_body->findChild<QScrollArea*>()) m_scrollAt = scroll->verticalScrollBar()->value();
        if (auto* scroll = qobject_cast<QScrollArea*>(m_body)) m_scrollAt = scroll->verticalScrollBar()->value();
        m_body->hide();
        // Deferred because the call may come from a widget of the old body; hiding it takes it out
        // of the layout at once.
        m_body->deleteLater();
    }
    m_body = body();
    if (auto* scroll = qobject_cast<QScrollArea*>(m_body)) {
        const int at = m_scrollAt;
        QScrollBar* bar = scroll->verticalScrollBar();
        // Clamped to the range the body has now, which may still be short before layout; the
        // handler below makes up for that.
        bar->setValue(at);
        // Once, when the new body is tall enough: a body kept across changes scrolls as its user leaves it.
        auto restore = std::make_shared<QMetaObject::Connection>();
        *restore = connect(bar, &QScrollBar::rangeChanged, scroll, [bar, at, restore](int, int max) {
            // Waits for a range that can hold the position. For 400, a maximum of 250 is passed
            // over and a later 900 restores it.
            if (at > max) return;
            bar->setValue(at);
            // The handle sits in a shared pointer because the lambda is made before connect()
            // returns the connection it has to cut.
            QObject::disconnect(*restore);
        });
    }
    m_column->addWidget(m_body, 1);
    // After the body is in the column, so that a subclass can measure against its page and show
    // what it adds.
    placed();
}

QWidget* shopRefundBusy(const TimeSource& time, const QString& key) {
    AppLogoBusyArgs busy;
    busy.caption = zk::tr(QStringLiteral("loading"));
    busy.time = time;
    auto* holder = new QWidget;
    holder->setObjectName(key);
    auto* col = new QVBoxLayout(holder);
    col->addStretch(1);
    col->addWidget(new AppLogoBusy(std::move(busy)), 0, Qt::AlignHCenter);
    col->addStretch(1);
    return holder;
}

// The scrolling form of a refund page with pull to refresh. A negative spacing keeps the form's
// own; zero or more replaces it. The sections may be empty, as they are for the detail page, which
// adds its own later.
QScrollArea* shopRefundForm(const QList<QWidget*>& sections, const QString& key, std::function<QCoro::Task<>()> refresh,
                            QMargins insets, int spacing) {
    auto* form = new AppFormBody(sections, insets);
    if (spacing >= 0 && form->widget() && form->widget()->layout()) form->widget()->layout()->setSpacing(spacing);
    form->setObjectName(key);
    form->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Created with the form as its parent, so nothing here has to keep the pointer.
    new PullRefresh(form, std::move(refresh));
    return form;
}

// The small form of the load error, for a page that still has content to show. The retry button's
// name derives from the key: "shopr_error_compact" gives "shopr_error_compact_retry".
QWidget* shopRefundCompactError(std::function<void()> retry, const QString& key) {
    AppErrorStateArgs args;
    args.message = zk::tr(QStringLiteral("sys_load_failed"));
    args.onRetry = std::move(retry);
    args.compact = true;
    args.retryKey = key + QStringLiteral("_retry");
    auto* error = new AppErrorState(std::move(args));
    error->setObjectName(key);
    return error;
}

// Both looks are inert while busy, by different means: the danger button is given an empty
// callback, the filled one is disabled.
QWidget* shopRefundButton(const QString& label, const QString& key, bool danger, bool busy, std::function<void()> onTap) {
    QPushButton* button = nullptr;
    if (danger) {
        button = new AppRejectButton(label, busy ? std::function<void()>() : std::move(onTap));
    } else {
        button = new QPushButton(label);
        button->setProperty("variant", QStringLiteral("filled"));
        button->setEnabled(!busy);
        QObject::connect(button, &QPushButton::clicked, button, [onTap] {
            // Calling an empty std::function throws, so a button without an action has to be
            // caught here.
            if (onTap) onTap();
        });
    }
    button->setObjectName(key);
    return button;
}

// The base is initialised before the members, so parts.back is still intact when it is copied;
// parts is moved into m_parts only after that. The closing rebuild() needs both members in place.
ShopRefundDetailView::ShopRefundDetailView(ShopRefundDetailController& controller, ShopRefundPageParts parts,
                                           QWidget* parent)
    : ShopRefundPageFrame(controller, QStringLiteral("shopr_detail_back"), parts.back, nullptr, parent),
      m_controller(controller),
      m_parts(std::move(parts)) {
    setObjectName(QStringLiteral("shopr_detail_view"));
    controller.state().changes(this, [this](const ShopRefundDetailState&) { rebuildSoon(); });
    rebuild();
}

// An empty loader without a refund or a file call. Otherwise the lambda holds copies of the ids
// and the call, not the state or the page, so a picture may ask for its file after the state has
// changed.
ShopRefundFileLoader ShopRefundDetailView::loader(const State& s) const {
    if (!s.refund || !m_parts.file) return {};
    const ShopRefundFileCall file = m_parts.file;
    const QString mid = s.refund->merchantid;
    const QString rid = s.refund->refundid;
    const bool store = m_controller.args().store;
    return [file, mid, rid, store](QString key) { return file(mid, key, store, rid, QString()); };
}

// Picks what the page shows, the first fitting case winning, and prepares the queue when that is a
// refund. The panels leave m_form null, which tells placed() that there is nothing to fill.
QWidget* ShopRefundDetailView::body() {
    const ShopRefundDetailState& s = m_controller.state().get();
    ShopRefundDetailController* c = &m_controller;
    // Forget the last build first. Its form and last widget are on their way out, and parts still
    // queued for it must not end up in the new form.
    m_form = nullptr;
    m_last = nullptr;
    m_next.stop();
    m_left.clear();
    if (s.featureOff) return shopFeatureOffPanel(QStringLiteral("shopr_detail_off"));
    if (s.notFound) {
        auto* empty = new AppEmptyState(AppIcon::history, zk::tr(QStringLiteral("shopr_not_found")));
        empty->setObjectName(QStringLiteral("shopr_not_found"));
        auto* form = new AppFormBody({empty}, QMargins(16, 16, 16, 32));
        return form;
    }
    // Without a refund the page is busy or failed. With one, loading changes nothing here and a
    // failure only puts a compact error above the content already known.
    if (!s.refund) {
        if (s.loading) return shopRefundBusy(m_parts.time, QStringLiteral("shopr_detail_loading"));
        AppErrorStateArgs args;
        args.message = zk::tr(QStringLiteral("sys_load_failed"));
        args.onRetry = [c] { c->reload(); };
        args.retryKey = QStringLiteral("shopr_error_retry");
        auto* error = new AppErrorState(std::move(args));
        error->setObjectName(QStringLiteral("shopr_error"));
        return error;
    }
    // The parts read the state the body was made for: a later change makes another body.
    const auto shown = std::make_shared<const State>(s);
    // Binds an add method to the shared state copy, so the queue can hold it as a plain callable.
    // addLeg() also needs an index and gets a lambda of its own below.
    const auto part = [this, shown](void (ShopRefundDetailView::*add)(const State&, QList<QWidget*>&) const) -> Part {
        return [this, shown, add](QList<QWidget*>& out) { (this->*add)(*shown, out); };
    };
    if (s.failed)
        m_left << [c](QList<QWidget*>& out) { out << shopRefundCompactError([c] { c->reload(); }, QStringLiteral("shopr_error_compact")); };
    // The order of queuing is the order on the page. A refund with two legs and no failure gives
    // seven parts: status, info, return address, two legs, timeline and tail.
    m_left << part(&ShopRefundDetailView::addStatus) << part(&ShopRefundDetailView::addInfo)
           << part(&ShopRefundDetailView::addReturnAddr);
    // One part per leg, so that a long list can be spread over several turns instead of being
    // built in one.
    for (qsizetype i = 0; i < s.refund->legs.size(); ++i)
        m_left << [this, shown, i](QList<QWidget*>& out) { addLeg(*shown, i, out); };
    m_left << part(&ShopRefundDetailView::addTimeline) << part(&ShopRefundDetailView::addTail);
    QScrollArea* form = shopRefundForm({}, QStringLiteral("shopr_detail_body"), [c] { return c->load(); });
    m_form = form;
    return form;
}

// The parts down to the end of what the window shows, scrolled where the last
// body was; the rest over the turns after.
void ShopRefundDetailView::placed() {
    // No form means that body() chose a panel, which is complete as it is.
    if (!m_form) return;
    QWidget* inner = m_form->widget();
    const QMargins insets = inner->layout()->contentsMargins();
    // The form has just been added, so the width is worked out from the page, with room left for a
    // scroll bar. A page 400 wide with insets of 16 on each side and a bar of 12 leaves 356; the
    // lower limit of 1 covers a page without a size.
    const int bar = m_form->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_form->verticalScrollBar());
    const int width = std::max(1, this->width() - insets.left() - insets.right() - bar);
    // The bottom edge of what will be seen, in the form's own coordinates: a position of 400 on a
    // page 700 high gives 1100. Parts are made until their estimated heights reach it, which also
    // gives the bar enough range to return to that position.
    const int end = scrollPlace() + height();
    int made = insets.top();
    while (!m_left.isEmpty() && made < end) made += placeNext(width);
    if (!m_left.isEmpty()) m_next.startWhile([this] { return placeLater(); });
}

// One part per turn; the result says whether another turn is needed. The viewport is asked for its
// width here, as the form has been in place since an earlier turn.
bool ShopRefundDetailView::placeLater() {
    if (!m_form || m_left.isEmpty()) return false;
    const QMargins insets = m_form->widget()->layout()->contentsMargins();
    placeNext(std::max(1, m_form->viewport()->width() - insets.left() - insets.right()));
    return !m_left.isEmpty();
}

// Takes the next part off the queue, adds its widgets to the form and returns the height they are
// expected to need. The queue must not be empty, which both callers check. A part that makes no
// widgets returns 0, and the caller goes on to the next.
int ShopRefundDetailView::placeNext(int width) {
    // The cast holds because body() sets m_form only from shopRefundForm(), which makes an
    // AppFormBody.
    auto* form = static_cast<AppFormBody*>(m_form.data());
    const Part part = m_left.takeFirst();
    QList<QWidget*> made;
    part(made);
    const bool shown = form->widget()->isVisible();
    const int gap = form->widget()->layout()->spacing();
    int height = 0;
    for (QWidget* w : std::as_const(made)) {
        form->addChild(w);
        // After the part before it, not after what the window holds below the body.
        if (m_last) setTabOrder(m_last, w);
        m_last = w;
        // Shown now, not a turn later as the layout would: the frame that made it draws it.
        if (shown) w->show();
        // Applies the style before measuring, since fonts and padding set by it change the size.
        w->ensurePolished();
        // Wrapping widgets are measured at the given width, others by their size hint. One of 120
        // with a gap of 12 counts as 132.
        height += (w->hasHeightForWidth() ? w->heightForWidth(width) : w->sizeHint().height()) + gap;
    }
    return height;
}

// Turns a control into a button that hands that same control back to act(). The lambda keeps a
// copy, because the lists the controls come from are gone once the part is built.
QWidget* ShopRefundDetailView::control(const ShopRefundControl& control, bool busy) const {
    ShopRefundDetailController* c = &m_controller;
    return shopRefundButton(zk::tr(control.labelKey), control.key, control.kind == ShopRefundControl::Kind::danger, busy,
                            [c, control] { c->act(control); });
}

void ShopRefundDetailView::addStatus(const State& s, QList<QWidget*>& out) const {
    namespace d = shop_refund_detail_view_detail;
    const ShopRefund& r = *s.refund;
    const BadgeTone tone = shopRefundTone(r.state);
    const QColor color = d::toneColor(tone);
    AppStatusPanelArgs args;
    // State 50 gets the check mark, the others the history icon; both take the colour of the
    // state's tone.
    args.icon = AppIcons::icon(r.state == 50 ? AppIcon::check : AppIcon::history, color);
    args.iconColor = color;
    args.title = shopRefundStateText(r.state);
    QStringList lines;
    lines << shopRefundDeadlineText(r.state, r.deadlineMs, m_controller.args().store);
    if (!r.storeNote.isEmpty()) lines << zk::tr(QStringLiteral("shopr_store_note"), {{QStringLiteral("note"), r.storeNote}});
    // Drops an empty deadline text, which would otherwise leave a blank line above the store's
    // note.
    lines.removeAll(QString());
    args.description = lines.join(QLatin1Char('\n'));
    args.valueKey = QStringLiteral("shopr_status");
    auto* panel = new AppStatusPanel(std::move(args));
    panel->setObjectName(QStringLiteral("shopr_status"));
    out << panel;
}

void ShopRefundDetailView::addInfo(const State& s, QList<QWidget*>& out) const {
    namespace d = shop_refund_detail_view_detail;
    const ShopRefund& r = *s.refund;
    const std::optional<ShopAmount> unit = shopRefundUnitOf(r, s.order);
    // Kind 3 shows no money, neither the total nor the amounts of the lines.
    const bool amounts = r.kind != 3;
    out << new AppFormSection(zk::tr(QStringLiteral("shopr_info")));
    auto* card = new AppFormCard({}, QMargins(16, 18, 16, 18));
    card->setObjectName(QStringLiteral("shopr_info"));
    card->column()->setSpacing(6);
    card->addChild(d::text(shopRefundKindText(r.kind) + QStringLiteral(" · ") + shopRefundReasonText(r.reason),
                           QStringLiteral("shopr_kind"), 2, false, QFont::DemiBold));
    if (amounts) {
        auto* row = new QWidget;
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(d::text(zk::tr(QStringLiteral("shopr_amount")), {}, 1, true), 1);
        h->addWidget(shopMoney(unit, r.amount, 14, QStringLiteral("shopr_amount"), QFont::Bold));
        card->addChild(row);
    }
    for (const ShopRefundLineAmt& line : r.lines) {
        auto* row = new QWidget;
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(8);
        const QString title = ShopRefundDetailController::lineTitle(s.order, line.lineid);
        h->addWidget(d::text(title + QStringLiteral(" × ") + line.qty, QStringLiteral("shopr_line_") + line.lineid, 2, false, -1, 13), 1);
        if (ShopRefundDetailController::lineGift(s.order, line.lineid)) {
            auto* gift = new AppBadge(zk::tr(QStringLiteral("spromo_gift")), BadgeTone::success);
            gift->setObjectName(QStringLiteral("shopr_gift_") + line.lineid);
            h->addWidget(gift);
        }
        if (amounts) h->addWidget(shopMoney(unit, line.amount, 13, QStringLiteral("shopr_line_amount_") + line.lineid));
        card->addChild(row);
    }
    if (!r.note.isEmpty()) {
        QLabel* note = d::text(zk::tr(QStringLiteral("shopr_note_v"), {{QStringLiteral("note"), r.note}}), QStringLiteral("shopr_note"), 1, true);
        // Asked for as one line and then set to wrap, which leaves it without a height limit, so a
        // long note is readable in full.
        note->setWordWrap(true);
        card->addChild(note);
    }
    if (!r.proofs.isEmpty()) card->addChild(new ShopProofStrip(r.proofs, loader(s), QStringLiteral("shopr_proof_img")));
    if (r.createMs > 0)
        card->addChild(d::text(zk::tr(QStringLiteral("shopr_created"), {{QStringLiteral("time"), localTimeText(r.createMs)}}),
                               QStringLiteral("shopr_created"), 2, true));
    out << card;
}

// Two separate cases: the buyer's side gets the address with a copy button once there is one, and
// missingReturnAddr() decides on the notice with the row that leads to the address page. If
// neither applies, the part adds nothing.
void ShopRefundDetailView::addReturnAddr(const State& s, QList<QWidget*>& out) const {
    namespace d = shop_refund_detail_view_detail;
    ShopRefundDetailController* c = &m_controller;
    if (!m_controller.args().store && s.refund->returnAddr) {
        const ShopReturnAddr& a = *s.refund->returnAddr;
        out << new AppFormSection(zk::tr(QStringLiteral("shopr_return_addr")));
        QStringList who{a.name, a.phoneText()};
        // Leaves out a missing name or phone, so that the dot doesn't stand beside nothing.
        who.removeAll(QString());
        auto* card = new AppFormCard({}, QMargins(16, 16, 16, 16));
        card->setObjectName(QStringLiteral("shopr_return_addr"));
        card->addChild(d::text(who.join(QStringLiteral(" · ")), QStringLiteral("shopr_return_addr_who"), 2, false, QFont::DemiBold));
        QLabel* place = d::text(a.place(), QStringLiteral("shopr_return_addr_place"), 1, true);
        place->setWordWrap(true);
        card->addChild(place);
        auto* copy = new QPushButton(AppIcons::themed(AppIcon::copy), zk::tr(QStringLiteral("copy")));
        copy->setProperty("variant", QStringLiteral("text"));
        copy->setObjectName(QStringLiteral("shopr_return_addr_copy"));
        QObject::connect(copy, &QPushButton::clicked, copy, [c] { c->copyReturnAddr(); });
        card->column()->addWidget(copy, 0, Qt::AlignRight);
        out << card;
    }
    if (ShopRefundDetailController::missingReturnAddr(s, m_controller.args().store)) {
        out << d::space(16);
        AppNoticeArgs n;
        n.icon = AppIcon::warning;
        n.message = zk::tr(QStringLiteral("shopmr_no_return_addr"));
        n.warn = true;
        n.valueKey = QStringLiteral("shopmr_no_return_addr");
        auto* notice = new AppNotice(std::move(n));
        notice->setObjectName(QStringLiteral("shopmr_no_return_addr"));
        out << notice;
        AppActionRowArgs row;
        row.label = zk::tr(QStringLiteral("shopmr_go_return_addr"));
        row.icon = AppIcon::place;
        row.chevron = true;
        row.onTap = [c] { c->openReturnAddr(); };
        auto* go = new AppActionRow(std::move(row));
        go->setObjectName(QStringLiteral("shopmr_go_return_addr"));
        out << new AppFormCard({go}, QMargins(0, 0, 0, 0));
    }
}

// A leg's card, the first under the section's heading; the cards 12 points apart as the form's parts are.
void ShopRefundDetailView::addLeg(const State& s, qsizetype i, QList<QWidget*>& out) const {
    const ShopRefund& r = *s.refund;
    const ShopRefundLeg& leg = r.legs.at(i);
    // The heading comes with the first leg, so a refund without legs has no empty section.
    if (i == 0) out << new AppFormSection(zk::tr(QStringLiteral("shopr_exec")));
    QList<QWidget*> controls;
    for (const ShopRefundControl& c : shopLegControls(r, leg, m_controller.args().store)) controls << control(c, s.busy);
    std::optional<ShopCryptoInfo> info;
    // Stays unset until there is an entry for this leg, so the card can tell missing details from
    // empty ones.
    if (s.cryptoInfos.contains(leg.execid)) info = s.cryptoInfos.value(leg.execid);
    out << new ShopRefundLegCard(leg, info, controls, loader(s));
}

void ShopRefundDetailView::addTimeline(const State& s, QList<QWidget*>& out) const {
    if (!s.order) return;
    auto* steps = new ShopRefundSteps(s.order->timeline, m_controller.args().refundId, s.refund->disputeid);
    // The steps are built before the heading, as only they know whether there is anything to show.
    // The widget has no parent at this point and is in no layout, so it is deleted here directly.
    if (steps->steps().isEmpty()) {
        delete steps;
        return;
    }
    out << new AppFormSection(zk::tr(QStringLiteral("shopr_timeline")));
    auto* card = new AppFormCard({steps});
    card->setObjectName(QStringLiteral("shopr_timeline"));
    out << card;
}

// The end of the page, three blocks that don't depend on each other: the way to the dispute if the
// refund has one, the actions on the refund as a whole, and the button to the order. Actions on a
// single leg are on its card instead.
void ShopRefundDetailView::addTail(const State& s, QList<QWidget*>& out) const {
    namespace d = shop_refund_detail_view_detail;
    const ShopRefund& r = *s.refund;
    const bool store = m_controller.args().store;
    ShopRefundDetailController* c = &m_controller;
    if (!r.disputeid.isEmpty()) {
        out << d::space(16);
        AppActionRowArgs row;
        row.label = zk::tr(QStringLiteral("shopr_open_dispute"));
        row.icon = AppIcon::gavel;
        row.chevron = true;
        row.onTap = [c] { c->openDispute(); };
        auto* open = new AppActionRow(std::move(row));
        open->setObjectName(QStringLiteral("shopr_open_dispute"));
        out << new AppFormCard({open}, QMargins(0, 0, 0, 0));
    }
    const QList<ShopRefundControl> actions = ShopRefundDetailController::actionsOf(r, store);
    if (!actions.isEmpty()) {
        auto* box = new QWidget;
        box->setObjectName(QStringLiteral("shopr_actions"));
        auto* col = new QVBoxLayout(box);
        col->setContentsMargins(0, 24, 0, 0);
        col->setSpacing(12);
        // While a request is under way the whole set is inert, so a second action can't be started
        // from here.
        for (const ShopRefundControl& a : actions) col->addWidget(control(a, s.busy));
        out << box;
    }
    // For the buyer's side only, and only when the refund names its order.
    if (!store && !r.orderid.isEmpty()) {
        out << d::space(12);
        auto* view = new QPushButton(zk::tr(QStringLiteral("shopr_view_order")));
        view->setProperty("variant", QStringLiteral("outlined"));
        view->setObjectName(QStringLiteral("shopr_view_order"));
        view->setEnabled(!s.busy);
        QObject::connect(view, &QPushButton::clicked, view, [c] { c->viewOrder(); });
        out << view;
    }
}

}  // namespace zk
