/*
 * Draws the staff's store list and the detail page of one store, both as plain reflections of a
 * controller. Each constructor builds the fixed frame, subscribes rebuild() to the controller's
 * observables and draws once; rebuild() then empties the body and fills it again from the current
 * load state. Actions run the other way: a click calls the controller and launches its task, and
 * the page follows when an observable changes. The views hold the controller by plain pointer and
 * keep no store data, so it must be alive whenever rebuild() runs.
 */
#include "features/staff/shop_moderation/ui/shop_store_mod_views.h"

#include "core/controller/ui/view_scope.h"
#include "core/translator.h"
#include "features/staff/shop_moderation/shop_store_mod_controller.h"
#include "features/staff/shop_moderation/ui/shop_index_card_view.h"
#include "features/staff/shop_moderation/ui/shop_mod_view_parts.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_select_field.h"
#include "layout/ui/appbar_widget.h"
#include "services/shop/kit/ui/shop_console.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_search_field.h"
#include "widgets/ui/layout_clear.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace shop_store_mod_views_detail {

using shop_mod_view_parts::busy;
using shop_mod_view_parts::frame;
using shop_mod_view_parts::plain;

// Serves both the full-page failure and the compact one under a list. An absent result or an empty
// retry key leaves the default of the arguments in place.
AppLoadFailState* failure(QWidget* parent, const QString& text, const std::optional<Result>& result,
                          std::function<void()> retry, const QString& key, bool compact, const QString& retryKey = {}) {
    AppLoadFailStateArgs args;
    if (result) args.result = *result;
    args.message = text;
    args.onRetry = std::move(retry);
    args.compact = compact;
    if (!retryKey.isEmpty()) args.retryKey = retryKey;
    auto* fail = new AppLoadFailState(std::move(args), parent);
    fail->setObjectName(key);
    return fail;
}

// The full-page failure for callers that have only a text and no result. The stretch after it
// keeps it at the top, so nothing should be added to the body afterwards.
void failed(QVBoxLayout* body, const QString& text, std::function<void()> retry, const QString& key) {
    body->addWidget(failure(body->parentWidget(), text, std::nullopt, std::move(retry), key, false));
    body->addStretch(1);
}

// The kind and state badges are always there, the restricted one only for a visibility of 1. The
// closing stretch keeps them packed to the left.
QWidget* badges(qint64 kind, qint64 state, qint64 vis, QWidget* parent) {
    auto* wrap = new QWidget(parent);
    auto* line = new QHBoxLayout(wrap);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    line->addWidget(new AppBadge(zk::tr(shopStaffKindKey(kind)),
                                 kind == kShopKindOfficial ? BadgeTone::primary : BadgeTone::neutral, std::nullopt, wrap));
    AppBadge* st = shopStateBadge(state, wrap);
    // Each row of the list repeats this name, so a lookup has to start from the row, whose own
    // name ends in the merchant id.
    st->setObjectName(QStringLiteral("shop_store_state"));
    line->addWidget(st);
    if (vis == 1) line->addWidget(new AppBadge(zk::tr(shopStaffRestrictedKey()), BadgeTone::warn, std::nullopt, wrap));
    line->addStretch(1);
    return wrap;
}

