// The one JSON type of the project: keeps key order and 64-bit integers exactly.
#pragma once

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QString>

#include <optional>

namespace zk {

using Json = nlohmann::ordered_json;

inline QString toQString(const std::string& s) { return QString::fromStdString(s); }
inline std::string toStd(const QString& s) { return s.toStdString(); }

// Compact JSON text as UTF-8 bytes.
inline QByteArray jsonBytes(const Json& j) {
    const std::string s = j.dump(-1, ' ', false, Json::error_handler_t::strict);
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

// Parses UTF-8 JSON; none on any syntax or encoding error.
inline std::optional<Json> parseJson(const QByteArray& bytes) {
    try {
        return Json::parse(bytes.constBegin(), bytes.constEnd());
    } catch (const Json::exception&) {
        return std::nullopt;
    }
}

// Text form of a JSON scalar as the server's dynamic code expects it:
// texts as they are, numbers in their shortest decimal form, null as empty.
inline QString jsonText(const Json& j) {
    if (j.is_null()) return {};
    if (j.is_string()) return QString::fromStdString(j.get<std::string>());
    return QString::fromStdString(j.dump());
}

}  // namespace zk
