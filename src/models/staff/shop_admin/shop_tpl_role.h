// A staff role preset: a named set of store permissions a store starts with.
// Industry templates and capability packs carry them.
#pragma once

#include "core/json.h"
#include "models/shop/common/shop_values.h"

#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

struct ShopTplRole {
    QString preset;
    std::optional<ShopLabels> name;
    QSet<QString> perms;
    qint64 seq = 0;

    // A value that is not a map reads as an empty preset.
    static ShopTplRole fromJson(const Json& value);
    // All four keys; "perms" in the fixed order, unknown codes dropped; "name" null when blank.
    Json toJson() const;
};

// The sixteen store permission codes in their fixed order.
const QStringList& shopTplPerms();
// Lower-case ASCII letters and "_", 1 to 32.
const QRegularExpression& shopTplPresetRe();
// "shoplib_role_err_key", "_dup", "_perms" or "_fixed"; none when the list passes.
std::optional<QString> shopTplRolesError(const QList<ShopTplRole>& roles);
// The preset's own name in lang, else "shoplib_preset_<code>" translated, else the code.
QString shopTplPresetName(const ShopTplRole& role, const QString& lang);

}  // namespace zk
