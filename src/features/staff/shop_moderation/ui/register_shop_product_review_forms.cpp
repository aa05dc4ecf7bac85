/*
 * Plugs the product submission into the flow engine by registering its detail view, its approve
 * gate, its reject codes and the failure keys of its acts. The flow page calls the registered
 * builder with its detail and host, and the builder makes a controller and a view around them.
 * Client and ports come from shared factories that are asked at each build.
 */
#include "features/staff/shop_moderation/ui/register_shop_product_review_forms.h"

#include "core/ready_task.h"
#include "features/staff/shop_moderation/shop_product_review_controller.h"
#include "features/staff/shop_moderation/ui/shop_product_review_view.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "services/flow/engine/flow_registries.h"

namespace zk {

namespace register_shop_product_review_forms_detail {

// The viewer above every shell, closed by its own button.
QCoro::Task<> openViewer(ShopMediaPorts ports, ShopProductReviewRef ref, ShopMedia media, QString title) {
    // Without a navigator the task is complete at once and no viewer is made.
    RootNavigator* nav = rootNavigator();
    if (!nav) return readyTask();
    // The close callback looks the navigator up again when it runs, so it holds no pointer that
    // might have gone stale.
    QWidget* page = makeShopReviewViewer(media, title, ref.merchantid, ref.productid, ports, [] {
        if (RootNavigator* n = rootNavigator()) n->pop();
    });
    return mapTask(nav->pushPlain(QStringLiteral("shopadm_review_viewer"), {}, page, {}), [](std::any) {});
}

}  // namespace register_shop_product_review_forms_detail

void registerShopProductReviewForms(FlowRegistries& flows, ShopProductReviewFormDeps deps) {
    namespace d = register_shop_product_review_forms_detail;
    auto shared = std::make_shared<ShopProductReviewFormDeps>(std::move(deps));
    FlowDetailViewSpec view;
    view.build = [shared](const FlowDetail& detail, FlowDetailHost& host, QWidget* parent) -> QWidget* {
        const ShopMediaPorts ports = shared->ports ? shared->ports() : ShopMediaPorts{};
        ShopProductReviewDeps review;
        review.ref = shopProductReviewRef(detail.data);
        // Only state 1 counts as running; any other state builds the view for a submission that is
        // not running.
        review.running = detail.state == 1;
        review.api = shared->api ? shared->api() : nullptr;
        // Copied out for the viewer callback, because review itself is moved into the controller
        // below.
        const ShopProductReviewRef ref = review.ref;
        review.openViewer = [ports, ref](ShopMedia media, QString title) {
            return d::openViewer(ports, ref, std::move(media), std::move(title));
        };
        return new ShopProductReviewView(new ShopProductReviewController(std::move(review), host), ports, parent);
    };
    view.gate = [] { return shopProductApproveGateWait(); };
    // The view is registered under the detail's name, while the reject codes and failure keys
    // below go under the submission's own name; the two keys are not interchangeable.
    flows.registerDetailView(QStringLiteral("shop_product_detail"), std::move(view));
    FlowRejectCodes codes;
    codes.label = [](int code) -> std::optional<QString> { return shopProductRejectLabel(code); };
    codes.verb = QStringLiteral("admin_reject");
    codes.confirmTitle = QStringLiteral("shopadm_reject_confirm_title");
    flows.registerRejectCodes(QStringLiteral("shop_product"), std::move(codes));
    flows.registerActFailKeys(QStringLiteral("shop_product"), {QStringLiteral("shop.review_self"), QStringLiteral("shop.not_found")});
}

}  // namespace zk
