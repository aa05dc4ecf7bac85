/*
 * Registers the forms, review views, reject codes and failure keys of the built-in flows.
 * registerFlowFormsUi is the entry: it puts one balance asset source into the registry, gathers
 * the deps from it and the given services, and passes them to registerBuiltinFlowForms, which runs
 * the steps of the families. The lambdas stored on the way run later, when a form or review is
 * opened. They hold plain pointers to the transport, the dictionaries and the shop services, so
 * those must outlive the registries.
 */
#include "app/startup/ui/register_builtin_flow_forms.h"

#include "core/json.h"
#include "app/startup/app_extensions.h"
#include "core/registry.h"
#include "core/kv_box.h"
#include "features/flow/forms/ui/register_balance_forms.h"
#include "features/flow/forms/ui/license_review_view.h"
#include "features/flow/forms/ui/register_other_flow_forms.h"
#include "models/shop/common/shop_license.h"
#include "repositories/staff/admin/admin_license_api.h"
#include "features/staff/shop_ops_forms/ui/register_shop_ops_a2_forms.h"
#include "features/staff/shop_ops_forms/ui/register_shop_ops_forms.h"
#include "features/staff/shop_ops_forms/ui/shop_export_form.h"
#include "features/staff/shop_dispute_admin/ui/register_shop_dispute_judge_forms.h"
#include "features/staff/shop_moderation/shop_catalog_review_controller.h"
#include "features/staff/shop_moderation/ui/shop_catalog_review_view.h"
#include "repositories/staff/admin/sysadmin_repository.h"
#include "repositories/staff/shop_admin/shop_library_admin_api.h"
#include "services/shop/kit/shop_services.h"
#include "services/shop/media/shop_media_signer.h"
#include "features/staff/shop_moderation/ui/register_shop_product_review_forms.h"
#include "repositories/money/balance/admin_balance_repository.h"
#include "services/money/balance/balance_flow_assets.h"
#include "services/money/balance/balance_points.h"
#include "services/display/screen_service.h"
#include "services/flow/engine/flow_registries.h"
#include "services/shop/kit/shop_category_repo.h"
#include "services/shop/kit/shop_services.h"
#include "services/shop/pcoupon/ui/shop_pcoupon_budget_form.h"
#include "core/uncaught_error.h"
#include "core/translator.h"
#include "widgets/ui/app_dict_field.h"
#include "widgets/ui/date_time_wheel_sheet.h"

#include <QDateTime>
#include <QPointer>

#include <memory>

