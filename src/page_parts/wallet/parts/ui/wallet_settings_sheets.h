// The wallet settings' small shared questions: the sheet that picks who may
// see a registered address, and the dialog whose delete button opens only
// once the user typed a given word (before deleting an unreadable wallet).
//
// Object names: "wallet_vis_1".."wallet_vis_3" (the sheet's tiles);
// "wallet_typed_input", "wallet_typed_cancel", "wallet_typed_ok".
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zk {

class AppFormSheet;
class OverlayHost;

// The picker's sheet for family with current marked; each tile closes it with its value.
AppFormSheet* walletVisibilitySheet(const QString& family, int current);
// The chosen value; none when dismissed or without a window to show it in.
QCoro::Task<std::optional<int>> walletAskVisibilityDefault(QString family, int current, OverlayHost* host = nullptr);
// True only when the user typed word (blanks and case aside) and pressed delete.
QCoro::Task<bool> walletTypedConfirmDefault(QString word);

}  // namespace zk