// A time below 1 counts as unset and gives an empty text; formatted, 0 would read as a date around
// the start of 1970. Other values are shown in local time.
QString timeText(qint64 ms) {
    return ms < 1 ? QString() : QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

// A store of the list: its name's letter tile (a row carries no picture), the
// name over its badges and facts, and a chevron to its detail.
QWidget* storeRow(const ShopStoreRow& r, const ShopStoreRowTile& tile, QWidget* parent, std::function<void()> onTap) {
    auto* sub = new QWidget;
    auto* col = new QVBoxLayout(sub);
    col->setContentsMargins(0, 2, 0, 0);
    col->setSpacing(4);
    col->addWidget(badges(r.kind, r.state, r.vis, sub));
    const QStringList info{zk::tr(QStringLiteral("sn")) + QLatin1Char(' ') + r.ownerSn, r.country, timeText(r.createMs)};
    QLabel* line = plain(info.join(QStringLiteral(" · ")), sub, QStringLiteral("font-size:12px;color:gray"), 1);
    line->setObjectName(QStringLiteral("shop_store_info_") + r.merchantid);
    col->addWidget(line);
    AppRecordRowArgs a;
    // The tile hook is optional; without it the row simply has no leading widget.
    if (tile) a.leading = tile(r.name, r.merchantid, 36);
    a.titleText = r.name;
    a.subtitle = sub;
    a.onTap = std::move(onTap);
    a.chevron = true;
    a.padding = QMargins(16, 10, 16, 10);
    a.topAlign = true;
    auto* row = new AppRecordRow(std::move(a), parent);
    row->setObjectName(QStringLiteral("shop_store_row_") + r.merchantid);
    return row;
}

}  // namespace shop_store_mod_views_detail

