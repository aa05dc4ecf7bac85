// The store profile as its editor holds it: the values a manager edits, the
// body of the save, the checks, the lock-minute choices, and the merge after
// another manager saved first (the user's own edits stay, every field the
// user left takes the newer record's value, so saving again never writes a
// stale value over the other change).
#pragma once

#include "core/json.h"
#include "models/shop/common/shop_manage.h"
#include "models/shop/common/shop_values.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

struct ShopProfileValues {
    ShopLabels name;
    ShopLabels intro;
    QString logo;
    QString cover;
    QStringList categories;
    QString lang = QStringLiteral("zh");
    QString currency;
    qint64 viewMode = 0;  // 0 automatic, 1 text list, 2 thumbnails, 3 large pictures
    QString tz;
    bool online = true;
    bool offline = false;
    qint64 lockMinutes = 15;

    static ShopProfileValues of(const ShopManage& store);
    qint64 modes() const { return (online ? 1 : 0) + (offline ? 2 : 0); }
    bool operator==(const ShopProfileValues&) const = default;
};

// Per field (per language for the texts): the user's value where it differs
// from base, else fresh's.
ShopProfileValues shopProfileMerge(const ShopProfileValues& base, const ShopProfileValues& mine,
                                   const ShopProfileValues& fresh);

// The save body in the server's key order; "currency" only while it is not locked.
Json shopProfileBody(const QString& merchantid, const QString& version, const ShopProfileValues& values,
                     bool currencyLocked);

struct ShopProfileErrors {
    std::optional<QString> name;   // "shopm_err_name_required", "_long" or "_bad"
    std::optional<QString> intro;  // "shopm_err_name_long" or "_bad"
    bool modes = false;            // neither online nor offline
    bool any() const { return name || intro || modes; }
};

ShopProfileErrors shopProfileErrors(const ShopProfileValues& values);

// "shopstk_hours" for whole hours, else "shopstk_minutes".
QString shopLockMinuteLabel(qint64 minutes);

}  // namespace zk
