// Lifting the freeze ("unf") or the ban ("unb") of a user account: one editor
// and one view, their keys chosen by the family's prefix (any other prefix is "unf").
#pragma once

#include "core/json.h"
#include "features/flow/forms/form_value_rules.h"
#include "services/flow/engine/flow_registries.h"

#include <QList>
#include <QString>

#include <functional>

namespace zk {

// 0 "flow_unf_prev_none", 4 "flow_unf_prev_pending", else the account state's label.
QString restorePrevLabel(qint64 state);

// sn a signed 64-bit integer of at least 1, reason 1 to 200 code points;
// errors "flow_<p>_err_sn" and "flow_<p>_err_reason"; data {"sn", "reason"}.
FormCheck checkAccountRestore(const QString& prefix, const QString& sn, const QString& reason);

std::function<QList<FlowField>(const Json&)> accountRestoreView(const QString& prefix);

}  // namespace zk
