// What the shared send flow shows: the confirm sheet (the first-time payee
// warning, the payee, asset, amount and remark, the notice of a failed attempt
// and the button that submits), and the result panel of a definite outcome.
//
// Object names: "balance_transfer_confirm_sheet", "balance_first_warn",
// "balance_confirm_card", "balance_confirm_asset", "balance_confirm_amount",
// "balance_confirm_remark", "balance_confirm_notice", "balance_transfer_submit";
// "balance_transfer_result_<state>", "balance_result_card",
// "balance_result_amount", "balance_transfer_finish".
#pragma once

#include "models/money/balance/balance_records.h"
#include "services/money/balance/balance_send_flow.h"
#include "services/chat/im/ui/im_avatar.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QWidget;

namespace zk {

class AppFormCard;
class OverlayHost;

class OverlayEntry;

// The rows of a payment sheet's card, laid out alike on every such sheet: a muted
// caption kept right above its value (captionKey names the caption), an amount in
// the asset's form in the large face, and the card that spaces the rows apart.
QWidget* makeBalanceSheetField(const QString& caption, QWidget* value, const QString& captionKey = {});
QWidget* makeBalanceSheetAmount(const BalanceAsset& asset, const BigInt& amount, const QString& key);
AppFormCard* makeBalanceSheetCard(const QList<QWidget*>& rows, const QString& key, QWidget* parent = nullptr);

// Pushes a confirm sheet as a bottom entry that the close button, Escape and a
// tap outside close, except while held() answers true (a submit in flight).
OverlayEntry* pushBalanceConfirmSheet(OverlayHost* host, QWidget* sheet, std::function<bool()> held);

// The notice rows of a failed attempt (none or one).
QWidget* makeBalanceSendNotice(std::optional<SendNotice> notice, QWidget* parent = nullptr);

// Shows the confirm sheet for flow on host (the window's when null) and
// completes when it closes. The button awaits submit; a result closes the sheet
// and goes to showResult while owner (the page's controller) is alive. The
// close button, Escape and a tap outside close it (nothing is sent), except
// while a submit is in flight.
QCoro::Task<> showBalanceSendConfirmSheet(BalanceSendFlow& flow, QPointer<QObject> owner, ImAvatarPorts avatars,
                                          OverlayHost* host = nullptr);

struct BalanceSendResultArgs {
    BalanceSendResult result;
    std::optional<BalancePeer> payee;
    std::optional<BalanceAsset> asset;
    std::function<void()> onFinish;
    QString doneKey = QStringLiteral("balance_transfer_done");
    ImAvatarPorts avatars;
};

QWidget* makeBalanceSendResultPanel(BalanceSendResultArgs args, QWidget* parent = nullptr);

using BalanceResultPanelMaker =
    std::function<QWidget*(const BalanceSendResult&, const std::optional<BalancePeer>&,
                           const std::optional<BalanceAsset>&, std::function<void()> onFinish)>;

// The result panel a pay page ends on, with the avatars and the done text's key.
BalanceResultPanelMaker balanceResultPanelMaker(ImAvatarPorts avatars,
                                                QString doneKey = QStringLiteral("balance_transfer_done"));

}  // namespace zk
