/*
 * Draws the cart from the controller's state and sends each tap back to the controller, without
 * changing the cart itself. A state change requests a redraw, which drops the whole content widget
 * and builds the bar, the body and the bottom bar anew. Little outlives a redraw: the scroll
 * position is carried over and the title lives in a member. Handlers therefore capture ids and
 * keys by value, since the items they came from belong to a state that may be replaced.
 */
#include "features/shop/cart/ui/shop_cart_view.h"

#include "core/text/count_text.h"
#include "core/translator.h"
#include "features/shop/cart/shop_cart_controller.h"
#include "features/shop/cart/shop_cart_rules.h"
#include "layout/ui/appbar_widget.h"
#include "models/shop/common/shop_amount.h"
#include "services/shop/kit/ui/shop_feature_off_panel.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_swipe_delete.h"
#include "widgets/ui/clamped_label.h"
#include "widgets/ui/pull_refresh.h"
#include "widgets/ui/text_scale.h"

#include <QCheckBox>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace shop_cart_view_detail {

// Plain text format keeps names and titles that contain markup, such as "<b>", as literal
// characters instead of having Qt render them. An empty key leaves the label without an object
// name.
QLabel* text(const QString& value, int points, bool semibold, const QString& key, QWidget* parent) {
    auto* l = new QLabel(value, parent);
    if (!key.isEmpty()) l->setObjectName(key);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPixelSize(KitTextScale::pixels(points));
    if (semibold) f.setWeight(QFont::DemiBold);
    l->setFont(f);
    return l;
}

QLabel* faint(const QString& value, const QString& key, QWidget* parent) {
    QLabel* l = text(value, 12, false, key, parent);
    l->setProperty("textRole", QStringLiteral("faint"));
    return l;
}

// The state is set before the caller connects its handler, and callers listen to clicked, which
// setChecked does not emit. Building a box therefore never sends a tick to the controller.
QCheckBox* tick(const QString& key, bool on, bool enabled, QWidget* parent) {
    auto* box = new QCheckBox(parent);
    box->setObjectName(key);
    box->setChecked(on);
    box->setEnabled(enabled);
    return box;
}

// "shopc_invalid_<reason>", or the general text when that key has none.
QString invalidText(const QString& reason) {
    const QString key = QStringLiteral("shopc_invalid_") + reason;
    const QString t = zk::tr(key);
    // A translation that comes back empty or equal to its key counts as missing. A reason "abc"
    // looks up "shopc_invalid_abc" and, if that has no text, shows the one for
    // "shopc_invalid_other".
    return t.isEmpty() || t == key ? zk::tr(QStringLiteral("shopc_invalid_other")) : t;
}

// The price move's text: up or down by the difference, in the current price's unit.
QString moveText(const ShopCartItem& item) {
    const std::optional<ShopAmount> diff = shopCartMoveBy(item);
    // No difference to show gives an empty string, which lineRow takes as a sign to add no label.
    if (!diff) return {};
    // The sign of priceMove only picks the wording; the amount shown comes from shopCartMoveBy.
    return zk::tr(item.priceMove() > 0 ? QStringLiteral("shopc_price_up") : QStringLiteral("shopc_price_down"),
                  {{QStringLiteral("d"), shopAmountString(*diff)}});
}

}  // namespace shop_cart_view_detail