// The order matters: the search field and the official button must exist before the frame that
// takes them in, and the frame supplies the body that rebuild() fills.
ShopStoreModListView::ShopStoreModListView(ShopStoreModListController* controller, ShopStoreRowTile rowTile, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_rowTile(std::move(rowTile)) {
    setObjectName(QStringLiteral("shop_store_list_view"));
    AppSearchFieldArgs search;
    search.hint = zk::tr(QStringLiteral("shopm_store_search"));
    search.fieldKey = QStringLiteral("shop_store_search");
    // Taken from the controller, so a view built over a controller already in use shows the search
    // in force.
    search.initialText = controller->keyword();
    search.onSubmitted = [controller](const QString& text) { controller->search(text); };
    search.onFilter = [controller] { controller->launch(controller->chooseFilter()); };
    search.filterCount = controller->filter().activeCount();
    auto* top = new QWidget;
    auto* topBox = new QVBoxLayout(top);
    topBox->setContentsMargins(0, 0, 0, 8);
    // The index card is only there when the controller provides one.
    if (controller->indexCard()) topBox->addWidget(new ShopIndexCardView(controller->indexCard(), top));
    auto* field = new AppSearchField(std::move(search), top);
    field->setObjectName(QStringLiteral("shop_store_search"));
    auto* fieldPad = new QWidget(top);
    auto* fieldBox = new QVBoxLayout(fieldPad);
    fieldBox->setContentsMargins(16, 8, 16, 0);
    fieldBox->addWidget(field);
    topBox->addWidget(fieldPad);
    m_official = new QToolButton;
    m_official->setObjectName(QStringLiteral("shop_store_official"));
    m_official->setIcon(AppIcons::themed(AppIcon::business));
    m_official->setToolTip(zk::tr(QStringLiteral("shopm_official_create")));
    m_official->setAutoRaise(true);
    // The controller is also the connection's context object, so Qt drops the connection when the
    // controller is destroyed and the captured pointer is not used after that.
    QObject::connect(m_official, &QToolButton::clicked, controller, [controller] { controller->launch(controller->createOfficial()); });
    // This callback returns the reset task instead of launching it, unlike the button handlers, so
    // running it is left to the frame.
    m_body = shop_store_mod_views_detail::frame(this, controller, QStringLiteral("shop_store_list"), top, m_official,
                                                [controller] { return controller->reset(); });
    controller->shown().changes(this, [this](const int&) { rebuild(); });
    controller->loadState().changes(this, [this](const LoadState&) { rebuild(); });
    // Draws the state the controller already has, without waiting for a first change.
    rebuild();
}

void ShopStoreModListView::rebuild() {
    namespace d = shop_store_mod_views_detail;
    // A rebuild can be set off by a click on a button inside this very body, such as retry or
    // more. The old widgets must not be destroyed while their own signal is still being delivered.
    clearLayoutLater(m_body);
    QWidget* host = m_body->parentWidget();
    ShopStoreModListController* c = m_controller;
    // Comes before the switch because loading and failed return early; set any later, the button
    // would keep its old visibility in those states.
    m_official->setVisible(c->canOfficial());
    switch (c->loadState().get()) {
    case LoadState::loading: d::busy(m_body); return;
    case LoadState::failed:
        // Retrying here goes through reset(), since there are no rows on the page to keep. The
        // failure under the list uses retryMore() instead.
        m_body->addWidget(d::failure(host, c->errorText(), c->failure(), [c] { c->launch(c->reset()); },
                                     QStringLiteral("shop_store_error"), false));
        m_body->addStretch(1);
        return;
    case LoadState::ready: break;
    }
    if (c->rows().isEmpty()) {
        // A reload that failed over no rows keeps this too.
        m_body->addSpacing(48);
        auto* empty = new AppEmptyState(AppIcon::storefront, zk::tr(QStringLiteral("shopm_store_empty")), host);
        empty->setObjectName(QStringLiteral("shop_store_empty"));
        m_body->addWidget(empty);
        m_body->addStretch(1);
        return;
    }
    for (int i = 0; i < c->rows().size(); ++i) {
        const ShopStoreRow& r = c->rows().at(i);
        // A divider goes before each row except the first, so three rows get two dividers and none
        // hangs at the end.
        if (i > 0) m_body->addWidget(new AppDivider(1, 16, 16, host));
        // The callback copies the merchant id because r points into the controller's rows, which
        // may have been replaced by the time of the tap.
        m_body->addWidget(d::storeRow(r, m_rowTile, host, [c, id = r.merchantid] { c->launch(c->open(id)); }));
    }
    // The footer: a failed load below the rows it kept, "more", or the end's space.
    if (!c->errorText().isEmpty()) {
        auto* pad = new QWidget(host);
        auto* box = new QVBoxLayout(pad);
        box->setContentsMargins(16, 8, 16, 8);
        // The error text is tested before hasMore(), so after a failed load this retry takes the
        // place of the "more" button and the two never show together.
        AppLoadFailState* fail = d::failure(pad, c->errorText(), c->failure(), [c] { c->launch(c->retryMore()); },
                                            QStringLiteral("shop_store_more_error"), true, QStringLiteral("shop_store_retry"));
        box->addWidget(fail);
        m_body->addWidget(pad);
    } else if (!c->hasMore()) {
        m_body->addSpacing(32);
    } else {
        auto* more = new QPushButton(zk::tr(QStringLiteral("shopm_oplog_more")), host);
        more->setObjectName(QStringLiteral("shop_store_more"));
        more->setFlat(true);
        // Disabled while a load is running, so a second click cannot ask for more again before the
        // first answer is in.
        more->setEnabled(!c->loading());
        QObject::connect(more, &QPushButton::clicked, c, [c] { c->launch(c->more()); });
        m_body->addWidget(more, 0, Qt::AlignHCenter);
    }
    m_body->addStretch(1);
}

ShopStoreModDetailView::ShopStoreModDetailView(ShopStoreModDetailController* controller, ShopStoreDetailParts parts,
                                               QWidget* parent)
    : QWidget(parent), m_controller(controller), m_parts(std::move(parts)) {
    setObjectName(QStringLiteral("shop_store_detail_view"));
    m_body = shop_store_mod_views_detail::frame(this, controller, QStringLiteral("shop_store_detail"));
    controller->shown().changes(this, [this](const int&) { rebuild(); });
    controller->loadState().changes(this, [this](const LoadState&) { rebuild(); });
    // Busy needs its own subscription because the reason field and the unban button take their
    // enabled state from it during a rebuild.
    controller->busy().changes(this, [this](const bool&) { rebuild(); });
    rebuild();
}

void ShopStoreModDetailView::rebuild() {
    namespace d = shop_store_mod_views_detail;
    clearLayoutLater(m_body);
    QWidget* host = m_body->parentWidget();
    ShopStoreModDetailController* c = m_controller;
    switch (c->loadState().get()) {
    case LoadState::loading: d::busy(m_body); return;
    // Unlike the list, this page passes on only the text of the error, and retrying calls load()
    // for the whole detail.
    case LoadState::failed: d::failed(m_body, c->errorText(), [c] { c->launch(c->load()); }, QStringLiteral("shop_store_error")); return;
    case LoadState::ready: break;
    }
    // The detail is only dereferenced past the switch, which has returned for loading and failed.
    // Reading it earlier could hit an empty value.
    const ShopStoreDetail& s = *c->detail();
    const QString lang = c->uiLang();
    auto* pad = new QWidget(host);
    auto* col = new QVBoxLayout(pad);
    col->setContentsMargins(16, 0, 16, 0);
    col->setSpacing(0);
    // Adding the blocks to the layout gives them their parent; until then nothing owns them.
    for (QWidget* w : shopStoreDetailBlocks(s, lang, m_parts)) col->addWidget(w);

    col->addWidget(new AppFormSection(zk::tr(QStringLiteral("shopm_admin_ops"))));
    QList<QWidget*> ops;
    // A store offers one direction at a time: a reason and the ban button while it is not banned,
    // only the unban button once it is.
    if (!s.banned()) {
        AppSelectFieldArgs<QString> reason;
        // Each option pairs the bare reason code, which goes back to the controller, with its
        // translated label: a code x is looked up as "shopm_ban_x".
        for (const QString& r : shopBanReasons()) reason.options.push_back({r, zk::tr(QStringLiteral("shopm_ban_") + r)});
        // The field is new after every rebuild, so the choice is restored from the controller,
        // which is where it lives. With no reason chosen yet, the value stays unset.
        if (!c->reason().isEmpty()) reason.value = c->reason();
        reason.label = zk::tr(QStringLiteral("shopm_ban_reason"));
        reason.icon = AppIcon::feedback;
        reason.key = QStringLiteral("shop_store_reason_field");
        reason.keyPrefix = QStringLiteral("shop_store_reason_");
        // Locked during a running operation, so the reason cannot change under a ban in progress.
        reason.enabled = !c->busy().get();
        reason.onChanged = [c](const QString& r) { c->setReason(r); };
        ops << new AppSelectField<QString>(std::move(reason));
        auto* ban = new AppRejectButton(zk::tr(QStringLiteral("shopm_ban")), [c] { c->launch(c->ban()); });
        ban->setObjectName(QStringLiteral("shop_store_ban"));
        // Read once per rebuild: after a reason is picked the button is only enabled when a change
        // from the controller brings rebuild() round again.
        ban->setEnabled(c->canBan());
        ops << ban;
    } else {
        auto* unban = new QPushButton(zk::tr(QStringLiteral("shopm_unban")));
        unban->setObjectName(QStringLiteral("shop_store_unban"));
        unban->setProperty("variant", QStringLiteral("filled"));
        unban->setMinimumHeight(44);
        unban->setEnabled(!c->busy().get());
        QObject::connect(unban, &QPushButton::clicked, c, [c] { c->launch(c->unban()); });
        ops << unban;
    }
    auto* opsCard = new AppFormCard(ops, QMargins(16, 12, 16, 12));
    opsCard->column()->setSpacing(12);
    opsCard->setObjectName(QStringLiteral("shop_store_detail_ops"));
    col->addWidget(opsCard);
    if (m_parts.creditBlock) {
        // The hook may be unset or return null; either way both the block and the space above it
        // are left out.
        if (QWidget* credit = m_parts.creditBlock(s.store.merchantid, pad)) {
            // Replaces any name the hook gave the widget, so the block is found by merchant id
            // whoever built it.
            credit->setObjectName(QStringLiteral("shop_store_detail_credit_") + s.store.merchantid);
            col->addSpacing(12);
            col->addWidget(credit);
        }
    }
    m_body->addWidget(pad);
    m_body->addStretch(1);
}

}  // namespace zk
