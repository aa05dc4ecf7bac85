/*
 * Draws a store's console from the controller's state and turns taps into controller calls. The
 * constructor sets up the app bar once; after that a state change runs rebuild(), which swaps the
 * old body for a new body() beneath the bar. body() shows the shared load page until there is a
 * store, then stacks header, notices, rows, clone card and actions. The acting flag in the state
 * holds back the cancel action and the store-level buttons while a request is out. Callbacks keep
 * a plain pointer to the controller, which therefore has to outlive the view.
 */
#include "features/shop/manage/ui/shop_manage_view.h"

#include "core/controller/ui/view_scope.h"
#include "core/translator.h"
#include "features/shop/manage/shop_console_rules.h"
#include "features/shop/manage/shop_manage_controller.h"
#include "layout/ui/appbar_widget.h"
#include "models/shop/common/shop_hours.h"
#include "services/shop/kit/ui/shop_console.h"
#include "services/shop/kit/ui/shop_feature_off_panel.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "widgets/entity_badge.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/elided_label.h"
#include "widgets/ui/pull_refresh.h"
#include "widgets/ui/text_scale.h"
#include "widgets/ui/wrap_layout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

namespace shop_manage_view_detail {

// A template so that the concrete type survives: a caller can name an ElidedLabel and go on to set
// its font without a cast.
template <typename W>
W* named(W* w, const QString& key) {
    w->setObjectName(key);
    return w;
}

// onTap must hold a function, because the click handler calls it unchecked and an empty
// std::function would throw. The button is also the connection's context, so the handler goes away
// with it.
QPushButton* button(const QString& key, const QString& text, const char* variant, bool enabled,
                    std::function<void()> onTap) {
    auto* b = new QPushButton(text);
    b->setObjectName(key);
    b->setProperty("variant", QString::fromLatin1(variant));
    b->setMinimumHeight(44);
    b->setEnabled(enabled);
    QObject::connect(b, &QPushButton::clicked, b, [onTap = std::move(onTap)] { onTap(); });
    return b;
}

AppBadge* badge(const QString& key, const QString& text, BadgeTone tone) {
    auto* b = new AppBadge(text, tone);
    b->setObjectName(key);
    return b;
}

}  // namespace shop_manage_view_detail

// The app bar and the body share the content column, and that column must exist before rebuild()
// runs. The bar is outside m_body, so redrawing the console leaves it alone.
ShopManageView::ShopManageView(ShopManageController& controller, ShopManageViewParts parts, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_parts(std::move(parts)) {
    setObjectName(QStringLiteral("shop_manage_view"));
    auto* content = new QWidget;
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    AppbarArgs bar;
    // A pointer to the controller's own title, not a copy, which is one more reason the controller
    // must live longer than the view.
    bar.title = &controller.title();
    bar.homeRoute = routePath(RouteId::shopMine);
    m_column->addWidget(new AppbarWidget(std::move(bar), content));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(&controller, content, this));
    controller.state().changes(this, [this](const ShopManageState&) { rebuild(); });
    rebuild();
}

void ShopManageView::rebuild() {
    // Drawn again on every change, the reload after each page it opened among
    // them: coming back, the console is where the user left it.
    redrawFormKeepingPlace(this, [this] {
        // The rebuild may have been set off by a tap inside the old body, so that body is deleted
        // later, once control is back in the event loop. Until then, hiding and unparenting it
        // takes it off the screen and out of the column, so it takes no room beside the new one.
        if (m_body) {
            m_body->hide();
            m_body->setParent(nullptr);
            m_body->deleteLater();
        }
        m_body = body();
        m_column->addWidget(m_body, 1);
    });
}

