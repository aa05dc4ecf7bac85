/*
 * Turns what an operating entity still lacks into warning notices, identity verification first and
 * the entity itself second. The two checks are independent, so the list may hold none, one or
 * both. The notices are created without a parent, so the caller must place them in a widget that
 * will own them.
 */
#include "page_parts/shop/manage/ui/shop_entity_notices.h"

#include "core/translator.h"
#include "page_parts/shop/manage/shop_entity_choice.h"
#include "widgets/ui/app_notice.h"

namespace zk {

QList<QWidget*> shopEntityNeedNotices(ShopEntityNoticeArgs args) {
    const ShopEntityNeeds needs = shopEntityNeeds(args.entities);
    QList<QWidget*> out;
    if (needs.kyc) {
        AppNoticeArgs a;
        a.icon = AppIcon::verifiedUser;
        a.warn = true;
        a.message = zk::tr(QStringLiteral("shopm_entity_need_kyc"));
        a.actionLabel = zk::tr(QStringLiteral("shopm_entity_go_kyc"));
        a.actionKey = QStringLiteral("shop_open_entity_go_kyc");
        // Moving is fine because args was taken by value and this callback is used just once.
        a.onAction = std::move(args.onKyc);
        auto* n = new AppNotice(std::move(a));
        n->setObjectName(QStringLiteral("shop_open_entity_need_kyc"));
        out << n;
    }
    if (needs.entityNotice()) {
        AppNoticeArgs a;
        a.icon = AppIcon::business;
        a.warn = true;
        a.message = needs.entityText();
        // With the feature off the notice still explains the problem but has no label or action.
        if (args.entityFeatureOn) {
            a.actionLabel = zk::tr(needs.actionKey());
            a.actionKey = QStringLiteral("shop_open_entity_go_verify");
            a.onAction = std::move(args.onVerify);
        }
        auto* n = new AppNotice(std::move(a));
        n->setObjectName(QStringLiteral("shop_open_entity_need"));
        out << n;
    }
    return out;
}

}  // namespace zk
