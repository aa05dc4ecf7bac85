/*
 * Builds the staff coupon page and the editor pushed above it. Registration creates one shared
 * context with the dependencies and the staff client; the route's binding creates the list
 * controller over that client, and the page then finds the controller in the route's registry and
 * starts it. Opening a coupon builds a separate edit controller whose callbacks reach the flow
 * repository, the form registries, the dialogs and the step-up write. The route's callbacks share
 * ownership of the context, while the repositories inside it are borrowed and must outlive the
 * route.
 */
#include "app/startup/ui/register_shop_pcoupon_ui.h"

#include "app/startup/startup_part.h"
#include "core/clock.h"
#include "core/controller/base_binding.h"
#include "core/controller/dialogs.h"
#include "core/keep_captures.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "features/shop/pcoupon/admin_shop_pcoupon_controller.h"
#include "features/shop/pcoupon/admin_shop_pcoupon_edit_controller.h"
#include "features/shop/pcoupon/ui/admin_shop_pcoupon_edit_view.h"
#include "features/shop/pcoupon/ui/admin_shop_pcoupon_view.h"
#include "layout/ui/appbar_widget.h"
#include "page_parts/account/step_up/step_up_parts.h"
#include "repositories/staff/admin/sysadmin_repository.h"
#include "repositories/shop/promo/shop_pcoupon_admin_api.h"
#include "routing/navigation.h"
#include "routing/app_pages.h"
#include "routing/root_navigator.h"
#include "routing/route_binding.h"
#include "services/flow/engine/flow_registries.h"
#include "services/flow/engine/flow_zones.h"
#include "services/flow/engine/ui/flow_form_page.h"
#include "services/shop/kit/shop_category_repo.h"
#include "services/shop/kit/ui/shop_console.h"
#include "services/account/step_up/staff_step_up.h"
#include "widgets/ui/app_dict_field.h"
#include "widgets/ui/date_time_wheel_sheet.h"
#include "widgets/ui/overlay/overlay_dialogs.h"

#include <QDateTime>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

