#include "features/staff/shop_moderation/ui/register_shop_product_review_forms.h"

#include "features/staff/shop_moderation/ui/shop_product_review_view.h"
#include "services/flow/engine/flow_registries.h"

namespace zk {

void registerShopProductReviewForms(FlowRegistries& flows, ShopProductReviewFormDeps deps) {
    auto shared = std::make_shared<ShopProductReviewFormDeps>(std::move(deps));
    FlowDetailViewSpec view;
    view.build = [shared](const FlowDetail& detail, FlowDetailHost& host, QWidget* parent) -> QWidget* {
        ShopProductReviewArgs args;
        args.ref = shopProductReviewRef(detail.data);
        args.running = detail.state == 1;
        args.api = shared->api ? shared->api() : nullptr;
        args.ports = shared->ports ? shared->ports() : ShopMediaPorts{};
        return new ShopProductReviewView(std::move(args), host, parent);
    };
    view.gate = [] { return shopProductApproveGateWait(); };
    flows.registerDetailView(QStringLiteral("shop_product_detail"), std::move(view));
    FlowRejectCodes codes;
    codes.label = [](int code) -> std::optional<QString> { return shopProductRejectLabel(code); };
    codes.verb = QStringLiteral("admin_reject");
    codes.confirmTitle = QStringLiteral("shopadm_reject_confirm_title");
    flows.registerRejectCodes(QStringLiteral("shop_product"), std::move(codes));
    flows.registerActFailKeys(QStringLiteral("shop_product"), {QStringLiteral("shop.review_self"), QStringLiteral("shop.not_found")});
}

}  // namespace zk
