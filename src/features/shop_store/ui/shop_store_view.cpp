/*
 * Draws the store page from the controller's observable state and sends clicks back to the
 * controller. Changes to the observed values are gathered into one queued rebuild, which throws
 * the old body away and builds a new one, so no widget is updated in place. The body is either a
 * full-page state (feature off, gone, busy, error) or the tabs with an optional bar or login
 * button below them. The tab builders read the store info without checking it, so they may run
 * only after body() has found it present. Selected tab, section, location and open hours live in
 * the controller and therefore survive a rebuild.
 */
#include "features/shop_store/ui/shop_store_view.h"

#include "core/translator.h"
#include "features/shop_store/shop_store_controller.h"
#include "features/shop_store/ui/shop_store_cart_views.h"
#include "layout/ui/appbar_widget.h"
#include "models/shop/shop_hours.h"
#include "routing/app_pages.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_tab_strip.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace zk {

namespace shop_store_view_detail {

QLabel* text(const QString& value, double points, const QString& role, QWidget* parent, const QString& key = {}) {
    auto* l = new QLabel(value, parent);
    // Store names and intros arrive as data. The label's default format would guess at rich text
    // and render markup found in them, while plain text shows it literally.
    l->setTextFormat(Qt::PlainText);
    l->setFont(KitTextScale::sized(l->font(), points));
    if (!role.isEmpty()) l->setProperty("textRole", role);
    if (!key.isEmpty()) l->setObjectName(key);
    return l;
}

QString stateText(qint64 state) {
    switch (state) {
    case 2: return zk::tr(QStringLiteral("shopm_state_2"));
    case 3: return zk::tr(QStringLiteral("shopm_state_3"));
    case 4: return zk::tr(QStringLiteral("shopm_state_4"));
    // Any state without its own text shows the one for 0. State 1 never gets here from openText(),
    // which handles it by the opening state.
    default: return zk::tr(QStringLiteral("shopm_state_0"));
    }
}

QString kindText(qint64 kind) {
    switch (kind) {
    case 2: return zk::tr(QStringLiteral("shopm_loc_kind_2"));
    case 3: return zk::tr(QStringLiteral("shopm_loc_kind_3"));
    // An unknown kind reads as kind 1.
    default: return zk::tr(QStringLiteral("shopm_loc_kind_1"));
    }
}

QString weekdayText(int day) {
    switch (day) {
    case 1: return zk::tr(QStringLiteral("shopm_week_1"));
    case 2: return zk::tr(QStringLiteral("shopm_week_2"));
    case 3: return zk::tr(QStringLiteral("shopm_week_3"));
    case 4: return zk::tr(QStringLiteral("shopm_week_4"));
    case 5: return zk::tr(QStringLiteral("shopm_week_5"));
    case 6: return zk::tr(QStringLiteral("shopm_week_6"));
    // Day 7 and any number outside 1 to 6 share this text; the hours list passes 1 to 7.
    default: return zk::tr(QStringLiteral("shopm_week_7"));
    }
}

QString openText(const ShopStoreInfo& info) {
    // A store state other than 1 outranks the opening hours: with state 3 the text is that of
    // state 3, whatever info.open says.
    if (info.state != 1) return stateText(info.state);
    // An empty opening state would leave the bare key prefix to translate. The empty result makes
    // header() drop the line.
    if (info.open.state.isEmpty()) return {};
    return zk::tr(QStringLiteral("shopm_open_") + info.open.state);
}

// "22:00 – 02:00 (next day), …" or the closed text.
QString dayText(const ShopHours& hours, int weekday) {
    // A weekday with no entry yields an empty list and so reads as closed, the same as a day
    // stored without segments.
    const QList<ShopSeg> segs = hours.week.value(weekday);
    if (segs.isEmpty()) return zk::tr(QStringLiteral("shopcln_store_closed_day"));
    QStringList parts;
    for (const ShopSeg& seg : segs) {
        QString part = shopMinuteText(seg.s) + QStringLiteral(" – ") + shopMinuteText(seg.e);
        // Minutes count from the start of the weekday, and an end past 1440 falls on the next day:
        // 1320 to 1560 is 22:00 to 02:00 with the note. An end of exactly 1440 gets no note.
        if (seg.e > 1440) part += QLatin1Char(' ') + zk::tr(QStringLiteral("shopcln_next_day"));
        parts.append(part);
    }
    return parts.join(QStringLiteral(", "));
}

}  // namespace shop_store_view_detail

