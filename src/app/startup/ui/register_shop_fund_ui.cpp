/*
 * Builds the merchant's fund, settlement and statistics pages and the staff page for points rules,
 * and connects them to what opens them. registerShopFundUi makes one shared context holding the
 * clients: the points page needs the sysadmin repository, the others need the shop, and either
 * half is left out when its part is null. An opener creates a controller and a view, frames them
 * as a page, starts the controller and waits for the page to close. The order pages must already
 * be among the window bags, because they are looked up once, during registration.
 */
#include "app/startup/ui/register_shop_fund_ui.h"

#include "app/startup/app_extensions.h"
#include "core/controller/base_binding.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "features/shop/fund/shop_mfund_controller.h"
#include "features/shop/fund/shop_mfund_export_controller.h"
#include "features/shop/fund/shop_msettle_list_controller.h"
#include "features/shop/fund/shop_mstats_controller.h"
#include "features/shop/fund/ui/shop_mfund_export_sheet.h"
#include "features/shop/fund/ui/shop_mfund_view.h"
#include "features/shop/fund/ui/shop_msettle_list_view.h"
#include "features/shop/fund/ui/shop_mstats_view.h"
#include "features/shop/pay/shop_points_admin_controller.h"
#include "features/shop/pay/ui/shop_points_admin_view.h"
#include "features/shop/pay/ui/shop_points_rule_sheet.h"
#include "layout/ui/appbar_widget.h"
#include "page_parts/account/step_up/step_up_parts.h"
#include "platform/oauth/external_launchers.h"
#include "repositories/staff/admin/sysadmin_repository.h"
#include "routing/navigation.h"
#include "routing/app_pages.h"
#include "routing/root_navigator.h"
#include "routing/route_binding.h"
#include "services/money/balance/ui/pay_method_icon.h"
#include "services/shop/fund/shop_fund_api.h"
#include "services/shop/pay/shop_points_api.h"
#include "services/shop/kit/shop_services.h"
#include "services/shop/fund/ui/shop_fund_parts.h"
#include "services/shop/fund/ui/shop_fund_settle_card.h"
#include "services/shop/morder/shop_morder_texts.h"
#include "services/shop/morder/ui/shop_manage_c14_entry.h"
#include "services/account/step_up/staff_step_up.h"
#include "widgets/country_picker.h"
#include "widgets/ui/app_form_sheet.h"

#include <QDateTime>
#include <QVBoxLayout>

#include <memory>

namespace zk {

namespace register_shop_fund_ui_detail {

// The closures kept by the route and by the order pages share ownership of this context.
// Coroutines and controllers take plain pointers into it, so they depend on those closures staying
// in place. Each client is null if its part was not given.
struct Ctx {
    ShopFundUiDeps deps;
    ShopFundParts* parts = nullptr;
    std::unique_ptr<ShopFundApi> api;
    std::unique_ptr<ShopPointsApi> points;

