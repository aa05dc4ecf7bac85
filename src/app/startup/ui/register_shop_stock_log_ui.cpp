/*
 * Opens the stock log of one pool as a page and lets the user narrow it to one reason.
 * registerShopStockLogUi puts a closure into the pages' log point; calling it runs openLog, which
 * builds the controller and view, starts loading and waits until the page is left. The controller
 * reaches the stock client and the pickReason sheet through its deps.
 */
#include "app/startup/ui/register_shop_stock_log_ui.h"

#include "core/translator.h"
#include "features/shop/stock/shop_stock_log_controller.h"
#include "features/shop/stock/ui/shop_stock_log_view.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "services/shop/kit/shop_services.h"
#include "services/shop/stock/shop_stock_texts.h"
#include "services/shop/stock/ui/shop_stock_entries.h"
#include "widgets/ui/app_filter_sheet.h"

#include <QVBoxLayout>

namespace zk {

namespace register_shop_stock_log_ui_detail {

// The reason filter: every reason, then reasons 1 to 6.
QCoro::Task<std::optional<qint64>> pickReason(qint64 current) {
    // Without a navigator the cast gives a null context.
    auto* context = dynamic_cast<QWidget*>(rootNavigator());
    AppFilterBuilder<int> builder = [](QWidget*, const int& draft, std::function<void(int)> update) -> QList<QWidget*> {
        AppFilterChoice<int>::Args reasons;
        reasons.title = zk::tr(QStringLiteral("shopstk_log_reason"));
        // 0 stands for no reason filter. It is also handed to the sheet below as the value to
        // reset to, so the two must stay equal.
        reasons.options.append({0, zk::tr(QStringLiteral("shopstk_filter_all"))});
        for (int r = 1; r <= 6; ++r) reasons.options.append({r, shopStockReasonText(r)});
        reasons.keyPrefix = QStringLiteral("shopstk_log_reason_");
        reasons.value = draft;
        reasons.onSelect = [update](int v) { update(v); };
        return {new AppFilterChoice<int>(std::move(reasons))};
    };
    auto picking = showAppFilterSheet<int>(context, std::move(builder), QStringLiteral("shopstk_log_filter"), 0,
                                           int(current), zk::tr(QStringLiteral("shopstk_log_reason")));
    const std::optional<int> chosen = co_await picking;
    // Keeps "all" apart from no answer: choosing all returns 0, choosing the third reason returns
    // 3, and a sheet that yields no choice returns nullopt.
    co_return chosen ? std::optional<qint64>(*chosen) : std::nullopt;
}

QCoro::Task<> openLog(ShopServices* shop, TimeSource time, ShopManage store, ShopStockItem pool) {
    RootNavigator* nav = rootNavigator();
    if (!nav) co_return;
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("shopstk_log_page"));
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    ShopStockApi* api = &shop->stock();
    ShopStockLogDeps d;
    d.log = [api](QString merchantid, QString stockid, std::optional<qint64> reason, QString before) {
        return api->log(std::move(merchantid), std::move(stockid), reason, std::move(before));
    };
    d.pickReason = &pickReason;
    // holder owns the controller and the view, so both go with the page.
    auto* c = new ShopStockLogController(std::move(d), std::move(store), std::move(pool), holder);
    column->addWidget(new ShopStockLogView(*c, ShopStockLogViewParts{{}, time}, holder));
    // Started after the view is built on the controller, so the view is there for the first state
    // changes.
    c->start();
    auto shown = nav->pushPlain(QStringLiteral("shopstk_log"), {}, holder, {});
    co_await shown;
}

}  // namespace register_shop_stock_log_ui_detail

void registerShopStockLogUi(ShopStockPages& pages, ShopServices* shop, const TimeSource* time) {
    namespace d = register_shop_stock_log_ui_detail;
    if (!shop) return;
    // The time source is copied, so the caller's pointer isn't needed after this call; shop is
    // kept as a pointer and must outlive the log point.
    const TimeSource t = time ? *time : TimeSource::system();
    pages.log = [shop, t](ShopManage store, ShopStockItem pool) { return d::openLog(shop, t, std::move(store), std::move(pool)); };
}

}  // namespace zk