namespace zk {

namespace register_builtin_flow_forms_detail {

// A store's business licence: its review view over the session's transport,
// the reject codes of the store's licence page and the keys of a changed submission.
void registerShopLicenseForms(FlowRegistries& flows, const FlowFormPorts& ports) {
    // The transport and the hold are copied into locals because the build lambda runs long after
    // this step, when the ports reference may no longer be valid.
    HttpProvider* http = ports.http;
    FlowSecureHold hold = ports.holdSecure;
    FlowDetailViewSpec view;
    view.build = [http, hold](const FlowDetail& detail, FlowDetailHost& host, QWidget* parent) -> QWidget* {
        // Without a transport the model gets a null api, yet the view is still built from the
        // flow's own detail.
        auto api = http ? std::make_shared<AdminLicenseApi>(http) : nullptr;
        auto* model = new LicenseReviewModel(detail.instid, detail.state == 1, std::move(api));
        return new LicenseReviewView(model, host, hold, parent);
    };
    view.gate = &shopLicenseApproveGateWait;
    // The view is found by "shop_license_detail", while the reject codes, failure keys and confirm
    // texts below go by "shop_license". They are separate keys, so renaming one does not carry
    // over to the other.
    flows.registerDetailView(QStringLiteral("shop_license_detail"), std::move(view));
    FlowRejectCodes codes;
    codes.label = [](int code) -> std::optional<QString> { return shopLicenseRejectLabel(code); };
    codes.verb = QStringLiteral("admin_reject");
    codes.confirmTitle = QStringLiteral("shoplic_reject_confirm_title");
    flows.registerRejectCodes(QStringLiteral("shop_license"), codes);
    flows.registerActFailKeys(QStringLiteral("shop_license"), {QStringLiteral("shop.lic_not_pending"),
                                                               QStringLiteral("shop.lic_self_review"),
                                                               QStringLiteral("shop.not_found")});
    // The last confirmation before an approval, as title, description and button key in that
    // order. The catalogue step below registers no such texts.
    flows.registerFinalConfirm(QStringLiteral("shop_license"), {QStringLiteral("shoplic_approve_title"),
                                                                QStringLiteral("shoplic_approve_desc"),
                                                                QStringLiteral("admin_approve")});
}
// The product submission's review: reads only, over the session's transport.
void registerShopProductForms(FlowRegistries& flows, HttpProvider* http, ShopServices* shop) {
    ShopProductReviewFormDeps deps;
    // A factory, not an object: each call makes a new api over the same transport, and a null
    // transport gives a null api.
    deps.api = [http]() -> std::shared_ptr<ShopProductAdminApi> {
        return http ? std::make_shared<ShopProductAdminApi>(http) : nullptr;
    };
    // The ports are asked from the shop services at each call, so a review opened later gets the
    // ports of that moment. Without shop services it gets default ones.
    deps.ports = [shop] { return shop ? shop->mediaPorts() : ShopMediaPorts{}; };
    registerShopProductReviewForms(flows, std::move(deps));
}
// A platform catalogue submission's review over the library's read of the entry.
void registerShopCatalogForms(FlowRegistries& flows, const BuiltinFlowFormDeps& deps) {
    HttpProvider* http = deps.ports.http;
    DictService* dicts = deps.ports.dicts;
    ShopServices* shop = deps.shop;
    FlowDetailViewSpec view;
    view.build = [http, dicts, shop](const FlowDetail& detail, FlowDetailHost& host, QWidget* parent) -> QWidget* {
        const Json& form = detail.data;
        // The type is checked first because the JSON library throws when value() is called on
        // anything but an object. Data that is an array or null thus gives a null subject.
        const Json subject = form.is_object() ? form.value("subject", Json()) : Json();
        // Only a string can be read as std::string without a throw. A subject of 42, or none at
        // all, falls back to the title of the flow detail.
        const QString subjectText = subject.is_string() ? toQString(subject.get<std::string>()) : detail.title;
        // Kept alive by a chain: the api's post closure shares this repository, and the
        // controller's read closure shares the api. Both last as long as the controller keeps that
        // closure.
        auto repository = std::make_shared<SysadminRepository>(http);
        auto api = std::make_shared<ShopLibraryAdminApi>(
            [repository](QString path, Json body, bool silent) { return repository->post(std::move(path), std::move(body), silent); },
            ShopLibraryAdminApi::StepUp{});
        // Only state 1 passes true here; a detail in any other state builds the same controller
        // with false.
        auto* c = new ShopCatalogReviewController(shopCatalogReviewRef(form, subjectText), detail.state == 1, &host,
                                                  [api](QString id) { return api->catalogGet(std::move(id)); });
        ShopCatalogReviewParts parts;
        // Without shop services the signing step stays unset, so the view must cope with an empty
        // function.
        if (shop)
            parts.signing = [shop, catalogid = c->ref().catalogid](ShopMediaImageArgs& a) {
                // A catalogue entry has no store of its own: the owner is marked as catalogue, the
                // merchant is the fixed "0", and the entry's id goes into productid. The id was
                // copied when the view was built.
                ShopMediaRef owner;
                owner.catalog = true;
                owner.merchantid = QStringLiteral("0");
                owner.productid = catalogid;
                owner.admin = true;
                a.owner = owner;
                a.admin = true;
                a.ports = shop->mediaPorts();
            };
        parts.categoryName = [dicts](const QString& id) { return shopCategoryName(dicts, id); };
        return new ShopCatalogReviewView(c, std::move(parts), parent);
    };
    view.gate = &shopCatalogApproveGateWait;
    flows.registerDetailView(QStringLiteral("shop_catalog_detail"), std::move(view));
    FlowRejectCodes codes;
    codes.label = &shopCatalogRejectLabel;
    codes.verb = QStringLiteral("admin_reject");
    codes.confirmTitle = QStringLiteral("shoplib_reject_confirm_title");
    flows.registerRejectCodes(QStringLiteral("shop_catalog"), codes);
    flows.registerActFailKeys(QStringLiteral("shop_catalog"),
                              {QStringLiteral("shop.review_self"), QStringLiteral("shop.catalog_not_found")});
}

// The penalty form's end time on the kit's date-time wheel.
QCoro::Task<> pickOpsTime(QString title, qint64 start, std::optional<qint64> earliest, std::function<void(qint64)> picked) {
    // The arguments are taken by value because this task is started detached: they live in the
    // coroutine while the wheel is open, after the form's call has returned.
    WheelSheetArgs a;
    a.title = std::move(title);
    a.mode = WheelMode::dateTime;
    a.initial = QDateTime::fromMSecsSinceEpoch(start);
    // Without an earliest time the wheel gets no lower limit from here.
    if (earliest) a.minimum = QDateTime::fromMSecsSinceEpoch(*earliest);
    // This lambda captures although it is a coroutine. That works because a QCoro task starts at
    // once and there is no co_await inside, so picked is used before the lambda could go away. An
    // await added before that use would need the captures kept.
    a.onConfirm = [picked](WheelValue v) -> QCoro::Task<bool> {
        if (v.dateTime && picked) picked(v.dateTime->toMSecsSinceEpoch());
        co_return true;
    };
    co_await showDateTimeWheel(std::move(a));
}

// The export form's days on the kit's date wheel: the picked calendar day as it reads.
QCoro::Task<> pickExportDay(QString title, QDate start, QDate latest, std::function<void(QDate)> picked) {
    WheelSheetArgs a;
    a.title = std::move(title);
    a.mode = WheelMode::date;
    // Noon is a time that exists on each day, while midnight can be skipped where the clocks
    // change; the picked date then stays the day that was asked for.
    a.initial = QDateTime(start, QTime(12, 0));
    // The limit lies at the end of the latest day, so that day itself can be chosen: a start equal
    // to latest sits at 12:00, below 23:59.
    a.maximum = QDateTime(latest, QTime(23, 59));
    a.onConfirm = [picked](WheelValue v) -> QCoro::Task<bool> {
        // The date is handed on as a date, not as milliseconds, so no time zone can move it to the
        // day before or after.
        if (v.dateTime && picked) picked(v.dateTime->date());
        co_return true;
    };
    co_await showDateTimeWheel(std::move(a));
}

// The configuration change form, then the export form with its date wheel.
void registerShopOpsConfigAndExportForms(FlowRegistries& flows) {
    registerShopOpsA2Forms(flows);
    // The title arrives by reference but is copied into the task's own argument, so the form may
    // drop its string as soon as this returns.
    registerShopOpsExportForm(flows, {}, [](const QString& title, QDate start, QDate latest, std::function<void(QDate)> picked) {
        runDetached(pickExportDay(title, start, latest, std::move(picked)), QStringLiteral("shop export day"));
    });
}

// The fee rule's category from the shop's category dictionary; nothing when left.
QCoro::Task<> pickFeeCategory(QPointer<QWidget> context, std::function<void(QString)> picked) {
    const std::optional<QString> id =
        co_await pickDictItem(context, QStringLiteral("shop_category"), zk::tr(QStringLiteral("shopops_f_catid")));
    // Leaving the sheet gives no id, and picked is then not called, so the form is not told of a
    // change.
    if (id && picked) picked(*id);
}

// The staff repository and the one cached asset request of the process.
struct BalanceFlowAssetSource {
    // The cache's loader captures this, so the object must stay at one address: it is made on the
    // heap and must not be copied or moved.
    explicit BalanceFlowAssetSource(HttpProvider& http)
        : repository(&http), cache([this] { return balanceAdminAssets(repository); }) {}
    // Must stay above the cache: members are built in this order and destroyed in reverse, so the
    // loader's repository exists for the whole life of the cache.
    AdminBalanceRepository repository;
    BalanceFlowAssetCache cache;
};

}  // namespace register_builtin_flow_forms_detail

void registerBuiltinFlowForms(FlowRegistries& flows, const BuiltinFlowFormDeps& deps) {
    namespace d = register_builtin_flow_forms_detail;
    registerAppReleaseForms(flows, deps.ports);
    registerAppUnpublishForms(flows, deps.ports);
    registerLoginUnlockForms(flows, deps.ports);
    registerAccountUnfreezeForms(flows, deps.ports);
    // The balance forms take their own deps, the shared asset list and the single asset look-up,
    // instead of the ports.
    registerBalanceForms(flows, deps.balance);
    registerKycReviewForms(flows, deps.ports);
    registerEntityForms(flows, deps.ports);
    d::registerShopLicenseForms(flows, deps.ports);
    d::registerShopProductForms(flows, deps.ports.http, deps.shop);
    d::registerShopCatalogForms(flows, deps);
    registerAdminDevicePolicyForms(flows, deps.ports);
    registerAdminDeviceRegForms(flows, deps.ports);
    registerShopDisputeJudgeForms(flows);
    // Taken out of deps so that the lambdas below copy the pointer and do not refer to deps, which
    // ends with the caller.
    DictService* dicts = deps.ports.dicts;
    registerShopPCouponForms(flows, [dicts](const QString& id) { return shopCategoryName(dicts, id); });
    registerShopOpsForms(
        flows, {},
        [](const QString& title, qint64 start, std::optional<qint64> earliest, std::function<void(qint64)> picked) {
            runDetached(d::pickOpsTime(title, start, earliest, std::move(picked)), QStringLiteral("shop ops end time"));
        },
        ShopFeeRuleFormParts{[dicts](qint64 catid) { return shopCategoryName(dicts, QString::number(catid)); },
                             [](QWidget* context, std::function<void(QString)> picked) {
                                 // The plain widget pointer turns into a QPointer on the way in,
                                 // so the waiting task can tell when the form has been closed.
                                 runDetached(d::pickFeeCategory(context, std::move(picked)),
                                             QStringLiteral("fee rule category"));
                             }});
    d::registerShopOpsConfigAndExportForms(flows);
    registerDictFlagsForms(flows, deps.ports);
    registerShopBcastForms(flows, deps.ports);
}

void registerFlowFormsUi(Registry& reg, AppExtensions& ext, HttpProvider& http, DictService* dicts,
                         std::function<QString()> accountSn, ShopServices* shop, ScreenService* screen) {
    namespace d = register_builtin_flow_forms_detail;
    // The registry owns the source; the plain pointer is for the three lambdas below, which must
    // not be called after the registry is gone.
    d::BalanceFlowAssetSource* source = reg.put(std::make_unique<d::BalanceFlowAssetSource>(http), {}, true);
    ext.balance.flowAssets = [source](bool fresh) { return loadBalanceFlowAssets(source->cache, fresh); };
    BuiltinFlowFormDeps deps;
    deps.balance.assets = [source](bool fresh) { return loadBalanceFlowAssets(source->cache, fresh); };
    // A single asset goes straight to the repository by its code, past the cache that the list
    // uses.
    deps.balance.detail = [source](QString code) { return balanceAdminAsset(source->repository, std::move(code)); };
    deps.ports = FlowFormPorts{&http, dicts, &KvBox::defaultBox(), std::move(accountSn)};
    deps.ports.holdSecure = [screen = QPointer<ScreenService>(screen)](QString tag, std::function<bool()> alive)
        -> std::function<void()> {
        // The caller gets a release step it can call in any case, even when there is no screen
        // service or it has gone.
        if (!screen) return [] {};
        // Shared, because the release step is a std::function and must be copyable; its copies
        // refer to the same hold.
        std::shared_ptr<ScreenHold> hold = screen->holdSecure(tag, std::move(alive));
        return [hold] {
            if (hold) hold->release();
        };
    };
    deps.shop = shop;
    // Comes last: the steps copy what they need out of deps, the secure hold for example, so a
    // field set after this call would not reach them.
    registerBuiltinFlowForms(ext.flows, deps);
}

}  // namespace zk
