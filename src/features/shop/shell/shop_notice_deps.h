// What the shop's notice pages work with: the notice client, the memory cache
// of notice pages, the landing step, the translation service and the toasts.
#pragma once

#include "core/snackbar_util.h"
#include "core/clock.h"
#include "services/shop/notice/shop_notice_land.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

class ResidentCache;
class ShopNoticeApi;
class TranslateService;

struct ShopNoticePagesDeps {
    ShopNoticeApi* api = nullptr;
    ResidentCache* cache = nullptr;
    // Opens a notice's landing; completes when the landed page closes.
    // Unset: shopNoticeLand.
    std::function<QCoro::Task<>(ShopNoticeLandReq)> land;
    // The registered translation service; none: nothing is translated.
    std::function<TranslateService*()> translator;
    // Toasts a text; unset: SnackbarUtil::say.
    std::function<void(QString text, MessageType type)> say;
    TimeSource time;
};

// deps with its unset members filled.
ShopNoticePagesDeps shopNoticeDepsFilled(ShopNoticePagesDeps deps);

}  // namespace zk
