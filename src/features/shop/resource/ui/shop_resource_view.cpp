/*
 * Draws the resources page from the controller's state, replacing the whole body at each redraw.
 * State changes are gathered into one queued redraw(); body() settles which page state applies and
 * goes on to lists() only when there is at least one location, and lists() calls groupCard() only
 * when a bundle is there. That order matters, because the later methods dereference those optional
 * values without testing them again. Taps, drags and deletes go to the controller, and rows carry
 * their own copy of the group they act on.
 */
#include "features/shop/resource/ui/shop_resource_view.h"

#include "core/translator.h"
#include "features/shop/resource/shop_resources_controller.h"
#include "page_parts/shop/resource/ui/shop_res_list_card.h"
#include "services/shop/kit/ui/shop_feature_off_panel.h"
#include "services/shop/kit/ui/shop_filter_groups.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_reorder_list.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_swipe_delete.h"
#include "widgets/ui/app_tab_strip.h"
#include "widgets/ui/clamped_label.h"
#include "widgets/ui/pull_refresh.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace shop_resource_view_detail {

// Names a widget and returns the same pointer, so it can be used inside the expression that adds
// it. The derived type is lost on the way, so the tab strip and the cards that need it later are
// named by hand.
QWidget* keyed(QWidget* w, const QString& key) {
    w->setObjectName(key);
    return w;
}

// Gives a lone widget the same form body that the lists use.
QWidget* inForm(QWidget* child) {
    return new AppFormBody({child});
}

}  // namespace shop_resource_view_detail

namespace srvd = shop_resource_view_detail;

ShopResourceView::ShopResourceView(ShopResourcesController& controller, TimeSource time, QWidget* parent)
    : QWidget(parent), m_c(controller), m_time(time) {
    setObjectName(QStringLiteral("shopres_page"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_c.state().changes(this, [this](const ShopResourcesState&) { schedule(); });
    // Drawn at once because the subscription above only reports later changes.
    redraw();
}

void ShopResourceView::schedule() {
    // Drawn after the change's own signal returns: a row may be deleting itself from its own event.
    if (std::exchange(m_pending, true)) return;
    // With the view as context object, the call runs in the view's thread and is discarded if the
    // view is gone by then.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The flag falls before the drawing starts, so a change made during the draw is
            // followed by another draw. Any number of changes before that moment share this one.
            m_pending = false;
            redraw();
        },
        Qt::QueuedConnection);
}

void ShopResourceView::redraw() {
    redrawFormKeepingPlace(this, [this] {
        shopFormClear(m_column);
        // The stretch of 1 lets the body take the full height of the column, whichever of the page
        // states it shows.
        m_column->addWidget(body(), 1);
    });
}

QWidget* ShopResourceView::body() {
    const ShopResourcesState& s = m_c.state().get();
    // Tested first: a feature that is switched off hides any loading, error or list state behind
    // its panel.
    if (s.featureOff) return shopFeatureOffPanel(QStringLiteral("shopres_off_panel"));
    // No value means the locations have not been read, which is a spinner or an error; a value
    // that is an empty list means they were read and there are none, which is handled further
    // down.
    if (!s.locations) {
        if (s.failed) {
            AppErrorStateArgs a;
            a.message = zk::tr(QStringLiteral("sys_load_failed"));
            a.onRetry = [this] { m_c.retryLocations(); };
            return srvd::keyed(new AppErrorState(std::move(a)), QStringLiteral("shopres_error"));
        }
        AppLogoBusyArgs b;
        b.caption = zk::tr(QStringLiteral("loading"));
        return new AppLogoBusy(std::move(b));
    }
    if (s.locations->isEmpty()) {
        const QString key =
            m_c.personal() ? QStringLiteral("shopres_need_location_p") : QStringLiteral("shopres_need_location");
        return srvd::inForm(
            srvd::keyed(new AppEmptyState(AppIcon::place, zk::tr(key)), QStringLiteral("shopres_no_location")));
    }
    return lists();
}

