// The chat's side of crypto transfers: the transfer entry of a direct chat,
// the kind-10 transfer card's preview text, its painted bubble and detail
// sheet, and the card cache (a burnt card leaves it; every session starts it
// empty). The card checks' configuration cache refreshes when the app returns
// to the front. It also fills the balance's port that pays a payment code on
// chain (the send page locked to the payee's registered address).
#pragma once

namespace zk {

class AppLifecycle;
struct AppExtensions;
class Registry;

// Needs: the wallet repository and stores of the first phase (without them the
// cards still draw, unverified); fills AppExtensions::imKinds before a chat opens.
void registerWalletCardsUi(Registry& reg, AppExtensions& extensions, AppLifecycle* lifecycle);

}  // namespace zk
