/*
 * Draws the user's own shop page: transfers and invitations waiting for an answer, their stores,
 * the closed ones and the clone jobs. As in the console, the app bar is made once and a state
 * change runs rebuild(), which replaces the body at once. body() shows the shared load page until
 * the data is there, an empty state if it holds nothing, and otherwise cards made from the small
 * helpers above it. Buttons call the controller, and what that changes in the state comes back as
 * another rebuild. The controller must outlive the view, as the callbacks keep a plain pointer to
 * it.
 */
#include "features/shop/manage/ui/shop_mine_view.h"

#include "core/controller/ui/view_scope.h"
#include "core/text/time_format.h"
#include "core/translator.h"
#include "features/shop/manage/shop_console_rules.h"
#include "features/shop/manage/shop_mine_controller.h"
#include "layout/ui/appbar_widget.h"
#include "models/shop/common/shop_values.h"
#include "services/shop/kit/ui/shop_console.h"
#include "services/shop/kit/ui/shop_feature_off_panel.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "widgets/entity_badge.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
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

namespace shop_mine_view_detail {

const QString kDot = QStringLiteral(" · ");

template <typename W>
W* named(W* w, const QString& key) {
    w->setObjectName(key);
    return w;
}

// Ignored as the horizontal policy keeps a long name from setting the card's width; the label
// takes the space it is given and elides the rest.
QLabel* boldName(const QString& text) {
    auto* name = new ElidedLabel(text);
    QFont f = KitTextScale::sized(name->font(), 15);
    f.setWeight(QFont::DemiBold);
    name->setFont(f);
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return name;
}

// The click handler calls onTap without a check, so callers must pass a real function. enabled is
// fixed when the button is made; a change in it shows after the next rebuild.
QPushButton* button(const QString& key, const QString& text, const char* variant, bool enabled,
                    std::function<void()> onTap) {
    auto* b = new QPushButton(text);
    b->setObjectName(key);
    b->setProperty("variant", QString::fromLatin1(variant));
    b->setMinimumHeight(40);
    b->setEnabled(enabled);
    QObject::connect(b, &QPushButton::clicked, b, [onTap = std::move(onTap)] { onTap(); });
    return b;
}

// Decline and accept side by side, both off while an answer for the store is out.
QWidget* answers(const QString& acceptKey, const QString& declineKey, bool idle, std::function<void()> decline,
                 std::function<void()> accept) {
    // The two keys come in the order accept, decline, but the two callbacks in the order decline,
    // accept, which is also the order on screen. The types match, so swapped arguments would
    // compile and wire the buttons the wrong way round.
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 4, 0, 0);
    h->setSpacing(12);
    h->addWidget(
        button(declineKey, zk::tr(QStringLiteral("shopm_decline")), "dangerOutlined", idle, std::move(decline)), 1);
    h->addWidget(button(acceptKey, zk::tr(QStringLiteral("shopm_accept")), "filled", idle, std::move(accept)), 1);
    return row;
}

// A null logo is allowed and leaves the lines starting at the left edge. The logo is aligned to
// the top so it stays level with the name however many lines follow, and the stretch gives the
// lines the remaining width.
QWidget* beside(QWidget* logo, QList<QWidget*> lines) {
    auto* box = new QWidget;
    auto* h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(12);
    if (logo) h->addWidget(logo, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    for (QWidget* w : lines) column->addWidget(w);
    h->addLayout(column, 1);
    return box;
}

// The label is fixed to the icon's size, so the layout around it can neither stretch nor squeeze
// it.
QLabel* glyph(AppIcon kind, int size) {
    auto* label = new QLabel;
    label->setPixmap(AppIcons::themed(kind).pixmap(size, size));
    label->setFixedSize(size, size);
    return label;
}

// Ownership comes first, so an owner reads as owner even with roles listed. Anyone else shows
// their roles, as in "A / B" for two, or the general staff text when there are none.
QString roleText(const ShopMineItem& item) {
    if (item.rel == 1) return zk::tr(QStringLiteral("shopm_rel_owner"));
    if (item.roles.isEmpty()) return zk::tr(QStringLiteral("shopm_rel_staff"));
    return item.roles.join(QStringLiteral(" / "));
}

// A store in state 1 gets its opening text, one in another state the reason for that state. The
// result may be empty, and the caller then leaves the line out.
QString storeLine(const ShopMineItem& item) {
    if (item.state == 1) return shopOpenText(item.open);
    return shopStateReasonText(item.stateReason);
}

}  // namespace shop_mine_view_detail