namespace zk {

namespace register_shop_pcoupon_ui_detail {

// Shared by the route's binding and by every open editor through a shared_ptr, so the client stays
// alive while one of them still uses it.
struct Ctx {
    ShopPCouponUiDeps deps;
    std::unique_ptr<ShopPCouponAdminApi> api;
};

// Null when there is no navigator, or when the navigator is not itself a widget.
QWidget* context() {
    return dynamic_cast<QWidget*>(rootNavigator());
}

// Copies the pointers out of deps, since the returned function outlives the reference. Before the
// verifier exists, null is passed on in its place. The shown argument selects who reports a failed
// write: the list's client keeps the toast default, the editor's flow start leaves the unknown
// outcome to the page.
StaffStepUpWrite stepUpOf(const ShopPCouponUiDeps& deps, StaffFailShown shown = StaffFailShown::byToast) {
    SysadminRepository* sysadmin = deps.sysadmin;
    const StepUpParts* stepUp = deps.stepUp;
    // The dialog joins after the pages: read at each write.
    return [sysadmin, stepUp, shown](QString path, Json body) {
        return stepUpWrite(sysadmin, stepUp ? stepUp->verifier.get() : nullptr, std::move(path), std::move(body), {},
                           {}, shown);
    };
}

// The confirm callback writes into a shared slot that is read after the sheet has closed, so
// closing it without confirming gives nullopt. A time of 0 or below counts as not set, and the
// wheel then gets no initial value.
QCoro::Task<std::optional<qint64>> pickTime(QString title, qint64 ms) {
    auto picked = std::make_shared<std::optional<qint64>>();
    WheelSheetArgs a;
    a.title = std::move(title);
    a.mode = WheelMode::dateTime;
    if (ms > 0) a.initial = QDateTime::fromMSecsSinceEpoch(ms);
    a.onConfirm = [picked](WheelValue v) -> QCoro::Task<bool> {
        if (v.dateTime) *picked = v.dateTime->toMSecsSinceEpoch();
        co_return true;
    };
    co_await showDateTimeWheel(std::move(a));
    const std::optional<qint64> chosen = *picked;
    co_return chosen;
}

QCoro::Task<bool> confirmAct(QString action) {
    // Any action other than "stop" gets the deletion texts, so a new action needs its own branch
    // here.
    const bool stop = action == QLatin1String("stop");
    ConfirmDialogArgs a;
    a.title = zk::tr(stop ? QStringLiteral("spromo_stop_title") : QStringLiteral("spromo_delete_title"));
    a.content = zk::tr(stop ? QStringLiteral("spromo_stop_desc_pc") : QStringLiteral("spromo_delete_desc"));
    a.confirmText = zk::tr(stop ? QStringLiteral("spromo_stop_verb") : QStringLiteral("delete"));
    a.danger = true;
    return confirmDialog(std::move(a));
}

// Turns the registration's pointers into the callbacks the edit controller works with. They
// capture the single pointers and not deps, because the controller lives on after this call.
AdminShopPCouponEditDeps editDeps(const ShopPCouponUiDeps& deps) {
    AdminShopPCouponEditDeps d;
    const Clock* clock = deps.time ? deps.time->clock : &Clock::system();
    d.nowMs = [clock] { return clock->nowMs(); };
    FlowRepository* repository = deps.flows;
    // Without a repository the answer is nullopt, which keeps "could not be asked" apart from an
    // empty list of startable flows.
    d.startable = keepCaptures([repository]() -> QCoro::Task<std::optional<QList<FlowStartItem>>> {
        if (!repository) co_return std::nullopt;
        co_return co_await loadStartableFlows(repository);
    });
    const FlowRegistries* registries = deps.registries;
    // The registry's form is copied out, so the caller holds no pointer into the registry. An
    // unknown form and missing registries both give nullopt.
    d.formOf = [registries](const QString& biztype, const QString& form) -> std::optional<FlowFormSpec> {
        const FlowFormSpec* spec = registries ? registries->formOf(biztype, form) : nullptr;
        if (!spec) return std::nullopt;
        return *spec;
    };
    d.openForm = [](Json initial, std::function<QCoro::Task<bool>(Json)> submit, FlowFormSpec spec, QString title) {
        return openFlowForm(nullptr, std::move(initial), std::move(submit), std::move(spec), std::move(title));
    };
    // A budget request sent without an answer is said by the page.
    StaffStepUpWrite stepUp = stepUpOf(deps, StaffFailShown::unknownByPage);
    // Without a repository nothing is sent and the outcome is left(). Otherwise the start goes
    // through the step-up write built above, which the lambda holds by value.
    d.startFlow = keepCaptures([repository, stepUp](FlowStartItem item,
                                                    Json data) -> QCoro::Task<WriteOutcome<QString>> {
        if (!repository) co_return WriteOutcome<QString>::left();
        co_return co_await startFlow(repository, stepUp, std::move(item), std::move(data));
    });
    d.confirm = &confirmAct;
    d.pickCategory = [](QString title) {
        return pickDictItem(context(), QStringLiteral("shop_category"), std::move(title));
    };
    d.pickTime = &pickTime;
    d.confirmLeave = &shopConfirmLeave;
    d.toast = [](const QString& text, MessageType type) { SnackbarUtil::say(text, type); };
    const DictService* dicts = deps.dicts;
    d.catName = [dicts](const QString& id) { return shopCategoryName(dicts, id); };
    return d;
}

// Builds the editor page, pushes it and finishes when it has been popped. An empty coupon means a
// new one. ctx is taken by value, so the coroutine's frame keeps the context and its client alive
// while the editor is open.
QCoro::Task<> openEditor(std::shared_ptr<Ctx> ctx, std::optional<ShopPCoupon> coupon, ShopPCouponAdminApi* api) {
    RootNavigator* nav = rootNavigator();
    if (!nav) co_return;
    const bool isNew = !coupon;
    auto* c = new AdminShopPCouponEditController(editDeps(ctx->deps), std::move(coupon), api);
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("admin_pcoupon_edit_host"));
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* title =
        new Rx<QString>(zk::tr(isNew ? QStringLiteral("spromo_admin_add") : QStringLiteral("spromo_admin_edit")));
    // The back action can be called without owning the controller, so it holds a QPointer and does
    // nothing once the controller is gone.
    QPointer<AdminShopPCouponEditController> guard = c;
    AppbarArgs bar;
    bar.title = title;
    bar.backAction = [guard] {
        if (guard) guard->leaveNow();
    };
    col->addWidget(new AppbarWidget(std::move(bar), page));
    auto* body = new AdminShopPCouponEditView(*c, page);
    col->addWidget(body, 1);
    // Until this line the controller has no parent. From here the body deletes it, and the body
    // itself sits in the page's layout, so deleting the page frees all three.
    c->setParent(body);
    // The title is no QObject child of the page, so it is deleted by hand when the page goes.
    QObject::connect(page, &QObject::destroyed, [title] { delete title; });
    // The title follows the first save.
    c->state().changes(page, [title](const AdminShopPCouponEditState& s) {
        title->set(zk::tr(s.coupon ? QStringLiteral("spromo_admin_edit") : QStringLiteral("spromo_admin_add")));
    });
    // With the page as context object the connection ends when the page is destroyed, so a late
    // closeWith cannot pop another page.
    QObject::connect(c, &AdminShopPCouponEditController::closeWith, page,
                     [nav](bool result) { nav->pop(std::any(result)); });
    // Started after the title and close listeners are attached, so that they miss nothing the
    // start reports.
    c->start();
    co_await nav->pushPlain(QStringLiteral("admin_shop_pcoupon_edit"), {}, page, {});
}

}  // namespace register_shop_pcoupon_ui_detail

