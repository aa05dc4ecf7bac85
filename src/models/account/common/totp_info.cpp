/*
 * Converts the authenticator record to and from JSON. Reading is strict about types: one field of
 * the wrong type makes fromJson throw, so no partly filled record is returned.
 */
#include "models/account/common/totp_info.h"
#include "core/json.h"

#include <stdexcept>
#include <string>

namespace zk {

namespace totp_info_detail {

QString textField(const Json& map, const char* key) {
    const auto it = map.find(key);
    if (it == map.end() || it->is_null()) return {};
    // The message names the key but not the value, which may be the secret.
    if (!it->is_string()) throw std::invalid_argument(std::string("authenticator field \"") + key + "\" is not text");
    return toQString(it->get<std::string>());
}

}  // namespace totp_info_detail

Json TotpInfo::toJson() const {
    Json j = Json::object();
    j["secret"] = secret.toStdString();
    j["url"] = url.toStdString();
    j["ios"] = ios.toStdString();
    j["mac"] = mac.toStdString();
    j["android"] = android.toStdString();
    j["apkpure"] = apkpure.toStdString();
    j["web"] = web.toStdString();
    return j;
}

TotpInfo TotpInfo::fromJson(const Json& map) {
    namespace d = totp_info_detail;
    if (!map.is_object()) throw std::invalid_argument("totp info is not a map");
    // The values are matched by position, so this order must follow the declaration order of the
    // members.
    return {d::textField(map, "secret"), d::textField(map, "url"),     d::textField(map, "ios"),
            d::textField(map, "mac"),    d::textField(map, "android"), d::textField(map, "apkpure"),
            d::textField(map, "web")};
}

// Covers the same fields as operator==, so equal records hash alike.
size_t qHash(const TotpInfo& i, size_t seed) {
    return qHashMulti(seed, i.secret, i.url, i.ios, i.mac, i.android, i.apkpure, i.web);
}

}  // namespace zk