// Relies on body() having checked that the locations are there and not empty; it dereferences them
// directly. The bundle may still be absent, so the select, the tabs and the hint are drawn before
// it is looked at and stay usable while a list loads or after it fails.
QWidget* ShopResourceView::lists() {
    namespace d = srvd;
    const ShopResourcesState& s = m_c.state().get();
    const bool edit = m_c.canEdit();
    QList<QWidget*> children;
    // With one location there is nothing to choose, so the select appears from two on.
    if (s.locations->size() >= 2) {
        AppSelectFieldArgs<QString> a;
        for (const ShopLocation& l : *s.locations) a.options.push_back({l.locationid, m_c.locationName(l)});
        a.value = s.locationid;
        a.label = zk::tr(m_c.personal() ? QStringLiteral("shopres_location_p") : QStringLiteral("shopres_location"));
        a.icon = AppIcon::place;
        a.key = QStringLiteral("shopres_loc");
        a.keyPrefix = QStringLiteral("shopres_loc_");
        a.onChanged = [this](const QString& id) { m_c.setLocation(id); };
        children << new AppSelectField<QString>(std::move(a));
    }
    auto* tabs = new AppTabStrip(
        ShopResourcesController::tabLabels(), s.tab, [this](int i) { m_c.setTab(i); }, true, {}, m_time);
    tabs->setObjectName(QStringLiteral("shopres_tabs"));
    children << tabs;
    // The text key ends in the kind's number, so kind 1 reads "shopres_hint_1". A new kind
    // therefore needs its own hint text.
    children << d::keyed(shopInfoLine(zk::tr(QStringLiteral("shopres_hint_") + QString::number(m_c.kind())), 3),
                         QStringLiteral("shopres_hint"));
    if (!edit) {
        AppNoticeArgs n;
        n.icon = AppIcon::lock;
        n.message =
            zk::tr(m_c.store().locked() ? QStringLiteral("shopm_readonly_locked") : QStringLiteral("shopres_readonly"));
        children << d::keyed(new AppNotice(std::move(n)), QStringLiteral("shopres_readonly"));
    }
    // A refresh failed but earlier lists remain: a compact error with a retry goes above them and
    // they stay on the page. Asking for the bundle as well keeps this apart from the branch below,
    // so the two errors are never shown together.
    if (s.stale && s.bundle) {
        AppErrorStateArgs a;
        a.message = zk::tr(QStringLiteral("sys_load_failed"));
        a.compact = true;
        a.onRetry = [this] { m_c.refresh(); };
        a.retryKey = QStringLiteral("shopres_stale_retry");
        children << d::keyed(new AppErrorState(std::move(a)), QStringLiteral("shopres_stale"));
    }
    if (!s.bundle) {
        if (s.failed) {
            AppErrorStateArgs a;
            a.message = zk::tr(QStringLiteral("sys_load_failed"));
            a.compact = true;
            a.onRetry = [this] { m_c.refresh(); };
            a.retryKey = QStringLiteral("shopres_list_retry");
            children << d::keyed(new AppErrorState(std::move(a)), QStringLiteral("shopres_list_error"));
        } else {
            children << appSpinnerRow(QStringLiteral("shopres_list_loading"));
        }
    } else {
        children << new AppFormSection(zk::tr(QStringLiteral("shopres_groups_n"),
                                              {{QStringLiteral("n"), QString::number(s.bundle->groups.size())}}));
        children << groupCard();
        // Taken once, so the heading's count and the card's rows can't differ.
        const QList<ShopResource> free = m_c.ungrouped();
        children << new AppFormSection(
            zk::tr(QStringLiteral("shopres_ungrouped_n"), {{QStringLiteral("n"), QString::number(free.size())}}));
        ShopResListCardArgs card;
        card.store = m_c.store();
        card.resources = free;
        card.canEdit = edit;
        card.uiLang = m_c.uiLang();
        card.onOpen = [this](const ShopResource& r) { m_c.openResource(r); };
        card.onDelete = [this](const ShopResource& r) { m_c.removeResource(r); };
        card.onReorder = [this](int from, int to) { m_c.reorderResources(from, to); };
        card.onAdd = [this] { m_c.addResource(); };
        card.time = m_time;
        children << d::keyed(new ShopResListCard(std::move(card)), QStringLiteral("shopres_res_card"));
    }
    auto* form = new AppFormBody(children);
    ShopResourcesController* c = &m_c;
    // The callback captures the controller and not the view, so it touches nothing of the view if
    // a redraw or a closed page comes while the load is running. Passing true asks for a forced
    // read.
    new PullRefresh(form, [c] { return c->loadList(true); });
    return form;
}

// Called only when the bundle is present. The card has up to three parts: the rows, a divider and
// the add row, or a single line of text when there would be nothing else in it.
QWidget* ShopResourceView::groupCard() {
    const ShopResourcesState& s = m_c.state().get();
    const bool edit = m_c.canEdit();
    const QList<ShopResGroup>& groups = s.bundle->groups;
    auto* card = new AppFormCard({}, QMargins(0, 4, 0, 4));
    card->setObjectName(QStringLiteral("shopres_group_card"));
    card->column()->setSpacing(0);
    if (!groups.isEmpty()) {
        if (edit) {
            // Rows are added in the order of the bundle's groups, and the two positions of a move
            // are passed on to the controller as they come.
            auto* list = new AppReorderList([this](int from, int to) { m_c.reorderGroups(from, to); });
            list->setObjectName(QStringLiteral("shopres_group_list"));
            for (const ShopResGroup& g : groups) {
                QWidget* handle = nullptr;
                // groupRow() also hands out the drag handle through its second argument, since the
                // reorder list needs the row and the handle apart.
                QWidget* row = groupRow(g, &handle);
                list->addRow(row, handle);
            }
            card->addChild(list);
        } else {
            // Without handles nothing moves: a plain column.
            auto* list = new QWidget;
            list->setObjectName(QStringLiteral("shopres_group_list"));
            auto* col = new QVBoxLayout(list);
            col->setContentsMargins(0, 0, 0, 0);
            col->setSpacing(0);
            for (const ShopResGroup& g : groups) {
                QWidget* handle = nullptr;
                // The row must be given somewhere to write its handle, but without edit rights it
                // writes null and the value is not used.
                col->addWidget(groupRow(g, &handle));
            }
            card->addChild(list);
        }
    }
    // The divider separates rows from the add row, so it needs both. Three groups without edit
    // rights, or no groups with them, get none.
    if (!groups.isEmpty() && edit) card->addChild(new AppDivider(1, 16, 16));
    if (edit) {
        AppActionRowArgs add;
        add.label = zk::tr(QStringLiteral("shopres_group_add"));
        add.icon = AppIcon::plus;
        add.tone = AppActionTone::primary;
        add.onTap = [this] { m_c.addGroup(); };
        card->addChild(srvd::keyed(new AppActionRow(std::move(add)), QStringLiteral("shopres_group_add")));
    }
    // An empty card for a reader would be blank, so it says there are no groups. Someone who may
    // edit sees the add row instead.
    if (groups.isEmpty() && !edit) {
        QLabel* none = shopFormLine(zk::tr(QStringLiteral("shopres_groups_none")), "secondary", 2);
        none->setObjectName(QStringLiteral("shopres_groups_none"));
        none->setContentsMargins(16, 10, 16, 10);
        card->addChild(none);
    }
    return card;
}