ShopStoreView::ShopStoreView(ShopStoreController& page, ShopStoreViewParts parts, QWidget* parent)
    : QWidget(parent), m_page(page), m_parts(std::move(parts)) {
    setObjectName(QStringLiteral("shop_store_view"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // The page stands outside the shells: its own bar leads back (to the shop home without history).
    AppbarArgs bar;
    // The bar receives the address of the title, not a copy, and the view keeps a reference to the
    // page, so the controller must outlive both.
    bar.title = &m_page.title();
    bar.homeRoute = routePath(RouteId::shopHome);
    m_column->addWidget(new AppbarWidget(std::move(bar), this));
    // One load can change several values in a row, and m_pending folds them into a single rebuild.
    // Queuing also lets a click handler return before the button that raised it is replaced. With
    // this as the context object, a call still waiting when the view is destroyed is dropped.
    auto later = [this] {
        if (m_pending) return;
        m_pending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Cleared before the rebuild so that a change raised while it runs queues another
                // one instead of being lost.
                m_pending = false;
                rebuild();
            },
            Qt::QueuedConnection);
    };
    // A value drawn below needs a listener here, or a change to it stays unseen until something
    // else triggers a rebuild. The section has none of its own: choosing another one replaces the
    // listing, and itemsTick reports that.
    m_page.info().changes(this, [later](const auto&) { later(); });
    m_page.busy().changes(this, [later](bool) { later(); });
    m_page.failed().changes(this, [later](bool) { later(); });
    m_page.gone().changes(this, [later](bool) { later(); });
    m_page.featureOff().changes(this, [later](bool) { later(); });
    m_page.menu().changes(this, [later](const auto&) { later(); });
    m_page.menuGone().changes(this, [later](bool) { later(); });
    m_page.menuFailed().changes(this, [later](bool) { later(); });
    m_page.tab().changes(this, [later](int) { later(); });
    m_page.hoursOpen().changes(this, [later](bool) { later(); });
    m_page.cartTick().changes(this, [later](int) { later(); });
    m_page.itemsTick().changes(this, [later](int) { later(); });
    m_page.location().changes(this, [later](const QString&) { later(); });
    rebuild();
}

void ShopStoreView::rebuild() {
    // The old body is deleted from the event loop, not here, since one of its widgets may still be
    // handling an event. Whatever only the widgets held, such as the scroll position of the intro,
    // starts afresh.
    if (m_content) m_content->deleteLater();
    m_content = body();
    m_column->addWidget(m_content);
}

