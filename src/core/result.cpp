/*
 * Turns reply maps into Result and DataPacket values. The two fromMap() overloads of each type
 * share a helper for the small fields (headOf(), encOf()) and differ only in whether the remaining
 * field, value or rawdata, is copied or moved. A map that is not an object yields defaults, which
 * for Result means a failure. An unreadable state or encdata throws ReplyDecodeError instead of
 * passing for a default.
 */
#include "core/result.h"
#include "core/json.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace zk {

namespace result_detail {
QString textOf(const Json& map, const char* name) {
    if (!map.is_object()) return {};
    auto it = map.find(name);
    if (it == map.end()) return {};
    return jsonText(*it);
}

// "state" must be a number (truncated toward zero) or absent/null (0); a number
// outside the 64-bit range is as unreadable as a text.
long long stateOf(const Json& map) {
    if (!map.is_object()) return 0;
    auto it = map.find("state");
    if (it == map.end() || it->is_null()) return 0;
    // Tested before is_number_integer(), which is also true for unsigned numbers: get<long long>()
    // would turn 18446744073709551615 into -1.
    if (it->is_number_unsigned()) {
        const auto u = it->get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<long long>::max()))
            throw ReplyDecodeError("reply state is out of range");
        return static_cast<long long>(u);
    }
    if (it->is_number_integer()) return it->get<long long>();
    if (it->is_number_float()) {
        // NaN fails the comparisons below, so the negated test rejects it as well; -0.5 truncates
        // to zero and passes.
        const double d = std::trunc(it->get<double>());
        // 2^63 itself does not fit; every double below it that is whole does.
        if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0))
            throw ReplyDecodeError("reply state is out of range");
        return static_cast<long long>(d);
    }
    throw ReplyDecodeError("reply state is not a number");
}
}  // namespace result_detail

Result Result::headOf(const Json& map, ByteSlices blobs) {
    Result r;
    r.m_key = result_detail::textOf(map, "key");
    r.m_code = result_detail::textOf(map, "code");
    r.m_message = result_detail::textOf(map, "message");
    // A missing state reads as 0 and so fails; 0.9 truncates to 0 and fails too, while 1.5 or 2
    // succeeds.
    r.m_kind = result_detail::stateOf(map) < 1 ? Kind::Failure : Kind::Success;
    r.m_blobs = std::move(blobs);
    return r;
}

Result Result::fromMap(const Json& map, ByteSlices blobs) {
    Result r = headOf(map, std::move(blobs));
    if (map.is_object())
        if (auto it = map.find("value"); it != map.end()) r.m_value = *it;
    return r;
}

Result Result::fromMap(Json&& map, ByteSlices blobs) {
    // The head is read before anything is moved out, so a throw over the state leaves the caller's
    // map intact.
    Result r = headOf(map, std::move(blobs));
    if (map.is_object())
        if (auto it = map.find("value"); it != map.end()) r.m_value = std::move(*it);
    return r;
}

Result Result::fromMapWithRawData(Json map, std::optional<Json> rawdata) {
    Result r = fromMap(std::move(map));
    r.m_rawdata = std::move(rawdata);
    r.m_blobs.clear();
    return r;
}

// The kind stays at its default, Failure. With an empty message the result can't be told from
// Result() by isEmptyFailure().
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

namespace result_detail {
// The packet's "encdata" alone.
DataPacket encOf(const Json& map) {
    DataPacket p;
    if (!map.is_object()) return p;
    auto enc = map.find("encdata");
    // A null encdata counts as absent and leaves the text empty, whereas a null rawdata replaces
    // the default "" in fromMap().
    if (enc != map.end() && !enc->is_null()) {
        if (!enc->is_string()) throw ReplyDecodeError("encdata is not text");
        p.encdata = toQString(enc->get<std::string>());
    }
    return p;
}
}  // namespace result_detail

DataPacket DataPacket::fromMap(const Json& map) {
    DataPacket p = result_detail::encOf(map);
    if (map.is_object())
        if (auto raw = map.find("rawdata"); raw != map.end()) p.rawdata = *raw;
    return p;
}

DataPacket DataPacket::fromMap(Json&& map) {
    DataPacket p = result_detail::encOf(map);
    if (map.is_object())
        if (auto raw = map.find("rawdata"); raw != map.end()) p.rawdata = std::move(*raw);
    return p;
}

}  // namespace zk
