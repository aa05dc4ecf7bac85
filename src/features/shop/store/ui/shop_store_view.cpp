/*
 * Shows a store's page as a fixed app bar over a body that is built anew from the controller's
 * observable values. Taps go to the controller; its changes come back as redraw requests, and
 * rebuild() then refreshes title and menus and lets body() choose between the feature-off, gone,
 * loading and error panels and the tabs. The item listing has a shorter path of its own: itemsTick
 * leads to refillItems(), which replaces the listing and nothing around it. The reviews and the
 * promo block outlast rebuilds of the tabs, so they are moved from the old content to the new
 * before the old is deleted.
 */
#include "features/shop/store/ui/shop_store_view.h"

#include "core/text/count_text.h"
#include "core/translator.h"
#include "core/util/int_range.h"
#include "features/shop/store/shop_store_controller.h"
#include "features/shop/store/ui/shop_store_cart_views.h"
#include "layout/ui/appbar_widget.h"
#include "models/shop/common/shop_hours.h"
#include "routing/app_pages.h"
#include "services/shop/kit/ui/shop_browse_layout.h"
#include "services/shop/kit/ui/shop_filter_groups.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_filter_sheet.h"
#include "widgets/ui/app_search_field.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_tab_strip.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace zk {

namespace shop_store_view_detail {

// A non-empty key becomes the label's object name. Plain text is forced because store names and
// intros are shown through here and must appear as typed.
QLabel* text(const QString& value, double points, const QString& role, QWidget* parent, const QString& key = {}) {
    auto* l = new QLabel(value, parent);
    l->setTextFormat(Qt::PlainText);
    l->setFont(KitTextScale::sized(l->font(), points));
    if (!role.isEmpty()) l->setProperty("textRole", role);
    if (!key.isEmpty()) l->setObjectName(key);
    return l;
}

// State 1 is not handled, since the callers test for it first and show the opening state instead.
// 0 and unknown states share the default text.
QString stateText(qint64 state) {
    switch (state) {
    case 2: return zk::tr(QStringLiteral("shopm_state_2"));
    case 3: return zk::tr(QStringLiteral("shopm_state_3"));
    case 4: return zk::tr(QStringLiteral("shopm_state_4"));
    default: return zk::tr(QStringLiteral("shopm_state_0"));
    }
}

// Unknown kinds are shown as kind 1.
QString kindText(qint64 kind) {
    switch (kind) {
    case 2: return zk::tr(QStringLiteral("shopm_loc_kind_2"));
    case 3: return zk::tr(QStringLiteral("shopm_loc_kind_3"));
    default: return zk::tr(QStringLiteral("shopm_loc_kind_1"));
    }
}

// Days run from 1 to 7, the same numbers that locationCard() uses to look up the hours.
QString weekdayText(int day) {
    switch (day) {
    case 1: return zk::tr(QStringLiteral("shopm_week_1"));
    case 2: return zk::tr(QStringLiteral("shopm_week_2"));
    case 3: return zk::tr(QStringLiteral("shopm_week_3"));
    case 4: return zk::tr(QStringLiteral("shopm_week_4"));
    case 5: return zk::tr(QStringLiteral("shopm_week_5"));
    case 6: return zk::tr(QStringLiteral("shopm_week_6"));
    default: return zk::tr(QStringLiteral("shopm_week_7"));
    }
}

QString openStateText(const ShopOpenState& open) {
    // An empty state gives an empty text, which callers take as a sign to leave the line out.
    if (open.state.isEmpty()) return {};
    return zk::tr(QStringLiteral("shopm_open_") + open.state);
}

QString openText(const ShopStoreInfo& info) {
    // A state other than 1 outranks the hours: a store in state 3 shows that state's text even
    // while its hours say open.
    if (info.state != 1) return stateText(info.state);
    return openStateText(info.open);
}

// "22:00 – 02:00 (next day), …" or the closed text.
QString dayText(const ShopHours& hours, int weekday) {
    // A weekday with no entry gives an empty list and so reads as closed.
    const QList<ShopSeg> segs = hours.week.value(weekday);
    if (segs.isEmpty()) return zk::tr(QStringLiteral("shopcln_store_closed_day"));
    QStringList parts;
    for (const ShopSeg& seg : segs) {
        QString part = shopMinuteText(seg.s) + QStringLiteral(" – ") + shopMinuteText(seg.e);
        // Times are minutes from the start of the day, and 1440 is 24 hours. A span from 22:00 to
        // 02:00 has s = 1320 and e = 1560 and gets the next-day note; one that ends exactly at
        // midnight has e = 1440 and does not.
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
    // The title is the store's logo, name and status line once the profile is there.
    AppbarArgs bar;
    // The bar is made once and given pointers to the title, avatar and menu values; rebuild() sets
    // those values and leaves the bar itself alone.
    bar.title = &m_page.title();
    bar.homeRoute = routePath(RouteId::shopHome);
    bar.titleAvatar = &m_avatar;
    // Looks the profile up at each call. Before it has loaded, or without a logo callback, there
    // is no avatar widget.
    bar.avatarBuilder = [this](const TitleAvatar&, QWidget* parent) -> QWidget* {
        const auto& info = m_page.info().get();
        return info && m_parts.storeLogo ? m_parts.storeLogo(*info, 32, parent) : nullptr;
    };
    bar.titleBuilder = [](const TitleAvatar& a, const QString& title, QWidget* parent) -> QWidget* {
        namespace d = shop_store_view_detail;
        auto* box = new QWidget(parent);
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto* name = d::text(title, 15, {}, box, QStringLiteral("shop_store_title"));
        QFont f = name->font();
        f.setWeight(QFont::DemiBold);
        name->setFont(f);
        column->addWidget(name);
        // The remark carries the status and distance line that rebuild() puts together; when it is
        // empty the name stands alone.
        if (!a.remark.isEmpty())
            column->addWidget(d::text(a.remark, 12, QStringLiteral("secondary"), box, QStringLiteral("shop_store_compact_line")));
        return box;
    };
    bar.menus = &m_menus;
    // Gives the bar a general title to start with, until rebuild() has a store name to set.
    m_page.title().set(zk::tr(QStringLiteral("shopcln_store_title")));
    m_column->addWidget(new AppbarWidget(std::move(bar), this));
    // These values all feed the same body, so a change in any of them asks for the same full
    // redraw.
    auto later = [this] { m_redraw.request(); };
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
    // The exception: new items refill the listing alone, so the tabs, the header and the search
    // field with its cursor stay in place.
    m_page.itemsTick().changes(this, [this](int) { refillItems(); });
    m_page.followBusy().changes(this, [later](bool) { later(); });
    m_page.location().changes(this, [later](const QString&) { later(); });
    rebuild();
}

void ShopStoreView::rebuild() {
    namespace d = shop_store_view_detail;
    // Until a profile is there, the title and avatar keep the values they had.
    if (const auto& info = m_page.info().get()) {
        const QString name = info->name.isEmpty() ? zk::tr(QStringLiteral("shopcln_store_title")) : info->name;
        QStringList line;
        const ShopStoreLoc* loc = info->location(m_page.location().get());
        // A state other than 1 comes first, then the opening state of the chosen location, and the
        // store's own only when no location is found.
        const QString status = info->state != 1 ? d::stateText(info->state)
                               : loc         ? d::openStateText(loc->open)
                                             : d::openStateText(info->open);
        if (!status.isEmpty()) line.append(status);
        const QString distance = m_page.distanceText(m_page.location().get());
        if (!distance.isEmpty()) line.append(distance);
        m_page.title().set(name);
        // Status and distance are joined by " · "; with just one of them there is no separator,
        // with neither the remark is empty.
        m_avatar.set(TitleAvatar{info->merchantId, line.join(QStringLiteral(" · ")), name});
    }
    // The store's link and QR card from any tab, named by the page's checked id as the header's rows are.
    m_menus.set(m_page.info().get() && m_parts.linkMenu ? m_parts.linkMenu(checkedInfo()) : QList<MenuItem>());
    // The holder belongs to the content about to go. Cleared first, it keeps a refill from writing
    // into the old listing; itemsTab() sets it again if the new body has a listing.
    m_itemsHolder = nullptr;
    // Deferred deletion is needed here: m_reviews and m_promo may still be children of the old
    // content, and body() needs the time to move them over. Deleting at once would destroy them
    // too.
    if (m_content) m_content->deleteLater();
    m_content = body();
    m_column->addWidget(m_content);
}

QWidget* ShopStoreView::body() {
    namespace d = shop_store_view_detail;
    const auto& info = m_page.info().get();
    // The order of these tests is the order of precedence. Feature-off wins even over a loaded
    // profile, while the gone, loading and error panels appear only without one: a store already
    // on view is not replaced by a failed refresh.
    if (m_page.featureOff().get() && m_parts.featureOff) return m_parts.featureOff(QStringLiteral("shop_store_off"), this);
    if (!info && m_page.gone().get()) {
        auto* gone = new AppEmptyState(AppIcon::storefront, zk::tr(QStringLiteral("shopcln_store_gone")), this);
        gone->setObjectName(QStringLiteral("shop_store_gone"));
        return gone;
    }
    // Not failed counts as loading too, so the time before the first request starts shows the busy
    // panel and not an error. A retry shows it as well while busy is set, even if failed still is.
    if (!info && (m_page.busy().get() || !m_page.failed().get())) {
        AppLogoBusyArgs args;
        args.caption = zk::tr(QStringLiteral("loading"));
        auto* busy = new AppLogoBusy(args, this);
        busy->setObjectName(QStringLiteral("shop_store_busy"));
        return busy;
    }
    // Reached only when the load has failed and nothing is running.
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
    // The order of the labels, the order in which the stack is filled below and the controller's
    // tab numbers have to agree, since one index serves all three.
    const QStringList labels{zk::tr(QStringLiteral("shopst_tab_intro")), zk::tr(QStringLiteral("shopst_tab_items")),
                             zk::tr(QStringLiteral("shopst_tab_review"))};
    auto* tabs = new AppTabStrip(labels, m_page.tab().get(), [this](int i) { m_page.selectTab(i); }, true, {}, {}, page);
    tabs->setObjectName(QStringLiteral("shop_store_tabs"));
    column->addWidget(tabs);
    auto* stack = new QStackedWidget(page);
    // The intro and items tabs are built on every pass, whichever tab is showing; the reviews
    // alone wait for their tab.
    auto* intro = introTab();
    intro->setObjectName(QStringLiteral("shop_store_tab_intro"));
    stack->addWidget(intro);
    auto* items = itemsTab();
    items->setObjectName(QStringLiteral("shop_store_tab_items"));
    stack->addWidget(items);
    // The reviews load once their tab is first shown and stay while the page rebuilds.
    QWidget* review = nullptr;
    if (m_page.tab().get() == ShopStoreController::reviewTab && m_parts.reviews) {
        // The callback may return null; the tab then stays blank and the next rebuild asks again.
        // The block is given reloadTick so that it can follow a reload without being recreated.
        if (!m_reviews) m_reviews = m_parts.reviews(m_page.merchantId(), &m_page.reloadTick(), stack);
        if (m_reviews) {
            m_reviews->setParent(stack);
            m_reviews->show();  // a new parent leaves it hidden
            review = m_reviews;
        }
    } else if (m_reviews) {
        // On another tab the reviews are parked, hidden, directly under the view. Left in the old
        // content they would be deleted with it.
        m_reviews->hide();
        m_reviews->setParent(this);
    }
    // An empty page keeps the third index valid while there are no reviews to show.
    if (!review) review = new QWidget(stack);
    review->setObjectName(QStringLiteral("shop_store_tab_review"));
    stack->addWidget(review);
    stack->setCurrentIndex(m_page.tab().get());
    column->addWidget(stack, 1);

    if (m_page.tab().get() == ShopStoreController::itemsTab && m_page.cart()) {
        auto* bar = new ShopStoreCartBar(m_page, *m_page.cart(), m_parts, page);
        // Replaces the name the bar gave itself with one that carries the location, so that the
        // bars of two locations can be told apart.
        bar->setObjectName(QStringLiteral("shop_store_bar_") + m_page.cart()->locationId());
        column->addWidget(bar);
    } else if (m_page.tab().get() == ShopStoreController::introTab && info->clonable && !info->isStaff &&
               m_page.cart() && !m_page.cart()->loggedIn()) {
        // Logged-out visitors of a clonable store get a sign-in button where signed-in ones get
        // the clone bar below; staff get neither. The cart has to exist, because it is what tells
        // whether someone is logged in.
        auto* login = new QPushButton(zk::tr(QStringLiteral("shopcln_store_login_clone")), page);
        login->setObjectName(QStringLiteral("shop_store_login"));
        login->setProperty("variant", QStringLiteral("outlined"));
        QObject::connect(login, &QPushButton::clicked, this, [this] { m_page.signIn(); });
        column->addWidget(login);
    } else if (m_page.tab().get() == ShopStoreController::introTab && info->clonable && !info->isStaff && m_page.signedIn() &&
               m_parts.cloneBar) {
        // The callback may decline with null, and the page then ends with the tabs.
        if (QWidget* clone = m_parts.cloneBar(*info, page)) column->addWidget(clone);
    }
    (void)d::text;
    return page;
}

// Works on a copy, so the profile in the controller keeps its own id. Without a profile the result
// holds nothing but the page's id. The share and contact buttons call this when clicked and so use
// the profile as it is then.
ShopStoreInfo ShopStoreView::checkedInfo() const {
    ShopStoreInfo info = m_page.info().get().value_or(ShopStoreInfo{});
    info.merchantId = m_page.merchantId();
    return info;
}

// Needs a loaded profile, which it dereferences without a test; body() has returned earlier when
// there is none. The card is made without a parent and gets one when introTab() adds it to its
// layout.
QWidget* ShopStoreView::header() {
    namespace d = shop_store_view_detail;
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
    // The count arrives as text. A missing or unreadable one leaves ok false and drops the line,
    // while "0" is readable and is shown as zero followers.
    const qint64 followers = info.followers ? info.followers->toLongLong(&ok) : 0;
    if (ok)
        column->addWidget(d::text(zk::trCount(QStringLiteral("shopv_followers"), followers),
                                  13, QStringLiteral("secondary"), card, QStringLiteral("shop_store_followers")));
    if (info.official) {
        auto* official = new AppBadge(zk::tr(QStringLiteral("shopm_official")), BadgeTone::primary, std::nullopt, card);
        official->setObjectName(QStringLiteral("shop_store_official"));
        column->addWidget(official, 0, Qt::AlignLeft);
    }
    // Goes by the store's own opening state, whereas the app bar prefers that of the chosen
    // location, so the two lines can differ.
    const QString open = d::openText(info);
    if (!open.isEmpty()) column->addWidget(d::text(open, 13, QStringLiteral("secondary"), card, QStringLiteral("shop_store_open")));
    auto* id = d::text(zk::tr(QStringLiteral("shopcln_store_no")) + QStringLiteral(": ") + info.merchantId, 13,
                       QStringLiteral("muted"), card, QStringLiteral("shop_store_id"));
    // Lets the user select and copy the store number.
    id->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(id);
    // Sharing, contact and links name the store by the page's checked id, not the profile's.
    ShopStoreInfo checked = info;
    checked.merchantId = m_page.merchantId();
    const bool share = m_parts.shareAvailable && m_parts.share && m_parts.shareAvailable(checked);
    // The row is added only if it will hold a button: staff without sharing would otherwise get an
    // empty gap.
    if (!info.isStaff || share) {
        auto* actions = new QHBoxLayout;
        actions->setSpacing(8);
        if (!info.isStaff) {
            const bool on = m_page.followed();
            auto* follow = new QPushButton(zk::tr(on ? QStringLiteral("shopv_followed") : QStringLiteral("shopv_follow")), card);
            follow->setObjectName(QStringLiteral("shop_store_follow"));
            follow->setProperty("variant", on ? QStringLiteral("outlined") : QString());
            // Off while a follow request runs, so a second click cannot toggle it back midway.
            // followBusy triggers a redraw, which turns the button on again.
            follow->setEnabled(!m_page.followBusy().get());
            QObject::connect(follow, &QPushButton::clicked, this, [this] { m_page.toggleFollow(); });
            actions->addWidget(follow, 1);
        }
        if (share) {
            auto* button = new QPushButton(zk::tr(QStringLiteral("shopv_share")), card);
            button->setObjectName(QStringLiteral("shop_store_share"));
            button->setProperty("variant", QStringLiteral("outlined"));
            QObject::connect(button, &QPushButton::clicked, this, [this] {
                m_parts.share(checkedInfo());
            });
            actions->addWidget(button, 1);
        }
        column->addLayout(actions);
    }
    // Contact needs a signed-in visitor who is not staff, both callbacks, and a store kind that
    // the callback accepts. The kind is first brought into the range of the int it takes.
    if (m_page.signedIn() && !info.isStaff && m_parts.contactable && m_parts.contact && m_parts.contactable(saturatedInt(info.kind))) {
        auto* contact = new QPushButton(zk::tr(QStringLiteral("shopo_act_contact")), card);
        contact->setObjectName(QStringLiteral("shop_store_contact"));
        contact->setProperty("variant", QStringLiteral("outlined"));
        QObject::connect(contact, &QPushButton::clicked, this, [this] {
            m_parts.contact(checkedInfo());
        });
        column->addWidget(contact);
    }
    if (m_parts.linkRows) {
        for (QWidget* row : m_parts.linkRows(checked, card)) column->addWidget(row);
    }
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
    // Covers a refresh that failed with an older profile still on view; the error sits above that
    // profile and disappears while a retry is running.
    if (m_page.failed().get() && !m_page.busy().get()) {
        AppErrorStateArgs args;
        args.compact = true;
        args.onRetry = [this] { m_page.reload(); };
        auto* error = new AppErrorState(args, inner);
        error->setObjectName(QStringLiteral("shop_store_refresh_error"));
        column->addWidget(error);
    }
    column->addWidget(header());
    // One block for the page's life: it keeps what it loaded across the page's rebuilds.
    if (!m_promo && m_parts.promoBlock) {
        // If the callback returns null, the next rebuild tries again. As with the reviews,
        // reloadTick lets the block refresh itself.
        m_promo = m_parts.promoBlock(m_page.merchantId(), &m_page.reloadTick(), inner);
        if (m_promo) m_promo->setObjectName(QStringLiteral("shop_store_promo"));
    }
    if (m_promo) {
        // Takes the block out of the previous content, whose deletion is still pending at this
        // point.
        m_promo->setParent(inner);
        column->addWidget(m_promo);
        m_promo->show();  // a new parent leaves it hidden
    }
    if (!info.intro.isEmpty()) {
        column->addWidget(d::text(zk::tr(QStringLiteral("shopcln_store_intro")), 15, {}, inner));
        auto* intro = d::text(info.intro, 14, {}, inner, QStringLiteral("shop_store_intro"));
        intro->setWordWrap(true);
        column->addWidget(intro);
    }
    if (!info.locations().isEmpty()) {
        // A store of kind 1 gets a heading of its own; locationCard() treats that kind separately
        // as well.
        column->addWidget(d::text(zk::tr(info.kind == 1 ? QStringLiteral("shopcln_store_locations_p")
                                                        : QStringLiteral("shopcln_store_locations")),
                                  15, {}, inner));
        // A single location needs no choice, so its card follows at once; the picker appears from
        // two upwards.
        if (info.locations().size() > 1) {
            AppSelectFieldArgs<QString> pick;
            for (const ShopStoreLoc& loc : info.locations()) {
                AppSelectOption<QString> option;
                option.value = loc.locationId;
                // An unnamed location is listed by the text for its kind, so no option is blank.
                option.label = loc.name.isEmpty() ? d::kindText(loc.kind) : loc.name;
                const QString distance = m_page.distanceText(loc.locationId);
                if (!distance.isEmpty()) option.subtitle = distance;
                pick.options.push_back(option);
            }
            pick.value = m_page.location().get();
            pick.label = zk::tr(QStringLiteral("shopv_location"));
            pick.icon = AppIcon::storefront;
            pick.keyPrefix = QStringLiteral("shop_store_loc_pick_");
            pick.key = QStringLiteral("shop_store_loc_pick");
            pick.onChanged = [this](const QString& id) {
                // Queued, because picking a location redraws the page and with it replaces the
                // very field whose handler is running. The id is copied to last until then.
                QMetaObject::invokeMethod(this, [this, id] { m_page.pickLocation(id); }, Qt::QueuedConnection);
            };
            column->addWidget(new AppSelectField<QString>(std::move(pick), inner));
        }
        if (QWidget* card = locationCard()) column->addWidget(card);
    }
    column->addStretch();
    scroll->setWidget(inner);
    return scroll;
}

// Returns null when the chosen id matches none of the store's locations; introTab() then adds no
// card.
QWidget* ShopStoreView::locationCard() {
    namespace d = shop_store_view_detail;
    const ShopStoreInfo& info = *m_page.info().get();
    const ShopStoreLoc* loc = info.location(m_page.location().get());
    if (!loc) return nullptr;
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("shop_store_loc_card"));
    card->setProperty("variant", QStringLiteral("card"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 12, 16, 12);
    // The name line is dropped in one case, a kind 1 store whose location has no name. In other
    // stores an unnamed location shows the text for its kind.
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
    QObject::connect(toggle, &QPushButton::clicked, this, [this] { m_page.toggleHours(); });
    column->addWidget(toggle, 0, Qt::AlignLeft);
    // Whether the hours are unfolded is kept in the controller, since a flag in this card would be
    // lost with the next rebuild.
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
        // With phoneCc "12" and phone "555" the text is "+12 555"; without a country code the
        // number is shown as it is.
        const QString phone = loc->phoneCc.isEmpty() ? loc->phone : QLatin1Char('+') + loc->phoneCc + QLatin1Char(' ') + loc->phone;
        auto* label = d::text(zk::tr(QStringLiteral("shopm_loc_phone")) + QStringLiteral(": ") + phone, 13, {}, card,
                              QStringLiteral("shop_store_phone_text"));
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(label);
    }
    return card;
}

// Shows one of three things: a panel for a menu that is not there, an empty panel for a menu
// without content, or the optional search field above a holder for the listing. The holder is
// filled by refillItems() and not here.
QWidget* ShopStoreView::itemsTab() {
    auto* area = new QWidget;
    area->setObjectName(QStringLiteral("shop_store_items_area"));
    auto* column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const auto& menu = m_page.menu().get();
    if (!menu) {
        // Gone is tested before failed, as a menu that no longer exists offers no retry. With
        // neither flag set the menu counts as loading.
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
    // A menu may be present while the controller has no item list; both cases end in the same
    // panel, so the code below can count on having items.
    if (menu->isEmpty() || !m_page.items()) {
        auto* empty = new AppEmptyState(AppIcon::searchOff, zk::tr(QStringLiteral("shopb_no_result")), area);
        empty->setObjectName(QStringLiteral("shop_store_items_empty"));
        column->addWidget(empty);
        return area;
    }
    if (menu->canSearch) {
        AppSearchFieldArgs field;
        // Taken from the controller, so a rebuild of the page brings back the text being searched
        // for.
        field.initialText = m_page.query().get();
        field.hint = zk::tr(QStringLiteral("shopv_store_search_hint"));
        field.onChanged = [this](const QString& text) { m_page.onSearchChanged(text); };
        field.onSubmitted = [this](const QString& text) { m_page.onSearchSubmitted(text); };
        field.onFilter = [this] { openFilter(); };
        // Shows how many filters are applied; it is read when the field is built.
        field.filterCount = m_page.filter().get().count();
        field.fieldKey = QStringLiteral("shop_store_search_field");
        auto* search = new AppSearchField(std::move(field), area);
        search->setObjectName(QStringLiteral("shop_store_search"));
        column->addWidget(search);
    }
    auto* holder = new QWidget(area);
    auto* held = new QVBoxLayout(holder);
    held->setContentsMargins(0, 0, 0, 0);
    column->addWidget(holder, 1);
    m_itemsHolder = holder;
    // Runs on the next turn, when rebuild() has put this area into the page. A further rebuild may
    // clear m_itemsHolder before that, which refillItems() checks for.
    QMetaObject::invokeMethod(this, [this] { refillItems(); }, Qt::QueuedConnection);
    return area;
}

// Runs on each itemsTick and once, queued, after the items tab is built. It fills the holder
// either with a flat list of search results or with the section rail and its listing.
void ShopStoreView::refillItems() {
    // A section chosen in the rail replaces the listing inside the rail's own content.
    if (m_fillingContent || !m_itemsHolder || !m_page.menu().get()) return;
    QLayout* held = m_itemsHolder->layout();
    // Both branches below add to this same layout, so the previous listing has to leave it first.
    clearLayoutLater(held);
    // A copy, because the content callback calls into the controller while the layout is being set
    // up from this menu.
    const ShopStoreMenu menu = *m_page.menu().get();
    if (!m_page.query().get().isEmpty()) {
        // A search lists the whole store, without the rail.
        auto* results = listing(menu.viewMode, m_itemsHolder);
        // Without an items callback there is no list, and the holder stays empty.
        if (results) {
            results->setObjectName(QStringLiteral("shop_store_search_results"));
            held->addWidget(results);
        }
        return;
    }
    ShopBrowseLayoutArgs args;
    args.config.entries = shopStoreEntries(menu);
    args.config.mode = ShopBrowseMode::shop;
    args.config.defaultMode = shopViewModeOfNumber(menu.viewMode);
    // The chosen section lives in the controller, so a refilled rail opens where the user left it.
    args.config.initialId = m_page.section().get();
    args.config.onFilter = [this](const ShopBrowseFilter& f) {
        // Applying a filter can refill the holder and so replace the layout whose callback is
        // running; queued, it happens after the callback has returned.
        QMetaObject::invokeMethod(this, [this, f] { m_page.applyFilter(f); }, Qt::QueuedConnection);
    };
    // Exactly one place offers the filter: the search field when the menu can be searched, this
    // layout when it cannot.
    args.showFilter = !menu.canSearch;
    args.spec = m_page.filterSpec();
    args.railBadge = [this](const ShopBrowseEntry& e) { return railBadge(e.id); };
    args.content = [this](const ShopBrowseSelection& sel, ShopViewMode mode) -> QWidget* {
        // The deeper choice wins: with a second-level entry selected its id is used, otherwise
        // that of the first level.
        const QString id = sel.level2 ? sel.level2->id : sel.level1.id;
        // selectSection may raise itemsTick, whose handler is refillItems(). Without this flag
        // that call would clear the layout from inside its own content callback.
        m_fillingContent = true;
        m_page.selectSection(id);
        m_fillingContent = false;
        // The reverse of the mapping in shopStoreViewParts: text is 1, large is 3 and the rest 2.
        const int number = mode == ShopViewMode::text ? 1 : mode == ShopViewMode::large ? 3 : 2;
        // Called after selectSection, so that the list shown is the one for the new section. It
        // gets no parent here, and a missing list is replaced by an empty widget so that the
        // layout has something to place.
        QWidget* list = listing(number, nullptr);
        return list ? list : new QWidget;
    };
    auto* layout = new ShopBrowseLayout(std::move(args), m_itemsHolder);
    layout->setObjectName(QStringLiteral("shop_store_layout_") + m_page.location().get());
    // A new layout does not know the controller's filter. Its content is built a second time only
    // if setFilter reports that the filter made a difference.
    if (layout->state().setFilter(m_page.filter().get())) layout->rebuildContent();
    held->addWidget(layout);
}

// Returns null without an item list or an items callback; both callers in refillItems() allow for
// that.
QWidget* ShopStoreView::listing(int viewMode, QWidget* parent) {
    if (!m_page.items() || !m_parts.items) return nullptr;
    // The card action is handed over to the list and may be called when this view is already gone;
    // it then gives the card no control.
    QPointer<ShopStoreView> self(this);
    ShopStoreCardAction action = [self](const ShopCardValue& card, QWidget* parent) -> QWidget* {
        return self ? self->buyAction(card, parent) : nullptr;
    };
    return m_parts.items(*m_page.items(), viewMode, std::move(action), parent);
}

// Gives a card its buying control, or null when the card has no product, there is no cart, or the
// product cannot be bought from here. The control is a box whose content is built anew when the
// product's quantity changes, while the box itself stays where the list has put it.
QWidget* ShopStoreView::buyAction(const ShopCardValue& card, QWidget* parent) {
    ShopStoreCart* cart = m_page.cart();
    if (!card.product || !cart) return nullptr;
    // The handlers below run long after the card reference has ended, so they hold a copy of the
    // product.
    const ShopProductItem item = *card.product;
    // Decided once, for the cart's present location. The box keeps this kind for its whole life,
    // and later refills change just its content.
    const ShopStoreBuyKind kind = shopStoreBuyKind(item, cart->locationId());
    if (kind == ShopStoreBuyKind::none) return nullptr;
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("shop_buy_") + item.productid);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    // A queued refill can arrive after the cart has been destroyed; fill() then returns and leaves
    // the control as it was.
    QPointer<ShopStoreCart> guard(cart);
    auto fill = [this, box, row, item, kind, guard] {
        if (!guard) return;
        // Read before the content is cleared, as the new content may have another size. On the
        // first call the box is not visible yet, so it is not moved.
        const QRect before = box->geometry();
        const bool placed = box->isVisible();
        clearLayoutLater(row);
        if (kind == ShopStoreBuyKind::pick) {
            auto* pick = new QPushButton(zk::tr(QStringLiteral("shopst_pick")), box);
            pick->setObjectName(QStringLiteral("shop_buy_pick_") + item.productid);
            pick->setMaximumWidth(96);
            // Until the cart's pick sheet is there the button stays off.
            pick->setEnabled(m_page.canPick());
            QObject::connect(pick, &QPushButton::clicked, this, [this, item] { m_page.pickProduct(item); });
            row->addWidget(pick);
            // Pieces are counted for the product as a whole here, whereas the stepper below looks
            // up one line by product and skuid. An empty text means no badge.
            const QString n = shopStoreBadgeText(guard->piecesOfProduct(item.productid));
            if (!n.isEmpty()) {
                auto* badge = new AppBadge(n, BadgeTone::critical, std::nullopt, box);
                badge->setObjectName(QStringLiteral("shop_buy_pick_n_") + item.productid);
                badge->setAttribute(Qt::WA_TransparentForMouseEvents);
                row->addWidget(badge);
            }
        } else if (m_parts.stepper) {
            // No line means that this skuid is not in the cart: the stepper starts at "0" and gets
            // no onRemove, as there is nothing to remove.
            const std::optional<ShopStoreCartLine> line = guard->lineOf(item.productid, item.buy.skuid);
            ShopStoreStepperArgs args;
            args.value = line ? line->qty : QStringLiteral("0");
            args.rule = shopStoreRule(item.buy.qty);
            args.keyPrefix = QStringLiteral("shop_buy_") + item.productid + QLatin1Char('_');
            args.typed = kind == ShopStoreBuyKind::typed;
            args.onChanged = [this, item](const QString& q) { m_page.buyQty(item, q); };
            if (line) args.onRemove = [this, item] { m_page.buyQty(item, QStringLiteral("0")); };
            QWidget* stepper = m_parts.stepper(std::move(args), box);
            stepper->setObjectName(QStringLiteral("shop_buy_step_") + item.productid);
            row->addWidget(stepper);
        }
        // A widget added to a shown box shows only later; size the box for it now.
        for (int i = 0; i < row->count(); ++i)
            if (QWidget* w = row->itemAt(i)->widget()) w->show();
        // QRect::right() is x + width - 1, hence the + 1 in the move below. A box at x = 100 with
        // width 40 has right() = 139; grown to width 60 it moves to 139 + 1 - 60 = 80, and its
        // right edge is at 139 again.
        box->adjustSize();
        // The list placed the box by its lower right corner; keep it there.
        if (placed) box->move(before.right() + 1 - box->width(), before.bottom() + 1 - box->height());
    };
    // Filled directly the first time, so that the list receives a box with its size already set.
    fill();
    // The control follows the product's quantity in the cart; built again after
    // the change that a control of its own may have started.
    cart->watch(item.productid).changes(box, [box, fill](const QString&) {
        // The box is the context object, so a refill still queued when the list deletes the card
        // is dropped.
        QMetaObject::invokeMethod(box, fill, Qt::QueuedConnection);
    });
    return box;
}

// Makes the count beside a rail entry. It is updated in place and not rebuilt, because a change
// affects nothing but its text and visibility. Without a cart the entry has no badge.
QWidget* ShopStoreView::railBadge(const QString& sectionid) {
    ShopStoreCart* cart = m_page.cart();
    if (!cart) return nullptr;
    auto* badge = new AppBadge(QString(), BadgeTone::critical);
    badge->setObjectName(QStringLiteral("shop_rail_n_") + sectionid);
    badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPointer<AppBadge> guard(badge);
    auto sync = [this, guard, sectionid] {
        if (!guard) return;
        const QString n = m_page.sectionBadge(sectionid);
        guard->setText(n);
        guard->setVisible(!n.isEmpty());
    };
    sync();
    // The number has two sources, the cart's content and what sectionTick reports, so both lead to
    // the same update. The subscriptions are tied to the badge, which the rail may replace before
    // this view goes.
    cart->changes().changes(badge, [sync](int) { sync(); });
    m_page.sectionTick().changes(badge, [sync](int) { sync(); });
    return badge;
}

// Opens the sheet on the filter now in force. Changes made in it pass through the draft, and the
// controller hears of them only when the sheet hands back the chosen filter.
void ShopStoreView::openFilter() {
    QPointer<ShopStoreView> self(this);
    // Held by value in the builder below, so the groups keep to the spec from the moment of
    // opening even if the page's own changes meanwhile.
    const ShopFilterSpec spec = m_page.filterSpec();
    AppFilterBuilder<ShopBrowseFilter> groups = [spec](QWidget* sheet, const ShopBrowseFilter& draft,
                                                       std::function<void(ShopBrowseFilter)> update) {
        return shopFilterGroups(sheet, draft, update, spec);
    };
    openAppFilterSheet<ShopBrowseFilter>(
        this, std::move(groups), QStringLiteral("shop_store_filter"), ShopBrowseFilter{}, m_page.filter().get(),
        std::nullopt,
        [self](ShopBrowseFilter chosen) {
            // The sheet can outlast this view, and a choice made after that is dropped.
            if (self) self->m_page.applyFilter(chosen);
        },
        m_page.time());
}

}  // namespace zk
