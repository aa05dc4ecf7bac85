/*
 * Shows the week of a time-slot pool and edits single slots in a sheet. registerShopStockSlotsUi
 * fills the calendar point with openWeek, whose controller loads slots through the stock client
 * and calls openSheet to edit one. joinShopStockSlots connects the pool editor to that point
 * through weekFromEditor and gives it ruleEditor for the slot rule block. The two registrations
 * share the ShopSlotPages bag, which the join reads through a pointer.
 */
#include "app/startup/ui/register_shop_stock_slots_ui.h"

#include "app/startup/app_extensions.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "features/shop/stock/shop_stock_slots_controller.h"
#include "features/shop/stock/ui/shop_stock_slots_view.h"
#include "layout/ui/appbar_widget.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "services/shop/kit/shop_services.h"
#include "services/shop/stock/ui/shop_slot_pages.h"
#include "services/shop/stock/ui/shop_slot_rule_editor.h"
#include "services/shop/stock/ui/shop_stock_entries.h"
#include "widgets/ui/app_form_sheet.h"

#include <QVBoxLayout>

#include <memory>

namespace zk {

namespace register_shop_stock_slots_ui_detail {

// The slot sheet over its controller; true saved, false a conflict, none nothing changed.
QCoro::Task<std::optional<bool>> openSheet(ShopStockApi* api, ShopSlotEditArgs args) {
    ShopSlotEditDeps d;
    d.slotSave = [api](QString m, QString s, qint64 start, QString version, std::optional<QString> cap,
                       std::optional<bool> closed) {
        return api->slotSave(std::move(m), std::move(s), start, std::move(version), std::move(cap), closed);
    };
    d.toast = [](QString text, MessageType kind) { SnackbarUtil::say(text, kind); };
    // The coroutine frame owns the controller while the sheet is open; onClose runs before the
    // frame lets it go.
    auto controller = std::make_unique<ShopSlotEditController>(std::move(d), std::move(args));
    AppFormSheet* sheet = shopSlotEditSheet(*controller);
    const std::any answer = co_await AppFormSheet::open(sheet);
    controller->onClose();
    // any_cast yields null when the sheet closed without an answer, which keeps "nothing changed"
    // apart from an answered false.
    const bool* saved = std::any_cast<bool>(&answer);
    if (!saved) co_return std::nullopt;
    co_return std::optional<bool>(*saved);
}

QCoro::Task<> openWeek(ShopServices* shop, TimeSource time, ShopManage store, ShopStockItem pool, bool canWrite,
                       std::optional<QString> date) {
    RootNavigator* nav = rootNavigator();
    if (!nav || !shop) co_return;
    ShopStockApi* api = &shop->stock();
    ShopStockSlotsDeps d;
    d.slots = [api](QString m, QString s, QString from) { return api->slots(std::move(m), std::move(s), std::move(from)); };
    d.edit = [api](ShopSlotEditArgs a) { return openSheet(api, std::move(a)); };
    d.clock = time.clock;
    // Just the two ids are taken from store and pool; the week itself comes from the slots call.
    ShopStockSlotsArgs a{store.merchantid, pool.stockid, canWrite, std::move(date)};
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("shopstk_slots_page"));
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // The controller gets no parent here; the destroyed handler below ends its life. A controller
    // parented to the page would be deleted with the other children, without the onClose and
    // deleteLater steps.
    auto* controller = new ShopStockSlotsController(std::move(d), std::move(a));
    // The bar reads its title through this pointer. It has no owner of its own, so the destroyed
    // handler deletes it.
    auto* title = new Rx<QString>(zk::tr(QStringLiteral("shopstk_slots")));
    AppbarArgs bar;
    bar.title = title;
    bar.backAction = [nav] { nav->pop(); };
    col->addWidget(new AppbarWidget(std::move(bar), page));
    col->addWidget(new ShopStockSlotsView(*controller, time, page), 1);
    // The controller goes with its page, closed first.
    QObject::connect(page, &QObject::destroyed, controller, [controller, title] {
        controller->onClose();
        controller->deleteLater();
        delete title;
    });
    controller->start();
    co_await nav->pushPlain(QStringLiteral("shop_stock_slots"), {}, page, {});
}

// The week from the pool editor, whose day is a date; the calendar takes it as "YYYY-MM-DD".
QCoro::Task<> weekFromEditor(const ShopSlotPages* slots, ShopManage store, ShopStockItem pool, bool canWrite,
                             std::optional<QDate> day) {
    // The calendar point is empty when the slots were registered without a shop; the editor's
    // request then ends quietly.
    if (!slots->calendar) co_return;
    std::optional<QString> date;
    // An invalid date is treated like no date, so the calendar receives nullopt and not an empty
    // text. Months and days below ten get a leading zero.
    if (day && day->isValid()) date = day->toString(QStringLiteral("yyyy-MM-dd"));
    // calendar takes store and pool by reference; they are parameters of this coroutine, so they
    // stay alive until the week page is left.
    co_await slots->calendar(store, pool, canWrite, std::move(date));
}

// The pool editor's slot rule block: resource groups allowed, the rest as the editor hands it.
QWidget* ruleEditor(ShopSlotRuleBlock b) {
    ShopSlotRuleEditorArgs a;
    a.allowGroups = true;
    a.enabled = b.enabled;
    a.rule = std::move(b.rule);
    a.today = b.today;
    // The callback is wrapped just when the editor gave one, so an absent way to a day's slots
    // stays absent. The rule editor speaks in ISO date texts and the pool editor in QDate, hence
    // the conversion.
    if (b.onExcCap)
        a.onExcCap = [open = std::move(b.onExcCap)](QString date) { open(QDate::fromString(date, Qt::ISODate)); };
    a.onChanged = std::move(b.onChanged);
    a.rgid = std::move(b.rgid);
    a.onRgid = std::move(b.onRgid);
    a.groupList = std::move(b.groups);
    a.groupsFailed = b.groupsFailed;
    a.onRetryGroups = std::move(b.onRetryGroups);
    a.keyPrefix = std::move(b.keyPrefix);
    a.error = std::move(b.error);
    return new ShopSlotRuleEditor(std::move(a));
}

}  // namespace register_shop_stock_slots_ui_detail

ShopSlotPages& registerShopStockSlotsUi(AppExtensions& extensions, ShopServices* shop, const TimeSource* time) {
    namespace d = register_shop_stock_slots_ui_detail;
    // The bag is kept by the extensions before the shop check, so the returned reference is valid
    // with or without a shop.
    ShopSlotPages& pages = extensions.keep(std::make_unique<ShopSlotPages>());
    if (!shop) return pages;
    const TimeSource clock = time ? *time : TimeSource::system();
    pages.calendar = [shop, clock](const ShopManage& store, const ShopStockItem& pool, bool canWrite,
                                   std::optional<QString> date) {
        return d::openWeek(shop, clock, store, pool, canWrite, std::move(date));
    };
    return pages;
}

void joinShopStockSlots(ShopStockPages& stock, const ShopSlotPages& slots) {
    namespace d = register_shop_stock_slots_ui_detail;
    const ShopSlotPages* week = &slots;
    // The pointer is captured and calendar is looked up at each call, so the point may be filled
    // after this join.
    stock.slots = [week](ShopManage store, ShopStockItem pool, bool canWrite, std::optional<QDate> day) {
        return d::weekFromEditor(week, std::move(store), std::move(pool), canWrite, day);
    };
    stock.slotRule = &d::ruleEditor;
}

}  // namespace zk
