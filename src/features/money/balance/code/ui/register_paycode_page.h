// Puts the pay code page ("/pay/payment") and its binding into the route
// table; start-up calls it before the route tree is first read.
#pragma once

#include "core/clock.h"
#include "core/rx.h"
#include "features/money/balance/balance_page_deps.h"
#include "features/money/balance/code/pending_push.h"
#include "core/snackbar_util.h"
#include "services/money/balance/balance_points.h"
#include "services/money/balance/pay_source.h"
#include "services/money/balance/pending_watch.h"
#include "services/chat/im/ui/im_avatar.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace zk {

struct PaycodePageUiDeps {
    BalancePageDeps page;
    ImAvatarPorts avatars;
    const TimeSource* time = nullptr;  // the app's; none: the system's
    // The app-lock screen's flag; none: never locked.
    std::function<const Rx<bool>*()> locked;
    // The wallet's coins for paying (payCryptoAssets); empty until the wallet
    // area fills it, and then only balance sources show.
    std::function<QCoro::Task<QList<PaySource>>()> payCryptoAssets;
    std::function<bool()> walletOn;
    std::function<void(QString)> logLine;
    PaycodeIssuedLog* issuedLog = nullptr;
    // The confirm sheet's neighbours: the danger dialog, toasts, a refusal's
    // toast and the wallet's locked transfer (empty: crypto requests are refused).
    std::function<QCoro::Task<bool>(QString title, QString content, QString confirm)> askDanger;
    std::function<void(QString key, MessageType type)> toast;
    std::function<void(const Result&)> failToast;
    std::function<QCoro::Task<>(BalancePeer payee, BalanceCryptoLock lock, std::function<void(QString)> onSent)>
        openCryptoTransfer;
    // Where the push opener finds the page on screen.
    PaycodeLivePage* live = nullptr;
};

void registerPaycodePage(std::shared_ptr<const PaycodePageUiDeps> deps);

}  // namespace zk
