// The bottom sheet in which the payer answers a merchant's collect request
// (built beside the registrations, as it draws with the balance rows).
//
// Object names: "balance_pending_sheet", "balance_first_warn", "balance_pending_card",
// "balance_pending_amount", "balance_pending_amount_note", "balance_pending_remark",
// "balance_pending_left", "balance_pending_method_bar", "balance_confirm_notice",
// "balance_pending_confirm", "balance_pending_reject".
#pragma once

#include "features/money/balance/code/pending_sheet_controller.h"
#include "services/chat/im/ui/im_avatar.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace zk {

class OverlayHost;

// Shows the sheet on host (the window's when null) and completes with its
// outcome, or none when it was dismissed or there was nowhere to show it.
QCoro::Task<std::optional<PendingSheetOutcome>> showPendingSheet(PendingSheetController& controller,
                                                                ImAvatarPorts avatars, OverlayHost* host = nullptr);

// A sheet with its own controller over deps, for as long as it is shown.
QCoro::Task<std::optional<PendingSheetOutcome>> openPendingSheet(PendingSheetDeps deps, ImAvatarPorts avatars);

}  // namespace zk