    qint64 nowMs() const {
        // The system clock steps in both when no time source was given and when the given one has
        // no clock.
        const Clock* clock = deps.time && deps.time->clock ? deps.time->clock : &Clock::system();
        return clock->nowMs();
    }
    // The date is the one in the device's time zone: 23:30 UTC is already the next day on a device
    // at UTC+2. Export and statistics ranges start from this day.
    QDate today() const { return QDateTime::fromMSecsSinceEpoch(nowMs()).date(); }
    // Read afresh on each call, so a verifier created after registration is found; null until
    // then.
    StepUpVerifier* verifier() const { return deps.stepUp ? deps.stepUp->verifier.get() : nullptr; }
};

// A page above every shell: the bar with its title over body.
QWidget* framed(const QString& key, const QString& title, QWidget* body) {
    auto* page = new QWidget;
    page->setObjectName(key);
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* shownTitle = new Rx<QString>(title);
    AppbarArgs bar;
    bar.title = shownTitle;
    RootNavigator* nav = rootNavigator();
    // Pops without a value. The openers that use this frame ignore the result, so going back needs
    // no answer.
    bar.backAction = [nav] {
        if (nav) nav->pop();
    };
    col->addWidget(new AppbarWidget(std::move(bar), page));
    // The body arrives without a parent and belongs to the page from here on. The openers make the
    // controller a child of the body, so destroying the page frees all three.
    body->setParent(page);
    col->addWidget(body, 1);
    QObject::connect(page, &QObject::destroyed, [shownTitle] { delete shownTitle; });
    return page;
}

QWidget* amountPart(const std::optional<ShopAmount>& amount, double size, bool bold, QColor color, QWidget* parent) {
    return shopFundAmountWidget(amount, size, bold, color, parent);
}

QWidget* payIconPart(qint64 method, const QString& symbol, QWidget* parent) {
    return new PayMethodIcon(shopMPayKind(method, 0, symbol), parent);
}

QCoro::Task<bool> exportSheet(Ctx* ctx, ShopMFundExportArgs args) {
    ShopFundApi* api = ctx->api.get();
    ShopMFundExportDeps d;
    d.request = [api](QString merchantid, QDate from, qint64 kind, QDate to) {
        return api->requestExport(std::move(merchantid), from, kind, to);
    };
    d.deviceToday = [ctx] { return ctx->today(); };
    auto* c = new ShopMFundExportController(std::move(d), std::move(args));
    auto shown = AppFormSheet::open(shopMFundExportSheet(c));
    const std::any answer = co_await shown;
    // Only a bool in the answer counts. A sheet dismissed without one gives null here and reads as
    // no export started.
    const bool* started = std::any_cast<bool>(&answer);
    co_return started && *started;
}

QCoro::Task<> openSettles(Ctx* ctx, QString merchantid) {
    RootNavigator* nav = rootNavigator();
    if (!nav) co_return;
    ShopFundApi* api = ctx->api.get();
    ShopMSettleListDeps d;
    d.settles = [api](QString m, QString cursor) { return api->settles(std::move(m), std::move(cursor)); };
    auto* c = new ShopMSettleListController(std::move(d), std::move(merchantid));
    ShopMSettleListViewParts parts;
    parts.card = [](const ShopFundSettle& settle, const QString& fail, QWidget* parent) -> QWidget* {
        return new ShopFundSettleCard(settle, fail, parent);
    };
    auto* body = new ShopMSettleListView(*c, std::move(parts));
    // The view takes the controller by reference, so the controller has to exist first and can
    // become the view's child only afterwards. The other two page openers follow the same order.
    c->setParent(body);
    QWidget* page = framed(QStringLiteral("shopm_settle_host"), zk::tr(QStringLiteral("shopm_fund_settles")), body);
    // Started before the push, because the await ends only when the page is closed; after it, the
    // first load would come too late.
    c->start();
    co_await nav->pushPlain(QStringLiteral("shopm_fund_settles"), {}, page, {});
}

// The store is taken by value so that the coroutine keeps its own copy; the caller's reference may
// be gone once the page is waiting.
QCoro::Task<> openFund(Ctx* ctx, ShopManage store, bool owner) {
    RootNavigator* nav = rootNavigator();
    if (!nav) co_return;
    ShopFundApi* api = ctx->api.get();
    ShopFundParts* parts = ctx->parts;
    ShopMFundDeps d;
    d.summary = [api](QString m) { return api->summary(std::move(m)); };
    d.statements = [api](QString m, QString from, bool monthly, QString to) {
        return api->statements(std::move(m), std::move(from), monthly, std::move(to));
    };
    d.exports = [api](QString m) { return api->exports(std::move(m)); };
    d.exportUrl = [api](QString m, QString id) { return api->exportUrl(std::move(m), std::move(id)); };
    // The browser is read from the parts at the moment of the click, so one filled in after
    // registration is used.
    d.openUrl = [parts](QString url) { return ExternalBrowserLauncher::openExternalUrl(url, parts->browser); };
    // The sheet and the settlement page are opened by coroutines of their own, whose results the
    // controller can await while the fund page stays underneath.
    d.exportSheet = [ctx](ShopMFundExportArgs args) { return exportSheet(ctx, std::move(args)); };
    d.openSettles = [ctx](QString m) { return openSettles(ctx, std::move(m)); };
    d.toast = [](const QString& text, MessageType type) { SnackbarUtil::say(text, type); };
    d.nowMs = [ctx] { return ctx->nowMs(); };
    auto* c = new ShopMFundController(std::move(d), store.merchantid, owner);
    auto* body = new ShopMFundView(*c, ShopMFundViewParts{&amountPart, &payIconPart});
    c->setParent(body);
    QWidget* page = framed(QStringLiteral("shopm_fund_host"), zk::tr(QStringLiteral("shopm_fund_title")), body);
    c->start();
    co_await nav->pushPlain(QStringLiteral("shopm_fund"), {}, page, {});
}

QCoro::Task<> openStats(Ctx* ctx, ShopManage store) {
    RootNavigator* nav = rootNavigator();
    if (!nav) co_return;
    ShopFundApi* api = ctx->api.get();
    ShopMStatsDeps d;
    d.stats = [api](QString m, QString from, QString to) { return api->stats(std::move(m), std::move(from), std::move(to)); };
    d.today = [ctx] { return ctx->today(); };
    auto* c = new ShopMStatsController(std::move(d), store.merchantid);
    ShopMStatsViewParts viewParts;
    const ShopFundParts* parts = ctx->parts;
    // The operations console's body; the page shows none until the console has filled the point.
    viewParts.body = [parts](const ShopStats& stats, std::function<QCoro::Task<>()> refresh, QWidget* header,
                             QWidget* parent) -> QWidget* {
        // Tested each time the body is built, so a console that fills the point later is picked
        // up. The header is handed over with the call: with no body to take it, it is deleted
        // here, and an empty widget stands in so that the view still gets one.
        if (!parts->statsBody) {
            delete header;
            return new QWidget(parent);
        }
        ShopStatsBodyArgs a;
        a.stats = stats;
        a.refresh = std::move(refresh);
        a.keyPrefix = QStringLiteral("shopm_stats");
        a.showBuyers = true;
        a.showMedianTimes = false;
        a.header = header;
        return parts->statsBody(std::move(a), parent);
    };
    auto* body = new ShopMStatsView(*c, std::move(viewParts));
    c->setParent(body);
    QWidget* page = framed(QStringLiteral("shopm_stats_host"), zk::tr(QStringLiteral("shopm_stats_title")), body);
    c->start();
    co_await nav->pushPlain(QStringLiteral("shopm_stats"), {}, page, {});
}

std::optional<QString> countryNameOf(const QString& code) {
    const std::optional<CountryLang> entry = countryByCode(code);
    // An unknown code gives no value rather than the code itself, leaving it to the caller to
    // choose what to show.
    if (!entry) return std::nullopt;
    return countryName(*entry);
}

QCoro::Task<std::optional<ShopPointsRule>> ruleSheet(std::function<QString(const QString&)> countryText) {
    // The country picker is passed in as a function, so the rule sheet's controller does not open
    // it directly.
    auto* c = new ShopPointsRuleSheetController([](QString title) { return pickCountryCode(std::move(title)); });
    auto shown = AppFormSheet::open(shopPointsRuleSheet(c, std::move(countryText)));
    const std::any answer = co_await shown;
    // A rule comes back only when the sheet closed with one; any other way of closing gives no
    // value, which the caller must treat as no change.
    if (const auto* rule = std::any_cast<ShopPointsRule>(&answer)) co_return std::optional<ShopPointsRule>(*rule);
    co_return std::nullopt;
}

void registerPointsPage(std::shared_ptr<Ctx> ctx) {
    PageSpec spec;
    spec.bindings.push_back(RouteBinding{[ctx](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        // The binding may run again for a scope that already has its controller. Leaving early
        // keeps that one, with its state, instead of making a second.
        if (routeScopeHolds<ShopPointsAdminController>(registry, {})) return;
        BaseBinding<ShopPointsAdminController>(
            [ctx] {
                // The plain pointer is good as long as the route is, since the binding's closure
                // shares ownership of the context that holds the client.
                ShopPointsApi* api = ctx->points.get();
                ShopPointsAdminDeps d;
                d.get = [api] { return api->get(); };
                // The version is passed along with the complete rule list, so the save states
                // which version it was made from.
                d.save = [api](QList<ShopPointsRule> rules, QString version) {
                    return api->save(std::move(rules), std::move(version));
                };
                d.countryName = &countryNameOf;
                d.ruleSheet = &ruleSheet;
                auto c = std::make_unique<ShopPointsAdminController>(std::move(d));
                c->updateTitle(zk::tr(QStringLiteral("shoppay_points_admin")));
                return c;
            },
            DepMode::create)
            .apply(registry);
    }});
    spec.page = [](const RoutePage& page, QWidget* parent) -> QWidget* {
        // Relies on the binding above having put the controller into this same registry. start()
        // follows the view's construction, so the view is already attached when loading begins.
        auto& c = page.registry->find<ShopPointsAdminController>();
        auto* view = new ShopPointsAdminView(c, parent);
        c.start();
        return view;
    };
    AppPages::setPage(RouteId::adminShopPoints, std::move(spec));
}

}  // namespace register_shop_fund_ui_detail

ShopFundParts& registerShopFundUi(AppExtensions& extensions, ShopFundUiDeps deps) {
    namespace d = register_shop_fund_ui_detail;
    // The extensions own the parts, which is why a plain reference can be returned and a plain
    // pointer kept in the context. Other areas may fill them later.
    ShopFundParts& parts = extensions.keep(std::make_unique<ShopFundParts>());
    auto ctx = std::make_shared<d::Ctx>();
    ctx->deps = deps;
    ctx->parts = &parts;
    if (deps.sysadmin) {
        SysadminRepository* sysadmin = deps.sysadmin;
        const StepUpParts* stepUp = deps.stepUp;
        // The dialog joins after the pages: read at each write.
        ShopPointsApi::StepUp run = [sysadmin, stepUp](QString path, Json body, QStringList failKeys) {
            return stepUpWrite(sysadmin, stepUp ? stepUp->verifier.get() : nullptr, std::move(path), std::move(body),
                               std::move(failKeys));
        };
        // Reads go straight over the repository, while writes take the step-up function. This half
        // does not look at the shop, so the points page exists even when no shop was given.
        ctx->points = std::make_unique<ShopPointsApi>(ShopPointsApi::httpPost(sysadmin), std::move(run));
        d::registerPointsPage(ctx);
    }
    // Without a shop the order pages get no openers and the fund client stays null. The context
    // then lives on only if the points page holds it.
    if (!deps.shop) return parts;
    d::Ctx* raw = ctx.get();
    // The client belongs to the context, so its closure takes a plain pointer. A shared one would
    // make the two own each other, and neither would ever be freed.
    ctx->api = std::make_unique<ShopFundApi>(ShopFundApi::over(&deps.shop->repository(), [raw] { return raw->verifier(); }));
    for (const std::unique_ptr<ExtensionBag>& bag : extensions.windowBags)
        if (auto* orders = dynamic_cast<ShopMOrderPages*>(bag.get())) {
            // This closure shares ownership of the context but gives the coroutine a plain
            // pointer, so it must stay in the order pages while a fund page is open. The same
            // holds for the statistics opener below.
            orders->fund = [ctx](const ShopManage& store, bool owner) {
                runDetached(d::openFund(ctx.get(), store, owner), QStringLiteral("shop funds"));
            };
            orders->stats = [ctx](const ShopManage& store) {
                runDetached(d::openStats(ctx.get(), store), QStringLiteral("shop stats"));
            };
        }
    return parts;
}

}  // namespace zk
