// The rules of a store's locations (a personal store calls them places): who
// sees and edits which, the list's order, the editor's values and their
// checks, the save body in the server's key order and the rebase of edits on
// a location another manager saved meanwhile.
#pragma once

#include "core/json.h"
#include "models/shop/common/shop_manage.h"
#include "models/shop/common/shop_place.h"

#include <QList>
#include <QString>

#include <optional>

namespace zk {

// The text of "shopm_loc_kind_" and the kind.
QString shopLocationKindText(qint64 kind);

// The locations a user is shown: not withdrawn, and the user holds "settings"
// store-wide, or "settings" or "staff" at the location; by "seq".
QList<ShopLocation> shopLocListed(const ShopMy& my, const QList<ShopLocation>& all);

// What the editor holds of a location.
struct ShopLocForm {
    ShopLabels name;
    qint64 kind = 1;
    QString phone;    // as typed
    QString phoneCc;  // the dialing code without "+"
    std::optional<ShopPlace> place;
    qint64 blur = 0;
    QString tz;  // "" follows the store
    bool venue = false;
    bool operator==(const ShopLocForm&) const = default;
};

// A location's values; a new one's defaults (blur 2 in a personal store).
ShopLocForm shopLocFormOf(const ShopManage& store, const std::optional<ShopLocation>& location);

// The save body. phoneCc is the code to send ("" for none); a personal store's kind is 1.
Json shopLocSaveBody(const ShopManage& store, const std::optional<ShopLocation>& location, const ShopLocForm& form,
                     const QString& phoneCc);

// "shopm_err_place" ("_p" in a personal store) without a place, a country, or
// for kind 1 the coordinates; then "loc_region1_need" when the region tree
// wants a first-level region; else none.
std::optional<QString> shopLocPlaceError(const ShopManage& store, qint64 kind, const std::optional<ShopPlace>& place);

// mine rebased on fresh (shopMergeFields): a value (each name language, the
// kind, the phone with its code, the place, precision, zone, venue) mine
// changed from base stays; every other one is fresh's.
ShopLocForm shopLocRebase(const ShopLocForm& base, const ShopLocForm& mine, const ShopLocForm& fresh);

}  // namespace zk
