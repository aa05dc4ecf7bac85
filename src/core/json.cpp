#include "core/json.h"

#include <string>

namespace zk {

namespace json_parse_detail {

// Builds the document exactly as Json::parse does and stops at the first list
// or map that would nest deeper than kMaxJsonDepth.
class DepthLimitedDom {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    explicit DepthLimitedDom(Json& root) : m_dom(root, true) {}

    bool null() { return m_dom.null(); }
    bool boolean(bool v) { return m_dom.boolean(v); }
    bool number_integer(number_integer_t v) { return m_dom.number_integer(v); }
    bool number_unsigned(number_unsigned_t v) { return m_dom.number_unsigned(v); }
    bool number_float(number_float_t v, const string_t& s) { return m_dom.number_float(v, s); }
    bool string(string_t& v) { return m_dom.string(v); }
    bool binary(binary_t& v) { return m_dom.binary(v); }
    bool key(string_t& v) { return m_dom.key(v); }
    bool start_object(std::size_t n) { return enter() && m_dom.start_object(n); }
    bool end_object() {
        --m_depth;
        return m_dom.end_object();
    }
    bool start_array(std::size_t n) { return enter() && m_dom.start_array(n); }
    bool end_array() {
        --m_depth;
        return m_dom.end_array();
    }
    template <typename Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& e) {
        return m_dom.parse_error(position, token, e);
    }

    bool tooDeep() const { return m_tooDeep; }

private:
    bool enter() {
        if (++m_depth <= kMaxJsonDepth) return true;
        m_tooDeep = true;
        return false;
    }

    nlohmann::detail::json_sax_dom_parser<Json> m_dom;
    int m_depth = 0;
    bool m_tooDeep = false;
};

}  // namespace json_parse_detail

Json parseJsonOrThrow(QByteArrayView utf8) {
    Json out;
    json_parse_detail::DepthLimitedDom dom(out);
    const char* first = utf8.data();
    const bool ok = Json::sax_parse(first, first + utf8.size(), &dom);
    if (dom.tooDeep()) {
        throw Json::parse_error::create(
            101, 0, "document nested deeper than " + std::to_string(kMaxJsonDepth) + " levels", nullptr);
    }
    // Syntax errors have thrown already; a stop without one is still a failure.
    if (!ok) throw Json::parse_error::create(101, 0, "document not read", nullptr);
    return out;
}

std::optional<Json> parseJson(QByteArrayView utf8) {
    try {
        return parseJsonOrThrow(utf8);
    } catch (const Json::exception&) {
        return std::nullopt;
    }
}

}  // namespace zk