// Subscribing and the first rebuild() come last because rebuild() adds to m_column. Only the body
// is replaced later; the app bar above it stays.
ShopMineView::ShopMineView(ShopMineController& controller, ShopMineViewParts parts, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_parts(std::move(parts)) {
    setObjectName(QStringLiteral("shop_mine_view"));
    auto* content = new QWidget;
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    AppbarArgs bar;
    bar.title = &controller.title();
    bar.homeRoute = routePath(RouteId::homeMy);
    m_column->addWidget(new AppbarWidget(std::move(bar), content));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(&controller, content, this));
    controller.state().changes(this, [this](const ShopMineState&) { rebuild(); });
    rebuild();
}

// Unlike the console, the old body stays in the column until it is deleted. Hiding it first
// matters: a box layout gives hidden widgets no space, so the two bodies do not share the height
// meanwhile. The deletion is put off because the change may come from a button inside that body.
void ShopMineView::rebuild() {
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = body();
    m_column->addWidget(m_body, 1);
}

QWidget* ShopMineView::body() {
    namespace d = shop_mine_view_detail;
    const ShopMineState& s = m_controller.state().get();
    ShopMineController* c = &m_controller;
    // No data with no load running is reported as a failure, so the user gets a retry and not an
    // endless wait.
    if (s.featureOff || !s.mine) {
        ShopLoadStateArgs load;
        load.featureOff = s.featureOff;
        load.failed = !s.loading;
        load.key = QStringLiteral("shop_mine");
        load.retry = [c] { c->reload(); };
        load.time = m_parts.time;
        return shopLoadStateBody(load);
    }
    const ShopMine& mine = *s.mine;
    // Folds "no logo function" into a null widget, which beside() and the closed rows take as no
    // logo. It captures this by pointer but is used just within this call.
    const auto logo = [this](const QString& id, const QString& name, const std::optional<ShopMedia>& media, int size) {
        return m_parts.logo ? m_parts.logo(id, name, media, size) : nullptr;
    };
    // Made before the branches because both the empty page and the full one end with it, and just
    // one of them runs.
    auto* open = d::button(QStringLiteral("shop_mine_open"), zk::tr(QStringLiteral("shopm_open")), "filled", true,
                           [c] { c->openStore(); });
    QList<QWidget*> children;
    // Returns early, so the page is the empty state and the open button, with neither the sections
    // nor the clone jobs row below.
    if (mine.isEmpty()) {
        children << d::named(new AppEmptyState(AppIcon::storefront, zk::tr(QStringLiteral("shopm_mine_empty"))),
                             QStringLiteral("shop_mine_empty"));
        children << open;
        auto* form = new AppFormBody(children);
        new PullRefresh(form, [c] { return c->load(true); });
        return form;
    }
    // The lists from the last good load stay on show under this error. It is hidden while a load
    // runs, so a retry clears it at once.
    if (s.refreshFailed && !s.loading) {
        AppErrorStateArgs error;
        error.message = zk::tr(QStringLiteral("sys_load_failed"));
        error.onRetry = [c] { c->reload(); };
        error.compact = true;
        error.retryKey = QStringLiteral("shop_mine_refresh_retry");
        children << d::named(new AppErrorState(std::move(error)), QStringLiteral("shop_mine_refresh_error"));
    }
    // An expiry of zero or less means there is nothing to show: the result is null and the callers
    // add no line.
    const auto expire = [](qint64 ms) -> QWidget* {
        if (ms <= 0) return nullptr;
        return shopFormLine(zk::tr(QStringLiteral("shopm_expire_at"), {{QStringLiteral("t"), localTimeText(ms)}}), "muted", 1);
    };
    if (!mine.transfers.isEmpty()) {
        children << new AppFormSection(zk::tr(QStringLiteral("shopm_mine_transfers")));
        for (const ShopTransferItem& t : mine.transfers) {
            // Busy is tracked by store id, so an answer on its way blocks the buttons of that
            // store and leaves the other cards usable. Invitations test the same set, so a
            // transfer and an invitation for one store are blocked together.
            const bool idle = !s.acting.contains(t.merchantid);
            QList<QWidget*> lines{d::boldName(t.name)};
            // Without a sender name the text falls back to the one that takes just the number,
            // which avoids a sentence with a gap in it.
            lines << shopFormLine(
                t.fromName.isEmpty()
                    ? zk::tr(QStringLiteral("shopm_transfer_from_sn"), {{QStringLiteral("sn"), t.fromSn}})
                    : zk::tr(QStringLiteral("shopm_transfer_from"),
                             {{QStringLiteral("name"), t.fromName}, {QStringLiteral("sn"), t.fromSn}}),
                "muted", 2);
            if (QWidget* e = expire(t.expireMs)) lines << e;
            // The decline callback goes before the accept one here, the reverse of the keys. Both
            // capture the item by value, as the list may have been replaced by the time of the
            // tap.
            lines << d::answers(
                QStringLiteral("shop_mine_transfer_accept_") + t.merchantid,
                QStringLiteral("shop_mine_transfer_decline_") + t.merchantid, idle, [c, t] { c->declineTransfer(t); },
                [c, t] { c->acceptTransfer(t); });
            children << d::named(new AppFormCard(lines), QStringLiteral("shop_mine_transfer_") + t.merchantid);
        }
    }
    if (!mine.invites.isEmpty()) {
        children << new AppFormSection(zk::tr(QStringLiteral("shopm_mine_invites")));
        for (const ShopInviteItem& i : mine.invites) {
            const bool idle = !s.acting.contains(i.merchantid);
            // A picture whose signed links expire is not shown from the list.
            std::optional<ShopMedia> picture = i.logoMedia;
            if (picture && picture->expMs != 0) picture.reset();
            QList<QWidget*> lines{d::boldName(i.name)};
            lines << shopFormLine(
                i.inviterName.isEmpty()
                    ? zk::tr(QStringLiteral("shopm_invite_from_sn"), {{QStringLiteral("sn"), i.inviterSn}})
                    : zk::tr(QStringLiteral("shopm_invite_from"),
                             {{QStringLiteral("name"), i.inviterName}, {QStringLiteral("sn"), i.inviterSn}}),
                "muted", 2);
            // Read as all locations unless the scope is a well-formed id: the word "all" and a
            // value that shopIdOk() rejects both end up there.
            const bool all = i.scope == QLatin1String("all") || !shopIdOk(i.scope);
            QStringList offer;
            // Roles A and B with a scope of all give "A / B · " followed by the all-locations
            // text. Without roles the scope text stands alone, with no leading dot.
            if (!i.roles.isEmpty()) offer << i.roles.join(QStringLiteral(" / "));
            offer << zk::tr(all ? QStringLiteral("shopm_scope_all_p") : QStringLiteral("shopm_scope_single_p"));
            lines << d::named(shopFormLine(offer.join(d::kDot), "muted", 2),
                              QStringLiteral("shop_mine_invite_roles_") + i.merchantid);
            if (QWidget* e = expire(i.expireMs)) lines << e;
            // The logo sits beside the text lines, but the answers are a second row of the card,
            // so the buttons span its full width.
            QList<QWidget*> rows{d::beside(logo(i.merchantid, i.name, picture, 40), lines)};
            rows << d::answers(
                QStringLiteral("shop_mine_invite_accept_") + i.merchantid,
                QStringLiteral("shop_mine_invite_decline_") + i.merchantid, idle, [c, i] { c->declineInvite(i); },
                [c, i] { c->acceptInvite(i); });
            children << d::named(new AppFormCard(rows), QStringLiteral("shop_mine_invite_") + i.merchantid);
        }
    }
    if (!mine.stores.isEmpty()) {
        children << new AppFormSection(zk::tr(QStringLiteral("shopm_mine_stores")));
        for (const ShopMineItem& item : mine.stores) {
            const QString id = item.merchantid;
            auto* badges = new QWidget;
            auto* wrap = new WrapLayout(badges, 6, 6);
            wrap->setContentsMargins(0, 0, 0, 0);
            if (item.official)
                wrap->addWidget(d::named(new AppBadge(zk::tr(QStringLiteral("shopm_official")), BadgeTone::primary),
                                         QStringLiteral("shop_mine_official_") + id));
            // Badge data that fromJson() cannot turn into a badge is passed over, and the other
            // badges are drawn as usual.
            if (item.entityBadge)
                if (const std::optional<EntityBadge> entity = EntityBadge::fromJson(*item.entityBadge))
                    wrap->addWidget(appEntityBadge(*entity, QStringLiteral("shop_mine_entity_") + id));
            wrap->addWidget(
                d::named(new AppBadge(d::roleText(item), BadgeTone::neutral), QStringLiteral("shop_mine_role_") + id));
            wrap->addWidget(d::named(shopStateBadge(item.state), QStringLiteral("shop_mine_state_") + id));
            QList<QWidget*> lines{d::boldName(item.name), badges};
            if (const QString line = d::storeLine(item); !line.isEmpty())
                lines << d::named(shopFormLine(line, "muted", 1), QStringLiteral("shop_mine_line_") + id);
            // The card has two separate tap areas: this upper part opens the console through
            // manage(), the row under the divider opens the storefront. Both capture the id by
            // value, so they do not depend on the list item.
            auto* tap = new AppTapRow([c, id] { c->manage(id); });
            tap->setObjectName(QStringLiteral("shop_mine_store_") + id);
            auto* tapBox = new QVBoxLayout(tap);
            // As far above the divider as the "view" row's text is below it.
            tapBox->setContentsMargins(0, 0, 0, 10);
            // Added through the tap row's own layout, which makes the logo and lines its children
            // and so part of the tap area.
            tapBox->addWidget(d::beside(logo(id, item.name, item.logoMedia, 44), lines));
            AppActionRowArgs view;
            view.label = zk::tr(QStringLiteral("shopcln_view_store"));
            view.icon = AppIcon::storefront;
            view.padding = QMargins(0, 10, 0, 0);
            view.onTap = [c, id] { c->storefront(id); };
            auto* viewRow = d::named(new AppActionRow(std::move(view)), QStringLiteral("shop_mine_view_store_") + id);
            children << new AppFormCard({tap, new AppDivider(), viewRow});
        }
    }
    // The card has a heading row that folds it open and shut. The heading shows the full number of
    // closed stores in either position.
    if (!mine.closed.isEmpty()) {
        AppRecordRowArgs head;
        head.titleText =
            zk::tr(QStringLiteral("shopm_mine_closed"), {{QStringLiteral("n"), QString::number(mine.closed.size())}});
        head.trailing = d::glyph(s.closedOpen ? AppIcon::dropDown : AppIcon::chevronRight, 18);
        head.chevron = false;
        // The open or shut position is kept in the controller's state, not in a widget, so it
        // survives a rebuild.
        head.onTap = [c] { c->toggleClosed(); };
        QList<QWidget*> rows{d::named(new AppRecordRow(std::move(head)), QStringLiteral("shop_mine_closed_toggle"))};
        // A divider goes before each store, the first included, to set it off from the heading:
        // two closed stores make heading, divider, store, divider, store. These rows get no tap
        // action, hence no chevron.
        if (s.closedOpen) {
            for (const ShopMineItem& item : mine.closed) {
                AppRecordRowArgs r;
                r.leading = logo(item.merchantid, item.name, item.logoMedia, 32);
                r.titleText = item.name;
                r.trailing = shopStateBadge(item.state);
                r.chevron = false;
                rows << new AppDivider();
                rows << d::named(new AppRecordRow(std::move(r)), QStringLiteral("shop_mine_closed_") + item.merchantid);
            }
        }
        children << d::named(new AppFormCard(rows, QMargins(16, 4, 16, 4)), QStringLiteral("shop_mine_closed"));
    }
    {
        // One store with a clone job is enough for the badge. The closed stores are not looked at,
        // and the row itself is shown whether or not a job is running.
        const bool running = std::any_of(mine.stores.begin(), mine.stores.end(),
                                         [](const ShopMineItem& i) { return !i.cloneJob.isEmpty(); });
        AppRecordRowArgs jobs;
        jobs.leading = d::glyph(AppIcon::copy, 20);
        jobs.titleText = zk::tr(QStringLiteral("shopcln_jobs_title"));
        if (running)
            jobs.trailing = d::named(new AppBadge(zk::tr(QStringLiteral("shopcln_jobs_running")), BadgeTone::warn),
                                     QStringLiteral("shop_mine_clone_running"));
        jobs.onTap = [c] { c->cloneJobs(); };
        children << new AppFormCard(
            {d::named(new AppRecordRow(std::move(jobs)), QStringLiteral("shop_mine_clone_jobs"))},
            QMargins(16, 4, 16, 4));
    }
    children << open;
    auto* form = new AppFormBody(children);
    form->setObjectName(QStringLiteral("shop_mine_body"));
    // Pulling down returns the load's task to the refresher, while the error's retry above goes
    // through reload().
    new PullRefresh(form, [c] { return c->load(true); });
    return form;
}

}  // namespace zk