// Builds one group's row from the inside out: handle, title with badge, record row, swipe wrapper,
// holder. It sets *handleOut in every case, to null when nothing can be dragged, so the caller
// need not prepare it.
QWidget* ShopResourceView::groupRow(const ShopResGroup& g, QWidget** handleOut) {
    const ThemeColor& colors = presentThemeColor();
    const bool edit = m_c.canEdit();
    const QString id = g.rgid;
    *handleOut = nullptr;

    auto* leading = new QWidget;
    auto* lead = new QHBoxLayout(leading);
    lead->setContentsMargins(0, 0, 0, 0);
    if (edit) {
        auto* handle = new QLabel(leading);
        handle->setObjectName(QStringLiteral("shopres_g_drag_") + id);
        handle->setPixmap(AppIcons::pixmap(AppIcon::dragIndicator, colors.onSurfaceFaint(), 22, devicePixelRatioF()));
        handle->setAccessibleName(zk::tr(QStringLiteral("shopm_drag")));
        handle->setCursor(Qt::OpenHandCursor);
        lead->addWidget(handle);
        *handleOut = handle;
    } else {
        // The record row still receives a leading widget, so it is squeezed to no width; together
        // with the gap of 0 below, the title starts at the row's padding.
        leading->setFixedWidth(0);
    }

    auto* title = new QWidget;
    auto* line = new QHBoxLayout(title);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    QLabel* name = shopFormLine(g.display(m_c.uiLang(), m_c.store().lang), "", 1, 14);
    name->setObjectName(QStringLiteral("shopres_g_name_") + id);
    // As wide as its text, narrower when the row is short of room; the badge follows it.
    name->setMinimumWidth(1);
    name->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    line->addWidget(name, 0);
    if (!g.on()) {
        auto* off = new AppBadge(zk::tr(QStringLiteral("shopres_off")), BadgeTone::neutral, std::nullopt, title);
        off->setObjectName(QStringLiteral("shopres_g_off_") + id);
        line->addWidget(off, 0);
    }
    // Takes up the spare width, which keeps the name and the badge together at the left.
    line->addStretch(1);

    AppRecordRowArgs a;
    a.leading = leading;
    a.leadingGap = edit ? 8 : 0;
    a.title = title;
    a.subtitleText = m_c.groupLine(g);
    if (edit) {
        auto* editButton = new QToolButton;
        editButton->setObjectName(QStringLiteral("shopres_g_edit_") + id);
        editButton->setIcon(AppIcons::icon(AppIcon::edit, colors.muted(), 20));
        editButton->setToolTip(zk::tr(QStringLiteral("shopres_group_edit")));
        editButton->setAutoRaise(true);
        // The group is captured by value. The reference points into the controller's state, whose
        // list may be replaced before the click comes. The tap and the delete below copy it for
        // the same reason.
        connect(editButton, &QToolButton::clicked, this, [this, g] { m_c.editGroup(g); });
        a.trailing = editButton;
    }
    a.onTap = [this, g] { m_c.openGroup(g); };
    a.chevron = true;
    a.padding = QMargins(12, 10, 12, 10);
    auto* record = new AppRecordRow(std::move(a));
    QWidget* inner = record;
    // Only an editor's row is wrapped for deleting; for others the record goes into the holder
    // directly.
    if (edit) {
        AppSwipeDeleteArgs swipe;
        swipe.child = record;
        swipe.longPress = true;
        swipe.time = m_time;
        swipe.onDelete = [this, g] { m_c.removeGroup(g); };
        inner = new AppSwipeDelete(std::move(swipe));
    }
    // The outer widget is the same plain holder with or without the swipe wrapper, so the row is
    // found under one name in both cases.
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("shopres_g_") + id);
    auto* h = new QVBoxLayout(holder);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(inner);
    return holder;
}

}  // namespace zk
