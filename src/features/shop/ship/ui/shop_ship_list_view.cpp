/*
 * Shows the shipping templates of a store as one scrolling column that is rebuilt from the
 * controller's state on every change. rebuild() picks the first case that holds: feature off, no
 * list yet (failed or loading), or the list with its rows and the add action. Each row carries its
 * own copy of a template and passes it to the controller on a tap or a delete. The controller must
 * outlive the view, as the callbacks keep a plain pointer to it.
 */
#include "features/shop/ship/ui/shop_ship_list_view.h"

#include "core/text/count_text.h"
#include "core/translator.h"
#include "features/shop/ship/shop_ship_list_controller.h"
#include "services/shop/kit/ui/shop_feature_off_panel.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_page_frame.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_swipe_delete.h"
#include "widgets/ui/elided_label.h"
#include "widgets/ui/pull_refresh.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zk {

namespace shop_ship_list_view_detail {

QWidget* titleOf(const ShopShipTpl& tpl) {
    auto* head = new QWidget;
    // As tall as its line: a subtitle that wraps at a narrower width leaves no gap under the title.
    head->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* h = new QHBoxLayout(head);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    // The name gives way to the badge: it is cut, the badge is not.
    auto* name = new ElidedLabel(tpl.name);
    QFont f = KitTextScale::sized(name->font(), 14);
    f.setWeight(QFont::DemiBold);
    name->setFont(f);
    name->setObjectName(QStringLiteral("shopship_name_") + tpl.tplid);
    // The ignored width lets the label shrink below its text, and the stretch of 1 gives it
    // whatever the badge leaves over. With a preferred width a long name would press for its full
    // length.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    h->addWidget(name, 1);
    if (!tpl.isOn()) {
        auto* off = new AppBadge(zk::tr(QStringLiteral("shopship_off")), BadgeTone::warn);
        off->setObjectName(QStringLiteral("shopship_off_") + tpl.tplid);
        off->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        h->addWidget(off);
    }
    return head;
}

}  // namespace shop_ship_list_view_detail

