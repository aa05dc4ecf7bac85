// The one JSON type of the project: keeps key order and 64-bit integers exactly.
#pragma once

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace zk {

using Json = nlohmann::ordered_json;

// The deepest nesting of lists and maps a parsed document may have. Copying,
// comparing and writing JSON recurse once per level, so a deeper document is a
// parse error and nothing recursive ever sees it.
inline constexpr int kMaxJsonDepth = 256;

inline QString toQString(const std::string& s) { return QString::fromStdString(s); }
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
    if (j.is_string()) return QString::fromStdString(j.get<std::string>());
    return QString::fromStdString(j.dump());
}

}  // namespace zk
