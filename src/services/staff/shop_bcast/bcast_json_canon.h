// The canonical text of an audience, so two audiences compare equal whatever
// the order of their members: keys sorted by UTF-16 units, strings escaped as
// ECMAScript's JSON.stringify does, no white space. The console's JSON diff
// needs the same writer; the two are meant to become one.
#pragma once

#include "core/json.h"
#include "models/staff/admin/shop_bcast_records.h"

#include <QString>

namespace zk {

QString bcastCanonText(const Json& value);
QString bcastAudienceCanon(const BcastAudience& audience);

}  // namespace zk
