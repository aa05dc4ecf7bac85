// What the sign-request pages (create, wait, list) are built with.
#pragma once

#include "core/clock.h"
#include "core/controller/dialogs.h"
#include "core/json.h"
#include "core/result.h"
#include "core/snackbar_util.h"
#include "features/wallet/send/wallet_send_controller.h"
#include "models/wallet/common/wallet_net.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class AppLifecycle;
class IWalletSigner;
class ShellSlot;
class WalletRepository;
class WalletStores;

// The wait page's route arguments.
struct WalletRelayWaitArgs {
    QString reqid;
    bool pushed = true;
    std::optional<WalletSendPreset> preset;
    int state = 0;  // the known state as the server's number; 0 for none
    std::optional<WalletNet> net;
};

struct WalletRelayDeps {
    WalletRepository* repository = nullptr;  // required
    const WalletStores* stores = nullptr;    // required
    IWalletSigner* channel = nullptr;        // required: whether this device can sign
    QPointer<WalletRelayNav> nav;  // required
    QPointer<WalletRelayCompleter> completer;
    TimeSource time;
    std::function<QString()> accountSn;  // "" when no one is signed in
    // The wallet step-up of a create ("/wallet/signreq/create"): none when the user left it.
    std::function<QCoro::Task<std::optional<Result>>(QString path, Json body, std::function<void()> onLastRound,
                                                     std::function<void()> onRestart)>
        stepUp;
    std::function<void(WalletRelayWaitArgs)> openWait;      // replaces the create page
    std::function<void(WalletSendPreset)> openCreate;       // replaces the wait page
    std::function<QCoro::Task<>(WalletSendPreset)> openSend;  // the relay send page, until it is left
    std::function<QCoro::Task<bool>(ConfirmDialogArgs)> confirm;
    std::function<void(QString text, MessageType type)> say;
    std::function<void(QString url)> openUrl;
    // The scanner's one text (barcodes off); none when the user left. None: no scan button.
    std::function<QCoro::Task<std::optional<QString>>()> pickScan;
    // The asset sheet: the tapped asset, or none; none: the asset tile opens nothing.
    std::function<QCoro::Task<std::optional<WalletSendAsset>>(WalletAssetSheet)> pickAsset;
    // The app's life cycle: the wait and list pages pause in the background. None: always in front.
    AppLifecycle* lifecycle = nullptr;
    std::function<void()> back;
    std::function<void(const QString&)> log;
    const ShellSlot* shell = nullptr;
};

}  // namespace zk
