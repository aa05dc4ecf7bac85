/*
 * Opens pricing's two editors and waits for each: the condition editor is a pushed page that
 * yields a value, the simulation a sheet that yields none. Both openers build a controller from
 * injected callbacks, hand it by reference to its widget, then make it that widget's child so the
 * two go together. A confirmed condition travels back through the navigator's pop as a std::any.
 */
#include "app/startup/ui/shop_price_sheets_open.h"

#include "core/snackbar_util.h"
#include "core/translator.h"
#include "features/shop/price/shop_price_cond_controller.h"
#include "features/shop/price/shop_price_sim_controller.h"
#include "features/shop/price/ui/shop_price_cond_page.h"
#include "features/shop/price/ui/shop_price_sim_sheet.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "services/shop/price/ui/shop_product_pick_page.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/date_time_wheel_sheet.h"
#include "widgets/ui/overlay/overlay_answer.h"
#include "widgets/ui/overlay/overlay_host.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace zk {

namespace shop_price_sheets_open_detail {

// The date-time wheel from now, without bounds: the moment picked, to the millisecond.
QCoro::Task<std::optional<qint64>> pickMoment() {
    // Shared by this coroutine and the confirm handler. It stays empty when the wheel closes
    // without a confirm, and then so does the returned optional.
    auto chosen = std::make_shared<std::optional<qint64>>();
    WheelSheetArgs w;
    w.title = zk::tr(QStringLiteral("shopr_sim_at"));
    w.mode = WheelMode::dateTime;
    w.onConfirm = [chosen](WheelValue v) -> QCoro::Task<bool> {
        if (v.dateTime) *chosen = v.dateTime->toMSecsSinceEpoch();
        co_return true;
    };
    co_await showDateTimeWheel(std::move(w));
    co_return std::optional<qint64>(*chosen);
}

}  // namespace shop_price_sheets_open_detail

QCoro::Task<std::optional<ShopPriceCond>> openShopPriceCond(ShopPriceCond cond, QList<ShopLocation> locations,
                                                            ShopManage store) {
    // Tested before the navigator is looked up, so a login condition comes back even when there is
    // nothing to push on.
    if (cond.kind() == QLatin1String("login")) co_return std::optional<ShopPriceCond>(std::move(cond));
    RootNavigator* nav = rootNavigator();
    if (!nav) co_return std::nullopt;
    ShopPriceCondDeps deps;
    deps.pickDay = [](QString title, QDate initial, QDate min, QDate max) {
        return pickDay(std::move(title), initial, min, max);
    };
    auto* c = new ShopPriceCondController(std::move(deps),
                                          ShopPriceCondArgs{std::move(cond), std::move(locations), std::move(store)});
    auto* page = new ShopPriceCondPage(*c, [nav] { nav->pop(); });
    // The page needs the controller at construction, so the ownership can only be set afterwards.
    c->setParent(page);
    // A confirm pops with a copy of the condition, while the page's back callback pops without a
    // value; the cast below tells the two apart.
    QObject::connect(c, &ShopPriceCondController::done, page,
                     [nav](const ShopPriceCond& confirmed) { nav->pop(std::any(confirmed)); });
    const std::any result = co_await nav->pushPlain(QStringLiteral("shop_price_cond"), {}, page, {});
    // The pointer form of any_cast gives null instead of throwing when the result holds no
    // ShopPriceCond, so leaving by back ends in nullopt.
    if (const auto* confirmed = std::any_cast<ShopPriceCond>(&result))
        co_return std::optional<ShopPriceCond>(*confirmed);
    co_return std::nullopt;
}

QCoro::Task<> openShopPriceSim(ShopPriceApi* api, ShopProductApi* products, ShopManage store) {
    namespace d = shop_price_sheets_open_detail;
    ShopPriceSimDeps deps = shopPriceSimDeps(api, products);
    deps.pickProduct = [api](QString merchantid) { return shopPickProductOverSheet(std::move(merchantid), api); };
    deps.pickTime = &d::pickMoment;
    deps.toastError = [](const QString& text) { SnackbarUtil::say(text, MessageType::error); };
    auto* c = new ShopPriceSimController(std::move(deps), std::move(store));
    AppFormSheet* sheet = shopPriceSimSheet(*c);
    c->setParent(sheet);
    OverlayEntry* entry = AppFormSheet::present(sheet);
    if (!entry) co_return;                  // the sheet went with the controller
    AppFormSheet::fitToRows(sheet, entry);  // as tall as its rows, up to the window
    // Must stay behind the null check: after a failed present the controller no longer exists.
    c->start();
    co_await overlayEntryAnswer(entry);
}

}  // namespace zk
