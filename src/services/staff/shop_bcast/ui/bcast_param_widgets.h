// The field of each audience parameter kind: languages, countries, stores,
// days and whole numbers. A kind without a builder has no field; the editor
// shows a notice in its place.
#pragma once

#include "services/staff/shop_bcast/bcast_rules.h"

#include <QMap>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace zk {

// The builder of a kind, none for a kind without a field.
const BcastParamBuilder* bcastParamWidgets(const QString& kind);

}  // namespace zk
