// What the wallet's window steps (setup, home, send, external wallets, the
// chat's cards, the balance's wallet points) read: the first phase's wallet
// structs, and what each step makes for the others. The steps fill the second
// half as they run; a part made by a later step (the send pages' reporter, the
// scanner's picker) is read when used. The composition root keeps one.
#pragma once

#include "app/startup/register_wallet.h"
#include "app/startup/register_wallet_ext.h"
#include "app/startup/register_wallet_setup.h"
#include "app/startup/register_wallet_vault.h"

#include <QString>

#include <functional>

namespace zk {

class AppLifecycle;
class ScanPicker;
class WalletAdoptResume;
class WalletHomes;
class WalletRelayCompleter;
class WalletRelayNav;
class WalletRetryRegister;
class WalletSentReports;
class WcVaultSource;
struct AppExtensions;
struct TimeSource;

struct WalletUiParts {
    // The first phase's (required: a missing one is a start-up error naming it).
    WalletVaultServices vault;
    WalletServices wallet;
    WalletExtServices ext;
    WalletSetupServices setup;
    const TimeSource* time = nullptr;  // the registered clock, read at each use where a page asks for it then
    AppLifecycle* lifecycle = nullptr;
    const WcVaultSource* wcVault = nullptr;
    AppExtensions* extensions = nullptr;
    std::function<QString()> accountSn;      // "" when none
    std::function<quint64()> sessionEpoch;

    // Made by the window steps.
    WalletHomes* homes = nullptr;                 // home
    WalletRetryRegister* retry = nullptr;         // setup; none without a registrar
    WalletAdoptResume* adopt = nullptr;           // setup; none without the pre-login stash
    WalletRelayNav* relayNav = nullptr;           // send
    WalletRelayCompleter* completer = nullptr;    // send
    WalletSentReports* sentReports = nullptr;     // send or the chat's cards, whichever runs first
    ScanPicker* scanPicker = nullptr;             // scanner, after the send pages
};

}  // namespace zk
