// The server configuration's records: an item as the list shows it, its
// detail as the editor reads and writes it, and its change history. Every
// key is read leniently: a value of an unexpected type never fails a record.
#pragma once

#include "core/json.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

// How an item's value is written and edited.
enum class ConfigFormat { json, text, int_, float_, bool_, date, time, secret };

namespace config_format {
// The exact, case-sensitive names; anything else is text.
ConfigFormat parse(const QString& text);
}  // namespace config_format

namespace sys_config_read {
// Missing or null: empty; a text as it is; anything else in its plain text form.
QString text(const Json& value);
// A number's integer part; anything else read as a signed decimal integer, else 0.
qint64 number(const Json& value);
}  // namespace sys_config_read

struct SysConfigItem {
    QString name;
    QString sort;  // the category; empty for none
    QString remarks;
    ConfigFormat format = ConfigFormat::text;
    bool sealed = false;
    bool readonly = false;
    qint64 size = 0;
    qint64 state = 0;  // 1: on

    bool on() const { return state == 1; }
    static SysConfigItem fromMap(const Json& map);
    bool operator==(const SysConfigItem&) const = default;
};

// One secret leaf of a value: its JSON pointer inside a json value.
struct ConfigSecret {
    QString path;
    bool operator==(const ConfigSecret&) const = default;
};

struct SysConfigDetail {
    SysConfigItem item;
    // The stored value as text; keep markers stand in for stored secrets.
    QString value;
    // Sent back unchanged with a write.
    QString version;
    QList<ConfigSecret> secrets;
    bool suspect = false;

    QStringList secretPaths() const;
    // None when "secrets" is neither a list nor null: the reply cannot be read.
    static std::optional<SysConfigDetail> fromMap(const Json& map);
    bool operator==(const SysConfigDetail&) const = default;
};

struct ConfigHistory {
    QString id;
    bool isRollback = false;
    QStringList paths;  // the leaves the change touched
    qint64 operatorSn = 0;
    std::optional<QDateTime> created;

    static ConfigHistory fromMap(const Json& map);
};

}  // namespace zk