// Runs once at start-up and only stores the recipe: controllers and widgets are created when the
// route is opened.
void registerShopPCouponUi(ShopPCouponUiDeps deps) {
    namespace d = register_shop_pcoupon_ui_detail;
    auto ctx = std::make_shared<d::Ctx>();
    ctx->deps = deps;
    SysadminRepository* sysadmin = &needPart(deps.sysadmin, "appData.sysadmin");
    ctx->api = std::make_unique<ShopPCouponAdminApi>(ShopPCouponAdminApi::httpPost(sysadmin), d::stepUpOf(deps));
    PageSpec spec;
    spec.bindings.push_back(RouteBinding{[ctx](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        // The binding may be applied again to a registry that already holds the controller.
        // Returning here keeps the existing one and its state.
        if (routeScopeHolds<AdminShopPCouponController>(registry, {})) return;
        BaseBinding<AdminShopPCouponController>(
            [ctx] {
                AdminShopPCouponDeps d;
                d.api = ctx->api.get();
                // The local d does not hide the namespace alias of the same name, because lookup
                // before :: ignores variables. The call returns the editor's task directly, with
                // its own share of ctx.
                d.openEditor = [ctx](std::optional<ShopPCoupon> coupon, ShopPCouponAdminApi* api) {
                    return d::openEditor(ctx, std::move(coupon), api);
                };
                return std::make_unique<AdminShopPCouponController>(std::move(d));
            },
            DepMode::create)
            .apply(registry);
    }});
    spec.page = [](const RoutePage& page, QWidget* parent) -> QWidget* {
        // The controller comes from the binding above, so the page relies on the bindings having
        // been applied. It is started after the view exists, so the view can follow it from its
        // first state.
        auto& c = page.registry->find<AdminShopPCouponController>();
        auto* view = new AdminShopPCouponView(c, parent);
        c.start();
        return view;
    };
    AppPages::setPage(RouteId::adminShopPcoupon, std::move(spec));
}

}  // namespace zk
