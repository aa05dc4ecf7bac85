// What the balance pages are built with. The composition root fills it: the
// balance client over the registered transport and step-up dialog, the
// signed-in account, navigation, toasts, the IM friends and the confirm sheet.
#pragma once

#include "core/rx.h"
#include "models/chat/im/contact_records.h"
#include "services/money/balance/balance_actions.h"
#include "services/money/balance/balance_api.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <any>
#include <functional>

namespace zk {

class BalanceSendFlow;
class BalanceUncertainKeys;

struct BalancePageDeps {
    // A client for one controller.
    std::function<BalanceApi()> api;
    // The signed-in account's sn; "" signed out.
    std::function<QString()> selfSn;
    // The fiat the account chose in its wallet; "" none.
    std::function<QString(QString sn)> walletFiat;
    // Opens a route on top of the current page.
    BalanceRouteOpener open;
    // Opens a route on top and completes once that page is gone; none: `open`.
    std::function<QCoro::Task<>(RouteId route, std::any argument)> openAndWait;
    // Replaces the current page by a route.
    BalanceRouteOpener replace;
    // Leaves the page (back, or the fallback route when there is nothing to go back to).
    std::function<void(RouteId fallback)> back;
    std::function<void(QString text)> say;   // a prompt toast
    std::function<void(QString text)> warn;  // a warning toast
    // The IM friends; none: nobody to pick from.
    const Rx<QList<Friend>>* friends = nullptr;
    // Shows the confirm sheet of a payment and completes when it closed.
    std::function<QCoro::Task<>(BalanceSendFlow& flow, QPointer<QObject> owner)> confirm;
    // The keys of transfers whose answer was lost, per account; none: each visit keeps its own.
    BalanceUncertainKeys* uncertain = nullptr;
};

}  // namespace zk