// Returns a parentless widget that rebuild() puts in the column. The state is read through a
// reference good for this draw, so the callbacks capture the controller pointer c and not s.
QWidget* ShopManageView::body() {
    namespace d = shop_manage_view_detail;
    const ShopManageState& s = m_controller.state().get();
    ShopManageController* c = &m_controller;
    // featureOff wins even if a store is held. With no store, failed is simply the opposite of
    // loading: no store and no load running counts as a failed load and offers the retry.
    if (s.featureOff || !s.store) {
        ShopLoadStateArgs load;
        load.featureOff = s.featureOff;
        load.failed = !s.loading;
        load.key = QStringLiteral("shop_manage");
        load.retry = [c] { c->reload(); };
        load.time = m_parts.time;
        return shopLoadStateBody(load);
    }
    const ShopManage& store = *s.store;
    QList<QWidget*> children;
    // A reload failed but an earlier store is still held, so a compact error goes above the old
    // content instead of replacing it. It disappears while a new load runs.
    if (s.failed && !s.loading) {
        AppErrorStateArgs error;
        error.message = zk::tr(QStringLiteral("sys_load_failed"));
        error.onRetry = [c] { c->reload(); };
        error.compact = true;
        error.retryKey = QStringLiteral("shop_manage_refresh_retry");
        children << d::named(new AppErrorState(std::move(error)), QStringLiteral("shop_manage_refresh_error"));
    }
    children << header(store);
    children << notices(store);
    // With no rows function, or an empty result from it, both the section title and the card are
    // left out.
    const QList<ShopConsoleRowView> rows = m_parts.rows ? m_parts.rows(store) : QList<ShopConsoleRowView>();
    if (!rows.isEmpty()) {
        children << new AppFormSection(zk::tr(QStringLiteral("shopm_sec_manage")));
        children << rowsCard(rows);
    }
    // Two ways to have no card: the function is not set, or it returns null for this store. The
    // card gets a reload function that returns the load's task, so it can wait for the console to
    // be up to date.
    if (m_parts.cloneCard)
        if (QWidget* card = m_parts.cloneCard(store, [c] { return c->load(true); })) children << card;
    children << actions(store);
    auto* form = new AppFormBody(children);
    form->setObjectName(QStringLiteral("shop_manage_body"));
    // The callback returns the task of load(true), which lets the pull indicator follow the load
    // to its end.
    new PullRefresh(form, [c] { return c->load(true); });
    return form;
}

