// The server configuration pages' rules: grouping and search of the list, the
// value checks of each format, the read-only reasons and format labels, the
// status of a secret item and the changes a value makes.
#pragma once

#include "core/json_doc/json_doc.h"
#include "models/staff/admin/sys_config_records.h"

#include <QList>
#include <QString>

#include <utility>

namespace zk {

using SysConfigGroup = std::pair<QString, QList<SysConfigItem>>;

// Groups by category in the order each first appears; the trimmed, lower-cased
// query must be found in the name or the remarks.
QList<SysConfigGroup> groupSysConfigs(const QList<SysConfigItem>& items, const QString& query);

bool isValidConfigDate(const QString& text);
bool isValidConfigTime(const QString& text);
bool isValidConfigInt(const QString& text);
bool isValidConfigFloat(const QString& text);

// The translation key of an item's read-only reason, by exact name.
QString readOnlyReason(const QString& name);
// The format badge's text: "JSON" itself, else a translation key.
QString configFormatLabel(ConfigFormat format);

// The status of a secret item's value against what was stored.
enum class ConfigSecretState { kept, replaced, cleared, unset };
ConfigSecretState configSecretState(const QString& secret, const QString& stored);

}  // namespace zk