QWidget* ShopStoreView::body() {
    namespace d = shop_store_view_detail;
    const auto& info = m_page.info().get();
    // Feature off wins even over a store already loaded. Without a factory for the panel the check
    // falls through to the states below.
    if (m_page.featureOff().get() && m_parts.featureOff) return m_parts.featureOff(QStringLiteral("shop_store_off"), this);
    // Gone takes the whole page only while there is no info; a store already loaded stays on
    // screen.
    if (!info && m_page.gone().get()) {
        auto* gone = new AppEmptyState(AppIcon::storefront, zk::tr(QStringLiteral("shopcln_store_gone")), this);
        gone->setObjectName(QStringLiteral("shop_store_gone"));
        return gone;
    }
    // Neither busy nor failed means that no load has reported yet, which shows as loading instead
    // of as an error. A retry after a failure, busy and failed at once, also shows as loading.
    if (!info && (m_page.busy().get() || !m_page.failed().get())) {
        AppLogoBusyArgs args;
        args.caption = zk::tr(QStringLiteral("loading"));
        auto* busy = new AppLogoBusy(args, this);
        busy->setObjectName(QStringLiteral("shop_store_busy"));
        return busy;
    }
    // What remains without info is a failed load that is no longer running. Below this block info
    // is set, which header(), introTab() and locationCard() rely on.
    if (!info) {
        AppErrorStateArgs args;
        args.onRetry = [this] { m_page.reload(); };
        auto* error = new AppErrorState(args, this);
        error->setObjectName(QStringLiteral("shop_store_error"));
        return error;
    }
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const QStringList labels{zk::tr(QStringLiteral("shopst_tab_intro")), zk::tr(QStringLiteral("shopst_tab_items")),
                             zk::tr(QStringLiteral("shopst_tab_review"))};
    auto* tabs = new AppTabStrip(labels, m_page.tab().get(), [this](int i) { m_page.selectTab(i); }, true, {}, {}, page);
    tabs->setObjectName(QStringLiteral("shop_store_tabs"));
    column->addWidget(tabs);
    auto* stack = new QStackedWidget(page);
    // The pages go in by the order of the controller's Tab values (0 intro, 1 items, 2 review), as
    // do the labels above. The tab number serves directly as the stack index, so a new tab must
    // take the same place in all three.
    auto* intro = introTab();
    intro->setObjectName(QStringLiteral("shop_store_tab_intro"));
    stack->addWidget(intro);
    auto* items = itemsTab();
    items->setObjectName(QStringLiteral("shop_store_tab_items"));
    stack->addWidget(items);
    auto* review = new QWidget(stack);
    review->setObjectName(QStringLiteral("shop_store_tab_review"));
    stack->addWidget(review);
    stack->setCurrentIndex(m_page.tab().get());
    column->addWidget(stack, 1);

    // The bar sits below the stack, outside any scroll area, so it stays put while the products
    // scroll. The cart pointer is null until a location is resolved, hence the check.
    if (m_page.tab().get() == ShopStoreController::itemsTab && m_page.cart()) {
        auto* bar = new ShopStoreCartBar(m_page, *m_page.cart(), m_parts, page);
        bar->setObjectName(QStringLiteral("shop_store_bar_") + m_page.cart()->locationId());
        column->addWidget(bar);
    } else if (m_page.tab().get() == ShopStoreController::introTab && info->clonable && !info->isStaff &&
               m_page.cart() && !m_page.cart()->loggedIn()) {
        auto* login = new QPushButton(zk::tr(QStringLiteral("shopcln_store_login_clone")), page);
        login->setObjectName(QStringLiteral("shop_store_login"));
        login->setProperty("variant", QStringLiteral("outlined"));
        QObject::connect(login, &QPushButton::clicked, this, [this] { m_page.signIn(); });
        column->addWidget(login);
    }
    (void)d::text;
    return page;
}

QWidget* ShopStoreView::header() {
    namespace d = shop_store_view_detail;
    // Dereferences the optional unchecked, so call this only once info is set.
    const ShopStoreInfo& info = *m_page.info().get();
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("shop_store_header"));
    card->setProperty("variant", QStringLiteral("card"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 16, 16, 16);
    const QString name = info.name.isEmpty() ? zk::tr(QStringLiteral("shopcln_store_title")) : info.name;
    auto* title = d::text(name, 17, {}, card, QStringLiteral("shop_store_name"));
    QFont f = title->font();
    f.setWeight(QFont::DemiBold);
    title->setFont(f);
    column->addWidget(title);
    bool ok = false;
    // The count arrives as text. ok turns true only when the text is present and parses as a whole
    // number, so a missing count or "12a" hides the line, while "0" is still shown.
    const qint64 followers = info.followers ? info.followers->toLongLong(&ok) : 0;
    if (ok)
        column->addWidget(d::text(zk::tr(QStringLiteral("shopv_followers"), {{QStringLiteral("n"), QString::number(followers)}}),
                                  13, QStringLiteral("secondary"), card, QStringLiteral("shop_store_followers")));
    if (info.official) {
        auto* official = new AppBadge(zk::tr(QStringLiteral("shopm_official")), BadgeTone::primary, std::nullopt, card);
        official->setObjectName(QStringLiteral("shop_store_official"));
        column->addWidget(official, 0, Qt::AlignLeft);
    }
    const QString open = d::openText(info);
    if (!open.isEmpty()) column->addWidget(d::text(open, 13, QStringLiteral("secondary"), card, QStringLiteral("shop_store_open")));
    // The number can be selected with the mouse so that it can be copied.
    auto* id = d::text(zk::tr(QStringLiteral("shopcln_store_no")) + QStringLiteral(": ") + info.merchantId, 13,
                       QStringLiteral("muted"), card, QStringLiteral("shop_store_id"));
    id->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(id);
    return card;
}