// The logo, if there is one, sits at the left, aligned to the top so that it stays by the name as
// more lines are added. The right column is built without a parent; its widgets get one when
// addLayout() joins it to the row.
QWidget* ShopManageView::header(const ShopManage& store) {
    namespace d = shop_manage_view_detail;
    auto* card = new QWidget;
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    if (m_parts.logo)
        if (QWidget* logo = m_parts.logo(store, 52)) row->addWidget(logo, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(6);
    auto* name =
        d::named(new ElidedLabel(store.displayName(m_controller.uiLang())), QStringLiteral("shop_manage_name"));
    QFont f = KitTextScale::sized(name->font(), 16);
    f.setWeight(QFont::DemiBold);
    name->setFont(f);
    // Ignored drops the text's own width from the layout, so a long name is cut to the space there
    // is instead of widening the page.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    column->addWidget(name);
    auto* badges = new QWidget;
    auto* wrap = new WrapLayout(badges, 6, 6);
    wrap->setContentsMargins(0, 0, 0, 0);
    if (store.official)
        wrap->addWidget(d::badge(QStringLiteral("shop_manage_official"), zk::tr(QStringLiteral("shopm_official")),
                                 BadgeTone::primary));
    // Kind 2 is the one kind that gets a badge here; other kinds show none.
    if (store.kind == 2)
        wrap->addWidget(
            d::badge(QStringLiteral("shop_manage_kind"), zk::tr(QStringLiteral("shopm_kind_2")), BadgeTone::neutral));
    // The badge is stored as JSON, and when fromJson() yields nothing the header is drawn without
    // it.
    if (store.entityBadge)
        if (const std::optional<EntityBadge> entity = EntityBadge::fromJson(*store.entityBadge))
            wrap->addWidget(appEntityBadge(*entity, QStringLiteral("shop_manage_entity")));
    wrap->addWidget(d::named(shopStateBadge(store.state), QStringLiteral("shop_manage_state")));
    column->addWidget(badges);
    // Three conditions together: the user is the owner, the store has entityLine set, and there is
    // a masked label to put in the text.
    if (store.my.owner() && store.entityLine && !store.entityLabelMask.isEmpty())
        column->addWidget(d::named(shopFormLine(zk::tr(QStringLiteral("shopm_entity_line"),
                                                       {{QStringLiteral("label"), store.entityLabelMask}}),
                                                "muted", 1),
                                   QStringLiteral("shop_manage_entity_label")));
    // The open text belongs to state 1, while the reason below is tested on its own text in any
    // state. A store in state 1 that also has a reason text therefore shows both lines.
    if (store.state == 1) {
        const QString open = shopOpenText(store.open, store.tz, shopDeviceTz());
        if (!open.isEmpty())
            column->addWidget(d::named(shopFormLine(open, "muted", 1), QStringLiteral("shop_manage_open")));
    }
    const QString reason = shopStateReasonText(store.stateReason);
    if (!reason.isEmpty())
        column->addWidget(d::named(shopFormLine(reason, "muted", 2), QStringLiteral("shop_manage_reason")));
    row->addLayout(column, 1);
    auto* framed = d::named(new AppFormCard({card}), QStringLiteral("shop_manage_header"));
    return framed;
}

// The order of the list is the order on the page: entity notices, missing location, pending
// transfer, lock. The conditions are independent, so several can show at once, or none.
QList<QWidget*> ShopManageView::notices(const ShopManage& store) {
    namespace d = shop_manage_view_detail;
    const ShopManageState& s = m_controller.state().get();
    ShopManageController* c = &m_controller;
    QList<QWidget*> out;
    for (const auto& [key, text] : shopEntityNotices(store)) {
        AppNoticeArgs a;
        a.icon = AppIcon::shield;
        a.message = text;
        a.valueKey = key;
        out << new AppNotice(std::move(a));
    }
    if (store.needLocation) {
        AppNoticeArgs a;
        a.icon = AppIcon::place;
        a.message = zk::tr(shopmKey(QStringLiteral("shopm_need_location"), store.kind == 1));
        a.warn = true;
        a.valueKey = QStringLiteral("shop_manage_need_location");
        out << new AppNotice(std::move(a));
    }
    if (store.transfer) {
        AppNoticeArgs a;
        a.icon = AppIcon::swapHorizontal;
        a.title = zk::tr(QStringLiteral("shopm_transfer_pending"));
        a.message = shopPendingTransferText(*store.transfer);
        a.warn = true;
        if (store.transfer->canCancel) {
            a.actionLabel = zk::tr(QStringLiteral("shopm_transfer_cancel"));
            a.actionKey = QStringLiteral("shop_manage_transfer_cancel");
            a.busy = s.acting;
            // While a request is out, the label stays and the notice is marked busy, but no action
            // is attached, so a second tap cannot send the cancel again.
            if (!s.acting) a.onAction = [c] { c->cancelTransfer(); };
        }
        a.valueKey = QStringLiteral("shop_manage_transfer_pending");
        out << new AppNotice(std::move(a));
    }
    if (store.locked()) {
        AppNoticeArgs a;
        a.icon = AppIcon::lock;
        // The key is put together from the state number, so a locked store in state 3 would read
        // "shopm_locked_3". A new locked state needs its own translation.
        a.message = zk::tr(QStringLiteral("shopm_locked_") + QString::number(store.state));
        a.danger = true;
        a.valueKey = QStringLiteral("shop_manage_locked");
        out << new AppNotice(std::move(a));
    }
    return out;
}

QWidget* ShopManageView::rowsCard(const QList<ShopConsoleRowView>& rows) {
    ShopManageController* c = &m_controller;
    QList<QWidget*> widgets;
    for (const ShopConsoleRowView& r : rows) {
        AppActionRowArgs a;
        a.label = r.title;
        a.icon = r.icon;
        a.chevron = true;
        if (r.entityBind) {
            a.onTap = [c] { c->bindEntity(); };
        } else {
            // Copied out of the row because the rows list is local to body() and gone by the time
            // of a tap. A row with entityBind never gets here, so its open value is not used.
            auto open = r.open;
            a.onTap = [c, open] { c->openPage(open); };
        }
        auto* row = new AppActionRow(std::move(a));
        row->setObjectName(r.key);
        // The dividers start past the icon.
        if (!widgets.isEmpty()) widgets << new AppDivider(1, 52, 0);
        widgets << row;
    }
    auto* card = new AppFormCard(widgets, QMargins(0, 4, 0, 4));
    card->setObjectName(QStringLiteral("shop_manage_rows"));
    return card;
}

// shopConsoleActions() decides which buttons exist, acting whether they can be pressed. While a
// request is out they stay in place but disabled, so the page does not jump.
QList<QWidget*> ShopManageView::actions(const ShopManage& store) {
    namespace d = shop_manage_view_detail;
    const ShopConsoleActions a = shopConsoleActions(store);
    const bool idle = !m_controller.state().get().acting;
    ShopManageController* c = &m_controller;
    QList<QWidget*> out;
    // Pause and resume are one button: resume picks the label, and either way the tap calls
    // toggle().
    if (a.toggle)
        out << d::button(QStringLiteral("shop_manage_toggle"),
                         zk::tr(a.resume ? QStringLiteral("shopm_resume") : QStringLiteral("shopm_pause")), "filled",
                         idle, [c] { c->toggle(); });
    if (a.transfer)
        out << d::button(QStringLiteral("shop_manage_transfer"), zk::tr(QStringLiteral("shopm_transfer")), "outlined",
                         idle, [c] { c->transfer(); });
    if (a.close)
        out << d::button(QStringLiteral("shop_manage_close"), zk::tr(QStringLiteral("shopm_close")), "dangerOutlined",
                         idle, [c] { c->close(); });
    if (a.leave)
        out << d::button(QStringLiteral("shop_manage_leave"), zk::tr(QStringLiteral("shopm_leave")), "dangerOutlined",
                         idle, [c] { c->leave(); });
    return out;
}

}  // namespace zk
