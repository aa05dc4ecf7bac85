#include "models/shop/refund/shop_im_records.h"

#include "core/util/int_range.h"
#include "models/shop/common/shop_read.h"

namespace zk {

namespace rd = shop_read;

ShopImMsg ShopImMsg::fromJson(const Json& value) {
    ShopImMsg m;
    m.msgid = rd::str(rd::at(value, "msgid"));
    m.fromSn = rd::str(rd::at(value, "from_sn"));
    m.text = rd::str(rd::at(value, "text"));
    m.sentMs = rd::integer(rd::at(value, "sent_ms"));
    m.type = saturatedInt(rd::integer(rd::at(value, "type")));
    return m;
}

Json ShopImMsg::toJson() const {
    return Json{{"msgid", toStd(msgid)}, {"from_sn", toStd(fromSn)}, {"sent_ms", sentMs}, {"type", type}, {"text", toStd(text)}};
}

Json ShopImBundle::toJson() const {
    Json list = Json::array();
    for (const ShopImMsg& m : msgs) list.push_back(m.toJson());
    return Json{{"v", kVersion},       {"a_sn", toStd(aSn)}, {"b_sn", toStd(bSn)}, {"exporter_sn", toStd(exporterSn)},
                {"msgs", std::move(list)}, {"sig", toStd(sig)}};
}

ShopImBundle ShopImBundle::withSig(const QString& signature) const {
    ShopImBundle b = *this;
    b.sig = signature;
    return b;
}

}  // namespace zk
