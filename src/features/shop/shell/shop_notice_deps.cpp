/*
 * Gives unset callbacks a default, so the notice controllers call them without checking; api and
 * cache stay as given.
 */
#include "features/shop/shell/shop_notice_deps.h"

namespace zk {

ShopNoticePagesDeps shopNoticeDepsFilled(ShopNoticePagesDeps deps) {
    if (!deps.land) deps.land = &shopNoticeLand;
    if (!deps.translator) deps.translator = []() -> TranslateService* { return nullptr; };
    if (!deps.say) deps.say = [](QString text, MessageType type) { SnackbarUtil::say(text, type); };
    return deps;
}

}  // namespace zk
