// Puts the wallet home at "/main/wallet" (untagged) and at the Pay tab's
// "/pay/pay_wallet" (tag "pay"), each visit building its own controller, and
// the receive page at "/main/wallet_receive" (argument {"network": key}).
#pragma once

#include "features/wallet/home/wallet_add_token_controller.h"
#include "features/wallet/home/wallet_controller.h"
#include "features/wallet/home/wallet_history_controller.h"
#include "features/wallet/home/wallet_receive_controller.h"
#include "features/wallet/home/wallet_settings_controller.h"

#include <memory>

namespace zk {

struct WalletHomePagesDeps {
    WalletHomeDeps main;  // the home page's, with the "/main" shell
    WalletHomeDeps pay;   // the Pay tab's, with the "/pay" shell
    // The registered timers, read per visit (tests swap them); none: the deps' own.
    std::function<TimeSource()> currentTime;
    WalletReceiveDeps receive;  // "/main/wallet_receive"
    WalletHistoryDeps history;  // "/main/wallet_history"
    std::optional<WalletSettingsDeps> settings;  // "/main/wallet_settings"; none: left to its placeholder
    WalletAddTokenDeps addToken;  // "/main/wallet_add_token" ({"net", "network"})
};

void registerWalletHomePages(std::shared_ptr<const WalletHomePagesDeps> deps);

}  // namespace zk
