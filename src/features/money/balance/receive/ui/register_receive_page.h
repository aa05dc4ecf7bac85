// Puts the receive page ("/pay/receive") and its binding into the route
// table; start-up calls it before the route tree is first read.
#pragma once

#include "features/money/balance/receive/balance_receive_controller.h"
#include "features/money/balance/receive/ui/balance_receive_view.h"
#include "services/chat/im/ui/im_avatar.h"

#include <memory>

namespace zk {

struct ReceivePageUiDeps {
    ReceivePageDeps page;
    ReceiveViewParts parts;
    // The registered timers, read per visit (tests swap them); none: page.time.
    std::function<TimeSource()> currentTime;
    // The app's life cycle for the page's controller; none: not followed.
    std::function<void(QObject* context, std::function<void(BalanceReceiveController::AppState)>)> appStates;
};

// The shared pieces over the IM avatars; cryptoPane: the wallet's pane, if any.
ReceiveViewParts receiveViewParts(const ImAvatarPorts& avatars, std::function<QWidget*(const QString& account)> cryptoPane);

void registerReceivePage(std::shared_ptr<const ReceivePageUiDeps> deps);

}  // namespace zk