// Sets up the parts that last for the view's lifetime, the scroll area and its column, and only
// then subscribes and draws, since rebuild() needs m_rows and m_scroll to exist.
ShopShipTplListView::ShopShipTplListView(ShopShipTplListController& controller, TimeSource time, QWidget* parent)
    : QWidget(parent), m_c(controller), m_time(std::move(time)) {
    setObjectName(QStringLiteral("shopship_list"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("shopship_scroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto* host = new QWidget;
    m_rows = new QVBoxLayout(host);
    m_rows->setSpacing(0);
    // The frame's margins are added to the column's own on each side: a frame of (0, 0, 0, 20)
    // gives (16, 12, 16, 36).
    AppPageFrame::scroll(host,
                         [this](QMargins frame) { m_rows->setContentsMargins(QMargins(16, 12, 16, 16) + frame); });
    m_scroll->setWidget(host);
    m_column->addWidget(m_scroll, 1);
    ShopShipTplListController* c = &controller;
    // The result of load(true) is returned to the pull gesture rather than dropped, so the gesture
    // can follow the load it started.
    new PullRefresh(m_scroll, [c] { return c->load(true); });
    controller.state().changes(this, [this](const ShopShipListState&) { rebuild(); });
    rebuild();
}

// Needs a loaded list and an index within it; rebuild() calls it only after checking the list and
// only from its loop over the templates.
QWidget* ShopShipTplListView::row(int index) {
    namespace d = shop_ship_list_view_detail;
    // A copy, because the callbacks below capture it: a tap or delete then concerns the template
    // the row was drawn for, not whatever later stands at that index.
    const ShopShipTpl tpl = m_c.state().get().list->tpls.at(index);
    ShopShipTplListController* c = &m_c;
    AppRecordRowArgs a;
    a.title = d::titleOf(tpl);
    // Top-aligned: a summary that fits one line sits under the title, not in the middle of two.
    QLabel* summary = shopFormLine(ShopShipTplListController::summaryOf(tpl), "muted", 2);
    summary->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    a.subtitle = summary;
    a.onTap = [c, tpl] { c->openTpl(tpl); };
    a.chevron = true;
    auto* r = new AppRecordRow(std::move(a));
    r->setObjectName(QStringLiteral("shopship_tpl_") + tpl.tplid);
    // Without edit rights the bare row is returned: it still opens the template on a tap but
    // cannot be swiped or long-pressed away.
    if (!m_c.canEdit()) return r;
    AppSwipeDeleteArgs sw;
    sw.child = r;
    sw.longPress = true;
    sw.time = m_time;
    sw.onDelete = [c, tpl] { c->remove(tpl); };
    return new AppSwipeDelete(std::move(sw));
}

void ShopShipTplListView::rebuild() {
    const ShopShipListState& s = m_c.state().get();
    // Tested before anything else, so neither a list nor an error is drawn over the panel. m_off
    // also records that the panel exists, which keeps further changes from adding a second one.
    if (s.featureOff) {
        if (!m_off) {
            m_scroll->hide();
            m_off = shopFeatureOffPanel(QStringLiteral("shopship_off_panel"));
            m_column->addWidget(m_off, 1);
        }
        return;
    }
    shopFormClear(m_rows);
    ShopShipTplListController* c = &m_c;
    // No list splits into two cases: a failed load offers a retry, anything else counts as still
    // loading. Both return here, because the code below dereferences s.list.
    if (!s.list) {
        if (s.failed) {
            AppErrorStateArgs args;
            args.message = zk::tr(QStringLiteral("sys_load_failed"));
            args.onRetry = [c] { c->reload(); };
            args.retryKey = QStringLiteral("shopship_retry");
            auto* error = new AppErrorState(std::move(args));
            error->setObjectName(QStringLiteral("shopship_error"));
            m_rows->addWidget(error);
            m_rows->addStretch(1);
            return;
        }
        AppLogoBusyArgs busy;
        busy.caption = zk::tr(QStringLiteral("loading"));
        busy.time = m_time;
        auto* logo = new AppLogoBusy(std::move(busy));
        logo->setObjectName(QStringLiteral("shopship_loading"));
        // Equal stretches above and below hold the busy logo in the middle of the page's height.
        m_rows->addStretch(1);
        m_rows->addWidget(logo, 0, Qt::AlignHCenter);
        m_rows->addStretch(1);
        return;
    }
    const ShopShipTplList& list = *s.list;
    AppNoticeArgs hint;
    hint.icon = AppIcon::info;
    hint.message = zk::tr(QStringLiteral("shopship_hint"));
    auto* notice = new AppNotice(std::move(hint));
    notice->setObjectName(QStringLiteral("shopship_hint"));
    m_rows->addWidget(notice);
    // A stale list stays usable: the compact error with its own retry is put above the rows
    // instead of replacing them.
    if (s.stale) {
        m_rows->addSpacing(12);
        AppErrorStateArgs args;
        args.message = zk::tr(QStringLiteral("sys_load_failed"));
        args.onRetry = [c] { c->reload(); };
        args.compact = true;
        args.retryKey = QStringLiteral("shopship_stale_retry");
        auto* stale = new AppErrorState(std::move(args));
        stale->setObjectName(QStringLiteral("shopship_stale"));
        m_rows->addWidget(stale);
    }
    const QString n = QString::number(list.tpls.size());
    // A maximum below 1 is treated as no limit to show. Three templates with a maximum of 20 fill
    // in n = 3 and max = 20; with a maximum of 0 only n = 3 is used.
    const QString heading =
        list.max < 1 ? zk::tr(QStringLiteral("shopship_tpls_n"), {{QStringLiteral("n"), n}})
                     : zk::tr(QStringLiteral("shopship_tpls_nm"),
                              {{QStringLiteral("n"), n}, {QStringLiteral("max"), QString::number(list.max)}});
    auto* section = new AppFormSection(heading);
    section->setObjectName(QStringLiteral("shopship_count"));
    m_rows->addWidget(section);
    QList<QWidget*> rows;
    // The empty state takes the place of the rows inside the card, so the card has content either
    // way and the divider before the add action needs no check.
    if (list.tpls.isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::localShipping, zk::tr(QStringLiteral("shopship_empty")));
        empty->setObjectName(QStringLiteral("shopship_empty"));
        rows << empty;
    }
    for (int i = 0; i < list.tpls.size(); ++i) {
        if (i > 0) rows << new AppDivider;
        rows << row(i);
    }
    const bool canEdit = m_c.canEdit();
    const bool full = m_c.full();
    if (canEdit) {
        rows << new AppDivider;
        // When the list is full the action stays visible but disabled and has no handler; the line
        // under the card then gives the reason.
        QWidget* add = shopFormAction(
            QStringLiteral("shopship_add"), zk::tr(QStringLiteral("shopship_add")), AppIcon::plus, true,
            full ? std::function<void()>() : [c] { c->add(); });
        add->setEnabled(!full);
        rows << add;
    }
    auto* card = new AppFormCard(rows, QMargins(16, 4, 16, 4));
    card->setObjectName(QStringLiteral("shopship_card"));
    m_rows->addWidget(card);
    // Shown only to those who could otherwise add; for a reader without edit rights the limit
    // changes nothing.
    if (full && canEdit) {
        m_rows->addSpacing(8);
        QLabel* line = shopFormLine(zk::trCount(QStringLiteral("shopship_full"), list.max, {}, QStringLiteral("max")),
                                    "danger", 3);
        line->setObjectName(QStringLiteral("shopship_full"));
        m_rows->addWidget(line);
    }
    // Takes up the spare height, so a short list stays at the top of the page.
    m_rows->addStretch(1);
}

}  // namespace zk
