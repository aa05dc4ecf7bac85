// Puts the pages a scanned balance code opens into the route table: the
// merchant's collect page ("/balance_collect") and the payer's pay-to page
// ("/balance_pay_to"), each bound to a controller per visit that reads the
// resolved code from the route's argument.
#pragma once

#include "core/clock.h"
#include "core/snackbar_util.h"
#include "features/money/balance/balance_page_deps.h"
#include "models/wallet/common/wallet_config.h"
#include "services/money/balance/balance_points.h"
#include "services/money/balance/pay_source.h"
#include "services/chat/im/ui/im_avatar.h"

#include <QSet>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

struct ScanPayPagesDeps {
    BalancePageDeps page;
    ImAvatarPorts avatars;
    std::function<TimeSource()> time;  // read per visit
    std::function<bool()> walletOn;
    std::function<QCoro::Task<bool>(QString title, QString content, QString confirm)> askDanger;
    std::function<void(const Result&)> failToast;
    std::function<void(QString)> logLine;
    std::function<QCoro::Task<>(BalancePeer payee, BalanceCryptoLock lock, std::function<void(QString)> onSent)>
        openCryptoTransfer;
    std::function<QCoro::Task<QList<PaySource>>(QSet<QString> families)> cryptoAssets;
    std::function<QCoro::Task<std::optional<WalletNetwork>>(QString key)> networkOf;
    // Copies through the clipboard guard; false on failure.
    std::function<bool(QString text)> copy;
    std::function<void(QString text)> done;
};

void registerScanPayPages(std::shared_ptr<const ScanPayPagesDeps> deps);

}  // namespace zk
