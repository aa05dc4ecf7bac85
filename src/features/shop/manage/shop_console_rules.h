// What the store console shows of a store for the user's standing in it: the
// built-in rows, the store-level actions, the notices and their texts. Pure
// over the store record; the console and its tests read them.
#pragma once

#include "core/text/time_format.h"
#include "models/shop/common/shop_browse.h"
#include "models/shop/common/shop_manage.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <any>
#include <optional>

namespace zk {

// The store a console route is for: "merchantid" of a map of arguments (its
// text form), else of the route's query; "" when neither names one.
QString shopMerchantArg(const std::any& arguments, const QMap<QString, QString>& query = {});

// The console's own rows in their order; each true when the user may use it.
struct ShopConsoleBuiltins {
    bool entityBind = false;
    bool profile = false;
    bool locations = false;
    bool myLocations = false;  // never with locations
    bool hours = false;
    bool visibility = false;
    bool sections = false;
    bool staff = false;
    bool oplog = false;
    bool operator==(const ShopConsoleBuiltins&) const = default;
};
ShopConsoleBuiltins shopConsoleBuiltins(const ShopManage& store);

struct ShopConsoleActions {
    bool toggle = false;  // pause, or resume a paused store
    bool resume = false;  // the toggle resumes
    bool transfer = false;
    bool close = false;
    bool leave = false;
    bool operator==(const ShopConsoleActions&) const = default;
};
ShopConsoleActions shopConsoleActions(const ShopManage& store);

// The owner's entity notices in order: each notice's object name and its text
// ("shop_manage_entity_lapsed", then "shop_manage_entity_unverified").
QList<std::pair<QString, QString>> shopEntityNotices(const ShopManage& store);

// The translated lines of the pending-transfer notice joined by line breaks.
QString shopPendingTransferText(const ShopPendingTransfer& transfer, const TimeBasis& basis = TimeBasis::system());

// The transfer sheet's notice lines: the effects, then the group line for a
// group's store, then the entity line (a bound entity, or an entity type above 1).
QStringList shopTransferNoticeLines(const ShopManage& store);

// An open state's text ("shopm_open_open" ...), with when it next changes and,
// for a store in another zone than the device, the local-time mark; "" for an
// unknown state.
QString shopOpenText(const ShopOpenState& open, const QString& tz = {}, const QString& deviceTz = {},
                     const TimeBasis& basis = TimeBasis::system());

// "shop_op_<code>", or "shopm_op_unknown" with the code when the language has no text for it.
QString shopOpText(qint64 action);
// The actor's name and "sn <number>" joined by " · "; either left out when empty.
QString shopOplogActor(const ShopOplog& log);

}  // namespace zk
