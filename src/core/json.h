// The one JSON type of the project: keeps key order and 64-bit integers exactly.
#pragma once

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>
#include <string_view>

namespace zk {

using Json = nlohmann::ordered_json;

// The deepest nesting of lists and maps a parsed document may have. Copying,
// comparing and writing JSON recurse once per level, so a deeper document is a
// parse error and nothing recursive ever sees it.
inline constexpr int kMaxJsonDepth = 256;

namespace json_detail {
QString textKeepingInitialBom(std::string_view utf8);
}
// The text of a JSON string, every character kept: Qt's UTF-8 decoding drops
// a leading U+FEFF as a byte-order mark, which inside a JSON value is part of
// the text (a value saved back, or two values compared, would lose it).
inline QString toQString(std::string_view utf8) {
    if (utf8.size() >= 3 && utf8.compare(0, 3, "\xEF\xBB\xBF") == 0) return json_detail::textKeepingInitialBom(utf8);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}
inline std::string toStd(const QString& s) { return s.toStdString(); }

// Compact JSON text as UTF-8 bytes.
inline QByteArray jsonBytes(const Json& j) {
    const std::string s = j.dump(-1, ' ', false, Json::error_handler_t::strict);
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

// Parses UTF-8 JSON text, the whole of it. Throws Json::parse_error on a syntax
// or encoding error and on nesting deeper than kMaxJsonDepth. Every JSON text
// that comes from outside the process is read through here or parseJson.
Json parseJsonOrThrow(QByteArrayView utf8);

// As parseJsonOrThrow; none on any error.
std::optional<Json> parseJson(QByteArrayView utf8);

// Text form of a JSON scalar as the server's dynamic code expects it:
// texts as they are, numbers in their shortest decimal form, null as empty.
inline QString jsonText(const Json& j) {
    if (j.is_null()) return {};
    if (j.is_string()) return toQString(j.get_ref<const std::string&>());
    return toQString(j.dump());
}

}  // namespace zk
