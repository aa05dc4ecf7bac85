#include "core/result.h"

#include <cmath>

namespace zk {

namespace result_detail {
QString textOf(const Json& map, const char* name) {
    if (!map.is_object()) return {};
    auto it = map.find(name);
    if (it == map.end()) return {};
    return jsonText(*it);
}

// "state" must be a number (truncated toward zero) or absent/null (0).
long long stateOf(const Json& map) {
    if (!map.is_object()) return 0;
    auto it = map.find("state");
    if (it == map.end() || it->is_null()) return 0;
    if (it->is_number_integer()) return it->get<long long>();
    if (it->is_number_float()) {
        const double d = it->get<double>();
        if (!std::isfinite(d)) throw ReplyDecodeError("reply state is not a finite number");
        return static_cast<long long>(std::trunc(d));
    }
    throw ReplyDecodeError("reply state is not a number");
}
}  // namespace result_detail

Result Result::fromMap(const Json& map, ByteSlices blobs) {
    Result r;
    r.m_key = result_detail::textOf(map, "key");
    r.m_code = result_detail::textOf(map, "code");
    r.m_message = result_detail::textOf(map, "message");
    const long long state = result_detail::stateOf(map);
    if (map.is_object()) {
        auto it = map.find("value");
        if (it != map.end()) r.m_value = *it;
    }
    r.m_kind = state < 1 ? Kind::Failure : Kind::Success;
    r.m_blobs = std::move(blobs);
    return r;
}

Result Result::fromMapWithRawData(const Json& map, std::optional<Json> rawdata) {
    Result r = fromMap(map);
    r.m_rawdata = std::move(rawdata);
    r.m_blobs.clear();
    return r;
}

Result Result::fromError(const QString& message) {
    Result r;
    r.m_message = message;
    return r;
}

Result Result::fromErrorCode(const QString& code, const QString& message) {
    Result r;
    r.m_code = code;
    r.m_message = message;
    return r;
}

Result Result::fromSuccess(const QString& message) {
    Result r;
    r.m_kind = Kind::Success;
    r.m_message = message;
    return r;
}

Result Result::fromMsgWithState(const QString& message, int state) {
    Result r;
    r.m_kind = state < 1 ? Kind::Failure : Kind::Success;
    r.m_message = message;
    return r;
}

DataPacket DataPacket::fromMap(const Json& map) {
    DataPacket p;
    if (!map.is_object()) return p;
    auto enc = map.find("encdata");
    if (enc != map.end() && !enc->is_null()) {
        if (!enc->is_string()) throw ReplyDecodeError("encdata is not text");
        p.encdata = QString::fromStdString(enc->get<std::string>());
    }
    auto raw = map.find("rawdata");
    if (raw != map.end()) p.rawdata = *raw;
    return p;
}

}  // namespace zk