// The controller is held by reference, so it must outlive the view.
ShopCartView::ShopCartView(ShopCartController& controller, ShopCartViewParts parts, bool asTab, QWidget* parent)
    : QWidget(parent), m_c(controller), m_parts(std::move(parts)), m_asTab(asTab) {
    setObjectName(QStringLiteral("shop_cart_view"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // The callback ignores the state it is given, because rebuild reads the current one from the
    // controller.
    m_c.state().changes(this, [this](const ShopCartState&) { m_redraw.request(); });
    // The first build is made directly, so the view has content before any state change arrives.
    rebuild();
}

void ShopCartView::rebuild() {
    // Read before the old list is dropped; 0 when the last build had no list, as while loading.
    const int kept = m_scroll ? m_scroll->verticalScrollBar()->value() : 0;
    if (m_content) {
        m_content->hide();
        // The rebuild may be reached from a signal of a widget inside this content, so deletion
        // waits for the event loop. Hiding it first takes it off the screen and out of the
        // layout's space at once.
        m_content->deleteLater();
    }
    // buildBody sets this only when there is a cart. Without the reset, the off, error and loading
    // cases would leave it pointing into the content about to be deleted.
    m_scroll = nullptr;
    m_content = new QWidget(this);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    buildBar(column);
    buildBody(column);
    m_column->addWidget(m_content);
    if (m_scroll) m_scroll->verticalScrollBar()->setValue(kept);
}

void ShopCartView::buildBar(QVBoxLayout* column) {
    const ShopCartState& s = m_c.state().get();
    const qint64 n = s.cart ? s.cart->count : 0;
    // A count of 3 puts "3" into the numbered title; zero, or no cart yet, gives the plain one.
    m_title.set(n != 0 ? zk::tr(QStringLiteral("shopc_cart_title_n"), {{QStringLiteral("n"), QString::number(n)}})
                       : zk::tr(QStringLiteral("shopc_cart_title")));
    // The app's own bar, as every page has: the title centred, the back on the left.
    AppbarArgs args;
    // The bar gets a pointer, so the title has to be a member that outlives each bar.
    args.title = &m_title;
    args.backAction = [this] {
        if (m_parts.back) m_parts.back();
    };
    const QList<ShopCartItem> all = m_c.all();
    // The button is offered only while at least one line is invalid, and it is disabled while the
    // controller is busy.
    if (std::any_of(all.begin(), all.end(), [](const ShopCartItem& i) { return !shopCartValid(i); })) {
        auto* clear = new QPushButton(zk::tr(QStringLiteral("shopc_clear_invalid")));
        clear->setObjectName(QStringLiteral("shop_cart_clear_invalid"));
        clear->setProperty("variant", QStringLiteral("text"));
        clear->setEnabled(!s.busy);
        // At most 35 % of the window's width, but never capped below 80: a window of 400 gives
        // 140, one of 200 gives 80 instead of 70.
        clear->setMaximumWidth(std::max(80, int(window()->width() * 0.35)));
        connect(clear, &QPushButton::clicked, this, [this] { m_c.clearInvalid(); });
        args.trailing = clear;
    }
    auto* bar = new AppbarWidget(std::move(args), m_content);
    // The names differ so that the back button of the tab and that of the page can be told apart.
    if (QToolButton* back = bar->backButton())
        back->setObjectName(m_asTab ? QStringLiteral("shop_cart_tab_back") : QStringLiteral("shop_cart_back"));
    if (auto* title = bar->findChild<QLabel*>(QStringLiteral("appbar_title")))
        title->setObjectName(QStringLiteral("shop_cart_bar_title"));
    column->addWidget(bar);
}

// The order of the cases matters: the switched-off panel wins over everything, then comes the
// absence of a cart, and only then the list. A cart that is already there stays visible while a
// reload runs or after it has failed.
void ShopCartView::buildBody(QVBoxLayout* column) {
    namespace d = shop_cart_view_detail;
    const ShopCartState& s = m_c.state().get();
    if (s.off) {
        column->addWidget(shopFeatureOffPanel(QStringLiteral("shop_cart_off"), m_content), 1);
        return;
    }
    if (!s.cart) {
        // During a retry the loading state wins over the earlier failure, so the spinner replaces
        // the error.
        if (s.failed && !s.loading) {
            AppErrorStateArgs err;
            err.message = zk::tr(QStringLiteral("sys_load_failed"));
            err.onRetry = [this] { m_c.reload(); };
            auto* state = new AppErrorState(err, m_content);
            state->setObjectName(QStringLiteral("shop_cart_error"));
            column->addWidget(state, 1);
        } else {
            AppLogoBusyArgs busy;
            busy.caption = zk::tr(QStringLiteral("loading"));
            // Every redraw makes a new spinner. Once the state says it is due, the delay is 0, so
            // a redraw does not start the wait again.
            busy.delayMs = s.spinner ? 0 : ShopCartController::kSpinnerMs;
            busy.time = m_parts.time;
            auto* spinner = new AppLogoBusy(busy, m_content);
            spinner->setObjectName(QStringLiteral("shop_cart_loading"));
            spinner->setFixedSize(72, 72 + 32);
            column->addWidget(spinner, 1, Qt::AlignCenter);
        }
        return;
    }
    m_scroll = new QScrollArea(m_content);
    m_scroll->setObjectName(QStringLiteral("shop_cart_list"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    new PullRefresh(m_scroll, [this] { return m_c.load(); });
    auto* inner = new QWidget(m_scroll);
    auto* list = new QVBoxLayout(inner);
    list->setContentsMargins(16, 8, 16, 24);
    list->setSpacing(12);
    // The cart from an earlier load is still shown below, so this error is the compact one at the
    // top of the list.
    if (s.failed && !s.loading) {
        AppErrorStateArgs err;
        err.message = zk::tr(QStringLiteral("sys_load_failed"));
        err.onRetry = [this] { m_c.reload(); };
        err.compact = true;
        auto* state = new AppErrorState(err, inner);
        state->setObjectName(QStringLiteral("shop_cart_reload_error"));
        list->addWidget(state);
    }
    if (s.skipped) {
        AppNoticeArgs note;
        note.icon = AppIcon::info;
        note.warn = true;
        note.message = zk::trCount(QStringLiteral("shopc_merge_skipped"), *s.skipped);
        note.valueKey = QStringLiteral("shop_cart_merge_skipped");
        auto* notice = new AppNotice(note, inner);
        notice->setObjectName(QStringLiteral("shop_cart_merge_skipped"));
        list->addWidget(notice);
    }
    // The undo notice follows the state, not the lines, so it also stands above the empty cart
    // after the last line is removed.
    if (s.removed) {
        AppNoticeArgs note;
        note.icon = AppIcon::trash;
        note.message = zk::trCount(QStringLiteral("shopc_removed_n"), s.removed->items.size());
        note.actionLabel = zk::tr(QStringLiteral("shopc_undo"));
        note.actionKey = QStringLiteral("shop_cart_undo");
        note.onAction = [this] { m_c.undo(); };
        note.busy = s.busy;
        auto* notice = new AppNotice(note, inner);
        notice->setObjectName(QStringLiteral("shop_cart_undo_bar"));
        list->addWidget(notice);
    }
    if (s.cart->groups.isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::cart, zk::tr(QStringLiteral("shopc_cart_empty")), inner);
        empty->setObjectName(QStringLiteral("shop_cart_empty"));
        list->addWidget(empty);
    }
    for (const ShopCartGroup& g : s.cart->groups) list->addWidget(groupCard(g, inner));
    // Takes up the spare height, so a short list keeps its cards at the top.
    list->addStretch(1);
    m_scroll->setWidget(inner);
    column->addWidget(m_scroll, 1);
    // An empty cart has nothing to total or check out, so the divider and bottom bar are left out.
    if (!s.cart->groups.isEmpty()) {
        column->addWidget(new AppDivider(1, 0, 0, m_content));
        column->addWidget(bottomBar(m_content));
    }
}

QWidget* ShopCartView::groupCard(const ShopCartGroup& group, QWidget* parent) {
    namespace d = shop_cart_view_detail;
    auto* card = new AppFormCard({}, QMargins(12, 12, 12, 12), parent);
    card->setObjectName(QStringLiteral("shop_cart_group_") + group.key());
    auto* head = new QWidget(card);
    auto* row = new QHBoxLayout(head);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // The box has no state of its own: it is ticked from the group's lines, and disabled when none
    // of them is valid.
    QCheckBox* box = d::tick(QStringLiteral("shop_cart_group_check_") + group.key(), shopCartAllTicked(group.items),
                             shopCartAnyValid(group.items), head);
    const QString key = group.key();
    connect(box, &QCheckBox::clicked, this, [this, key](bool on) { m_c.checkGroup(key, on); });
    row->addWidget(box);
    if (m_parts.logo) row->addWidget(m_parts.logo(group, head));
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    // A store without a name is shown by its merchant id.
    const QString name = group.store.name.isEmpty() ? group.merchantid : group.store.name;
    names->addWidget(d::text(name, 14, true, QStringLiteral("shop_cart_group_name_") + key, head));
    QStringList modes;
    for (const qint64 mode : shopCartDeliveryModes(group.deliveryOpts))
        modes << (mode == 1   ? zk::tr(QStringLiteral("shop_dlv_express"))
                  : mode == 2 ? zk::tr(QStringLiteral("shop_dlv_city"))
                              : zk::tr(QStringLiteral("shop_dlv_pickup")));
    if (!modes.isEmpty()) names->addWidget(d::faint(modes.join(QStringLiteral(" / ")), QStringLiteral("shop_cart_group_dlv_") + key, head));
    row->addLayout(names, 1);
    card->addChild(head);
    for (const ShopCartItem& item : group.items) card->addChild(lineRow(item, group, card));
    return card;
}

// Builds one line of a group inside a swipe-to-delete wrapper. An invalid line loses its price,
// price move and quantity field and is faded, but can still be deleted.
QWidget* ShopCartView::lineRow(const ShopCartItem& item, const ShopCartGroup& group, QWidget* parent) {
    namespace d = shop_cart_view_detail;
    const ShopCartState& s = m_c.state().get();
    const bool valid = shopCartValid(item);
    const QString id = item.itemid;
    // Made without a parent, since it is handed to the swipe wrapper at the end.
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(6);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    // An invalid line shows an empty, disabled box even if its checked flag is still set.
    QCheckBox* box = d::tick(QStringLiteral("shop_cart_check_") + id, item.checked && valid, valid, body);
    connect(box, &QCheckBox::clicked, this, [this, id](bool on) { m_c.checkLine(id, on); });
    row->addWidget(box, 0, Qt::AlignTop);
    if (m_parts.cover) {
        QWidget* cover = m_parts.cover(item, group, body);
        cover->setFixedSize(64, 64);
        row->addWidget(cover, 0, Qt::AlignTop);
    }
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    // The card may be missing or untitled; both fall back to the same text.
    const QString title = item.card && !item.card->title.isEmpty() ? item.card->title : zk::tr(QStringLiteral("shop_card_gone"));
    auto* titleLabel = new ClampedLabel(title, 2, body);
    titleLabel->setObjectName(QStringLiteral("shop_cart_title_") + id);
    QFont tf = titleLabel->font();
    tf.setPixelSize(KitTextScale::pixels(14));
    titleLabel->setFont(tf);
    texts->addWidget(titleLabel);
    if (!item.picksView.isEmpty()) texts->addWidget(d::faint(item.picksView, QStringLiteral("shop_cart_picks_") + id, body));
    if (!valid) {
        auto* badge = new AppBadge(d::invalidText(item.invalidReason), BadgeTone::neutral, std::nullopt, body);
        badge->setObjectName(QStringLiteral("shop_cart_invalid_") + id);
        texts->addWidget(badge, 0, Qt::AlignLeft);
    } else {
        // The quote and its unit price are both optional, so each is tested before it is read.
        if (item.quote && item.quote->unit && m_parts.amount) {
            QWidget* unit = m_parts.amount(*item.quote->unit, false, body);
            unit->setObjectName(QStringLiteral("shop_cart_unit_") + id);
            texts->addWidget(unit, 0, Qt::AlignLeft);
        }
        const QString move = d::moveText(item);
        if (!move.isEmpty()) texts->addWidget(d::faint(move, QStringLiteral("shop_cart_move_") + id, body));
    }
    row->addLayout(texts, 1);
    column->addLayout(row);
    if (valid && m_parts.qty) {
        const QString shown = item.qty;
        QWidget* qty = m_parts.qty(item, !s.busy, [this, id, shown](const QString& v) {
            // The field may settle on the quantity it was built with. The texts are compared, so
            // "2" to "2" sends nothing, while "2" to "3" calls setQty.
            if (v != shown) m_c.setQty(id, v);
        }, body);
        qty->setObjectName(QStringLiteral("shop_cart_qty_") + id);
        // The stepper keeps its own width at the card's end.
        column->addWidget(qty, 0, Qt::AlignRight);
    }
    if (!valid) {
        // The effect covers the body with all its children; the widget takes ownership of it.
        auto* fade = new QGraphicsOpacityEffect(body);
        fade->setOpacity(0.55);
        body->setGraphicsEffect(fade);
    }
    AppSwipeDeleteArgs swipe;
    swipe.child = body;
    swipe.longPress = true;
    swipe.time = m_parts.time;
    swipe.onDelete = [this, id] { m_c.removeLines({id}); };
    auto* row_ = new AppSwipeDelete(swipe, parent);
    row_->setObjectName(QStringLiteral("shop_cart_row_") + id);
    return row_;
}

// Returns the scroll frame around the bar, not the bar itself, which carries the object name.
QWidget* ShopCartView::bottomBar(QWidget* parent) {
    namespace d = shop_cart_view_detail;
    const ShopCartState& s = m_c.state().get();
    const QList<ShopCartItem> all = m_c.all();
    const QStringList selected = m_c.selectedIds();
    auto* bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("shop_cart_bottom"));
    auto* column = new QVBoxLayout(bar);
    column->setContentsMargins(16, 8, 16, 12);
    column->setSpacing(6);
    auto* row = new QHBoxLayout;
    QCheckBox* box = d::tick(QStringLiteral("shop_cart_all"), shopCartAllTicked(all), shopCartAnyValid(all), bar);
    box->setText(zk::tr(QStringLiteral("shopc_select_all")));
    connect(box, &QCheckBox::clicked, this, [this](bool on) { m_c.checkAll(on); });
    row->addWidget(box);
    row->addStretch(1);
    row->addWidget(d::faint(zk::tr(QStringLiteral("shopc_total")), QStringLiteral("shop_cart_total_label"), bar));
    column->addLayout(row);
    auto* totals = new QWidget(bar);
    totals->setObjectName(QStringLiteral("shop_cart_totals"));
    auto* sums = new QVBoxLayout(totals);
    sums->setContentsMargins(0, 0, 0, 0);
    sums->setSpacing(2);
    if (m_parts.amount)
        for (const ShopAmount& a : shopCartTotals(*s.cart)) sums->addWidget(m_parts.amount(a, true, totals), 0, Qt::AlignRight);
    column->addWidget(totals);
    auto* go = new QPushButton(zk::tr(QStringLiteral("shopc_go_checkout"), {{QStringLiteral("n"), QString::number(selected.size())}}), bar);
    go->setObjectName(QStringLiteral("shop_cart_checkout"));
    go->setProperty("variant", QStringLiteral("filled"));
    // The number on the button and its enabled state come from the same list of ids, so a button
    // showing 0 cannot be pressed.
    go->setEnabled(!selected.isEmpty() && !s.busy);
    connect(go, &QPushButton::clicked, this, [this] { m_c.checkout(); });
    column->addWidget(go);
    // At most 45 % of the window's height; many units scroll inside it.
    auto* frame = new QScrollArea(parent);
    frame->setFrameShape(QFrame::NoFrame);
    frame->setWidgetResizable(true);
    frame->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frame->setWidget(bar);
    // Measured only after the bar is filled, as its size hint depends on the number of totals.
    // With a window height of 800 the cap is 360, so a bar of 150 keeps 150 and one of 500
    // scrolls. The cap itself never drops below 120.
    frame->setFixedHeight(std::min(bar->sizeHint().height(), std::max(120, int(window()->height() * 0.45))));
    return frame;
}

}  // namespace zk
