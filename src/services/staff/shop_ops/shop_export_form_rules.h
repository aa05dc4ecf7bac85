// The data export request ("shop_export", form "export"): what its editor
// starts from, its one blocking reason at a time, the data it files in the
// server's key order, and the rows of a filed request. Days are whole UTC
// days, so the range never follows the device's zone.
#pragma once

#include "core/json.h"
#include "services/staff/shop_ops/shop_ops_form_rules.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace zk {

// What the editor holds; the days are UTC midnights.
struct ShopExportForm {
    std::optional<qint64> kind;  // 1 to 4; none until chosen
    qint64 method = 0;           // 0 to 5, 0 for every pay method
    QDateTime from;
    QDateTime to;
    QString merchant;  // as typed
};

struct ShopExportError {
    QString field;  // "kind", "range" or "merchant"
    QString key;
    bool operator==(const ShopExportError&) const = default;
};

// The translated text of an error key of shopExportCheck ("" for any other).
QString shopExportErrorText(const QString& key);
// Midnight UTC of the day holding nowMs.
QDateTime shopExportTodayUtc(qint64 nowMs);
// The calendar days from from to to, both counted (0 or less when to comes first).
qint64 shopExportDays(const QDateTime& from, const QDateTime& to);
// The saved or launch data read back: an unknown kind is none, an unknown
// method 0, an impossible day today (the last) or six days before it (the
// first), a merchant id only when valid.
ShopExportForm shopExportSetup(const Json& initial, qint64 nowMs);
// The first failing rule, none when the request may be filed.
std::optional<ShopExportError> shopExportCheck(const ShopExportForm& form);
// kind, from, to, method, then merchantid only when one was typed (white space removed).
Json shopExportData(const ShopExportForm& form);
// The read-only rows of a filed request.
QList<ShopOpsRow> shopExportRows(const Json& data);

}  // namespace zk