QWidget* ShopStoreView::introTab() {
    namespace d = shop_store_view_detail;
    const ShopStoreInfo& info = *m_page.info().get();
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(12, 12, 12, 88);
    column->setSpacing(12);
    // A reload that failed over info already loaded is told here, above the older data, because
    // body() shows its full-page error only without info. While a retry runs the notice is hidden.
    if (m_page.failed().get() && !m_page.busy().get()) {
        AppErrorStateArgs args;
        args.compact = true;
        args.onRetry = [this] { m_page.reload(); };
        auto* error = new AppErrorState(args, inner);
        error->setObjectName(QStringLiteral("shop_store_refresh_error"));
        column->addWidget(error);
    }
    column->addWidget(header());
    if (!info.intro.isEmpty()) {
        column->addWidget(d::text(zk::tr(QStringLiteral("shopcln_store_intro")), 15, {}, inner));
        auto* intro = d::text(info.intro, 14, {}, inner, QStringLiteral("shop_store_intro"));
        intro->setWordWrap(true);
        column->addWidget(intro);
    }
    if (!info.locations().isEmpty()) {
        column->addWidget(d::text(zk::tr(info.kind == 1 ? QStringLiteral("shopcln_store_locations_p")
                                                        : QStringLiteral("shopcln_store_locations")),
                                  15, {}, inner));
        // The card is null when the shown location is not among the store's own; the heading then
        // stands alone.
        if (QWidget* card = locationCard()) column->addWidget(card);
    }
    column->addStretch();
    scroll->setWidget(inner);
    return scroll;
}

QWidget* ShopStoreView::locationCard() {
    namespace d = shop_store_view_detail;
    const ShopStoreInfo& info = *m_page.info().get();
    const ShopStoreLoc* loc = info.location(m_page.location().get());
    // The id comes from the controller and the list from the info, so a miss has to be handled
    // here and by the caller.
    if (!loc) return nullptr;
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("shop_store_loc_card"));
    card->setProperty("variant", QStringLiteral("card"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 12, 16, 12);
    // A store of kind 1 with a nameless location gets no title at all. For other kinds a nameless
    // location is titled by its kind, and a name, when there is one, is shown for any kind.
    if (!(info.kind == 1 && loc->name.isEmpty())) {
        const QString name = loc->name.isEmpty() ? d::kindText(loc->kind) : loc->name;
        column->addWidget(d::text(name, 15, {}, card, QStringLiteral("shop_store_loc_") + loc->locationId));
    }
    const QString line = loc->place.line();
    if (!line.isEmpty()) {
        auto* address = d::text(line, 13, QStringLiteral("secondary"), card);
        address->setWordWrap(true);
        column->addWidget(address);
    }
    auto* toggle = new QPushButton(zk::tr(QStringLiteral("shopv_hours")), card);
    toggle->setObjectName(QStringLiteral("shop_store_hours_toggle"));
    toggle->setProperty("variant", QStringLiteral("text"));
    // The click only flips the flag in the controller; the rows appear or go with the rebuild that
    // hoursOpen() triggers.
    QObject::connect(toggle, &QPushButton::clicked, this, [this] { m_page.toggleHours(); });
    column->addWidget(toggle, 0, Qt::AlignLeft);
    if (m_page.hoursOpen().get()) {
        for (int day = 1; day <= 7; ++day) {
            auto* row = new QHBoxLayout;
            row->addWidget(d::text(d::weekdayText(day), 13, QStringLiteral("secondary"), card));
            row->addStretch();
            row->addWidget(d::text(d::dayText(loc->hours, day), 13, {}, card,
                                   QStringLiteral("shop_store_hours_%1_%2").arg(loc->locationId).arg(day)));
            column->addLayout(row);
        }
    }
    if (!loc->phone.isEmpty()) {
        // With code 1 and phone 5550100 the text is "+1 5550100"; without a code the phone is
        // shown as it came.
        const QString phone = loc->phoneCc.isEmpty() ? loc->phone : QLatin1Char('+') + loc->phoneCc + QLatin1Char(' ') + loc->phone;
        auto* label = d::text(zk::tr(QStringLiteral("shopm_loc_phone")) + QStringLiteral(": ") + phone, 13, {}, card,
                              QStringLiteral("shop_store_phone_text"));
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(label);
    }
    return card;
}

