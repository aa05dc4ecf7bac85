/*
 * Connects order pages to refunds and disputes by chaining sheets and pages inside coroutines. A
 * buyer or store action collects the refund ids of an order, settles on one string (a refund id,
 * "all" or "apply") and awaits the page which that string selects. Pages, the picker and the sheet
 * display come in through the deps struct, and page callbacks are tested before use, so a hook
 * without them passes over that step. Widgets that must survive an await are held in QPointer,
 * because the user can close a page or sheet while a request runs. The buyer's flows end with the
 * order's onDone, except when the refund picker is dismissed.
 */
#include "services/shop/refund/ui/shop_refund_hooks.h"

#include "core/keep_captures.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "models/shop/common/shop_values.h"
#include "models/shop/refund/shop_refund_text.h"
#include "services/shop/order/shop_order_api.h"
#include "services/shop/refund/shop_refund_api.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QPointer>
#include <QVBoxLayout>

#include <memory>
#include <vector>

namespace zk {

namespace shop_refund_hooks_detail {

// Limits both the detail requests and the refund rows of one picker. With 10 ids there are ten
// loads and no "all" row; with 11 the eleventh id is not loaded and the "all" row appears.
constexpr int kPickMax = 10;

// Turns a failed load into an empty result, so one unreadable refund does not end the whole
// picker. The strings are taken by value because the coroutine outlives the loop turn that starts
// it.
QCoro::Task<std::optional<ShopRefund>> loadOne(ShopRefundApi* api, QString merchantid, QString refundid, bool store) {
    try {
        // The task first, then one co_await: GCC 12 mishandles a co_await of a
        // class value inside ?: (heap corruption seen in another page).
        auto loading = store ? api->mDetail(merchantid, refundid) : api->detail(merchantid, refundid);
        co_return co_await loading;
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

AppActionRow* row(const QString& key, const QString& label, AppIcon icon, std::function<void()> onTap) {
    AppActionRowArgs a;
    a.label = label;
    a.icon = icon;
    a.onTap = std::move(onTap);
    a.chevron = true;
    auto* r = new AppActionRow(std::move(a));
    r->setObjectName(key);
    return r;
}

// Prefers the injected picker, then the built-in one, and counts as dismissed when there is
// neither. deps is a reference held across the await, so a caller must keep its deps alive until
// this completes; the callers here await it at once from a frame that owns them.
QCoro::Task<std::optional<QString>> picked(const ShopRefundHookDeps& deps, QWidget* context, QString merchantid,
                                           QStringList ids, bool store, bool apply) {
    if (deps.pick) co_return co_await deps.pick(context, merchantid, ids, store, apply);
    if (!deps.api) co_return std::nullopt;
    co_return co_await shopRefundPick(*deps.api, deps.time, context, merchantid, ids, store, apply);
}

QCoro::Task<> buyerRefund(ShopRefundHookDeps deps, ShopOrderActionCtx ctx) {
    // The page may be destroyed during any of the awaits below; the QPointer then reads as null
    // instead of dangling.
    QPointer<QWidget> context(ctx.context);
    const QString merchantid = ctx.card.merchantid;
    const QString orderid = ctx.card.orderid;
    QStringList ids;
    if (ctx.api) {
        try {
            ids = shopRefundIdsOfOrder(co_await ctx.api->detail(merchantid, orderid));
        } catch (const std::exception&) {
            // As for an order without refunds: straight to the application.
        }
    }
    // An order that names no refunds keeps this default and skips the picker.
    std::optional<QString> choice = QStringLiteral("apply");
    if (!ids.isEmpty() && context) choice = co_await picked(deps, context, merchantid, ids, false, true);
    if (!choice) co_return;  // dismissed: nothing opens, no reload
    const ShopRefundPages* pages = deps.pages;
    if (*choice == QLatin1String("all")) {
        if (pages && pages->buyerList) co_await pages->buyerList(context);
    } else {
        // After an application the choice becomes the id that the apply page returned, so the same
        // detail call below serves both a picked and a new refund. An empty id means there is
        // nothing to land on, and the detail page is skipped.
        if (*choice == QLatin1String("apply")) {
            QString refundid;
            if (pages && pages->apply) refundid = co_await pages->apply(context, merchantid, orderid);
            choice = refundid;
        }
        if (!choice->isEmpty() && pages && pages->detail) co_await pages->detail(context, merchantid, *choice, false);
    }
    if (ctx.onDone) co_await ctx.onDone();
}

QCoro::Task<> buyerDispute(ShopRefundHookDeps deps, ShopOrderActionCtx ctx) {
    QPointer<QWidget> context(ctx.context);
    ShopRefundApi* api = deps.api;
    const QString merchantid = ctx.card.merchantid;
    const QString orderid = ctx.card.orderid;
    // Carries the new dispute's id out of the submit callback to the code after the sheet closes.
    // It is shared because the callback lives with the sheet while the reader lives in this
    // coroutine.
    auto disputeid = std::make_shared<QString>();
    ShopRefundNoteConfig config{zk::tr(QStringLiteral("shopr_paydispute_title")), zk::tr(QStringLiteral("shopr_dispute_label")),
                                zk::tr(QStringLiteral("shopr_act_dispute")), zk::tr(QStringLiteral("shopr_paydispute_notice")),
                                QStringLiteral("shopr_paydispute"), true};
    // A coroutine lambda reads its captures from the closure object, not from its own frame, so
    // the closure has to live until the body finishes; both callbacks are wrapped for that reason.
    AppFormSheet* sheet = shopRefundNoteSheet(
        std::move(config),
        keepCaptures([api, merchantid, orderid, disputeid](QString note, QStringList keys) -> QCoro::Task<> {
            if (!api) throw std::runtime_error("no refund client");
            *disputeid = co_await api->disputeOpen(merchantid, note, keys, orderid);
        }),
        keepCaptures([api, merchantid, orderid](QList<ShopRefundShot> shots) -> QCoro::Task<std::optional<QStringList>> {
            if (!api) co_return std::nullopt;
            co_return co_await api->uploadShots(merchantid, orderid, shots);
        }),
        deps.pickShots);
    const bool done = deps.showSheet ? co_await deps.showSheet(sheet) : co_await showShopRefundSheet(sheet);
    // The dispute page opens only when the sheet reports success and an id was stored; a dismissed
    // sheet goes straight on to onDone.
    if (done && !disputeid->isEmpty() && deps.pages && deps.pages->dispute)
        co_await deps.pages->dispute(context, merchantid, *disputeid, false);
    if (ctx.onDone) co_await ctx.onDone();
}

}  // namespace shop_refund_hooks_detail

QStringList shopRefundIdsOfOrder(const ShopOrderDetail& detail) {
    QStringList out;
    // Keeps the order of the timeline ids and drops those that fail shopCartIdOk, so they are
    // neither requested nor used in object names.
    for (const QString& id : shopRefundIdsOf(detail.timeline))
        if (shopCartIdOk(id)) out << id;
    return out;
}

// Opens the sheet with a busy logo first, then swaps the logo for rows once the loads have
// settled, and finally waits for the answer. api is held by reference over all of this and must
// outlive the call.
QCoro::Task<std::optional<QString>> shopRefundPick(ShopRefundApi& api, TimeSource time, QWidget* context,
                                                   QString merchantid, QStringList ids, bool store, bool apply) {
    namespace d = shop_refund_hooks_detail;
    const QStringList shown = ids.mid(0, d::kPickMax);
    // All loads start at once and settle as one group.
    std::vector<QCoro::Task<std::optional<ShopRefund>>> loads;
    for (const QString& id : shown) loads.push_back(d::loadOne(&api, merchantid, id, store));

    auto* rows = new QWidget;
    auto* col = new QVBoxLayout(rows);
    col->setContentsMargins(0, 0, 0, 0);
    AppLogoBusyArgs busy;
    busy.caption = zk::tr(QStringLiteral("loading"));
    busy.time = time;
    auto* logo = new AppLogoBusy(std::move(busy));
    logo->setObjectName(QStringLiteral("shopr_pick_loading"));
    col->addWidget(logo, 0, Qt::AlignHCenter);
    AppFormSheetArgs a;
    a.title = zk::tr(QStringLiteral("shopr_pick_title"));
    a.children = {rows};
    auto* sheet = new AppFormSheet(std::move(a));
    sheet->setObjectName(QStringLiteral("shopr_pick_sheet"));
    // The sheet can be dismissed while the loads are still running, which may destroy the rows,
    // their layout and the logo with it. Both guards are tested before any of these is touched
    // again.
    QPointer<AppFormSheet> guard(sheet);
    QPointer<QWidget> rowsGuard(rows);
    // Started before the loads are awaited, so the sheet is visible during loading; the task is
    // kept and awaited at the end for the answer.
    QCoro::Task<std::any> answer = AppFormSheet::open(sheet, context ? OverlayHost::of(context) : nullptr);

    QList<ShopRefund> loaded;
    // Awaiting in id order keeps the rows in that order whichever reply arrives first. Every load
    // is awaited even if the sheet closes early, so the picker returns only after the last one.
    for (auto& load : loads)
        if (std::optional<ShopRefund> r = co_await load) loaded << *r;
    if (guard && rowsGuard) {
        delete logo;
        // The answer is wrapped as a QString inside std::any; the any_cast at the end looks for
        // exactly this type, so the two must change together.
        const auto close = [guard](QString value) {
            if (guard) guard->finish(std::any(value));
        };
        for (const ShopRefund& r : loaded)
            col->addWidget(d::row(QStringLiteral("shopr_pick_") + r.refundid,
                                  shopRefundKindText(r.kind) + QStringLiteral(" · ") + shopRefundStateText(r.state),
                                  AppIcon::inventory, [close, id = r.refundid] { close(id); }));
        // With apply set the application row is added below, so the sheet has something to tap
        // even when nothing loaded; the empty state is for the store's case.
        if (loaded.isEmpty() && !apply) {
            auto* empty = new AppEmptyState(AppIcon::inventory, zk::tr(QStringLiteral("shopr_list_empty")));
            empty->setObjectName(QStringLiteral("shopr_pick_empty"));
            col->addWidget(empty);
        }
        // Compares the full id list, not the loaded refunds: with 12 ids of which 3 failed, seven
        // refund rows and this row appear.
        if (ids.size() > d::kPickMax)
            col->addWidget(d::row(QStringLiteral("shopr_pick_all"), zk::tr(QStringLiteral("shopr_list_title")),
                                  AppIcon::listAlt, [close] { close(QStringLiteral("all")); }));
        if (apply)
            col->addWidget(d::row(QStringLiteral("shopr_pick_apply"), zk::tr(QStringLiteral("shopr_apply_title")),
                                  AppIcon::plus, [close] { close(QStringLiteral("apply")); }));
    }
    const std::any result = co_await answer;
    // The pointer form of any_cast gives null rather than throwing when the sheet closed without a
    // QString, and that becomes the dismissed result.
    const QString* value = std::any_cast<QString>(&result);
    if (!value) co_return std::nullopt;
    co_return QString(*value);
}

ShopOrderAction shopRefundBuyerAction(ShopRefundHookDeps deps) {
    ShopOrderAction a;
    a.label = [] { return zk::tr(QStringLiteral("shopo_act_refund")); };
    // This plain lambda passes a copy of deps into the coroutine's own parameter, so a running
    // flow does not depend on the action object staying alive. The dispute action does the same.
    a.run = [deps](ShopOrderActionCtx ctx) { return shop_refund_hooks_detail::buyerRefund(deps, std::move(ctx)); };
    return a;
}

ShopOrderAction shopRefundDisputeAction(ShopRefundHookDeps deps) {
    ShopOrderAction a;
    a.label = [] { return zk::tr(QStringLiteral("shopo_act_dispute")); };
    a.run = [deps](ShopOrderActionCtx ctx) { return shop_refund_hooks_detail::buyerDispute(deps, std::move(ctx)); };
    return a;
}

// Leaves choice empty for both "no refunds" and "all", and an empty choice leads to the store
// list. Dismissing the picker returns before any page opens.
QCoro::Task<> shopRefundStoreHook(ShopRefundHookDeps deps, QWidget* context, ShopOrderDetail detail) {
    QPointer<QWidget> guard(context);
    const QStringList ids = shopRefundIdsOfOrder(detail);
    const QString merchantid = detail.order.merchantid;
    std::optional<QString> choice;
    if (ids.size() == 1) {
        choice = ids.first();
    } else if (ids.size() > 1) {
        const std::optional<QString> picked =
            co_await shop_refund_hooks_detail::picked(deps, guard, merchantid, ids, true, false);
        if (!picked) co_return;
        if (*picked != QLatin1String("all")) choice = picked;
    }
    const ShopRefundPages* pages = deps.pages;
    if (!pages) co_return;
    if (choice) {
        if (pages->detail) co_await pages->detail(guard, merchantid, *choice, true);
    } else if (pages->storeList) {
        co_await pages->storeList(guard, merchantid, false, QStringLiteral("pending"));
    }
}

QWidget* shopRefundAftersaleHeader(const ShopRefundPages* pages, QWidget* parent) {
    QPointer<QWidget> context(parent);
    AppActionRowArgs a;
    a.label = zk::tr(QStringLiteral("shopr_list_title"));
    a.icon = AppIcon::inventory;
    a.chevron = true;
    // pages is captured as a raw pointer and must outlive the card, while the context is guarded
    // and may go away first.
    a.onTap = [pages, context] {
        if (pages && pages->buyerList) runDetached(pages->buyerList(context), QStringLiteral("shop.refund.list"));
    };
    auto* row = new AppActionRow(std::move(a));
    row->setObjectName(QStringLiteral("shop_orders_all_refunds"));
    auto* card = new AppFormCard({row}, QMargins(0, 4, 0, 4), parent);
    card->setObjectName(QStringLiteral("shop_orders_aftersale"));
    return card;
}

}  // namespace zk
