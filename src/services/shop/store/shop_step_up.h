// The store calls that need the user's step-up verification (closing a store,
// binding its operating entity, handing it over). When the dialog closes after
// it posted the plan's last step and before any answer came back, nothing
// tells whether the call took effect: that outcome is the failure
// "shop.uncertain", so the page reloads instead of assuming either way.
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "services/account/step_up/step_up_entry.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zk {

class StepUpVerifier;

struct ShopStepUpArgs {
    StepUpBegin begin;                   // the first post; silent, its plain failure is toasted here
    StepUpVerifier* verifier = nullptr;  // the window's dialog; null: no dialog
    StepUpOpen open;                     // opens the dialog instead of the verifier (tests)
};

// The final reply as a success, the failure that ended it, "shop.uncertain",
// or none when the user left before the last step or no dialog could open.
QCoro::Task<std::optional<Result>> shopStepUp(QString path, Json body, ShopStepUpArgs args);

// The failure of a last step whose outcome never came back.
Result shopUncertain();

}  // namespace zk