QWidget* ShopStoreView::itemsTab() {
    namespace d = shop_store_view_detail;
    auto* area = new QWidget;
    auto* column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    const auto& menu = m_page.menu().get();
    // A missing menu has three causes, tested in this order: gone, failed, still loading. Gone
    // offers no retry, and neither flag set counts as loading, so the tab is never blank before
    // the first answer.
    if (!menu) {
        if (m_page.menuGone().get()) {
            auto* gone = new AppEmptyState(AppIcon::searchOff, zk::tr(QStringLiteral("shopb_no_result")), area);
            gone->setObjectName(QStringLiteral("shop_store_items_gone"));
            column->addWidget(gone);
        } else if (m_page.menuFailed().get()) {
            AppErrorStateArgs args;
            args.compact = true;
            args.onRetry = [this] { m_page.retryMenu(); };
            auto* error = new AppErrorState(args, area);
            error->setObjectName(QStringLiteral("shop_store_menu_error"));
            column->addWidget(error);
        } else {
            AppLogoBusyArgs args;
            args.caption = zk::tr(QStringLiteral("loading"));
            column->addWidget(new AppLogoBusy(args, area));
        }
        return area;
    }
    // Past this check both the menu and the listing exist, which the dereference of items() at the
    // end needs.
    if (menu->isEmpty() || !m_page.items()) {
        auto* empty = new AppEmptyState(AppIcon::searchOff, zk::tr(QStringLiteral("shopb_no_result")), area);
        empty->setObjectName(QStringLiteral("shop_store_items_empty"));
        column->addWidget(empty);
        return area;
    }
    // labels and ids run in parallel, and the tab index picks the id, so append to both or to
    // neither. With sections a and b plus the others entry the ids are "", "a", "b" and "0", and
    // tab 3 selects "0".
    QStringList labels{zk::tr(QStringLiteral("shop_all"))};
    QStringList ids{QString()};
    for (const ShopStoreSection& s : menu->sections) {
        labels.append(s.name);
        ids.append(s.sectionid);
    }
    if (menu->other) {
        labels.append(zk::tr(QStringLiteral("shopv_others")));
        ids.append(QStringLiteral("0"));
    }
    // A section that is not in this menu gives -1, which the clamp turns into 0, the tab for all
    // products.
    const int at = std::max<int>(0, int(ids.indexOf(m_page.section().get())));
    auto* sections = new AppTabStrip(
        labels, at, [this, ids](int i) { m_page.selectSection(ids.value(i)); }, false, {}, {}, area);
    sections->setObjectName(QStringLiteral("shop_store_sections"));
    column->addWidget(sections);
    // The list widget works on the listing by reference, so a replaced listing needs a new widget,
    // which the rebuild after itemsTick creates. Without a factory the tab shows only the section
    // strip.
    if (m_parts.items) column->addWidget(m_parts.items(*m_page.items(), menu->viewMode, area), 1);
    (void)d::text;
    return area;
}

}  // namespace zk
