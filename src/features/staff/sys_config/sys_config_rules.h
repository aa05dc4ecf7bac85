// The server configuration pages' rules: grouping and search of the list, the
// value checks of each format, the read-only reasons and format labels, the
// status of a secret item and the changes a value makes.
#pragma once

#include "core/json_doc/json_doc.h"
#include "models/staff/admin/sys_config_records.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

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

// The pickers beside a date or time field. Both write the field's own form and
// know no time zone: the value is saved as the field shows it.
// The day the date wheel starts on: the trimmed text read as an ISO date or
// date-time, else today.
QDate configPickStartDay(const QString& text, QDate today);
// The first and last day the date wheel offers: 1 January 2000 to 1 January
// twenty years after today's year.
std::pair<QDate, QDate> configPickDayRange(QDate today);
// A picked day as the field writes it: 2031-04-07.
QString configDayText(QDate day);
// The hour and minute the time wheel starts on: the trimmed text split at ":",
// a part that is missing, not a number or out of range read as 0.
QTime configPickStartTime(const QString& text);
// A picked time as the field writes it: 07:05 (the seconds a value had are dropped).
QString configTimeText(QTime time);

// The translation key of an item's read-only reason, by exact name.
QString readOnlyReason(const QString& name);
// The format badge's text: "JSON" itself, else a translation key.
QString configFormatLabel(ConfigFormat format);

// The status of a secret item's value against what was stored.
enum class ConfigSecretState { kept, replaced, cleared, unset };
ConfigSecretState configSecretState(const QString& secret, const QString& stored);

}  // namespace zk
