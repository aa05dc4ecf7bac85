// The notices that send a user from a blocked operating-entity choice to what
// it needs: identity verification (key "shop_open_entity_need_kyc", action
// "shop_open_entity_go_kyc") and entity verification or its progress (key
// "shop_open_entity_need", action "shop_open_entity_go_verify", offered only
// while the "entity" feature is on). No blocked option: no notice.
#pragma once

#include "models/shop/common/shop_manage.h"

#include <QList>

#include <functional>
#include <optional>

class QWidget;

namespace zk {

struct ShopEntityNoticeArgs {
    std::optional<ShopEntities> entities;
    std::function<void()> onKyc;
    std::function<void()> onVerify;
    bool entityFeatureOn = false;
};

QList<QWidget*> shopEntityNeedNotices(ShopEntityNoticeArgs args);

}  // namespace zk
