// The shop notice pages: "/shop/bcast" on the route tree, and the openers of
// the category list and the preferences page (plain pages above the caller)
// for the messages tab and the "me" tab.
#pragma once

#include "features/shop/shell/shop_notice_deps.h"
#include "models/shop/common/shop_notice.h"

#include <qcoro/qcorotask.h>

#include <functional>

class QObject;

namespace zk {

struct ShopNoticePages {
    // Complete when the opened page is closed.
    std::function<QCoro::Task<>(QObject* context, ShopMsgCat cat, bool hasUnread)> openList;
    std::function<QCoro::Task<>(QObject* context)> openPrefs;
};

ShopNoticePages registerShopNoticePages(ShopNoticePagesDeps deps);

}  // namespace zk
