/*
 * Turns the server's JSON for a stored picture or video into a ShopMedia and back. The written
 * form carries fewer fields than the read one, so a value passed through both loses its URLs.
 */
#include "models/shop/common/shop_media.h"

#include "core/util/int_range.h"
#include "models/shop/common/shop_read.h"

namespace zk {

ShopMedia ShopMedia::fromJson(const Json& value) {
    using namespace shop_read;
    const Json& m = map(value);
    ShopMedia media;
    media.k = str(at(m, "k"));
    media.t = saturatedInt(intOr(m, "t", 1));
    media.th = str(at(m, "th"));
    media.url = str(at(m, "url"));
    media.thUrl = str(at(m, "th_url"));
    media.expMs = integer(at(m, "exp_ms"));
    media.pending = flag(at(m, "pending"));
    media.w = integer(at(m, "w"));
    media.h = integer(at(m, "h"));
    media.sec = integer(at(m, "sec"));
    return media;
}

std::optional<ShopMedia> ShopMedia::maybe(const Json& value) {
    if (shop_read::str(shop_read::at(value, "k")).isEmpty()) return std::nullopt;
    return fromJson(value);
}

Json ShopMedia::toWrite() const {
    Json out = {{"k", toStd(k)}, {"t", t}, {"th", toStd(th)}, {"w", w}, {"h", h}};
    // The length goes out for a video only; a picture's sec is dropped even if it is set.
    if (t == 2) out["sec"] = sec;
    return out;
}

}  // namespace zk
