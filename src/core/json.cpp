#include "core/json.h"

#include <QStringDecoder>

#include <algorithm>
#include <string>
#include <vector>

namespace zk {

QString json_detail::textKeepingInitialBom(std::string_view utf8) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

namespace json_parse_detail {

// Builds the document Json::parse builds and stops at the first list or map
// that would nest deeper than kMaxJsonDepth. The values of an open list or map
// wait on one stack and move into it once it closes, so each one is allocated
// once at its size (the library's own builder grows every map key by key and
// copies its keys each time it grows).
class DepthLimitedDom {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    explicit DepthLimitedDom(Json& root) : m_root(root) { m_values.reserve(64); }

    bool null() { return put(Json(nullptr)); }
    bool boolean(bool v) { return put(Json(v)); }
    bool number_integer(number_integer_t v) { return put(Json(v)); }
    bool number_unsigned(number_unsigned_t v) { return put(Json(v)); }
    bool number_float(number_float_t v, const string_t&) { return put(Json(v)); }
    // A copy: the lexer reuses its buffer for the next text.
    bool string(string_t& v) { return put(Json(v)); }
    bool binary(binary_t& v) { return put(Json::binary(std::move(v))); }
    bool key(string_t& v) {
        m_keys.push_back(v);
        return true;
    }
    bool start_object(std::size_t) { return enter(); }
    bool end_object() {
        const Frame f = m_frames.back();
        m_frames.pop_back();
        Json out = Json::object();
        auto& map = out.get_ref<Json::object_t&>();
        const std::size_t n = m_values.size() - f.values;
        map.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            string_t& k = m_keys[f.keys + i];
            Json& v = m_values[f.values + i];
            // A repeated key keeps its first place and takes the last value, as Json::parse does.
            auto it = std::find_if(map.begin(), map.end(), [&k](const auto& e) { return e.first == k; });
            if (it != map.end()) it->second = std::move(v);
            else map.emplace_back(std::move(k), std::move(v));
        }
        m_values.resize(f.values);
        m_keys.resize(f.keys);
        return put(std::move(out));
    }
    bool start_array(std::size_t) { return enter(); }
    bool end_array() {
        const Frame f = m_frames.back();
        m_frames.pop_back();
        Json out = Json::array();
        auto& list = out.get_ref<Json::array_t&>();
        list.reserve(m_values.size() - f.values);
        for (std::size_t i = f.values; i < m_values.size(); ++i) list.push_back(std::move(m_values[i]));
        m_values.resize(f.values);
        return put(std::move(out));
    }
    template <typename Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& e) {
        throw e;
    }

    bool tooDeep() const { return m_tooDeep; }

private:
    struct Frame {
        std::size_t values;
        std::size_t keys;
    };

    bool enter() {
        if (m_frames.size() >= static_cast<std::size_t>(kMaxJsonDepth)) {
            m_tooDeep = true;
            return false;
        }
        m_frames.push_back({m_values.size(), m_keys.size()});
        return true;
    }
    bool put(Json v) {
        if (m_frames.empty()) m_root = std::move(v);
        else m_values.push_back(std::move(v));
        return true;
    }

    Json& m_root;
    std::vector<Json> m_values;  // of every open list and map, innermost last
    std::vector<string_t> m_keys;
    std::vector<Frame> m_frames;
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
