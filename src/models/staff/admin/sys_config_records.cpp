/*
 * Builds configuration items, details and history entries from JSON, turning unexpected field
 * types into text, zero or false instead of failing. Fields are converted through sys_config_read,
 * and a detail runs SysConfigItem::fromMap on its own map, so a change there affects list and
 * editor alike. Only SysConfigDetail::fromMap can refuse a reply.
 */
#include "models/staff/admin/sys_config_records.h"

#include "models/common/json_read.h"

#include <QTimeZone>

namespace zk {

namespace sys_config_records_detail {

// Checks the characters by hand because toLongLong would also accept surrounding blanks. "+7"
// gives 7; "", "-", " 7" and "4.2" give none.
std::optional<qint64> decimal(const QString& s) {
    qsizetype i = 0;
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) ++i;
    if (i == s.size()) return std::nullopt;
    for (qsizetype j = i; j < s.size(); ++j) {
        if (s[j] < QLatin1Char('0') || s[j] > QLatin1Char('9')) return std::nullopt;
    }
    bool ok = false;
    // Well-formed digits can still exceed 64 bits; ok is then false and the result is none.
    const qint64 v = s.toLongLong(&ok, 10);
    return ok ? std::optional(v) : std::nullopt;
}

}  // namespace sys_config_records_detail

ConfigFormat config_format::parse(const QString& text) {
    static const QList<std::pair<QString, ConfigFormat>> kNames = {
        {QStringLiteral("json"), ConfigFormat::json},   {QStringLiteral("int"), ConfigFormat::int_},
        {QStringLiteral("float"), ConfigFormat::float_}, {QStringLiteral("bool"), ConfigFormat::bool_},
        {QStringLiteral("date"), ConfigFormat::date},   {QStringLiteral("time"), ConfigFormat::time},
        {QStringLiteral("secret"), ConfigFormat::secret}};
    for (const auto& [name, format] : kNames) {
        if (text == name) return format;
    }
    return ConfigFormat::text;
}

QString sys_config_read::text(const Json& value) { return json_read::anyText(value); }

// The number 4.2 gives 4, but the text "4.2" gives 0, since text must be a plain integer.
qint64 sys_config_read::number(const Json& value) {
    if (value.is_number()) return json_read::truncatedNumber(value).value_or(0);
    return sys_config_records_detail::decimal(text(value)).value_or(0);
}

SysConfigItem SysConfigItem::fromMap(const Json& map) {
    using json_read::at;
    SysConfigItem item;
    item.name = sys_config_read::text(at(map, "name"));
    item.sort = sys_config_read::text(at(map, "sort"));
    item.remarks = sys_config_read::text(at(map, "remarks"));
    item.format = config_format::parse(sys_config_read::text(at(map, "format")));
    // Only the boolean true counts; 1 or "true" reads as false.
    item.sealed = at(map, "sealed") == Json(true);
    item.readonly = at(map, "readonly") == Json(true);
    item.size = sys_config_read::number(at(map, "size"));
    item.state = sys_config_read::number(at(map, "state"));
    return item;
}

QStringList SysConfigDetail::secretPaths() const {
    QStringList out;
    for (const ConfigSecret& s : secrets) out.append(s.path);
    return out;
}

std::optional<SysConfigDetail> SysConfigDetail::fromMap(const Json& map) {
    using json_read::at;
    const Json& secrets = at(map, "secrets");
    // Refused because reading a malformed list as empty would present secret leaves as ordinary
    // ones.
    if (!secrets.is_null() && !secrets.is_array()) return std::nullopt;
    SysConfigDetail d;
    d.item = SysConfigItem::fromMap(map);
    d.value = sys_config_read::text(at(map, "value"));
    d.version = sys_config_read::text(at(map, "version"));
    for (const Json& s : json_read::lenientList(secrets)) d.secrets.append({sys_config_read::text(at(s, "path"))});
    d.suspect = at(map, "suspect") == Json(true);
    return d;
}

ConfigHistory ConfigHistory::fromMap(const Json& map) {
    using json_read::at;
    ConfigHistory h;
    h.id = sys_config_read::text(at(map, "id"));
    // Any action other than 2 is an ordinary change. The text "2" counts as well, because number
    // reads decimal text.
    h.isRollback = sys_config_read::number(at(map, "action")) == 2;
    // Paths that are no list are not read.
    if (const Json& paths = at(map, "paths"); paths.is_array()) {
        for (const Json& p : paths) h.paths.append(sys_config_read::text(p));
    }
    h.operatorSn = sys_config_read::number(at(map, "operator"));
    // number gives 0 for a missing or unreadable time, so created stays empty instead of showing
    // 1970.
    if (const qint64 ms = sys_config_read::number(at(map, "created")); ms >= 1) {
        h.created = QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc());
    }
    return h;
}

}  // namespace zk
