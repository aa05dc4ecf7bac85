// The chat's side of crypto transfers: the transfer entry of a direct chat,
// the kind-10 transfer card's preview text, its painted bubble and detail
// sheet, and the card cache (a burnt card leaves it; every session starts it
// empty). The card checks' configuration cache refreshes when the app returns
// to the front. It also fills the balance's port that pays a payment code on
// chain (the send page locked to the payee's registered address).
#pragma once

#include "app/startup/ui/wallet_ui_parts.h"

namespace zk {

class Registry;

// Needs: the wallet repository of the first phase (a missing one is a start-up
// error naming it), its stores, vault and external wallets for the transfer's
// route; fills AppExtensions::imKinds before a chat opens, and the sent reports
// in parts when the send pages have not.
void registerWalletCardsUi(Registry& reg, WalletUiParts& parts);

// The small busy card a transfer entry shows while it reads the wallet; the answer closes it.
std::function<void()> showWalletTransferBusy(const QString& label);

}  // namespace zk
