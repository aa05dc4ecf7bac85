// The balance pages of the window phase: the home and the transfer page over
// the balance client, the session, navigation, toasts and the IM friends.
#pragma once

#include "services/balance/pay_source.h"

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

class AvatarCache;
class ImService;
class Registry;
struct BalancePoints;
struct PushTargets;

struct BalanceUiDeps {
    ImService* im = nullptr;             // none: no friends to pick from
    AvatarCache* avatars = nullptr;      // none: letters only
    const BalancePoints* points = nullptr;  // the wallet fiat, when an area fills it
    // The wallet's coins the pay pages offer; empty: only balance sources.
    std::function<QCoro::Task<QList<PaySource>>()> payCryptoAssets;
    PushTargets* push = nullptr;  // where a "balance_pending" push is opened
};

// Before the route tree is first read. The step-up dialog joins later in the
// window phase, so each page's client finds it when the page opens.
void registerBalanceUi(Registry& reg, BalanceUiDeps deps);

}  // namespace zk
