/*
 * Converts exported chat messages and their signed bundle to and from JSON. Writing sets the
 * fields in a fixed order, and reading fills gaps with empty values instead of failing. A bundle
 * is built unsigned first, and signed_ then gives a copy that carries the signature.
 */
#include "models/shop_refund/shop_im_bundle.h"

#include "models/shop/shop_read.h"

#include <QRegularExpression>

namespace zk {

// "0", "012" and an empty text fail. Twenty digits can exceed a 64-bit integer, so serial numbers
// stay text.
bool shopImSnOk(const QString& sn) {
    static const QRegularExpression re(QStringLiteral("^[1-9][0-9]{0,19}$"));
    return re.match(sn).hasMatch();
}

Json ShopImMsg::toJson() const {
    // Fields are added one by one because this sequence is the documented order of the JSON; keep
    // it when adding a field.
    Json out = Json::object();
    out["msgid"] = toStd(msgid);
    out["from_sn"] = toStd(fromSn);
    out["sent_ms"] = sentMs;
    out["type"] = type;
    out["text"] = toStd(text);
    return out;
}

ShopImMsg ShopImMsg::fromJson(const Json& value) {
    namespace rd = shop_read;
    const Json& m = rd::map(value);
    ShopImMsg out;
    out.msgid = rd::str(rd::at(m, "msgid"));
    out.fromSn = rd::str(rd::at(m, "from_sn"));
    out.text = rd::str(rd::at(m, "text"));
    out.sentMs = rd::integer(rd::at(m, "sent_ms"));
    out.type = static_cast<int>(rd::integer(rd::at(m, "type")));
    return out;
}

Json ShopImBundle::toJson() const {
    Json list = Json::array();
    // Messages are written in list order; nothing here sorts them, so the caller must supply them
    // oldest first.
    for (const ShopImMsg& m : msgs) list.push_back(m.toJson());
    Json out = Json::object();
    out["v"] = kVersion;
    out["a_sn"] = toStd(aSn);
    out["b_sn"] = toStd(bSn);
    out["exporter_sn"] = toStd(exporterSn);
    out["msgs"] = std::move(list);
    out["sig"] = toStd(sig);
    return out;
}

ShopImBundle ShopImBundle::fromJson(const Json& value) {
    namespace rd = shop_read;
    const Json& m = rd::map(value);
    ShopImBundle out;
    out.aSn = rd::str(rd::at(m, "a_sn"));
    out.bSn = rd::str(rd::at(m, "b_sn"));
    out.exporterSn = rd::str(rd::at(m, "exporter_sn"));
    // Each item goes through the tolerant message reader.
    out.msgs = rd::listOf<ShopImMsg>(rd::at(m, "msgs"), [](const Json& item) { return ShopImMsg::fromJson(item); });
    out.sig = rd::str(rd::at(m, "sig"));
    return out;
}

// The original stays unsigned; a signature already present is replaced in the copy.
ShopImBundle ShopImBundle::signed_(const QString& signature) const {
    ShopImBundle out = *this;
    out.sig = signature;
    return out;
}

}  // namespace zk
